// The two profile functions called with zero-terminated copies of their arguments, on a settings
// file that is no link, by a path that they can take; writes made on a copy moved over the file.
#include "platform/win32/profile_win32.h"

#include "platform/win32/code_page.h"
#include "platform/win32/plain_file.h"
#include "platform/win32/win_api.h"

#include <optional>
#include <string>

namespace tolvane::platform::win32 {

namespace {

constexpr DWORD kMaxBuffer = 0x7FFFFFFF;
constexpr wchar_t kCopyEnd[] = L".tmp";

// The text up to its first zero byte, zero-terminated.
std::string Terminated(std::string_view text) {
  return std::string(text.substr(0, text.find('\0')));
}

// default_text as the profile function gives it for a file it cannot read: without its trailing
// blanks, cut to the buffer.
std::size_t CopyDefault(std::string_view default_text, std::span<char> buffer) {
  std::string_view text = default_text.substr(0, default_text.find('\0'));
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const std::size_t length = text.size() < buffer.size() ? text.size() : buffer.size() - 1;
  text.copy(buffer.data(), length);
  buffer[length] = '\0';
  return length;
}

// The path as the profile functions take it, in the ANSI code page: the path itself when it is
// shorter than MAX_PATH, else the short form of its folder (which must exist) followed by its
// name. Nothing when the code page cannot hold it exactly (a look-alike, "e" for "é", could name
// another file) or when no form is short enough.
std::optional<std::string> ProfilePath(const std::wstring& path) {
  std::optional<std::string> ansi = Utf8ToAnsiExact(WideToUtf8(path));
  if (!ansi || ansi->size() < MAX_PATH) return ansi;
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return std::nullopt;
  const std::wstring folder = path.substr(0, slash);
  const DWORD needed = GetShortPathNameW(folder.c_str(), nullptr, 0);
  if (needed == 0 || needed > 0x8000) return std::nullopt;
  std::wstring short_folder(needed, L'\0');
  const DWORD length = GetShortPathNameW(folder.c_str(), short_folder.data(), needed);
  if (length == 0 || length >= needed) return std::nullopt;
  short_folder.resize(length);
  ansi = Utf8ToAnsiExact(WideToUtf8(short_folder + path.substr(slash)));
  if (!ansi || ansi->size() >= MAX_PATH) return std::nullopt;
  return ansi;
}

// The file's size, or nothing when it cannot be looked at.
std::optional<ULONGLONG> SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Whether two files hold the same bytes (false when either cannot be read).
bool SameBytes(const std::wstring& a, const std::wstring& b) {
  const std::optional<ULONGLONG> size_a = SizeOf(a);
  if (!size_a || size_a != SizeOf(b)) return false;
  const auto open = [](const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE first = open(a);
  HANDLE second = open(b);
  bool same = first != INVALID_HANDLE_VALUE && second != INVALID_HANDLE_VALUE;
  char chunk_a[16384], chunk_b[16384];
  for (DWORD got_a = 0, got_b = 0; same;) {
    same = ReadFile(first, chunk_a, sizeof chunk_a, &got_a, nullptr) &&
           ReadFile(second, chunk_b, sizeof chunk_b, &got_b, nullptr) && got_a == got_b &&
           std::string_view(chunk_a, got_a) == std::string_view(chunk_b, got_b);
    if (got_a == 0) break;
  }
  if (first != INVALID_HANDLE_VALUE) CloseHandle(first);
  if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
  return same;
}

// Flushes the file's bytes to the disk, so that the move never shows a file still half in memory.
bool FlushToDisk(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool flushed = FlushFileBuffers(file) != FALSE;
  CloseHandle(file);
  return flushed;
}

void Remove(const std::wstring& path) {
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path.c_str());
}

}  // namespace

std::size_t Win32Profile::GetPrivateProfileString(std::string_view section, std::string_view key,
                                                  std::string_view default_text,
                                                  std::span<char> buffer, std::string_view path) {
  if (buffer.empty()) return 0;
  const DWORD size = buffer.size() > kMaxBuffer ? kMaxBuffer : static_cast<DWORD>(buffer.size());
  buffer[0] = '\0';
  const std::wstring wide_path = Utf8ToWide(Terminated(path));
  const std::optional<std::string> profile_path =
      Utf8ToAnsiExact(Terminated(path)) ? ProfilePath(wide_path) : std::nullopt;
  if (!profile_path || LookAt(wide_path) == PathKind::kRefused) {
    return CopyDefault(default_text, buffer);
  }
  return GetPrivateProfileStringA(Terminated(section).c_str(), Terminated(key).c_str(),
                                  Terminated(default_text).c_str(), buffer.data(), size,
                                  profile_path->c_str());
}

Status Win32Profile::WritePrivateProfileString(std::string_view section, std::string_view key,
                                               std::string_view value, std::string_view path) {
  // The profile function would write through a link, and make a missing file at the place a
  // link points to; so a link is refused, and the copy is made here, as itself.
  if (!Utf8ToAnsiExact(Terminated(path))) {
    return Status::Error("the path does not go into the ANSI code page");
  }
  const std::wstring wide_path = Utf8ToWide(Terminated(path));
  const PathKind kind = LookAt(wide_path);
  if (kind == PathKind::kRefused) return Status::Error("it is a link, a folder or a device");
  const bool exists = kind == PathKind::kFile;
  const DWORD attributes = exists ? GetFileAttributesW(wide_path.c_str()) : 0;
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY)) {
    return Status::Error("it is read-only or cannot be looked at");
  }
  const std::wstring copy = wide_path + kCopyEnd;
  const std::optional<std::string> copy_path = ProfilePath(copy);
  if (!copy_path) return Status::Error("the copy's path does not go into the ANSI code page");
  Remove(copy);  // a killed save's
  if (!(exists ? CopyFileW(wide_path.c_str(), copy.c_str(), TRUE) != FALSE : MakePlainFile(copy))) {
    const DWORD error = GetLastError();
    return Status::Error("the copy cannot be made", static_cast<int>(error));
  }
  const bool written =
      WritePrivateProfileStringA(Terminated(section).c_str(), Terminated(key).c_str(),
                                 Terminated(value).c_str(), copy_path->c_str()) != FALSE;
  // Lets the profile function's cache go, so that no later call takes the copy's old text.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, copy_path->c_str());
  // A write answered as done that left the copy empty wrote nothing at all.
  bool stored = written && SizeOf(copy).value_or(0) > 0;
  if (stored && exists && SameBytes(copy, wide_path)) {
    Remove(copy);  // nothing changed: the file stays untouched
    return Status::Ok();
  }
  stored = stored && FlushToDisk(copy);
  // A new file's name is taken only now, as itself: that fails on every name that exists, a link
  // that points nowhere too (which Wine shows as a missing name), and the file is empty only until
  // the copy takes its place a moment later.
  const bool reserved = stored && !exists && MakePlainFile(wide_path);
  // ReplaceFileW keeps the old file's attributes and security, and replaces it also while another
  // program has it open for reading; where it fails, the old file is left as it was.
  stored = stored && (exists || reserved) &&
           ReplaceFileW(wide_path.c_str(), copy.c_str(), nullptr, 0, nullptr, nullptr) != FALSE;
  if (!stored) {
    const DWORD error = GetLastError();
    Remove(copy);
    if (reserved) Remove(wide_path);
    return Status::Error("the file cannot be replaced", static_cast<int>(error));
  }
  return Status::Ok();
}

}  // namespace tolvane::platform::win32
