// Names made safe to show and to log: control characters become visible escapes.
#pragma once

#include <string>
#include <string_view>

namespace tolvane::monitor {

// Appends name to out with every control character (0x00-0x1F, 0x7F) written as "\xHH" (two
// upper-case hex digits), so that a name can neither break a list line nor split or forge a
// log record. Every other byte, commas and blanks included, is appended as it is.
void Append_Printable(std::string& out, std::string_view name);

}  // namespace tolvane::monitor
