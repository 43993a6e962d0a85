// Text between the program's UTF-8, the system's ANSI code page and the UTF-16 of the window.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::platform::win32 {

// UTF-8 (or ANSI code page) text as UTF-16; bytes that are no valid text become U+FFFD.
std::wstring Utf8_To_Wide(std::string_view utf8);
std::wstring Ansi_To_Wide(std::string_view ansi);

// UTF-16 text as UTF-8.
std::string Wide_To_Utf8(std::wstring_view wide);

// UTF-16 or UTF-8 text in the ANSI code page; characters it lacks become its default character.
std::string Wide_To_Ansi(std::wstring_view wide);
std::string Utf8_To_Ansi(std::string_view utf8);

// UTF-8 text in the ANSI code page when the code page holds every character of it as itself (no
// look-alike); nothing otherwise.
std::optional<std::string> Utf8_To_Ansi_Exact(std::string_view utf8);

// The bytes of one character in the ANSI code page (the notification icon's tip encoder).
std::string Ansi_Char(char32_t c);

}  // namespace tolvane::platform::win32
