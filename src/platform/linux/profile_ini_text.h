// The INI text rules of the Linux profile layer: finding a key's value and setting it in memory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::platform::ini {

// The value of key in section of the INI text, or nothing when the section or the key is missing.
// Sections are "[name]" lines; keys are "key=value" lines up to the next section line. Names
// match regardless of ASCII case and without the blanks around them; the first matching section
// and, inside it, the first matching key count. The value comes without the blanks around it and
// without one pair of double quotes enclosing it. Lines whose first non-blank byte is ";" or "#"
// are comments; lines without "=" hold no key. A UTF-8 byte-order mark before the first line is
// passed over. The result points into text.
std::optional<std::string_view> FindValue(std::string_view text, std::string_view section,
                                          std::string_view key);

// Whether a key line for key in section can be written so that FindValue finds it again: no name
// or value holds a line break, the section name holds no "]", and the key holds no "=" and does
// not begin (after blanks) with "[", ";" or "#".
bool IsStorable(std::string_view section, std::string_view key, std::string_view value);

// The INI text with key in section set to value, or nothing when IsStorable refuses. A key line
// found by FindValue becomes its key, as spelled there, then "=" and the value; a missing key is
// added after the last non-blank line of its section; a missing section goes at the end of the
// text, then the key. Every other byte of text stays as it is, but for the line ends: every line
// of the result ends with CR LF. A key line that already reads key, "=", value gives text
// unchanged.
std::optional<std::string> WithValue(std::string_view text, std::string_view section,
                                     std::string_view key, std::string_view value);

}  // namespace tolvane::platform::ini
