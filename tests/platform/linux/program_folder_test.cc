// ExeProgramFolder: files beside the executable that the link names.
#include "platform/linux/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fakes/temp_folder.h"

namespace tolvane::linux_test {
namespace {

using platform::linux_os::ExeProgramFolder;

// Points a symbolic link in a temporary folder at a made-up target and checks the path that
// ExeProgramFolder builds: the target's folder with the asked name after it. The targets need not
// exist, since a link is only text. The last test uses the default link and must agree with
// /proc/self/exe.
struct FolderCase {
  std::string name;
  std::string link_target;  // empty: no link at all
  std::string expected;
};

class ProgramFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolderTest, FileBesideTheExecutable) {
  fakes::TempFolder dir;
  std::string link = dir.File("exe");
  // With no link made, the path given to ExeProgramFolder names nothing, and the answer falls back
  // to the current folder.
  if (!GetParam().link_target.empty())
    std::filesystem::create_symlink(GetParam().link_target, link);
  ExeProgramFolder folder(link);
  EXPECT_EQ(folder.FilePath("Tolvane.csv"), GetParam().expected);
}

// Linux ends the link's text with " (deleted)" once the running file is unlinked.
INSTANTIATE_TEST_SUITE_P(
    Links, ProgramFolderTest,
    testing::Values(
        FolderCase{"Folder", "/opt/tools/tolvane", "/opt/tools/Tolvane.csv"},
        FolderCase{"BlanksAndCommas", "/home/a b,c/bin/tolvane", "/home/a b,c/bin/Tolvane.csv"},
        FolderCase{"ReplacedExecutable", "/opt/tools/tolvane (deleted)", "/opt/tools/Tolvane.csv"},
        FolderCase{"TopFolder", "/tolvane", "/Tolvane.csv"},
        FolderCase{"NoLink", "", "./Tolvane.csv"}),
    [](const auto& info) { return info.param.name; });

TEST(ProgramFolderTest, RunningExecutablesFolder) {
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  ExeProgramFolder folder;
  EXPECT_EQ(folder.FilePath("Tolvane.ini"), (self.parent_path() / "Tolvane.ini").string());
}

}  // namespace
}  // namespace tolvane::linux_test
