// MultiByteToWideChar and WideCharToMultiByte with CP_UTF8 and CP_ACP.
#include "platform/win32/code_page.h"

#include "platform/win32/win_api.h"

#include <climits>

namespace tolvane::platform::win32 {

namespace {

// Converts text between UTF-8, the ANSI code page and UTF-16, with UTF-16 as the middle step
// between the two narrow forms. Each conversion calls Windows twice, first without a buffer to
// learn the length, then to fill a string of that length. An empty result stands for empty input,
// for a failed call and for input beyond INT_MAX alike, so Utf8ToAnsiExact looks at its input
// again to tell them apart.
std::wstring ToWide(UINT code_page, std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string FromWide(UINT code_page, std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }

std::wstring AnsiToWide(std::string_view ansi) { return ToWide(CP_ACP, ansi); }

std::string WideToAnsi(std::wstring_view wide) { return FromWide(CP_ACP, wide); }

std::string WideToUtf8(std::wstring_view wide) { return FromWide(CP_UTF8, wide); }

std::string Utf8ToAnsi(std::string_view utf8) { return WideToAnsi(Utf8ToWide(utf8)); }

std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8) {
  const std::wstring wide = Utf8ToWide(utf8);
  // Empty wide text from input that is not empty means the widening failed and gives nothing;
  // empty input gives an empty string.
  if (wide.empty() || wide.size() > INT_MAX) {
    return utf8.empty() ? std::optional<std::string>(std::string()) : std::nullopt;
  }
  // For CP_UTF8 WideCharToMultiByte fails when given this flag or a place for lacking, so that
  // code page is answered before the call.
  if (GetACP() == CP_UTF8) return std::string(utf8);
  const int size = static_cast<int>(wide.size());
  BOOL lacking = FALSE;
  // The measuring call already sets lacking, so a refusal comes before any text is built.
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                         0, nullptr, &lacking);
  if (length <= 0 || lacking) return std::nullopt;
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, text.data(), length, nullptr,
                      nullptr);
  return text;
}

std::string AnsiChar(char32_t c) {
  wchar_t units[2];
  size_t count = 1;
  // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten,
  // 0x200, give 0xDE00.
  if (c >= 0x10000 && c <= 0x10FFFF) {
    units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    count = 2;
  } else {
    units[0] = c < 0x10000 ? static_cast<wchar_t>(c) : L'\xFFFD';
  }
  return WideToAnsi(std::wstring_view(units, count));
}

}  // namespace tolvane::platform::win32
