// Number reading and writing for the check-box states in the settings file.
#include "settings/state_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace tolvane::settings {
namespace {

constexpr std::string_view kBlanks = " \t";
// Past this a whole part is out of the 16-bit range whatever follows; the cap keeps the sum small.
constexpr std::int64_t kWholeCap = 1'000'000;

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::int16_t> FloorOfNumber(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::int64_t whole = 0;
  std::size_t digits = 0;
  std::size_t i = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
    whole = std::min(whole * 10 + (text[i] - '0'), kWholeCap);
  }
  bool has_fraction = false;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
      has_fraction = has_fraction || text[i] != '0';
    }
  }
  if (digits == 0 || i != text.size()) return std::nullopt;
  const std::int64_t floor = negative ? -whole - (has_fraction ? 1 : 0) : whole;
  if (floor < std::numeric_limits<std::int16_t>::min() ||
      floor > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(floor);
}

std::string StateText(int state) {
  // A blank stands where the minus sign of a negative number would be.
  char text[16] = {' '};
  const auto digits = std::to_chars(text + 1, text + sizeof text, state);
  return std::string(state < 0 ? text + 1 : text, digits.ptr);
}

}  // namespace tolvane::settings
