// The start-up sequence: its order, and every later step running when an earlier one fails.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "window_rig.h"

namespace tolvane::ui::test {
namespace {

using Calls = std::vector<std::string>;

TEST(StartUp, RunsItsStepsInOrderAndEnablesTheTimerLast) {
  WindowRig rig;
  // The width is 9735 + 110 = 9845 and the height 4335 + 380 = 4715. The offsets (19200 - 9845) /
  // 2 = 4677.5 and (14400 - 4715) / 2 = 4842.5 lose their fractions. The whole log is compared, so
  // an extra call fails the test too.
  rig.events.Form_Load();
  // Panel 9735 x 4335 plus the frame; centred on a 19200 x 14400 screen.
  EXPECT_EQ(rig.log.calls, (Calls{"width 9845", "height 4715", "move 4677,4842", "load settings",
                                  "hide", "icon add", "reset monitor", "timer"}));
}

struct FailingStep {
  // Becomes part of the test's name, so it must be unique and cannot hold spaces or hyphens.
  std::string name;
  std::function<void(WindowRig&)> break_it;
  Calls expected;
};

class StartUpFailure : public testing::TestWithParam<FailingStep> {};

TEST_P(StartUpFailure, SkipsOnlyTheFailingStep) {
  WindowRig rig;
  // The fakes are changed after the handlers are wired to them but before Form_Load, which meets
  // the failure as it runs.
  GetParam().break_it(rig);
  rig.events.Form_Load();
  EXPECT_EQ(rig.log.calls, GetParam().expected);
  // A failed step must not end the program either.
  EXPECT_FALSE(rig.events.Ended());
}

// An unreadable panel loses both resizes, and the move falls back on the design size: (19200 -
// 10065) / 2 = 4567.5, cut to 4567. A missing screen height drops the whole move, not just its
// vertical part. A screen width of 5e9 gives an offset near 2.5e9, above the 32-bit limit of
// 2147483647. Without a picture or a handle, the area is not asked for an icon.
INSTANTIATE_TEST_SUITE_P(
    Steps, StartUpFailure,
    testing::Values(FailingStep{"PanelUnreadable",
                                [](WindowRig& r) { r.window.panel_readable = false; },
                                // Centred with the design size 10065 x 4860.
                                {"move 4567,4770", "load settings", "hide", "icon add",
                                 "reset monitor", "timer"}},
                    FailingStep{"ScreenUnreadable",
                                [](WindowRig& r) { r.screen.height = std::nullopt; },
                                {"width 9845", "height 4715", "load settings", "hide", "icon add",
                                 "reset monitor", "timer"}},
                    FailingStep{"ScreenTooLargeForA32BitOffset",
                                [](WindowRig& r) { r.screen.width = 5e9; },
                                {"width 9845", "height 4715", "load settings", "hide", "icon add",
                                 "reset monitor", "timer"}},
                    FailingStep{"SettingsFileUnreadable",
                                [](WindowRig& r) { r.core.load_throws = true; },
                                {"width 9845", "height 4715", "move 4677,4842", "hide", "icon add",
                                 "reset monitor", "timer"}},
                    FailingStep{"HideRefused",
                                [](WindowRig& r) { r.window.hide_allowed = false; },
                                {"width 9845", "height 4715", "move 4677,4842", "load settings",
                                 "icon add", "reset monitor", "timer"}},
                    FailingStep{"NoIconPicture",
                                [](WindowRig& r) { r.window.icon = std::nullopt; },
                                {"width 9845", "height 4715", "move 4677,4842", "load settings",
                                 "hide", "reset monitor", "timer"}},
                    FailingStep{"NoWindowHandle",
                                [](WindowRig& r) { r.window.handle = std::nullopt; },
                                {"width 9845", "height 4715", "move 4677,4842", "load settings",
                                 "hide", "reset monitor", "timer"}},
                    FailingStep{"EverythingButTheTimerFails",
                                [](WindowRig& r) {
                                  // Both are needed to silence the move, since an unreadable panel
                                  // alone still has the window centred by its design size.
                                  r.window.panel_readable = r.window.move_allowed = false;
                                  r.window.hide_allowed = false;
                                  r.window.icon = std::nullopt;
                                  r.core.load_throws = true;
                                },
                                {"reset monitor", "timer"}}),
    [](const testing::TestParamInfo<FailingStep>& info) { return info.param.name; });

TEST(StartUp, CentresAWindowLargerThanTheScreenWithNegativeOffsets) {
  WindowRig rig;
  // Outer size 9845 x 4715 on a screen 5 twips narrower and 5 twips lower.
  rig.screen.width = 9840;
  // Both differences are -5, and half of that, -2.5, is cut towards zero to -2; rounding down
  // would give -3.
  rig.screen.height = 4710;
  rig.events.Form_Load();
  EXPECT_EQ(rig.log.Count("move -2,-2"), 1);
}

TEST(StartUp, AddsTheIconWithTheWindowsHandlePictureAndTitleAsTip) {
  WindowRig rig;
  rig.events.Form_Load();
  const NOTIFYICONDATAA& record = rig.tray.Record();
  // The test sets neither the handle nor the picture, so these are the values the rig's fakes
  // start with.
  EXPECT_EQ(record.hWnd, 0x1234u);
  EXPECT_EQ(record.hIcon, 0xABCDu);
  // Stops the test if no icon was added, since records[0] would not exist.
  ASSERT_EQ(rig.area.records.size(), 1u);
  EXPECT_EQ(rig.area.records[0].TipText(), U"トルヴァン");
}

}  // namespace
}  // namespace tolvane::ui::test
