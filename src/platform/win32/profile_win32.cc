// The two profile functions called with zero-terminated copies of their arguments, on a settings
// file that is no link.
#include "platform/win32/profile_win32.h"

#include "platform/win32/code_page.h"
#include "platform/win32/plain_file.h"
#include "platform/win32/win_api.h"

#include <optional>
#include <string>

namespace tolvane::platform::win32 {

namespace {

// The text up to its first zero byte, zero-terminated.
std::string Terminated(std::string_view text) {
  return std::string(text.substr(0, text.find('\0')));
}

// The program's UTF-8 path in the ANSI code page of the profile functions; nothing when the code
// page cannot hold it, as a look-alike ("e" for "é") could name another file.
std::optional<std::string> Ansi_Path(std::string_view path) {
  return Utf8_To_Ansi_Exact(Terminated(path));
}

constexpr DWORD kMaxBuffer = 0x7FFFFFFF;

// default_text as the profile function gives it for a file it cannot read: without its trailing
// blanks, cut to the buffer.
std::size_t Copy_Default(std::string_view default_text, std::span<char> buffer) {
  std::string_view text = default_text.substr(0, default_text.find('\0'));
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const std::size_t length = text.size() < buffer.size() ? text.size() : buffer.size() - 1;
  text.copy(buffer.data(), length);
  buffer[length] = '\0';
  return length;
}

}  // namespace

std::size_t Win32Profile::GetPrivateProfileString(std::string_view section, std::string_view key,
                                                  std::string_view default_text,
                                                  std::span<char> buffer, std::string_view path) {
  if (buffer.empty()) return 0;
  const DWORD size = buffer.size() > kMaxBuffer ? kMaxBuffer : static_cast<DWORD>(buffer.size());
  buffer[0] = '\0';
  const std::optional<std::string> ansi_path = Ansi_Path(path);
  if (!ansi_path || Look_At(Utf8_To_Wide(Terminated(path))) == Path_Kind::kRefused) {
    return Copy_Default(default_text, buffer);
  }
  return GetPrivateProfileStringA(Terminated(section).c_str(), Terminated(key).c_str(),
                                  Terminated(default_text).c_str(), buffer.data(), size,
                                  ansi_path->c_str());
}

bool Win32Profile::WritePrivateProfileString(std::string_view section, std::string_view key,
                                             std::string_view value, std::string_view path) {
  // The profile function would write through a link, and make a missing file at the place a
  // link points to; so a link is refused, and a missing file is made here first, as itself.
  const std::optional<std::string> ansi_path = Ansi_Path(path);
  if (!ansi_path) return false;
  const std::wstring wide_path = Utf8_To_Wide(Terminated(path));
  bool made = false;
  switch (Look_At(wide_path)) {
    case Path_Kind::kRefused:
      return false;
    case Path_Kind::kMissing:
      made = Make_Plain_File(wide_path);
      if (!made) return false;
      break;
    case Path_Kind::kFile:
      break;
  }
  const bool written =
      WritePrivateProfileStringA(Terminated(section).c_str(), Terminated(key).c_str(),
                                 Terminated(value).c_str(), ansi_path->c_str()) != FALSE;
  if (!written && made) DeleteFileW(wide_path.c_str());
  return written;
}

}  // namespace tolvane::platform::win32
