// The profile interface on the Windows profile functions themselves (ANSI forms).
#pragma once

#include "platform/profile.h"

namespace tolvane::platform::win32 {

// GetPrivateProfileStringA and WritePrivateProfileStringA. Texts are passed as they are (the
// ANSI code page), the path is the program's UTF-8 converted into the ANSI code page; each is
// cut at its first zero byte. A path that names a symbolic link or junction (also one that points
// nowhere), a folder or a device is neither read (the default comes back) nor written, and so is a
// path that the ANSI code page cannot hold.
//
// The profile functions take no path of MAX_PATH characters or more (and may even answer a write
// to one as done): such a path is given to them as its folder's short form followed by the file's
// name, and one that has no short form short enough is neither read nor written.
//
// A write is never made on the file itself, which the profile function rewrites in place (a full
// disk or an end half-way would leave it short or empty): it goes to a copy beside it,
// "<name>.tmp", which is flushed to the disk and then put in the file's place (ReplaceFileW). So
// the file is either as it was or holds the new value, and a new file's name is taken only once
// its copy holds the value.
class Win32Profile final : public Profile {
 public:
  std::size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                      std::string_view default_text, std::span<char> buffer,
                                      std::string_view path) override;
  Status WritePrivateProfileString(std::string_view section, std::string_view key,
                                   std::string_view value, std::string_view path) override;
};

}  // namespace tolvane::platform::win32
