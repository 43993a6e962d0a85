// Files opened only as themselves: a name that is a symbolic link or a junction is refused, never
// followed, so that nobody can point the program's writes at a file of their choosing.
#pragma once

#include <string>

#include "platform/win32/win_api.h"

namespace tolvane::platform::win32 {

// What a path names, looked at without following a link.
enum class PathKind {
  kMissing,  // no such name, in a folder that exists
  kFile,     // a file of its own (files kept in the cloud, deduplicated or compressed ones too)
  kRefused,  // a symbolic link or junction (also one that points nowhere), a folder, a device,
             // a name that leads to a file of another name (a link that the file system follows
             // without showing it, as Wine does with Unix links), or one that cannot be looked at
};
PathKind LookAt(const std::wstring& path);

// Opens path for appending with the given sharing, creating an empty file when it is missing,
// but never through a link: whatever LookAt refuses is refused here too, and so is a name that
// is swapped for a link while it is opened. INVALID_HANDLE_VALUE on refusal or failure.
HANDLE OpenPlainForAppend(const std::wstring& path, DWORD share);

// Opens path for writing when it still names the file that handle has open; otherwise
// INVALID_HANDLE_VALUE.
HANDLE ReopenSameForWrite(const std::wstring& path, HANDLE handle, DWORD share);

// Makes an empty file at path when nothing has that name, never following a link: true when
// it made one now. False when the name exists (a link that points nowhere too) or the folder
// refuses.
bool MakePlainFile(const std::wstring& path);

}  // namespace tolvane::platform::win32
