// Text between the program's UTF-8, the system's ANSI code page and the UTF-16 of the window.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::platform::win32 {

// UTF-8 (or ANSI code page) text as UTF-16; bytes that are no valid text become U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::wstring AnsiToWide(std::string_view ansi);

// UTF-16 text as UTF-8.
std::string WideToUtf8(std::wstring_view wide);

// UTF-16 or UTF-8 text in the ANSI code page; characters it lacks become its default character.
std::string WideToAnsi(std::wstring_view wide);
std::string Utf8ToAnsi(std::string_view utf8);

// UTF-8 text in the ANSI code page when the code page holds every character of it as itself (no
// look-alike); nothing otherwise.
std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8);

// The bytes of one character in the ANSI code page (the notification icon's tip encoder).
std::string AnsiChar(char32_t c);

}  // namespace tolvane::platform::win32
