// TerminalBeeper: one bell to the terminal, none where there is no terminal.
#include "platform/linux/terminal_beeper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fakes/temp_folder.h"

namespace tolvane::linux_test {
namespace {

using platform::linux_os::TerminalBeeper;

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

}  // namespace
}  // namespace tolvane::linux_test
