// The profile functions on Linux: INI files read and written by this program's own code.
#pragma once

#include <set>
#include <string>

#include "platform/profile.h"
#include "platform/runtime.h"

namespace tolvane::platform {

// Reads and writes INI files with the same text as the Windows profile functions, so one settings
// file serves both systems: CR LF line ends, "[section]" headers, "key=value" lines, bytes of
// values kept as they are. A write goes through a temporary file renamed over the old one, so the
// file is never left half written. Only a regular file is read or replaced: a symbolic link in the
// file's place (which could lead a write to any file the user may change), for root also a hard
// link (a file with another name), or a FIFO, device or folder reads as missing and is never
// written, and so does a file larger than 1 MiB (whose reading would cost its size in memory and
// time at every call); diagnostics, when given, hears of it once per path.
class LinuxProfile final : public Profile {
 public:
  explicit LinuxProfile(Diagnostics* diagnostics = nullptr) : diagnostics_(diagnostics) {}

  std::size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                      std::string_view default_text, std::span<char> buffer,
                                      std::string_view path) override;
  bool WritePrivateProfileString(std::string_view section, std::string_view key,
                                 std::string_view value, std::string_view path) override;

 private:
  // Tells once per path that what is there is refused, with what it is.
  void Refuse(const std::string& path, const char* what);

  Diagnostics* diagnostics_;
  std::set<std::string> refused_;
};

}  // namespace tolvane::platform
