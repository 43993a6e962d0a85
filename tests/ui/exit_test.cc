// Every way out runs the exit sequence once: options saved, icon removed, program ended.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "window_rig.h"

namespace tolvane::ui::test {
namespace {

using Calls = std::vector<std::string>;

struct WayOut {
  std::string name;
  std::function<void(Tolvane_S_Events&)> take;
};

class ExitPath : public testing::TestWithParam<WayOut> {
 protected:
  void SetUp() override {
    rig.events.Form_Load();
    rig.log.calls.clear();
  }
  WindowRig rig;
};

TEST_P(ExitPath, SavesOnceRemovesTheIconOnceAndEnds) {
  GetParam().take(rig.events);
  GetParam().take(rig.events);  // a second request (say a signal during logout) changes nothing
  rig.events.Form_QueryUnload();
  EXPECT_EQ(rig.log.calls, (Calls{"save settings", "icon delete", "end"}));
  EXPECT_TRUE(rig.events.Ended());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ExitPath,
    testing::Values(WayOut{"ExitButton", [](Tolvane_S_Events& e) { e.Cmd_End_Click(); }},
                    WayOut{"MenuItemExit", [](Tolvane_S_Events& e) { e.mnuexit_Click(); }},
                    // The close box, a signal and the session's logout all unload the window.
                    WayOut{"Unload", [](Tolvane_S_Events& e) { e.Form_QueryUnload(); }}),
    [](const testing::TestParamInfo<WayOut>& info) { return info.param.name; });

struct LossCase {
  std::string name;
  bool unloaded_first;  // the exit sequence ran before the display went
  Calls calls;
};

class DisplayLoss : public testing::TestWithParam<LossCase> {};

TEST_P(DisplayLoss, SavesTheOptionsOnceInAll) {
  WindowRig rig;
  rig.events.Form_Load();
  rig.log.calls.clear();
  if (GetParam().unloaded_first) rig.events.Form_QueryUnload();
  rig.events.DisplayLost();
  rig.events.DisplayLost();
  rig.events.Form_QueryUnload();  // whatever comes after: nothing more
  rig.events.Timer1_Timer();
  EXPECT_EQ(rig.log.calls, GetParam().calls);
  EXPECT_TRUE(rig.events.Ended());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DisplayLoss,
    testing::Values(
        // The icon and the window went with the display; the toolkit ends the process.
        LossCase{"WhileRunning", false, {"save settings"}},
        LossCase{"AfterTheExitSequence", true, {"save settings", "icon delete", "end"}}),
    [](const testing::TestParamInfo<LossCase>& info) { return info.param.name; });

TEST(Exit, EndsEvenWhenSavingFails) {
  WindowRig rig;
  rig.events.Form_Load();
  rig.log.calls.clear();
  rig.core.save_throws = true;
  rig.events.Cmd_End_Click();
  EXPECT_EQ(rig.log.calls, (Calls{"icon delete", "end"}));
}

TEST(Exit, RemovesTheIconThatTrayAddNamedEvenWithoutTheWindowsHandle) {
  WindowRig rig;
  rig.events.Form_Load();
  rig.window.handle = std::nullopt;
  rig.events.Cmd_End_Click();
  ASSERT_EQ(rig.area.records.size(), 2u);
  const platform::NotifyIcon& removed = rig.area.records[1];
  EXPECT_EQ(removed.window, 0x1234u);
  EXPECT_EQ(removed.id, 1u);
}

TEST(Exit, NoHandlerRunsAfterTheEnd) {
  WindowRig rig;
  rig.events.Form_Load();
  rig.events.Cmd_End_Click();
  rig.log.calls.clear();
  rig.events.Timer1_Timer();
  rig.events.mnushow_Click();
  rig.events.Cmd_Hide_Click();
  rig.events.lbl_URL_Click();
  rig.events.Form_MouseDown(0, 0, 517 * 15, 0);
  EXPECT_TRUE(rig.log.calls.empty());
}

}  // namespace
}  // namespace tolvane::ui::test
