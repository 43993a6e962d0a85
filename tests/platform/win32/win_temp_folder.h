// A folder of its own under the Windows temporary folder for one test, removed at the end.
#pragma once

#include "platform/win32/win_api.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tolvane::win32_test {

// Gives a test a folder of its own and reads and writes whole files byte for byte. The constructor
// tries names until one can be created, and the destructor removes the folder with its contents.
// If none could be made the path stays empty, so a test asks Made before it uses File.
class WinTempFolder {
 public:
  WinTempFolder() {
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof(temp), temp);
    static int counter = 0;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      // The process id keeps parallel test programs apart, the counter the folders of one program.
      // A name already taken makes CreateDirectoryA fail, and the next number is tried.
      std::string candidate = std::string(temp) + "tolvane-test-" +
                              std::to_string(GetCurrentProcessId()) + "-" +
                              std::to_string(++counter);
      if (CreateDirectoryA(candidate.c_str(), nullptr)) path_ = candidate;
    }
  }
  ~WinTempFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
      // The read-only attribute would keep Windows from deleting a file, so it is cleared first.
      SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(path_, ignored);
  }
  WinTempFolder(const WinTempFolder&) = delete;
  WinTempFolder& operator=(const WinTempFolder&) = delete;

  bool Made() const { return !path_.empty(); }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// Every byte of the file, or "<missing>" when it cannot be opened.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace tolvane::win32_test
