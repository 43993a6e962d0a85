// Whole-file reading and crash-safe replacing of the Linux profile layer's INI files.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::platform::profile_file {

enum class ReadOutcome {
  kRead,     // content holds every byte of the file
  kMissing,  // nothing is at the path (or a folder on the way is missing)
  kFailed,   // something is at the path but could not be read as a regular file
};

// Reads the whole regular file at path into content (emptied first). Never blocks on a FIFO or
// a device that happens to sit at path.
ReadOutcome ReadWhole(const std::string& path, std::string& content);

// The file that a write to a path replaces.
struct Target {
  std::string path;  // the path with its symbolic links resolved, so a link stays a link
  bool exists = false;
  mode_t mode = 0;  // permission bits of the existing file
  uid_t uid = 0;
  gid_t gid = 0;
};

// The file that a write to path replaces, or nothing when path names neither a regular file nor
// a missing one (a folder, a device, a dangling link, a path that cannot be looked at).
std::optional<Target> ResolveTarget(const std::string& path);

// Whether the user lets this process change the target: the existing file and its folder must
// be writable for it and each must carry at least one write permission bit. Root passes every
// access check on Linux, so the bits are looked at too: a file made read-only stays read-only.
bool MayReplace(const Target& target);

// Replaces the target with content: writes it to a new temporary file in the same folder, flushes
// that to the disk, gives it the old file's permission bits and owner (a new file gets 0666 less
// the umask) and renames it over the target. Returns false on any failure; then the target is
// exactly as it was and the temporary file is gone.
bool Replace(const Target& target, std::string_view content);

}  // namespace tolvane::platform::profile_file
