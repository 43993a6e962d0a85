// Names between the ANSI code page 932 and UTF-8: the same bytes back for every name, the
// characters' own order inside, and what the screen shows.
#include "platform/win32/ansi_names.h"

#include "platform/win32/win_api.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane::platform::win32 {
namespace {

class AnsiNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() != 932) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 932";
  }
  std::string Utf8(std::string_view ansi) {
    std::string out;
    names_.ToUtf8(ansi, out);
    return out;
  }
  std::string Ansi(std::string_view utf8) {
    std::string out;
    names_.ToAnsi(utf8, out);
    return out;
  }
  AnsiNames names_;
};

TEST_F(AnsiNamesTest, EveryNameComesBackAsTheSameBytes) {
  struct Case {
    const char* name;
    std::string ansi;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII", "notepad.exe", "notepad.exe"},
      {"double-byte", "\x83\x67\x83\x8B\x83\x94\x83\x40\x83\x93.exe", "トルヴァン.exe"},
      {"half-width katakana", "\xDB\xB8\xDE.exe", "ﾛｸﾞ.exe"},
      {"second byte 0x5C", "\x95\x5C\x83\x5C.exe", "表ソ.exe"},
      {"comma and blank", "a, \x88\xA2.exe", "a, 阿.exe"},
      // No character of the code page: escaped, and the bytes after them read anew.
      {"lone first byte at the end", "a\x83", "a\xED\xB2\x83"},
      {"first byte before a blank", "\x81 x", "\xED\xB2\x81 x"},
      // A character whose way back gives other bytes (IBM's Roman numeral one, 0x8754 back).
      {"no way back", "\xFA\x4A.exe", "\xED\xB3\xBAJ.exe"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(c.ansi), c.utf8) << c.name;
    EXPECT_EQ(Ansi(Utf8(c.ansi)), c.ansi) << c.name;
  }
  // Bytes that some tables of the code page give a private character and others none at all.
  const std::string odd = " ýþÿ";
  EXPECT_EQ(Ansi(Utf8(odd)), odd);
}

TEST_F(AnsiNamesTest, InsideTheNamesSortByTheCharactersCodeValues) {
  // 哀 U+54C0 is 0x88A3 and 阿 U+963F is 0x88A2: the code page's bytes sort them the other way.
  EXPECT_EQ(Utf8("\x88\xA3.exe"), "哀.exe");
  EXPECT_LT(Utf8("\x88\xA3.exe"), Utf8("\x88\xA2.exe"));
  EXPECT_GT(std::string("\x88\xA3.exe"), std::string("\x88\xA2.exe"));
}

TEST_F(AnsiNamesTest, TextTheCodePageLacksIsWrittenAsAnEscapeNotAsALookAlike) {
  EXPECT_EQ(Ansi("caf\xC3\xA9.exe"), "caf\\u00E9.exe");  // é, not the best fit "e"
  EXPECT_EQ(Ansi("\xF0\x9F\x98\x80"), "\\U0001F600");
  EXPECT_EQ(Ansi("\xFF\xC3"), "\xFF\xC3");  // bytes that are no UTF-8 go as they are
  EXPECT_EQ(Ansi("トルヴァン \xC3\xA9"), "\x83\x67\x83\x8B\x83\x94\x83\x40\x83\x93 \\u00E9");
}

TEST(Utf8ToWideShownTest, CharactersShowAsThemselvesAndOtherBytesAsHex) {
  EXPECT_EQ(Utf8ToWideShown("<Start> 阿.exe"), L"<Start> \u963F.exe");
  EXPECT_EQ(Utf8ToWideShown("\xF0\x9F\x98\x80"), L"\xD83D\xDE00");
  EXPECT_EQ(Utf8ToWideShown("\xED\xB3\xBAJ"), L"\\xFAJ");
  EXPECT_EQ(Utf8ToWideShown("a\xFF"), L"a\\xFF");
  EXPECT_EQ(Utf8ToWideShown("\xED\xA0\x80"), L"\\xED\\xA0\\x80");  // a surrogate of no escape
}

}  // namespace
}  // namespace tolvane::platform::win32
