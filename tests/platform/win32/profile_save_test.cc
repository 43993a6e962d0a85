// Win32Profile's writes: the settings file in a folder of a long path, and a save that replaces
// the file whole instead of rewriting it in place.
#include "platform/win32/profile_win32.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/win32/code_page.h"
#include "platform/win32/win_temp_folder.h"

namespace tolvane::platform::win32 {
namespace {

using win32_test::ReadBytes;
using win32_test::WinTempFolder;
using win32_test::WriteBytes;

const std::array<const char*, 4> kKeys = {"Start", "Stop", "Beep", "Log"};

// The four keys' values as the profile reads them back, in one text.
std::string Values(Win32Profile& profile, const std::string& path) {
  std::string values;
  for (const char* key : kKeys) {
    std::array<char, 256> buffer{};
    profile.GetPrivateProfileString("Section", key, "-", buffer, path);
    values += std::string(key) + "=" + buffer.data() + ";";
  }
  return values;
}

bool SaveAll(Win32Profile& profile, const std::string& path) {
  bool saved = true;
  for (const char* key : kKeys) {
    saved = profile.WritePrivateProfileString("Section", key, " 1", path).IsOk() && saved;
  }
  return saved;
}

// The names in folder (wide, a path of any length).
std::vector<std::wstring> Entries(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// A folder whose path is far longer than MAX_PATH, made one part at a time, removed at the end.
class LongFolder {
 public:
  explicit LongFolder(const WinTempFolder& base) {
    std::wstring path = Utf8ToWide(base.File(""));
    path.pop_back();  // the separator
    for (const wchar_t part : {L'd', L'e', L'f'}) {
      path += L"\\" + std::wstring(100, part);
      if (!CreateDirectoryW(path.c_str(), nullptr)) return;
      parts_.push_back(path);
    }
  }
  ~LongFolder() {
    for (auto part = parts_.rbegin(); part != parts_.rend(); ++part) {
      for (const std::wstring& name : Entries(*part)) {
        const std::wstring file = *part + L"\\" + name;
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(file.c_str());
      }
      RemoveDirectoryW(part->c_str());
    }
  }
  bool Made() const { return parts_.size() == 3; }
  const std::wstring& Path() const { return parts_.back(); }
  std::string File(const char* name) const { return WideToUtf8(Path()) + "\\" + name; }

 private:
  std::vector<std::wstring> parts_;
};

// The file's identity on its volume: a file put in its place has another.
ULONGLONG FileIndex(const std::string& path) {
  HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return known ? (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
}

// The file's bytes, read by a path of any length; "<missing>" when it cannot be opened.
std::string Bytes(const std::string& path) {
  HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char chunk[4096];
  for (DWORD got = 0; ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0;) {
    bytes.append(chunk, got);
  }
  CloseHandle(file);
  return bytes;
}

// The profile functions take no path of MAX_PATH characters or more, and Wine's even answer a
// write to one as done: the settings file was left empty, and the options were lost.
TEST(ProfileSaveTest, AFolderOfALongPathGetsItsSettingsFile) {
  WinTempFolder base;
  ASSERT_TRUE(base.Made());
  LongFolder folder(base);
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.File("Tolvane.ini");
  ASSERT_GE(path.size(), 300u);
  Win32Profile profile;

  EXPECT_TRUE(SaveAll(profile, path));
  EXPECT_EQ(Values(profile, path), "Start=1;Stop=1;Beep=1;Log=1;");
  EXPECT_NE(Bytes(path).find("[Section]\r\n"), std::string::npos) << Bytes(path);

  // An existing file is read and written there too, the rest of it kept.
  const std::string kept = "; mine\r\n[Section]\r\nStart=0\r\nStop=2\r\n";
  HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, kept.data(), static_cast<DWORD>(kept.size()), &written, nullptr);
  CloseHandle(file);
  EXPECT_EQ(Values(profile, path), "Start=0;Stop=2;Beep=-;Log=-;");
  EXPECT_TRUE(SaveAll(profile, path));
  EXPECT_EQ(Values(profile, path), "Start=1;Stop=1;Beep=1;Log=1;");
  EXPECT_EQ(Bytes(path).rfind("; mine\r\n[Section]\r\n", 0), 0u) << Bytes(path);
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::wstring>{L"Tolvane.ini"});
}

// The profile function rewrites a file in place: a full disk or an end half-way leaves it short or
// empty. The save replaces it whole instead, so a reader that has the old file open keeps reading
// the old file, all of it.
TEST(ProfileSaveTest, ASaveReplacesTheFileWholeAndLeavesNoCopy) {
  WinTempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.File("Tolvane.ini");
  const std::string before = "[Section]\r\nStart=0\r\n; mine\r\n";
  WriteBytes(path, before);
  WriteBytes(folder.File("Tolvane.ini.tmp"), "[Sect");  // left by a save that was killed
  HANDLE reader = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);

  Win32Profile profile;
  // A write that changes nothing leaves the file itself in its place.
  const ULONGLONG index = FileIndex(path);
  EXPECT_TRUE(profile.WritePrivateProfileString("Section", "Start", "0", path));
  EXPECT_EQ(FileIndex(path), index);
  EXPECT_TRUE(profile.WritePrivateProfileString("Section", "Start", "1", path));
  EXPECT_NE(FileIndex(path), index);

  char old_bytes[64] = {};
  DWORD got = 0;
  ReadFile(reader, old_bytes, sizeof old_bytes, &got, nullptr);
  CloseHandle(reader);
  EXPECT_EQ(std::string(old_bytes, got), before);
  EXPECT_EQ(ReadBytes(path), "[Section]\r\nStart=1\r\n; mine\r\n");
  EXPECT_EQ(ReadBytes(folder.File("Tolvane.ini.tmp")), "<missing>");
}

// Where the copy cannot be made, nothing is written: the file stays as it was, not emptied.
TEST(ProfileSaveTest, ASaveThatCannotBeMadeLeavesTheFileAsItWas) {
  WinTempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.File("Tolvane.ini");
  const std::string before = "[Section]\r\nStart=0\r\n";
  WriteBytes(path, before);
  ASSERT_TRUE(CreateDirectoryA(folder.File("Tolvane.ini.tmp").c_str(), nullptr));
  Win32Profile profile;
  EXPECT_FALSE(profile.WritePrivateProfileString("Section", "Start", "1", path));
  EXPECT_EQ(ReadBytes(path), before);
  RemoveDirectoryA(folder.File("Tolvane.ini.tmp").c_str());
}

}  // namespace
}  // namespace tolvane::platform::win32
