// The profile functions on Linux: INI files read and written by this program's own code.
#pragma once

#include "platform/profile.h"

namespace tolvane::platform {

// Reads and writes INI files with the same text as the Windows profile functions, so one settings
// file serves both systems: CR LF line ends, "[section]" headers, "key=value" lines, bytes of
// values kept as they are. A write goes through a temporary file renamed over the old one, so the
// file is never left half written.
class LinuxProfile final : public Profile {
 public:
  std::size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                      std::string_view default_text, std::span<char> buffer,
                                      std::string_view path) override;
  bool WritePrivateProfileString(std::string_view section, std::string_view key,
                                 std::string_view value, std::string_view path) override;
};

}  // namespace tolvane::platform
