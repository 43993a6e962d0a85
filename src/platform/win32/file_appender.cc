// One append: open for appending (created when missing), write every byte, close.
#include "platform/win32/file_appender.h"

#include "platform/win32/code_page.h"
#include "platform/win32/win_api.h"

namespace tolvane::platform::win32 {

namespace {

constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

bool Write_All(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// Cuts the file at path back to size; an append handle cannot, so a second handle does it.
void Cut_Back(const std::wstring& path, LARGE_INTEGER size) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, kShare, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  if (SetFilePointerEx(file, size, nullptr, FILE_BEGIN)) SetEndOfFile(file);
  CloseHandle(file);
}

}  // namespace

bool Win32FileAppender::Append(const std::string& path, std::string_view bytes) {
  const std::wstring wide_path = Utf8_To_Wide(path);
  HANDLE file = CreateFileW(wide_path.c_str(), FILE_APPEND_DATA, kShare, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size_before{};
  const bool sized = GetFileSizeEx(file, &size_before) != FALSE;
  const bool written = Write_All(file, bytes);
  CloseHandle(file);
  if (!written && sized) Cut_Back(wide_path, size_before);
  return written;
}

}  // namespace tolvane::platform::win32
