// The autostart entry: its command for any program path, its place, writing and removing it.
#include "platform/linux/autostart/autostart_entry.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fakes/temp_folder.h"

namespace tolvane::linux_test {
namespace {

using namespace platform::linux_os;

// Checks an autostart desktop entry from its text to its file. The first tests compare strings:
// the Exec value for a program path, the whole entry, and the entry's place for given folders. The
// later ones write and remove real files in a temporary folder, where an outcome holds either a
// problem or a bool that says whether the call changed anything.
struct ExecCase {
  std::string name;
  std::string path;
  std::string exec;  // the Exec key's value as the entry holds it
  friend void PrintTo(const ExecCase& c, std::ostream* out) { *out << c.name; }
};

class ExecValueTest : public testing::TestWithParam<ExecCase> {};

TEST_P(ExecValueTest, RunsTheProgramAtThatPath) {
  EXPECT_EQ(ExecValue(GetParam().path), GetParam().exec);
}

// Two layers of escaping add up. Inside quotes, a quote, dollar sign or backslash takes a
// backslash before it, and then each backslash is doubled for the entry's string value. So one
// backslash in the path becomes two, then four, and a dollar sign ends up behind two. A percent
// sign is doubled because a single one starts a field code.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExecValueTest,
    testing::Values(ExecCase{"Plain", "/usr/bin/tolvane", "/usr/bin/tolvane"},
                    ExecCase{"Blank", "/home/a b/tolvane", "\"/home/a b/tolvane\""},
                    ExecCase{"Percent", "/opt/100%/tolvane", "/opt/100%%/tolvane"},
                    ExecCase{"QuoteAndDollar", "/o/\"$x\"/t", "\"/o/\\\\\"\\\\$x\\\\\"/t\""},
                    ExecCase{"Backslash", "/o/a\\b/t", "\"/o/a\\\\\\\\b/t\""},
                    ExecCase{"NonAscii", "/home/ユーザー/tolvane", "/home/ユーザー/tolvane"}),
    [](const auto& info) { return info.param.name; });

TEST(AutostartEntryTextTest, NamesTheProgramAndStartsAtLogin) {
  const auto text = AutostartEntryText("/usr/bin/tolvane");
  ASSERT_TRUE(text);
  // From position 0, rfind can match only at the very start, so this is a prefix test.
  EXPECT_EQ(text->rfind("[Desktop Entry]\nType=Application\n", 0), 0u) << *text;
  EXPECT_NE(text->find("\nExec=/usr/bin/tolvane\n"), std::string::npos) << *text;
  EXPECT_NE(text->find("\nIcon=tolvane\n"), std::string::npos) << *text;
}

TEST(AutostartEntryTextTest, RefusesAPathThatCannotStandInIt) {
  EXPECT_FALSE(AutostartEntryText("tolvane"));
  // The line feed would end the Exec line and make the rest a second key.
  EXPECT_FALSE(AutostartEntryText("/tmp/a\nExec=/bin/evil"));
  EXPECT_FALSE(AutostartEntryText(""));
}

TEST(AutostartEntryPathTest, IsInTheUsersConfigurationFolder) {
  PlaceFacts facts;
  facts.home = "/home/ann";
  EXPECT_EQ(AutostartEntryPath(facts), "/home/ann/.config/autostart/tolvane.desktop");
  facts.xdg_config_home = "/data/conf";
  EXPECT_EQ(AutostartEntryPath(facts), "/data/conf/autostart/tolvane.desktop");
  // A relative folder is passed over in favour of home. It is still set when home is cleared
  // below, so the last answer is empty, not a relative path.
  facts.xdg_config_home = "relative";
  EXPECT_EQ(AutostartEntryPath(facts), "/home/ann/.config/autostart/tolvane.desktop");
  facts.home.clear();
  EXPECT_EQ(AutostartEntryPath(facts), "");
}

TEST(AutostartEntryFileTest, WrittenInPlaceOfALinkThenRemoved) {
  fakes::TempFolder dir;
  const std::string entry = dir.File("conf/autostart/tolvane.desktop");
  // An entry that already is a link is replaced by a file; the link's target stays as it was.
  std::filesystem::create_directories(dir.Path() / "conf/autostart");
  std::ofstream(dir.File("target")) << "mine";
  std::filesystem::create_symlink(dir.File("target"), entry);

  AutostartOutcome outcome = WriteAutostartEntry(entry, "text\n");
  ASSERT_TRUE(outcome.IsOk()) << outcome.GetStatus().Message();
  EXPECT_TRUE(*outcome);
  // is_symlink looks at the entry itself, while status below follows links, so this check shows
  // that the permissions read there are the entry's own.
  EXPECT_FALSE(std::filesystem::is_symlink(entry));
  EXPECT_EQ(fakes::FileBytes(entry), "text\n");
  EXPECT_EQ(fakes::FileBytes(dir.File("target")), "mine");
  EXPECT_EQ(std::filesystem::status(entry).permissions(), std::filesystem::perms(0644));
  // With true as the fallback, a failed call fails this check just as a second write does.
  EXPECT_FALSE(WriteAutostartEntry(entry, "text\n").ValueOr(true));  // already so
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "conf/autostart"),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left

  outcome = RemoveAutostartEntry(entry);
  ASSERT_TRUE(outcome.IsOk()) << outcome.GetStatus().Message();
  EXPECT_TRUE(*outcome);
  EXPECT_FALSE(std::filesystem::exists(entry));
  outcome = RemoveAutostartEntry(entry);
  ASSERT_TRUE(outcome.IsOk()) << outcome.GetStatus().Message();
  EXPECT_FALSE(outcome.ValueOr(true));
}

TEST(AutostartEntryFileTest, AFifoInItsPlaceIsReplacedWithoutBeingRead) {
  fakes::TempFolder dir;
  const std::string entry = dir.File("tolvane.desktop");
  ASSERT_EQ(mkfifo(entry.c_str(), 0600), 0);
  // Opening a FIFO for reading blocks until a writer comes, so a write that looked at the old
  // content without checking the file's type would hang here.
  EXPECT_TRUE(WriteAutostartEntry(entry, "text\n").IsOk());
  EXPECT_EQ(fakes::FileBytes(entry), "text\n");
}

TEST(AutostartEntryFileTest, MissingFoldersAreMadePrivate) {
  fakes::TempFolder dir;
  const std::string entry = dir.File("conf/autostart/tolvane.desktop");
  EXPECT_TRUE(WriteAutostartEntry(entry, "text\n").IsOk());
  struct stat info {};
  ASSERT_EQ(stat(dir.File("conf/autostart").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(AutostartEntryFileTest, AFileInPlaceOfTheFolderIsAProblem) {
  fakes::TempFolder dir;
  std::ofstream(dir.File("conf")) << "x";
  // The plain file conf stands where a folder is needed; the failure must come back as a status
  // with its message.
  const AutostartOutcome outcome =
      WriteAutostartEntry(dir.File("conf/autostart/tolvane.desktop"), "text\n");
  EXPECT_FALSE(outcome.IsOk());
  EXPECT_EQ(outcome.GetStatus().Message(), "cannot be written: its folder cannot be made");
}

}  // namespace
}  // namespace tolvane::linux_test
