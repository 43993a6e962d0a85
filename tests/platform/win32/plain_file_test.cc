// The settings file and the log never written through a link: what a name is, looked at without
// following it, and the appender and the profile functions refusing links.
#include "platform/win32/plain_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/win32/code_page.h"
#include "platform/win32/file_appender.h"
#include "platform/win32/profile_win32.h"
#include "platform/win32/win_temp_folder.h"

namespace tolvane::platform::win32 {
namespace {

using win32_test::ReadBytes;
using win32_test::WinTempFolder;
using win32_test::WriteBytes;

bool Exists(const std::string& path) {
  return GetFileAttributesW(Utf8ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(LookAtTest, TellsFilesFromMissingNamesAndFolders) {
  WinTempFolder folder;
  ASSERT_TRUE(folder.Made());
  WriteBytes(folder.File("file.csv"), "x");
  ASSERT_TRUE(CreateDirectoryA(folder.File("folder.csv").c_str(), nullptr));
  EXPECT_EQ(LookAt(Utf8ToWide(folder.File("file.csv"))), PathKind::kFile);
  EXPECT_EQ(LookAt(Utf8ToWide(folder.File("missing.csv"))), PathKind::kMissing);
  EXPECT_EQ(LookAt(Utf8ToWide(folder.File("folder.csv"))), PathKind::kRefused);
  EXPECT_EQ(LookAt(Utf8ToWide(folder.File("no-folder\\x.csv"))), PathKind::kRefused);
  RemoveDirectoryA(folder.File("folder.csv").c_str());
}

// Links that Wine's programs cannot make (its CreateSymbolicLinkW makes none): the Windows test
// script lays them out with ln -s and names their folder. Two point at names that do not exist,
// which following the link would create; two at files that following would change.
std::string LinkFixture(const char* link) {
  const char* folder = std::getenv("TOLVANE_WINE_LINKS");
  return folder == nullptr ? std::string() : std::string(folder) + "\\" + link;
}

TEST(PlainFileTest, TheLogIsNotMadeAtTheNameThatALinkPointsTo) {
  const std::string link = LinkFixture("csv-link.csv");
  if (link.empty()) GTEST_SKIP() << "no links laid out (TOLVANE_WINE_LINKS)";
  Win32FileAppender files;
  EXPECT_FALSE(files.Append(link, "Start, [2024/01/02 03:04:05] ,a.exe\r\n"));
  EXPECT_FALSE(Exists(LinkFixture("csv-target.csv")));
}

TEST(PlainFileTest, TheSettingsFileIsNotMadeAtTheNameThatALinkPointsTo) {
  const std::string link = LinkFixture("ini-link.ini");
  if (link.empty()) GTEST_SKIP() << "no links laid out (TOLVANE_WINE_LINKS)";
  Win32Profile profile;
  EXPECT_FALSE(profile.WritePrivateProfileString("Section", "Start", "1", link));
  EXPECT_FALSE(Exists(LinkFixture("ini-target.ini")));
}

TEST(PlainFileTest, TheLogIsNotWrittenThroughALinkToAFile) {
  const std::string link = LinkFixture("csv-to-file.csv");
  if (link.empty()) GTEST_SKIP() << "no links laid out (TOLVANE_WINE_LINKS)";
  EXPECT_EQ(LookAt(Utf8ToWide(link)), PathKind::kRefused);
  Win32FileAppender files;
  EXPECT_FALSE(files.Append(link, "Start, [2024/01/02 03:04:05] ,a.exe\r\n"));
  EXPECT_EQ(ReadBytes(LinkFixture("csv-file.txt")), "kept\r\n");
}

TEST(PlainFileTest, TheSettingsFileIsNeitherReadNorWrittenThroughALinkToAFile) {
  const std::string link = LinkFixture("ini-to-file.ini");
  if (link.empty()) GTEST_SKIP() << "no links laid out (TOLVANE_WINE_LINKS)";
  Win32Profile profile;
  char buffer[8] = {};
  profile.GetPrivateProfileString("Section", "Start", "", buffer, link);
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(profile.WritePrivateProfileString("Section", "Start", "1", link));
  EXPECT_EQ(ReadBytes(LinkFixture("ini-file.txt")), "[Section]\r\nStart=0\r\n");
}

// The profile functions take the path in the ANSI code page, whose look-alikes ("e" for "é") could
// name another file: a folder whose name the code page cannot hold gets no settings file at all.
TEST(PlainFileTest, TheSettingsFileIsNotTakenForOneAtALookAlikeName) {
  WinTempFolder folder;
  ASSERT_TRUE(folder.Made());
  ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(folder.File("cafe")).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(folder.File("café")).c_str(), nullptr));
  const std::string look_alike = folder.File("cafe\\Tolvane.ini");
  WriteBytes(look_alike, "[Section]\r\nStart=0\r\n");
  const std::string path = folder.File("café\\Tolvane.ini");
  Win32Profile profile;
  char buffer[8] = {};
  profile.GetPrivateProfileString("Section", "Start", "", buffer, path);
  EXPECT_STREQ(buffer, "");
  if (GetACP() != CP_UTF8) {
    EXPECT_FALSE(profile.WritePrivateProfileString("Section", "Start", "1", path));
  }
  EXPECT_EQ(ReadBytes(look_alike), "[Section]\r\nStart=0\r\n");
  DeleteFileW(Utf8ToWide(look_alike).c_str());
  RemoveDirectoryW(Utf8ToWide(folder.File("cafe")).c_str());
  RemoveDirectoryW(Utf8ToWide(folder.File("café")).c_str());
}

// Where Windows makes symbolic links for this user (developer mode, or an administrator): a link
// to a file of the user's is neither written nor read, and its target stays as it was.
TEST(PlainFileTest, AWindowsSymbolicLinkIsNeitherWrittenNorRead) {
  WinTempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string target = folder.File("target.txt");
  WriteBytes(target, "[Section]\r\nStart=0\r\n");
  const std::wstring link = Utf8ToWide(folder.File("Tolvane.ini"));
  CreateSymbolicLinkW(link.c_str(), Utf8ToWide(target).c_str(),
                      SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  const DWORD attributes = GetFileAttributesW(link.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    GTEST_SKIP() << "this system made no symbolic link";
  }
  EXPECT_EQ(LookAt(link), PathKind::kRefused);
  Win32FileAppender files;
  EXPECT_FALSE(files.Append(folder.File("Tolvane.ini"), "x\r\n"));
  Win32Profile profile;
  EXPECT_FALSE(
      profile.WritePrivateProfileString("Section", "Start", "1", folder.File("Tolvane.ini")));
  char buffer[8] = {};
  profile.GetPrivateProfileString("Section", "Start", "", buffer, folder.File("Tolvane.ini"));
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(ReadBytes(target), "[Section]\r\nStart=0\r\n");
  DeleteFileW(link.c_str());
}

}  // namespace
}  // namespace tolvane::platform::win32
