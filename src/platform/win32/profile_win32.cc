// The two profile functions called with zero-terminated copies of their arguments.
#include "platform/win32/profile_win32.h"

#include "platform/win32/code_page.h"
#include "platform/win32/win_api.h"

#include <string>

namespace tolvane::platform::win32 {

namespace {

// The text up to its first zero byte, zero-terminated.
std::string Terminated(std::string_view text) {
  return std::string(text.substr(0, text.find('\0')));
}

// The program's UTF-8 path in the ANSI code page of the profile functions.
std::string Ansi_Path(std::string_view path) { return Utf8_To_Ansi(Terminated(path)); }

constexpr DWORD kMaxBuffer = 0x7FFFFFFF;

}  // namespace

std::size_t Win32Profile::GetPrivateProfileString(std::string_view section, std::string_view key,
                                                  std::string_view default_text,
                                                  std::span<char> buffer, std::string_view path) {
  if (buffer.empty()) return 0;
  const DWORD size = buffer.size() > kMaxBuffer ? kMaxBuffer : static_cast<DWORD>(buffer.size());
  buffer[0] = '\0';
  return GetPrivateProfileStringA(Terminated(section).c_str(), Terminated(key).c_str(),
                                  Terminated(default_text).c_str(), buffer.data(), size,
                                  Ansi_Path(path).c_str());
}

bool Win32Profile::WritePrivateProfileString(std::string_view section, std::string_view key,
                                             std::string_view value, std::string_view path) {
  return WritePrivateProfileStringA(Terminated(section).c_str(), Terminated(key).c_str(),
                                    Terminated(value).c_str(), Ansi_Path(path).c_str()) != FALSE;
}

}  // namespace tolvane::platform::win32
