// One append: open for appending (created when missing, never through a link), write every
// byte, close.
#include "platform/win32/file_appender.h"

#include "platform/win32/code_page.h"
#include "platform/win32/plain_file.h"
#include "platform/win32/win_api.h"

namespace tolvane::platform::win32 {

namespace {

constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// Cuts the file that append has open back to size; an append handle cannot, so a second handle
// on the same file does it.
void CutBack(const std::wstring& path, HANDLE append, LARGE_INTEGER size) {
  HANDLE file = ReopenSameForWrite(path, append, kShare);
  if (file == INVALID_HANDLE_VALUE) return;
  if (SetFilePointerEx(file, size, nullptr, FILE_BEGIN)) SetEndOfFile(file);
  CloseHandle(file);
}

}  // namespace

Status Win32FileAppender::Append(const std::string& path, std::string_view bytes) {
  const std::wstring wide_path = Utf8ToWide(path);
  HANDLE file = OpenPlainForAppend(wide_path, kShare);
  if (file == INVALID_HANDLE_VALUE) return Status::Error("it cannot be opened", GetLastError());
  LARGE_INTEGER size_before{};
  const bool sized = GetFileSizeEx(file, &size_before) != FALSE;
  const bool written = WriteAll(file, bytes);
  const DWORD error = written ? 0 : GetLastError();
  if (!written && sized) CutBack(wide_path, file, size_before);
  CloseHandle(file);
  return written ? Status::Ok() : Status::Error("a write failed", static_cast<int>(error));
}

}  // namespace tolvane::platform::win32
