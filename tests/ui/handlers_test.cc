// The handlers of the buttons, the web-address label, the menu items and the icon's messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_rig.h"

namespace tolvane::ui::test {
namespace {

using Calls = std::vector<std::string>;

TEST(Handlers, HideShowAndTickReachTheWindowAndTheCore) {
  Window_Rig rig;
  rig.events.Cmd_Hide_Click();
  rig.events.Timer1_Timer();
  rig.events.mnushow_Click();
  rig.events.mnushow_Click();
  EXPECT_EQ(rig.log.calls, (Calls{"hide", "tick", "show", "show"}));
}

TEST(Handlers, WebAddressLabelOpensItsOwnTextThroughTheShell) {
  Window_Rig rig;
  rig.window.url = "https://example.net/a?b=c";
  rig.shell.answer = false;  // no program for web addresses: nothing shows, the program runs on
  rig.events.lbl_URL_Click();
  EXPECT_EQ(rig.log.calls, (Calls{"shell 4660 open https://example.net/a?b=c [][] 1"}));
  EXPECT_FALSE(rig.events.Ended());
}

struct Mouse_Case {
  std::string name;
  int message;
  bool opens_menu;
};

class IconMessage : public testing::TestWithParam<Mouse_Case> {};

TEST_P(IconMessage, OnlyTheRightButtonsReleaseOpensTheMenu) {
  for (float twips_per_pixel : {15.0f, 12.0f}) {
    Window_Rig rig;
    rig.screen.twips_per_pixel = twips_per_pixel;
    rig.events.Form_MouseDown(1, 0, static_cast<float>(GetParam().message) * twips_per_pixel, 0);
    EXPECT_EQ(rig.log.Count("popup"), GetParam().opens_menu ? 1 : 0) << twips_per_pixel;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, IconMessage,
    testing::Values(Mouse_Case{"MouseMove", 512, false}, Mouse_Case{"LeftDown", 513, false},
                    Mouse_Case{"LeftUp", 514, false}, Mouse_Case{"LeftDoubleClick", 515, false},
                    Mouse_Case{"RightDown", 516, false}, Mouse_Case{"RightUp", 517, true},
                    Mouse_Case{"RightDoubleClick", 518, false},
                    Mouse_Case{"MiddleDown", 519, false}, Mouse_Case{"MiddleUp", 520, false},
                    Mouse_Case{"MiddleDoubleClick", 521, false}),
    [](const testing::TestParamInfo<Mouse_Case>& info) { return info.param.name; });

TEST(Handlers, AMouseDownJustOffTheReleaseOpensNothing) {
  Window_Rig rig;
  rig.events.Form_MouseDown(2, 0, 517 * 15 + 1, 0);
  EXPECT_EQ(rig.log.Count("popup"), 0);
}

}  // namespace
}  // namespace tolvane::ui::test
