// An exit that the toolkit takes on its own while the guard lives saves first and ends with 0.
#include "platform/qt/session_end/lost_display_exit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace tolvane::qt {
namespace {

void SaySaved() { std::fputs("options saved\n", stderr); }

TEST(LostDisplayExitDeathTest, AnExitWhileArmedSavesAndEndsWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        LostDisplayExit guard(SaySaved);
        std::exit(1);  // as Qt does when the X connection breaks
      },
      testing::ExitedWithCode(0), "options saved");
}

TEST(LostDisplayExitDeathTest, AnExitAfterTheGuardHasGoneKeepsItsStatus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        {
          LostDisplayExit guard([] { std::fputs("saved too late\n", stderr); });
        }
        std::fputs("plain exit\n", stderr);
        std::exit(3);
      },
      testing::ExitedWithCode(3), "plain exit");  // status 0 had it saved
}

}  // namespace
}  // namespace tolvane::qt
