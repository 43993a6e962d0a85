// The icon record as Tray_Add and Tray_Delete keep it and hand its fields to the notification area.
#include "ui/notify_icon_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_toolkit.h"
#include "ui/text.h"
#include "ui/tolvane_try.h"

namespace tolvane::ui::test {
namespace {

// Repeats whole strings, since a character such as ト takes three bytes and std::string(70, c) can
// repeat only a single byte. Zero times gives an empty string.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

class TrayRecord : public testing::Test {
 protected:
  // The order of these members matters: the area takes the log and the tray takes the area, so
  // each must be built before the next.
  ToolkitCalls log;
  FakeNotifyArea area{log};
  Tolvane_Try tray{area};
};

TEST_F(TrayRecord, AddFillsTheRecordAndHandsEveryFieldOn) {
  ASSERT_TRUE(tray.Tray_Add(0x01020304, 0xA0B0C0D0, "トルヴァン"));
  // Six four-byte fields and a 64-byte tip make 88, the size of the platform's 32-bit ANSI record.
  EXPECT_EQ(tray.Record().cbSize, 88u);
  ASSERT_EQ(area.records.size(), 1u);
  const platform::NotifyIcon& icon = area.records[0];
  EXPECT_EQ(icon.window, 0x01020304u);
  EXPECT_EQ(icon.id, 1u);
  EXPECT_EQ(icon.flags, 7u);               // NIF_MESSAGE | NIF_ICON | NIF_TIP
  EXPECT_EQ(icon.callback_message, 513u);  // the platform's left-button-down
  EXPECT_EQ(icon.icon, 0xA0B0C0D0u);
  EXPECT_EQ(icon.tip, tray.Record().szTip);
  EXPECT_EQ(icon.TipText(), U"トルヴァン");
}

TEST_F(TrayRecord, HoldsTheTipAsCharactersWithOneNulThenBlanks) {
  ASSERT_TRUE(tray.Tray_Add(1, 2, "ab"));
  const auto& tip = tray.Record().szTip;
  EXPECT_EQ(tip[0], U'a');
  EXPECT_EQ(tip[1], U'b');
  EXPECT_EQ(tip[2], U'\0');
  // The padding is blanks, not NULs, so a reader must stop at the first NUL or take the blanks for
  // text.
  for (size_t i = 3; i < tip.size(); ++i) EXPECT_EQ(tip[i], U' ') << i;
}

struct LongTipCase {
  std::string name;
  std::string tip;
  std::u32string text;  // what the tip field holds, without a NUL
};

class LongTip : public TrayRecord, public testing::WithParamInterface<LongTipCase> {};

TEST_P(LongTip, IsCutWithoutNul) {
  ASSERT_TRUE(tray.Tray_Add(1, 2, GetParam().tip));
  EXPECT_EQ(area.records.at(0).TipText(), GetParam().text);
}

// A tip of 64 characters or more leaves no slot for the NUL. Seventy ト are 210 bytes yet 64 of
// them are kept, so the cut counts characters; a cut at 64 bytes would fall inside the 22nd.
INSTANTIATE_TEST_SUITE_P(
    Tips, LongTip,
    testing::Values(
        LongTipCase{"SixtyFourCharacters", std::string(64, 'x'), std::u32string(64, U'x')},
        LongTipCase{"SeventyCharacters", std::string(70, 'y'), std::u32string(64, U'y')},
        LongTipCase{"SeventyWideCharacters", Repeat("ト", 70), std::u32string(64, U'ト')}),
    [](const testing::TestParamInfo<LongTipCase>& info) { return info.param.name; });

TEST_F(TrayRecord, AddFailsWithoutAskingTheAreaWhenThereIsNoPictureOrTheTipIsBroken) {
  EXPECT_FALSE(tray.Tray_Add(1, std::nullopt, "トルヴァン"));
  EXPECT_FALSE(tray.Tray_Add(1, 2, "\xE3\x83"));  // a sequence cut short
  EXPECT_TRUE(area.records.empty());
}

// Delete replaces the window, 0x10 by 0x11, and leaves the flags, picture and tip from Add
// standing.
TEST_F(TrayRecord, DeleteKeepsWhatAddPutInTheRecord) {
  ASSERT_TRUE(tray.Tray_Add(0x10, 0x20, "トルヴァン"));
  tray.Tray_Delete(0x11);
  ASSERT_EQ(log.calls, (std::vector<std::string>{"icon add", "icon delete"}));
  const platform::NotifyIcon& removed = area.records.at(1);
  EXPECT_EQ(tray.Record().cbSize, 88u);
  EXPECT_EQ(removed.window, 0x11u);
  EXPECT_EQ(removed.id, 1u);
  EXPECT_EQ(removed.flags, 7u);
  EXPECT_EQ(removed.icon, 0x20u);
  EXPECT_EQ(removed.TipText(), U"トルヴァン");
}

// The flags stay 0 without Add, but the size and id 1 must be there all the same.
TEST_F(TrayRecord, DeleteWithoutAddNamesTheIconByWindowAndId) {
  tray.Tray_Delete(0x11);
  const platform::NotifyIcon& removed = area.records.at(0);
  EXPECT_EQ(tray.Record().cbSize, 88u);
  EXPECT_EQ(removed.window, 0x11u);
  EXPECT_EQ(removed.id, 1u);
  EXPECT_EQ(removed.flags, 0u);
}

TEST(Utf8, DecodesValidTextAndRefusesBrokenText) {
  // One character of each UTF-8 length, from one byte to four.
  EXPECT_EQ(DecodeUtf8("aé€𝄞"), std::u32string(U"aé€𝄞"));
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), std::nullopt);          // overlong
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), std::nullopt);      // a surrogate
  EXPECT_EQ(DecodeUtf8("\xF4\x90\x80\x80"), std::nullopt);  // beyond U+10FFFF
  // The x is no hex digit, so it ends the escape; a letter from a to f would be read as part of
  // it.
  EXPECT_EQ(DecodeUtf8("\xE3\x83x"), std::nullopt);         // a continuation missing
  EXPECT_EQ(EncodeUtf8(U'ヴ'), "ヴ");
}

}  // namespace
}  // namespace tolvane::ui::test
