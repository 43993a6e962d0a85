// Appends to real files: created when missing, joined to the last line, shared, refused cleanly.
#include "platform/win32/file_appender.h"

#include <gtest/gtest.h>

#include "platform/win32/win_temp_folder.h"

namespace tolvane::platform::win32 {
namespace {

using win32_test::ReadBytes;
using win32_test::WinTempFolder;
using win32_test::WriteBytes;

// Runs Win32FileAppender against real files in a temporary folder and compares the raw bytes
// afterwards. Append creates a missing file, puts the given bytes at its end without converting
// them or adding line ends, and reports success as a bool. A refused append returns false and
// leaves the old content alone. Each test makes its own folder, so none depends on what another
// wrote.
TEST(Win32FileAppenderTest, CreatesAMissingFileAndAppendsBytesAsTheyAre) {
  WinTempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.File("Tolvane.csv");
  Win32FileAppender files;
  const std::string sjis_name = "\x83\x67\x83\x8B.exe";  // bytes of the ANSI code page 932
  ASSERT_TRUE(files.Append(path, "Start, [2024/01/02 03:04:05] ," + sjis_name + "\r\n"));
  ASSERT_TRUE(files.Append(path, "Stop\r\n"));
  EXPECT_EQ(ReadBytes(path), "Start, [2024/01/02 03:04:05] ," + sjis_name + "\r\nStop\r\n");
}

TEST(Win32FileAppenderTest, JoinsARecordToALastLineWithoutLineEnd) {
  WinTempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.File("Tolvane.csv");
  WriteBytes(path, "old");
  Win32FileAppender files;
  // Line ends are the caller's task: Append does not look at how the file ends, so "old" and
  // "new\r\n" become one line.
  ASSERT_TRUE(files.Append(path, "new\r\n"));
  EXPECT_EQ(ReadBytes(path), "oldnew\r\n");
}

TEST(Win32FileAppenderTest, AppendsWhileAnotherProgramReadsAndWritesTheFile) {
  WinTempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.File("Tolvane.csv");
  WriteBytes(path, "a\r\n");
  // Stays open across the append. Since this handle has write access, an open that did not share
  // writing would fail with a sharing violation, and Append would return false.
  HANDLE other =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  Win32FileAppender files;
  EXPECT_TRUE(files.Append(path, "b\r\n"));
  CloseHandle(other);
  EXPECT_EQ(ReadBytes(path), "a\r\nb\r\n");
}

TEST(Win32FileAppenderTest, AReadOnlyFileIsRefusedAndKeptAsItWas) {
  WinTempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.File("Tolvane.csv");
  WriteBytes(path, "kept\r\n");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  // Tries the read-only attribute with a plain append open first. If that succeeds, the system
  // does not enforce the attribute for this user, and the refusal expected below could not be
  // tested.
  HANDLE probe = CreateFileA(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    GTEST_SKIP() << "this user may write read-only files (root under Wine)";
  }
  Win32FileAppender files;
  EXPECT_FALSE(files.Append(path, "lost\r\n"));
  EXPECT_EQ(ReadBytes(path), "kept\r\n");
}

TEST(Win32FileAppenderTest, AMissingFolderIsRefused) {
  WinTempFolder folder;
  ASSERT_TRUE(folder.Made());
  Win32FileAppender files;
  // Append may create the file but not the folder above it.
  EXPECT_FALSE(files.Append(folder.File("no-such-folder\\Tolvane.csv"), "x\r\n"));
}

}  // namespace
}  // namespace tolvane::platform::win32
