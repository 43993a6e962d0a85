// Conversions between UTF-8, UTF-16 and the ANSI code page that the window and the icon use.
#include "platform/win32/code_page.h"

#include "platform/win32/win_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tolvane::platform::win32 {
namespace {

TEST(CodePageTest, JapaneseTextGoesToCodePage932AsShiftJis) {
  // A test run that set up a Japanese system says so, and then the code page must be 932.
  const char* expected = std::getenv("TOLVANE_EXPECT_ACP");
  if (expected != nullptr) {
    ASSERT_EQ(std::to_string(GetACP()), expected);
  }
  if (GetACP() != 932) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 932";
  EXPECT_EQ(Utf8ToAnsi("トルヴァン"), "\x83\x67\x83\x8B\x83\x94\x83\x40\x83\x93");
  EXPECT_EQ(Utf8ToAnsi("ﾛｸﾞ"), "\xDB\xB8\xDE");  // half-width katakana stay single bytes
  EXPECT_EQ(AnsiToWide("\x83\x67\x83\x8B"), L"\u30C8\u30EB");
}

TEST(CodePageTest, CharacterByCharacterGivesTheSameBytesAsTheWholeText) {
  const std::u32string text = U"Tolvane トルヴァン é 😀";
  std::string by_char;
  for (char32_t c : text) by_char += AnsiChar(c);
  std::string utf8 = "Tolvane トルヴァン é 😀";
  EXPECT_EQ(by_char, Utf8ToAnsi(utf8));
  EXPECT_EQ(AnsiChar(U'A'), "A");
}

TEST(CodePageTest, Utf8ToWideKeepsEveryCharacter) {
  EXPECT_EQ(Utf8ToWide("ＭＳ Ｐゴシック"), L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");
  EXPECT_EQ(Utf8ToWide(""), L"");
  EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80"), L"\xD83D\xDE00");
}

}  // namespace
}  // namespace tolvane::platform::win32
