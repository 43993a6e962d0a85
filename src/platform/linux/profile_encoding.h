// How the bytes of an INI file hold its text: as they are, or UTF-16 after a byte-order mark, as
// the Windows profile functions read and write it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::platform::ini {

enum class Encoding {
  kBytes,    // the text is the bytes (the system's code page, UTF-8 on Linux)
  kUtf16Le,  // FF FE, then UTF-16 with the low byte first
  kUtf16Be,  // FE FF, then UTF-16 with the high byte first
};

// The text that the bytes of a file hold, and in encoding how they hold it: a file that begins
// with a UTF-16 byte-order mark is UTF-16 text, given here in UTF-8 without the mark; any other
// file is its bytes. Nothing when UTF-16 does not decode (an odd number of bytes, or half of a
// surrogate pair alone): such a file cannot be written back as it was.
std::optional<std::string> Decode(std::string_view bytes, Encoding& encoding);

// The bytes that hold text in encoding, the byte-order mark first for UTF-16. Nothing when text is
// not UTF-8 that UTF-16 can hold.
std::optional<std::string> Encode(std::string_view text, Encoding encoding);

}  // namespace tolvane::platform::ini
