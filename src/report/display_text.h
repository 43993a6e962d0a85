// How names take room on a terminal, and names as text that is always valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane::report {

// The columns text takes on a terminal: 2 for each East Asian wide or fullwidth character, 0 for
// a combining mark or a zero-width character, 1 for every other character and for each byte that
// is no UTF-8 (a terminal shows one mark for it).
size_t DisplayWidth(std::string_view text);

// text with each byte that is part of no UTF-8 character, and each byte a Windows name carries as
// U+DC00 + byte, written "\xHH": valid UTF-8 for a page, the bytes still readable.
std::string AsValidUtf8(std::string_view text);

}  // namespace tolvane::report
