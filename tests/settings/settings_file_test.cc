// Load_Setting and Save_Setting with the Linux profile layer on a real settings file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <string>

#include "fakes/fake_ui.h"
#include "fakes/ini_files.h"
#include "platform/linux/profile_linux.h"
#include "settings/settings.h"

namespace tolvane::settings {
namespace {

using settings_test::ReadFile;
using settings_test::TempFolder;
using settings_test::WriteFile;

// Runs loading and saving against a real file in a temporary folder, so that parsing, rewriting
// and the final bytes are checked together. A test prepares the file or leaves it absent, loads it
// into the fake boxes, may change and save them, then compares box states or the whole file. path_
// is built from folder_, so folder_ must stay declared before it.
class SettingsFileTest : public ::testing::Test {
 protected:
  SettingsFileTest() { boxes_.states = {0, 0, 0, 0}; }  // clear, as before loading

  TempFolder folder_;
  std::string path_ = folder_.File("Tolvane.ini");
  platform::LinuxProfile profile_;
  fakes::FakeCheckBoxes boxes_;
};

TEST_F(SettingsFileTest, FirstRunGivesDefaultsAndExitCreatesTheFourKeysInOrder) {
  Load_Setting(profile_, boxes_, path_);
  EXPECT_EQ(boxes_.states, (std::array<platform::Check_State, 4>{1, 1, 0, 1}));
  Save_Setting(profile_, boxes_, path_);
  EXPECT_EQ(ReadFile(path_), "[Section]\r\nStart= 1\r\nStop= 1\r\nBeep= 0\r\nLog= 1\r\n");
  EXPECT_EQ(folder_.Entries(), std::set<std::string>{"Tolvane.ini"});
}

TEST_F(SettingsFileTest, SaveChangesOnlyTheFourValues) {
  // "[section]" and "  start = 0" match despite case and blanks. "#Beep=1" does not count as a
  // key, so Beep loads as its default 0 and the absent Log as 1; Start=7 under [Later] is ignored.
  WriteFile(path_,
            "; Tolvane\r\n[Window]\r\nLeft=10\r\n\r\n[section]\r\n  start = 0\r\nOwn=x\r\n"
            "#Beep=1\r\nStop=1\r\n\r\n[Later]\r\nStart=7\r\n");
  Load_Setting(profile_, boxes_, path_);
  EXPECT_EQ(boxes_.states, (std::array<platform::Check_State, 4>{0, 1, 0, 1}));
  boxes_.states = {2, 1, 1, 0};
  Save_Setting(profile_, boxes_, path_);
  // Found keys change in place and keep their indent and spelling; Beep and Log are added before
  // the blank line that closes the section.
  EXPECT_EQ(ReadFile(path_),
            "; Tolvane\r\n[Window]\r\nLeft=10\r\n\r\n[section]\r\n  start= 2\r\nOwn=x\r\n"
            "#Beep=1\r\nStop= 1\r\nBeep= 1\r\nLog= 0\r\n\r\n[Later]\r\nStart=7\r\n");

  boxes_.states = {0, 0, 0, 0};
  Load_Setting(profile_, boxes_, path_);
  EXPECT_EQ(boxes_.states, (std::array<platform::Check_State, 4>{2, 1, 1, 0}));
}

TEST_F(SettingsFileTest, ReadOnlyFileGivesItsStatesAndKeepsThem) {
  const std::string content = "[Section]\r\nStart= 0\r\nStop= 2\r\nBeep= 1\r\nLog= 0\r\n";
  WriteFile(path_, content);
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  Load_Setting(profile_, boxes_, path_);
  EXPECT_EQ(boxes_.states, (std::array<platform::Check_State, 4>{0, 2, 1, 0}));
  boxes_.states = {1, 1, 0, 1};
  Save_Setting(profile_, boxes_, path_);
  EXPECT_EQ(ReadFile(path_), content);
  EXPECT_EQ(folder_.Entries(), std::set<std::string>{"Tolvane.ini"});
}

TEST_F(SettingsFileTest, ValueOver255BytesIsCutBeforeItIsRead) {
  // The value is 1 + 254 + 1 = 256 bytes, so the cut drops just the x, and the blanks left after
  // the 1 do no harm.
  WriteFile(path_, "[Section]\r\nStart=1" + std::string(254, ' ') + "x\r\nStop=0\r\n");
  Load_Setting(profile_, boxes_, path_);
  EXPECT_EQ(boxes_.states[0], 1);
  EXPECT_EQ(boxes_.states[1], 0);
}

}  // namespace
}  // namespace tolvane::settings
