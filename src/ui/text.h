// UTF-8 text taken apart into characters and put together again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::ui {

// The characters of the UTF-8 text; nullopt when it is no valid UTF-8 (a broken or overlong
// sequence, a surrogate, or a value above U+10FFFF).
std::optional<std::u32string> DecodeUtf8(std::string_view text);

// The UTF-8 bytes of one character (U+FFFD's for one that cannot be encoded).
std::string EncodeUtf8(char32_t c);

}  // namespace tolvane::ui
