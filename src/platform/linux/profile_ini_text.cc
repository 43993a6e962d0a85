// Line-by-line reading and editing of INI text for the Linux profile layer.
#include "platform/linux/profile_ini_text.h"

#include <cstddef>
#include <utility>

namespace tolvane::platform::ini {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineBreaks = "\r\n";

enum class LineKind { kOther, kSection, kKey };

// One line of the text; every offset counts from the start of the text.
struct Line {
  std::size_t begin = 0;        // first byte of the line's content
  std::size_t content_end = 0;  // past the content, before the CR LF or LF
  std::size_t end = 0;          // past the line end (the start of the next line)
  LineKind kind = LineKind::kOther;
  std::string_view name;    // the section name or the key, without blanks around it
  std::size_t key_end = 0;  // past the key's last byte (kKey)
  std::string_view value;   // the value as read (kKey)
};

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Sorts a line's content into section line, key line or any other line.
void Classify(std::string_view text, Line& line) {
  const std::string_view content = text.substr(line.begin, line.content_end - line.begin);
  const std::string_view trimmed = Trim(content);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return;
  if (trimmed.front() == '[') {
    const std::size_t close = trimmed.find(']');
    if (close != std::string_view::npos) {
      line.kind = LineKind::kSection;
      line.name = Trim(trimmed.substr(1, close - 1));
      return;
    }
  }
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) return;
  const std::string_view key_part = content.substr(0, equals);
  const std::size_t key_last = key_part.find_last_not_of(kBlanks);
  line.kind = LineKind::kKey;
  line.name = Trim(key_part);
  line.key_end = line.begin + (key_last == std::string_view::npos ? 0 : key_last + 1);
  line.value = Unquote(Trim(content.substr(equals + 1)));
}

// The line that starts at begin (begin < text.size()).
Line LineAt(std::string_view text, std::size_t begin) {
  Line line;
  line.begin = begin;
  if (begin == 0 && text.starts_with(kByteOrderMark)) line.begin = kByteOrderMark.size();
  const std::size_t feed = text.find('\n', line.begin);
  line.end = feed == std::string_view::npos ? text.size() : feed + 1;
  line.content_end = feed == std::string_view::npos ? text.size() : feed;
  if (line.content_end > line.begin && text[line.content_end - 1] == '\r') --line.content_end;
  Classify(text, line);
  return line;
}

bool IsBlankLine(std::string_view text, const Line& line) {
  return Trim(text.substr(line.begin, line.content_end - line.begin)).empty();
}

// Where key stands in section, or would go.
struct Location {
  bool section_found = false;
  std::size_t insert_at = 0;  // past the line end of the section's last non-blank line
  std::optional<Line> key_line;
};

Location Locate(std::string_view text, std::string_view section, std::string_view key) {
  Location location;
  bool inside = false;
  for (std::size_t begin = 0; begin < text.size();) {
    const Line line = LineAt(text, begin);
    begin = line.end;
    if (line.kind == LineKind::kSection) {
      if (inside) break;
      inside = SameName(line.name, section);
      location.section_found = inside;
      if (inside) location.insert_at = line.end;
      continue;
    }
    if (!inside) continue;
    if (line.kind == LineKind::kKey && SameName(line.name, key)) {
      location.key_line = line;
      return location;
    }
    if (!IsBlankLine(text, line)) location.insert_at = line.end;
  }
  return location;
}

// Ends the last line of out, if it has no line end yet.
void FinishLastLine(std::string& out) {
  if (out.empty() || out == kByteOrderMark || out.back() == '\n') return;
  out += out.back() == '\r' ? "\n" : "\r\n";
}

// The text with every line ended by CR LF: a written file has CR LF line ends throughout,
// whatever ends its lines had, so it reads and writes the same on Windows.
std::string WithCrLf(std::string text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

std::optional<std::string_view> FindValue(std::string_view text, std::string_view section,
                                          std::string_view key) {
  const Location location = Locate(text, section, key);
  if (!location.key_line) return std::nullopt;
  return location.key_line->value;
}

bool IsStorable(std::string_view section, std::string_view key, std::string_view value) {
  if (section.find_first_of(kLineBreaks) != std::string_view::npos ||
      key.find_first_of(kLineBreaks) != std::string_view::npos ||
      value.find_first_of(kLineBreaks) != std::string_view::npos) {
    return false;
  }
  if (section.find(']') != std::string_view::npos) return false;
  if (key.find('=') != std::string_view::npos) return false;
  const std::string_view trimmed_key = Trim(key);
  return trimmed_key.empty() ||
         std::string_view("[;#").find(trimmed_key.front()) == std::string_view::npos;
}

std::optional<std::string> WithValue(std::string_view text, std::string_view section,
                                     std::string_view key, std::string_view value) {
  if (!IsStorable(section, key, value)) return std::nullopt;
  const Location location = Locate(text, section, key);
  std::string out;
  out.reserve(text.size() + section.size() + key.size() + value.size() + 8);
  if (location.key_line) {
    const Line& line = *location.key_line;
    const std::string_view current = text.substr(line.key_end, line.content_end - line.key_end);
    // A key that already holds the value as it would be written changes nothing.
    if (current.size() == value.size() + 1 && current.front() == '=' &&
        current.substr(1) == value) {
      return std::string(text);
    }
    out.append(text.substr(0, location.key_line->key_end));
    out.append("=").append(value);
    out.append(text.substr(location.key_line->content_end));
    return WithCrLf(std::move(out));
  }
  constexpr std::string_view line_end = "\r\n";
  const std::size_t insert_at = location.section_found ? location.insert_at : text.size();
  out.append(text.substr(0, insert_at));
  FinishLastLine(out);
  if (!location.section_found) out.append("[").append(Trim(section)).append("]").append(line_end);
  out.append(Trim(key)).append("=").append(value).append(line_end);
  out.append(text.substr(insert_at));
  return WithCrLf(std::move(out));
}

}  // namespace tolvane::platform::ini
