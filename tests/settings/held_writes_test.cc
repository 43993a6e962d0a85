// The exit sequence's writes held by LinuxProfile and committed together: the settings file is
// replaced once, with every key, however many keys were written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_runtime.h"
#include "fakes/fake_ui.h"
#include "fakes/ini_files.h"
#include "platform/linux/profile_linux.h"
#include "settings/every_key.h"
#include "settings/ini.h"
#include "settings/settings.h"

namespace tolvane::platform {
namespace {

using settings_test::ReadFile;
using settings_test::TempFolder;
using settings_test::WriteFile;

// Counts the files renamed into a folder under a name: each replacement of the settings file is
// one rename over it. The moves from the temporary files' names are watched too, so that inotify
// never merges two equal moves to the same name into one event.
class Renames {
 public:
  explicit Renames(const TempFolder& folder)
      : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
        watch_(::inotify_add_watch(fd_, folder.Path().c_str(), IN_MOVED_FROM | IN_MOVED_TO)) {}
  ~Renames() { ::close(fd_); }
  bool Ready() const { return fd_ >= 0 && watch_ >= 0; }

  // The renames to name since the last call.
  int Take(const std::string& name) {
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((event->mask & IN_MOVED_TO) && event->len > 0 && name == event->name) ++count;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return count;
  }

 private:
  int fd_;
  int watch_;
};

struct HeldCase {
  std::string name;
  std::optional<std::string> before;  // nothing: no file
  std::string after;
};

class HeldWritesTest : public ::testing::TestWithParam<HeldCase> {
 protected:
  TempFolder folder_;
  std::string path_ = folder_.File("Tolvane.ini");
  fakes::FakeDiagnostics diagnostics_;
};

// The exit sequence of the terminal mode: the four options, then the Every key, then the commit.
TEST_P(HeldWritesTest, TheFourKeysAndEveryReachTheFileInOneReplacement) {
  if (GetParam().before) WriteFile(path_, *GetParam().before);
  Renames renames(folder_);
  ASSERT_TRUE(renames.Ready());
  LinuxProfile profile(&diagnostics_);
  fakes::FakeCheckBoxes boxes;
  settings::Load_Setting(profile, boxes, path_);
  const settings::EverySetting every = settings::LoadEvery(profile, path_);
  boxes.states = {0, 2, 1, 0};

  profile.HoldWrites();
  EXPECT_TRUE(settings::Save_Setting(profile, boxes, path_, &diagnostics_));
  EXPECT_TRUE(settings::SaveEvery(profile, every, path_));
  // Held: the file is as it was, and the reads see the held values.
  EXPECT_EQ(ReadFile(path_), GetParam().before);
  EXPECT_EQ(settings::Ini_Read(profile, "Section", "Stop", path_), "2");
  EXPECT_EQ(renames.Take("Tolvane.ini"), 0);

  EXPECT_TRUE(profile.CommitWrites());
  EXPECT_EQ(ReadFile(path_), GetParam().after);
  EXPECT_EQ(renames.Take("Tolvane.ini"), 1);
  EXPECT_EQ(folder_.Entries(), std::set<std::string>{"Tolvane.ini"});
  EXPECT_TRUE(diagnostics_.warnings.empty());

  // Writes after the commit are made at once again.
  EXPECT_TRUE(profile.WritePrivateProfileString("Section", "Beep", " 2", path_));
  EXPECT_EQ(renames.Take("Tolvane.ini"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HeldWritesTest,
    ::testing::Values(HeldCase{"NoFile", std::nullopt,
                               "[Section]\r\nStart= 0\r\nStop= 2\r\nBeep= 1\r\nLog= 0\r\n"},
                      HeldCase{
                          "EveryKeyAndOtherLines",
                          "; mine\r\n[Section]\r\nStart=1\r\nEvery=2\r\n\r\n[Other]\r\nStop=1\r\n",
                          "; mine\r\n[Section]\r\nStart= 0\r\nEvery= 2\r\nStop= 2\r\nBeep= 1\r\n"
                          "Log= 0\r\n\r\n[Other]\r\nStop=1\r\n"}),
    [](const auto& info) { return info.param.name; });

TEST(HeldWritesEditTest, WhatChangedInTheFileMeanwhileIsKept) {
  TempFolder folder;
  const std::string path = folder.File("Tolvane.ini");
  WriteFile(path, "[Section]\r\nStart=0\r\n");
  LinuxProfile profile;
  profile.HoldWrites();
  ASSERT_TRUE(profile.WritePrivateProfileString("Section", "Start", " 1", path));
  WriteFile(path, "[Section]\r\nStart=0\r\nOwn=x\r\n");
  EXPECT_TRUE(profile.CommitWrites());
  EXPECT_EQ(ReadFile(path), "[Section]\r\nStart= 1\r\nOwn=x\r\n");
}

TEST(HeldWritesEditTest, AFileThatCannotBeReplacedAtTheCommitIsTold) {
  TempFolder folder;
  const std::string path = folder.File("Tolvane.ini");
  WriteFile(path, "[Section]\r\nStart=0\r\n");
  fakes::FakeDiagnostics diagnostics;
  LinuxProfile profile(&diagnostics);
  profile.HoldWrites();
  ASSERT_TRUE(profile.WritePrivateProfileString("Section", "Start", " 1", path));
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);  // respected by root too
  EXPECT_FALSE(profile.CommitWrites());
  EXPECT_EQ(ReadFile(path), "[Section]\r\nStart=0\r\n");
  EXPECT_EQ(diagnostics.warnings,
            std::vector<std::string>{"the options could not be saved to " + path});
}

// A held write is answered as the write itself would be: a file that may not be replaced gives
// false at once, so the save tells it in its one line, and nothing is left for the commit.
TEST(HeldWritesEditTest, AReadOnlyFileIsAnsweredAtOnce) {
  TempFolder folder;
  const std::string path = folder.File("Tolvane.ini");
  const std::string content = "[Section]\r\nStart=0\r\n";
  WriteFile(path, content);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);  // respected by root too
  fakes::FakeDiagnostics diagnostics;
  LinuxProfile profile(&diagnostics);
  fakes::FakeCheckBoxes boxes;
  profile.HoldWrites();
  EXPECT_FALSE(settings::Save_Setting(profile, boxes, path, &diagnostics));
  EXPECT_TRUE(profile.CommitWrites());
  EXPECT_EQ(ReadFile(path), content);
  EXPECT_EQ(diagnostics.warnings,
            std::vector<std::string>{"the options could not be saved to " + path});
}

TEST(HeldWritesEditTest, WritesStillHeldAreCommittedWhenTheProfileEnds) {
  TempFolder folder;
  const std::string path = folder.File("Tolvane.ini");
  {
    LinuxProfile profile;
    profile.HoldWrites();
    ASSERT_TRUE(profile.WritePrivateProfileString("Section", "Start", " 1", path));
    EXPECT_FALSE(ReadFile(path));
  }
  EXPECT_EQ(ReadFile(path), "[Section]\r\nStart= 1\r\n");
}

}  // namespace
}  // namespace tolvane::platform
