// UTF-8: each length at its bounds, written and read back, and what is no character.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tolvane::base {
namespace {

TEST(Utf8Test, EachLengthAtItsBoundsIsWrittenAndReadBack) {
  const struct {
    char32_t code;
    std::string_view bytes;
  } kCases[] = {
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xD7FF, "\xED\x9F\xBF"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : kCases) {
    std::string written;
    AppendUtf8(written, c.code);
    EXPECT_EQ(written, c.bytes) << std::hex << static_cast<uint32_t>(c.code);
    char32_t read = 0;
    EXPECT_EQ(Utf8Character(std::string(c.bytes) + "z", read), c.bytes.size());
    EXPECT_EQ(read, c.code);
  }
}

TEST(Utf8Test, WhatIsNoCharacterIsRefused) {
  const std::string_view kNone[] = {
      "\xC1\xBF",          // an overlong form of two bytes
      "\xE0\x9F\xBF",      // of three
      "\xF0\x8F\xBF\xBF",  // of four
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xF5\x80\x80\x80",  // a lead byte no character has
      "\xE3\x83\x41",      // a last byte that does not follow on
      "\xF0\x9F\x98\x41",
      "\x83",  // a byte that follows on, alone
  };
  for (const std::string_view text : kNone) {
    char32_t code = 0;
    EXPECT_EQ(Utf8Character(text, code), 0u) << testing::PrintToString(std::string(text));
  }
  // Cut short, though the bytes after the text would finish the character.
  constexpr std::string_view kWhole = "\xE3\x83\xA1";
  char32_t code = 0;
  EXPECT_EQ(Utf8Character(kWhole.substr(0, 2), code), 0u);
}

TEST(Utf8Test, ACarriedByteIsUDC00AndTheByte) {
  EXPECT_EQ(CarriedByte("\xED\xB2\x80"), 0x80);
  EXPECT_EQ(CarriedByte("\xED\xB3\xBFz"), 0xFF);
  EXPECT_EQ(CarriedByte("\xED\xB4\x80"), -1);  // U+DD00: a surrogate, but no carried byte
  EXPECT_EQ(CarriedByte("\xED\xAF\xBF"), -1);  // U+DBFF
  EXPECT_EQ(CarriedByte("\xED\xB2\x41"), -1);
  constexpr std::string_view kWhole = "\xED\xB2\x80";
  EXPECT_EQ(CarriedByte(kWhole.substr(0, 2)), -1);
}

}  // namespace
}  // namespace tolvane::base
