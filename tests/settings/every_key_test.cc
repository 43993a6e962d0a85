// The Every key on a real settings file: read like the other keys, written back only where it is.
#include "settings/every_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_ui.h"
#include "fakes/ini_files.h"
#include "platform/linux/profile_linux.h"
#include "settings/settings.h"

namespace tolvane::settings {
namespace {

using settings_test::ReadFile;
using settings_test::TempFolder;
using settings_test::WriteFile;

struct EveryCase {
  std::string name;
  std::string file;  // before the run; empty: no file
  bool on;
  std::string after;  // after a run that saves the options and the key
};

const std::string kFour = "[Section]\r\nStart= 1\r\nStop= 1\r\nBeep= 0\r\nLog= 1\r\n";

class EveryKeyTest : public ::testing::TestWithParam<EveryCase> {};

TEST_P(EveryKeyTest, ReadsAndWritesBack) {
  TempFolder folder;
  const std::string path = folder.File("Tolvane.ini");
  if (!GetParam().file.empty()) WriteFile(path, GetParam().file);
  platform::LinuxProfile profile;
  fakes::FakeCheckBoxes boxes;
  Load_Setting(profile, boxes, path);
  const EverySetting every = LoadEvery(profile, path);
  EXPECT_EQ(every.On(), GetParam().on);
  Save_Setting(profile, boxes, path);
  EXPECT_TRUE(SaveEvery(profile, every, path));
  EXPECT_EQ(ReadFile(path), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EveryKeyTest,
    ::testing::ValuesIn(std::vector<EveryCase>{
        {"NoFileKeepsFourKeys", "", false, kFour},
        {"FileWithoutTheKeyKeepsFourKeys", kFour, false, kFour},
        {"OneIsOn", kFour + "Every= 1\r\n", true, kFour + "Every= 1\r\n"},
        {"FractionReadLikeTheOthers", kFour + "every=1.9\r\n", true, kFour + "every= 1\r\n"},
        {"GrayedIsOffAndKept", kFour + "Every= 2\r\n", false, kFour + "Every= 2\r\n"},
        {"NoNumberIsOff", kFour + "Every=yes\r\n", false, kFour + "Every= 0\r\n"},
        {"EmptyIsOffAndStays", kFour + "Every=\r\n", false, kFour + "Every= 0\r\n"},
        {"KeyInAnotherSectionIsNotIt", "[Other]\r\nEvery=1\r\n", false,
         "[Other]\r\nEvery=1\r\n" + kFour},
    }),
    [](const auto& info) { return info.param.name; });

// A key taken out of the file while the program ran is not put back.
TEST(EveryKeyRemoved, IsNotWrittenAgain) {
  TempFolder folder;
  const std::string path = folder.File("Tolvane.ini");
  WriteFile(path, kFour + "Every= 1\r\n");
  platform::LinuxProfile profile;
  const EverySetting every = LoadEvery(profile, path);
  ASSERT_TRUE(every.in_file);
  WriteFile(path, kFour);
  EXPECT_TRUE(SaveEvery(profile, every, path));
  EXPECT_EQ(ReadFile(path), kFour);
}

}  // namespace
}  // namespace tolvane::settings
