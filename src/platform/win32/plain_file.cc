// The name itself opened with FILE_FLAG_OPEN_REPARSE_POINT and looked at, then the file opened
// for real and checked to be the same one.
#include "platform/win32/plain_file.h"

#include <climits>
#include <string>
#include <string_view>

namespace tolvane::platform::win32 {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The name itself, opened only to look at it: a link is opened as the link, a folder as the
// folder.
HANDLE OpenSelf(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The last part of a path, after its last "\\" or "/".
std::wstring_view LastPart(std::wstring_view path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

// Whether the file open as self still carries the name it was opened by. A link opened as
// itself does; a link that the file system followed all the same (Wine follows a Unix symbolic
// link to a file, and shows no reparse point for it) ends in its target's name. Where the file
// system cannot tell the final name, the name is taken as it is.
bool CarriesItsName(HANDLE self, const std::wstring& path) {
  std::wstring final_path(MAX_PATH + 1, L'\0');
  DWORD length =
      GetFinalPathNameByHandleW(self, final_path.data(), static_cast<DWORD>(final_path.size()), 0);
  if (length >= final_path.size() && length <= 0x10000) {  // the size it needs, with its NUL
    final_path.resize(length);
    length = GetFinalPathNameByHandleW(self, final_path.data(), length, 0);
  }
  if (length == 0 || length >= final_path.size()) return true;
  const std::wstring_view final_name = LastPart(std::wstring_view(final_path).substr(0, length));
  const std::wstring_view name = LastPart(path);
  if (final_name.size() > INT_MAX || name.size() > INT_MAX) return true;
  return CompareStringOrdinal(final_name.data(), static_cast<int>(final_name.size()), name.data(),
                              static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

bool IsPlain(HANDLE self, const std::wstring& path) {
  if (GetFileType(self) != FILE_TYPE_DISK) return false;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(self, FileAttributeTagInfo, &tag, sizeof(tag))) return false;
  if (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // Links stand for another name; other reparse points are files of their own.
  if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      IsReparseTagNameSurrogate(tag.ReparseTag)) {
    return false;
  }
  return CarriesItsName(self, path);
}

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

bool ExistsAlready(DWORD error) {
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

}  // namespace

PathKind LookAt(const std::wstring& path) {
  HANDLE self = OpenSelf(path);
  if (self == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_FILE_NOT_FOUND ? PathKind::kMissing : PathKind::kRefused;
  }
  const bool plain = IsPlain(self, path);
  CloseHandle(self);
  return plain ? PathKind::kFile : PathKind::kRefused;
}

HANDLE OpenPlainForAppend(const std::wstring& path, DWORD share) {
  // A second round only when somebody else made the missing file in between.
  for (int round = 0; round < 2; ++round) {
    HANDLE self = OpenSelf(path);
    if (self == INVALID_HANDLE_VALUE) {
      if (GetLastError() != ERROR_FILE_NOT_FOUND) return INVALID_HANDLE_VALUE;
      // CREATE_NEW fails on every name that exists, a link that points nowhere too, so nothing
      // is followed.
      HANDLE made = CreateFileW(path.c_str(), FILE_APPEND_DATA, share, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (made != INVALID_HANDLE_VALUE || !ExistsAlready(GetLastError())) return made;
      continue;
    }
    HANDLE file = INVALID_HANDLE_VALUE;
    if (IsPlain(self, path)) {
      file = CreateFileW(path.c_str(), FILE_APPEND_DATA, share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE && !SameFile(self, file)) {
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
      }
    }
    CloseHandle(self);
    return file;
  }
  return INVALID_HANDLE_VALUE;
}

HANDLE ReopenSameForWrite(const std::wstring& path, HANDLE handle, DWORD share) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file != INVALID_HANDLE_VALUE && !SameFile(handle, file)) {
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

bool MakePlainFile(const std::wstring& path) {
  HANDLE made = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (made == INVALID_HANDLE_VALUE) return false;
  CloseHandle(made);
  return true;
}

}  // namespace tolvane::platform::win32
