// The icon record's bytes as Tray_Add and Tray_Delete hand them to the notification area.
#include "ui/notify_icon_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_toolkit.h"
#include "ui/text.h"
#include "ui/tolvane_try.h"

namespace tolvane::ui::test {
namespace {

uint32_t U32At(const platform::NotifyIconBytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string TipField(const platform::NotifyIconBytes& b) {
  return std::string(b.begin() + 24, b.end());
}

class TrayRecord : public testing::Test {
 protected:
  ToolkitCalls log;
  FakeNotifyArea area{log};
  Tolvane_Try tray{area, &EncodeUtf8};
};

TEST_F(TrayRecord, AddLaysOutEveryFieldLittleEndian) {
  ASSERT_TRUE(tray.Tray_Add(0x01020304, 0xA0B0C0D0, "トルヴァン"));
  ASSERT_EQ(area.records.size(), 1u);
  const auto& b = area.records[0];
  EXPECT_EQ(b[0], 88);  // cbSize, lowest byte first
  EXPECT_EQ(U32At(b, 0), 88u);
  EXPECT_EQ(b[4], 0x04);
  EXPECT_EQ(U32At(b, 4), 0x01020304u);
  EXPECT_EQ(U32At(b, 8), 1u);     // uID
  EXPECT_EQ(U32At(b, 12), 7u);    // NIF_MESSAGE | NIF_ICON | NIF_TIP
  EXPECT_EQ(U32At(b, 16), 513u);  // the callback message
  EXPECT_EQ(U32At(b, 20), 0xA0B0C0D0u);
  // The tip in UTF-8 (15 bytes), one NUL, blanks to the end of the 64-byte field.
  EXPECT_EQ(TipField(b), std::string("トルヴァン") + '\0' + std::string(48, ' '));
}

TEST_F(TrayRecord, HoldsTheTipAsCharactersWithOneNulThenBlanks) {
  ASSERT_TRUE(tray.Tray_Add(1, 2, "ab"));
  const auto& tip = tray.Record().szTip;
  EXPECT_EQ(tip[0], U'a');
  EXPECT_EQ(tip[1], U'b');
  EXPECT_EQ(tip[2], U'\0');
  for (size_t i = 3; i < tip.size(); ++i) EXPECT_EQ(tip[i], U' ') << i;
}

struct LongTipCase {
  std::string name;
  std::string tip;
  std::string field;
};

class LongTip : public TrayRecord, public testing::WithParamInterface<LongTipCase> {};

TEST_P(LongTip, IsCutWithoutNul) {
  ASSERT_TRUE(tray.Tray_Add(1, 2, GetParam().tip));
  EXPECT_EQ(TipField(area.records.at(0)), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(
    Tips, LongTip,
    testing::Values(LongTipCase{"SixtyFourCharacters", std::string(64, 'x'), std::string(64, 'x')},
                    LongTipCase{"SeventyCharacters", std::string(70, 'y'), std::string(64, 'y')},
                    // 21 three-byte characters fill 63 bytes; the 22nd does not fit whole.
                    LongTipCase{"WideCharacterAtTheEnd", Repeat("ト", 30), Repeat("ト", 21) + ' '}),
    [](const testing::TestParamInfo<LongTipCase>& info) { return info.param.name; });

TEST_F(TrayRecord, AddFailsWithoutAskingTheAreaWhenThereIsNoPictureOrTheTipIsBroken) {
  EXPECT_FALSE(tray.Tray_Add(1, std::nullopt, "トルヴァン"));
  EXPECT_FALSE(tray.Tray_Add(1, 2, "\xE3\x83"));  // a sequence cut short
  EXPECT_TRUE(area.records.empty());
}

TEST_F(TrayRecord, DeleteKeepsWhatAddPutInTheRecord) {
  ASSERT_TRUE(tray.Tray_Add(0x10, 0x20, "トルヴァン"));
  tray.Tray_Delete(0x11);
  ASSERT_EQ(log.calls, (std::vector<std::string>{"icon add", "icon delete"}));
  const NotifyIconFields removed = ReadNotifyIconBytes(area.records.at(1));
  EXPECT_EQ(removed.cbSize, 88u);
  EXPECT_EQ(removed.hWnd, 0x11u);
  EXPECT_EQ(removed.uID, 1u);
  EXPECT_EQ(removed.uFlags, 7u);
  EXPECT_EQ(removed.hIcon, 0x20u);
  EXPECT_EQ(removed.tip, "トルヴァン");
}

TEST_F(TrayRecord, DeleteWithoutAddNamesTheIconByWindowAndId) {
  tray.Tray_Delete(0x11);
  const NotifyIconFields removed = ReadNotifyIconBytes(area.records.at(0));
  EXPECT_EQ(removed.cbSize, 88u);
  EXPECT_EQ(removed.hWnd, 0x11u);
  EXPECT_EQ(removed.uID, 1u);
  EXPECT_EQ(removed.uFlags, 0u);
}

TEST(Utf8, DecodesValidTextAndRefusesBrokenText) {
  EXPECT_EQ(DecodeUtf8("aé€𝄞"), std::u32string(U"aé€𝄞"));
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), std::nullopt);          // overlong
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), std::nullopt);      // a surrogate
  EXPECT_EQ(DecodeUtf8("\xF4\x90\x80\x80"), std::nullopt);  // beyond U+10FFFF
  EXPECT_EQ(DecodeUtf8("\xE3\x83x"), std::nullopt);         // a continuation missing
  EXPECT_EQ(EncodeUtf8(U'ヴ'), "ヴ");
}

}  // namespace
}  // namespace tolvane::ui::test
