// Parsing of /proc/PID/stat lines.
#include "platform/linux/proc_stat.h"

#include <charconv>

namespace tolvane::platform::linux_os {
namespace {

// Drops the blanks at the front of text.
void SkipBlanks(std::string_view& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  text.remove_prefix(i);
}

// Takes the next blank-separated field off the front of text; empty when there is none.
std::string_view NextField(std::string_view& text) {
  SkipBlanks(text);
  size_t end = text.find(' ');
  if (end == std::string_view::npos) end = text.size();
  std::string_view field = text.substr(0, end);
  text.remove_prefix(end);
  return field;
}

template <typename Int>
bool ParseInt(std::string_view field, Int* out) {
  if (field.empty()) return false;
  auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), *out);
  return ec == std::errc() && ptr == field.data() + field.size();
}

}  // namespace

std::optional<StatFields> ParseStat(std::string_view text) {
  size_t open = text.find('(');
  size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return std::nullopt;
  }
  StatFields fields;
  fields.comm = text.substr(open + 1, close - open - 1);
  std::string_view rest = text.substr(close + 1);

  // Field 3 onwards: state, ppid, pgrp, session, tty_nr, tpgid, flags (9), ..., num_threads (20),
  // itrealvalue, starttime (22).
  std::string_view state = NextField(rest);
  if (state.size() != 1) return std::nullopt;
  fields.state = state[0];
  for (int field = 4; field < 9; ++field) {
    if (NextField(rest).empty()) return std::nullopt;
  }
  if (!ParseInt(NextField(rest), &fields.flags)) return std::nullopt;
  for (int field = 10; field < 20; ++field) {
    if (NextField(rest).empty()) return std::nullopt;
  }
  if (!ParseInt(NextField(rest), &fields.num_threads)) return std::nullopt;
  if (NextField(rest).empty()) return std::nullopt;
  // The line ends with a newline; a field that reaches it still counts.
  std::string_view start = NextField(rest);
  if (!start.empty() && start.back() == '\n') start.remove_suffix(1);
  if (!ParseInt(start, &fields.start_time)) return std::nullopt;
  // vsize, rss, rsslim, then startcode (26).
  for (int field = 23; field < 26; ++field) NextField(rest);
  std::string_view code = NextField(rest);
  if (!code.empty() && code.back() == '\n') code.remove_suffix(1);
  if (!ParseInt(code, &fields.start_code)) fields.start_code = 0;
  return fields;
}

}  // namespace tolvane::platform::linux_os
