// The icon record in its 88-byte layout, as Shell_NotifyIconA takes it.
#include "platform/win32/notify_icon_record.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/notify_icon_data.h"

namespace tolvane::platform::win32 {
namespace {

// A narrow code page of two bytes for every character beyond ASCII, like the Japanese one.
std::string TwoBytesBeyondAscii(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  return std::string("\x83\x67");
}

std::string TipField(const NotifyIconBytes& b) { return std::string(b.begin() + 24, b.end()); }

NotifyIcon IconWithTip(const std::string& tip) {
  ui::NOTIFYICONDATAA record;
  EXPECT_TRUE(ui::SetTip(record, tip));
  return ui::AreaIconOf(record);
}

TEST(NotifyIconRecord, LaysOutEveryFieldLittleEndian) {
  NotifyIcon icon = IconWithTip("ab");
  icon.window = 0x01020304;
  icon.id = 1;
  icon.flags = 7;
  icon.callback_message = 513;
  icon.icon = 0xA0B0C0D0;
  const NotifyIconBytes b = LayoutNotifyIconData(icon, &TwoBytesBeyondAscii);
  EXPECT_EQ(b[0], 88);  // cbSize, lowest byte first
  EXPECT_EQ(RecordField(b, 0), 88u);
  EXPECT_EQ(b[4], 0x04);
  EXPECT_EQ(RecordField(b, 4), 0x01020304u);
  EXPECT_EQ(RecordField(b, 8), 1u);
  EXPECT_EQ(RecordField(b, 12), 7u);
  EXPECT_EQ(RecordField(b, 16), 513u);
  EXPECT_EQ(RecordField(b, 20), 0xA0B0C0D0u);
  EXPECT_EQ(TipField(b), std::string("ab") + '\0' + std::string(61, ' '));
}

struct TipCase {
  std::string name;
  std::string tip;
  std::string field;  // the 64 bytes of the tip field
};

class TipBytes : public testing::TestWithParam<TipCase> {};

TEST_P(TipBytes, AreTheCodePagesWholeCharactersAtMost64) {
  const NotifyIconBytes b = LayoutNotifyIconData(IconWithTip(GetParam().tip), &TwoBytesBeyondAscii);
  EXPECT_EQ(TipField(b), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(
    Tips, TipBytes,
    testing::Values(
        // Five two-byte characters, one NUL, blanks to the end.
        TipCase{
            "TheTip", "トルヴァン",
            std::string(5 * 2, '\0').replace(0, 10, "\x83\x67\x83\x67\x83\x67\x83\x67\x83\x67") +
                '\0' + std::string(53, ' ')},
        TipCase{"SixtyFourCharacters", std::string(64, 'x'), std::string(64, 'x')},
        // 63 bytes of ASCII, then a character of two bytes that does not fit whole.
        TipCase{"WideCharacterAtTheEnd", std::string(63, 'a') + "ト", std::string(63, 'a') + ' '}),
    [](const testing::TestParamInfo<TipCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvane::platform::win32
