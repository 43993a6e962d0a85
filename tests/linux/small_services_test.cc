// The terminal beep, the standard-error warnings and the local clock.
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "fakes/temp_folder.h"
#include "platform/linux/local_clock.h"
#include "platform/linux/stderr_diagnostics.h"
#include "platform/linux/terminal_beeper.h"

namespace tolvane::linux_test {
namespace {

using platform::linux_os::LocalClock;
using platform::linux_os::StderrDiagnostics;
using platform::linux_os::TerminalBeeper;

// Runs three small Linux services against real system calls and reads back what they did. The
// beeper and the warnings write to files in a temporary folder, where their bytes can be compared
// exactly. The warning and clock tests change state of the whole process, descriptor 2 and TZ, and
// put it back before checking results, so a failed check cannot leave it changed.
TEST(TerminalBeeperTest, WritesOneBellToTheTerminal) {
  fakes::TempFolder dir;
  std::string terminal = dir.File("tty");
  std::ofstream(terminal).close();  // stands in for the terminal device
  TerminalBeeper beeper(terminal);
  beeper.Beep();
  EXPECT_EQ(fakes::FileBytes(terminal), "\a");
}

TEST(TerminalBeeperTest, NoTerminalNoBeep) {
  fakes::TempFolder dir;
  TerminalBeeper beeper(dir.File("none"));
  beeper.Beep();
  EXPECT_FALSE(std::filesystem::exists(dir.File("none")));
}

TEST(StderrDiagnosticsTest, OneLineWithTheProgramsName) {
  fakes::TempFolder dir;
  std::string path = dir.File("stderr");
  std::ofstream(path).close();
  // dup2 below replaces descriptor 2, so this copy is the way back to the real standard error.
  int saved = dup(STDERR_FILENO);
  FILE* file = fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  dup2(fileno(file), STDERR_FILENO);
  StderrDiagnostics diagnostics;
  diagnostics.Warn("cannot write /x/Tolvane.csv");
  dup2(saved, STDERR_FILENO);
  close(saved);
  fclose(file);
  EXPECT_EQ(fakes::FileBytes(path), "tolvane: cannot write /x/Tolvane.csv\n");
}

TEST(LocalClockTest, TellsTheCalendarTimeOfTheTimeZone) {
  const char* old_tz = getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv.
  std::string saved = old_tz != nullptr ? old_tz : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  // Unequal at first, so that the loop runs at least once.
  time_t before = 0;
  time_t after = 1;
  platform::LocalDateTime now;
  // A reading counts when the second is the same on both sides: 100 before and 101 after means
  // another try.
  for (int attempt = 0; attempt < 3 && before != after; ++attempt) {
    before = time(nullptr);
    now = LocalClock().Now();
    after = time(nullptr);
  }
  if (old_tz != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();

  ASSERT_EQ(before, after) << "the second kept turning during the test";
  tm expected{};
  gmtime_r(&before, &expected);
  EXPECT_EQ(now.year, expected.tm_year + 1900);
  EXPECT_EQ(now.month, expected.tm_mon + 1);
  EXPECT_EQ(now.day, expected.tm_mday);
  EXPECT_EQ(now.hour, expected.tm_hour);
  EXPECT_EQ(now.minute, expected.tm_min);
  EXPECT_EQ(now.second, expected.tm_sec);
}

}  // namespace
}  // namespace tolvane::linux_test
