// The settings file and the log never written through a link: what a name is, looked at without
// following it, and the appender and the profile functions refusing links.
#include "platform/win32/plain_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/win32/code_page.h"
#include "platform/win32/file_appender.h"
#include "platform/win32/profile_win32.h"
#include "win32/win_temp_folder.h"

namespace tolvane::platform::win32 {
namespace {

using win32_test::Read_Bytes;
using win32_test::WinTempFolder;
using win32_test::Write_Bytes;

bool Exists(const std::string& path) {
  return GetFileAttributesW(Utf8_To_Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(LookAtTest, TellsFilesFromMissingNamesAndFolders) {
  WinTempFolder folder;
  ASSERT_TRUE(folder.Made());
  Write_Bytes(folder.File("file.csv"), "x");
  ASSERT_TRUE(CreateDirectoryA(folder.File("folder.csv").c_str(), nullptr));
  EXPECT_EQ(Look_At(Utf8_To_Wide(folder.File("file.csv"))), Path_Kind::kFile);
  EXPECT_EQ(Look_At(Utf8_To_Wide(folder.File("missing.csv"))), Path_Kind::kMissing);
  EXPECT_EQ(Look_At(Utf8_To_Wide(folder.File("folder.csv"))), Path_Kind::kRefused);
  EXPECT_EQ(Look_At(Utf8_To_Wide(folder.File("no-folder\\x.csv"))), Path_Kind::kRefused);
  RemoveDirectoryA(folder.File("folder.csv").c_str());
}

// Links that Wine's programs cannot make (its CreateSymbolicLinkW makes none): the Windows test
// script lays them out with ln -s and names their folder. Two point at names that do not exist,
// which following the link would create; two at files that following would change.
std::string Link_Fixture(const char* link) {
  const char* folder = std::getenv("TOLVANE_WINE_LINKS");
  return folder == nullptr ? std::string() : std::string(folder) + "\\" + link;
}

TEST(PlainFileTest, TheLogIsNotMadeAtTheNameThatALinkPointsTo) {
  const std::string link = Link_Fixture("csv-link.csv");
  if (link.empty()) GTEST_SKIP() << "no links laid out (TOLVANE_WINE_LINKS)";
  Win32FileAppender files;
  EXPECT_FALSE(files.Append(link, "Start, [2024/01/02 03:04:05] ,a.exe\r\n"));
  EXPECT_FALSE(Exists(Link_Fixture("csv-target.csv")));
}

TEST(PlainFileTest, TheSettingsFileIsNotMadeAtTheNameThatALinkPointsTo) {
  const std::string link = Link_Fixture("ini-link.ini");
  if (link.empty()) GTEST_SKIP() << "no links laid out (TOLVANE_WINE_LINKS)";
  Win32Profile profile;
  EXPECT_FALSE(profile.WritePrivateProfileString("Section", "Start", "1", link));
  EXPECT_FALSE(Exists(Link_Fixture("ini-target.ini")));
}

TEST(PlainFileTest, TheLogIsNotWrittenThroughALinkToAFile) {
  const std::string link = Link_Fixture("csv-to-file.csv");
  if (link.empty()) GTEST_SKIP() << "no links laid out (TOLVANE_WINE_LINKS)";
  EXPECT_EQ(Look_At(Utf8_To_Wide(link)), Path_Kind::kRefused);
  Win32FileAppender files;
  EXPECT_FALSE(files.Append(link, "Start, [2024/01/02 03:04:05] ,a.exe\r\n"));
  EXPECT_EQ(Read_Bytes(Link_Fixture("csv-file.txt")), "kept\r\n");
}

TEST(PlainFileTest, TheSettingsFileIsNeitherReadNorWrittenThroughALinkToAFile) {
  const std::string link = Link_Fixture("ini-to-file.ini");
  if (link.empty()) GTEST_SKIP() << "no links laid out (TOLVANE_WINE_LINKS)";
  Win32Profile profile;
  char buffer[8] = {};
  profile.GetPrivateProfileString("Section", "Start", "", buffer, link);
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(profile.WritePrivateProfileString("Section", "Start", "1", link));
  EXPECT_EQ(Read_Bytes(Link_Fixture("ini-file.txt")), "[Section]\r\nStart=0\r\n");
}

// The profile functions take the path in the ANSI code page, whose look-alikes ("e" for "é") could
// name another file: a folder whose name the code page cannot hold gets no settings file at all.
TEST(PlainFileTest, TheSettingsFileIsNotTakenForOneAtALookAlikeName) {
  WinTempFolder folder;
  ASSERT_TRUE(folder.Made());
  ASSERT_TRUE(CreateDirectoryW(Utf8_To_Wide(folder.File("cafe")).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(Utf8_To_Wide(folder.File("café")).c_str(), nullptr));
  const std::string look_alike = folder.File("cafe\\Tolvane.ini");
  Write_Bytes(look_alike, "[Section]\r\nStart=0\r\n");
  const std::string path = folder.File("café\\Tolvane.ini");
  Win32Profile profile;
  char buffer[8] = {};
  profile.GetPrivateProfileString("Section", "Start", "", buffer, path);
  EXPECT_STREQ(buffer, "");
  if (GetACP() != CP_UTF8) {
    EXPECT_FALSE(profile.WritePrivateProfileString("Section", "Start", "1", path));
  }
  EXPECT_EQ(Read_Bytes(look_alike), "[Section]\r\nStart=0\r\n");
  DeleteFileW(Utf8_To_Wide(look_alike).c_str());
  RemoveDirectoryW(Utf8_To_Wide(folder.File("cafe")).c_str());
  RemoveDirectoryW(Utf8_To_Wide(folder.File("café")).c_str());
}

// Where Windows makes symbolic links for this user (developer mode, or an administrator): a link
// to a file of the user's is neither written nor read, and its target stays as it was.
TEST(PlainFileTest, AWindowsSymbolicLinkIsNeitherWrittenNorRead) {
  WinTempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string target = folder.File("target.txt");
  Write_Bytes(target, "[Section]\r\nStart=0\r\n");
  const std::wstring link = Utf8_To_Wide(folder.File("Tolvane.ini"));
  CreateSymbolicLinkW(link.c_str(), Utf8_To_Wide(target).c_str(),
                      SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  const DWORD attributes = GetFileAttributesW(link.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    GTEST_SKIP() << "this system made no symbolic link";
  }
  EXPECT_EQ(Look_At(link), Path_Kind::kRefused);
  Win32FileAppender files;
  EXPECT_FALSE(files.Append(folder.File("Tolvane.ini"), "x\r\n"));
  Win32Profile profile;
  EXPECT_FALSE(
      profile.WritePrivateProfileString("Section", "Start", "1", folder.File("Tolvane.ini")));
  char buffer[8] = {};
  profile.GetPrivateProfileString("Section", "Start", "", buffer, folder.File("Tolvane.ini"));
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(Read_Bytes(target), "[Section]\r\nStart=0\r\n");
  DeleteFileW(link.c_str());
}

}  // namespace
}  // namespace tolvane::platform::win32
