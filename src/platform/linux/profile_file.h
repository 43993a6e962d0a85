// Whole-file reading and crash-safe replacing of the Linux profile layer's INI files.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/status.h"

namespace tolvane::platform::profile_file {

// The largest file that is read or replaced: an options file is a few hundred bytes, and a file
// of gigabytes (a sparse one costs no disk) would take as much memory and time at every call.
inline constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

enum class ReadOutcome {
  kRead,        // content holds every byte of the file
  kMissing,     // nothing is at the path (or a folder on the way is missing)
  kLink,        // a symbolic link is at the path; it is not followed
  kHardLink,    // run as root: the regular file at the path has another name too
  kNotRegular,  // a folder, a FIFO, a device or a socket is at the path
  kTooLarge,    // the regular file at the path holds more than kMaxFileBytes
  kFailed,      // a regular file is at the path but could not be read
};

// Reads the whole regular file at path into content (emptied first). Never follows a symbolic
// link in the file's own place and never blocks on a FIFO or a device that sits there. A file
// larger than kMaxFileBytes is not read: its size is looked at first, and a file that grows past
// the limit while it is read is left too. As root, a file with more than one name is refused as
// a link is: root may write every file, and a hard link put in the file's place would lead root
// to another file's content.
ReadOutcome ReadWhole(const std::string& path, std::string& content);

// The file that a write to a path replaces: the path's own entry, never what a link points at.
struct Target {
  std::string path;
  bool exists = false;
  mode_t mode = 0;  // permission bits of the existing file
  uid_t uid = 0;
  gid_t gid = 0;
};

// The file that a write to path replaces. Nothing when path names neither a regular file nor a
// missing one; then why says what is there instead (kLink, kNotRegular, or kFailed when the path
// cannot be looked at). A file with other names is refused by ReadWhole, which every
// replacement of an existing file reads first.
std::optional<Target> ResolveTarget(const std::string& path, ReadOutcome& why);

// Whether the user lets this process change the target: the existing file and its folder must
// be writable for it and each must carry at least one write permission bit. Root passes every
// access check on Linux, so the bits are looked at too: a file made read-only stays read-only.
// The file itself is looked at without following a link; the folder is the one the path leads
// to, through links on the way (a service's state folder may be a link to a writable folder on a
// file system that is otherwise read-only).
bool MayReplace(const Target& target);

// Replaces the target with content: writes it to a new temporary file in the same folder
// (".<name>.<16 hex digits>.tmp", locked with flock while it is written), flushes that to the
// disk, gives it the old file's permission bits and owner (a new file gets 0666 less the umask)
// and renames it over the target's own entry. On any failure the target is exactly as it was, the
// temporary file is gone and the status says why. Only root may give a file to another owner:
// when the old owner cannot be given back, the file is replaced all the same as this process's
// own, and owner_error (when given) receives fchown's errno; it is 0 otherwise.
Status Replace(const Target& target, std::string_view content, int* owner_error = nullptr);

// Removes the temporary files that a Replace of path killed half-way left beside it: only names
// of Replace's own pattern for path, only regular files, and only those that no writer holds
// locked. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

}  // namespace tolvane::platform::profile_file
