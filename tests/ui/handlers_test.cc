// The handlers of the buttons, the web-address label, the menu items and the icon's messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_rig.h"

namespace tolvane::ui::test {
namespace {

using Calls = std::vector<std::string>;

// Calls the window's event handlers directly on a fresh rig and reads the shared log to see which
// fake they reached. Form_Load is not called, so the log holds nothing but the handlers' own
// calls. Messages of the icon come in as a mouse-down whose x is the message number times the
// twips per pixel.
TEST(Handlers, HideShowAndTickReachTheWindowAndTheCore) {
  WindowRig rig;
  rig.events.Cmd_Hide_Click();
  rig.events.Timer1_Timer();
  rig.events.mnushow_Click();
  rig.events.mnushow_Click();
  EXPECT_EQ(rig.log.calls, (Calls{"hide", "tick", "show", "show"}));
}

TEST(Handlers, WebAddressLabelOpensItsOwnTextThroughTheShell) {
  WindowRig rig;
  rig.window.url = "https://example.net/a?b=c";
  rig.shell.answer = false;  // no program for web addresses: nothing shows, the program runs on
  rig.events.lbl_URL_Click();
  EXPECT_EQ(rig.log.calls, (Calls{"open https://example.net/a?b=c"}));
  EXPECT_FALSE(rig.events.Ended());
}

struct MouseCase {
  std::string name;
  int message;
  bool opens_menu;
};

class IconMessage : public testing::TestWithParam<MouseCase> {};

TEST_P(IconMessage, OnlyTheRightButtonsReleaseOpensTheMenu) {
  // Two scales show that the handler asks the screen for its scale: 517 is 7755 at 15 and 6204 at
  // 12, and 6204 divided by a fixed 15 would be 413.6.
  for (float twips_per_pixel : {15.0f, 12.0f}) {
    WindowRig rig;
    rig.screen.twips_per_pixel = twips_per_pixel;
    rig.events.Form_MouseDown(1, 0, static_cast<float>(GetParam().message) * twips_per_pixel, 0);
    EXPECT_EQ(rig.log.Count("popup"), GetParam().opens_menu ? 1 : 0) << twips_per_pixel;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, IconMessage,
    testing::Values(MouseCase{"MouseMove", 512, false}, MouseCase{"LeftDown", 513, false},
                    MouseCase{"LeftUp", 514, false}, MouseCase{"LeftDoubleClick", 515, false},
                    MouseCase{"RightDown", 516, false}, MouseCase{"RightUp", 517, true},
                    MouseCase{"RightDoubleClick", 518, false}, MouseCase{"MiddleDown", 519, false},
                    MouseCase{"MiddleUp", 520, false}, MouseCase{"MiddleDoubleClick", 521, false}),
    [](const testing::TestParamInfo<MouseCase>& info) { return info.param.name; });

TEST(Handlers, AMouseDownJustOffTheReleaseOpensNothing) {
  WindowRig rig;
  // 7756 / 15 is about 517.07, so a division that dropped the fraction would open the menu; the
  // match must be exact.
  rig.events.Form_MouseDown(2, 0, 517 * 15 + 1, 0);
  EXPECT_EQ(rig.log.Count("popup"), 0);
}

}  // namespace
}  // namespace tolvane::ui::test
