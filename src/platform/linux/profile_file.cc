// POSIX file access for the Linux profile layer: read whole, replace through a temporary file.
#include "platform/linux/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/linux/unique_fd.h"
#include "platform/linux/write_all.h"

namespace tolvane::platform::profile_file {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kPermissionBits = 07777;
constexpr int kTemporaryNameTries = 100;
constexpr std::size_t kTagDigits = 16;
constexpr std::string_view kTemporaryEnd = ".tmp";

using linux_os::UniqueFd;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether path may be written by this process; a link in path's own place is followed only when
// follow_link.
bool IsWritable(const std::string& path, bool follow_link) {
  struct stat st {};
  if ((follow_link ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return false;
  if ((st.st_mode & kWriteBits) == 0) return false;
  const int flags = AT_EACCESS | (follow_link ? 0 : AT_SYMLINK_NOFOLLOW);
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, flags) == 0;
}

// Whether a regular file is refused for the other names it has: only root's writes reach every
// file, whatever its permissions.
bool HasOtherNames(const struct stat& st) { return st.st_nlink > 1 && ::geteuid() == 0; }

// The start of every temporary file's name for base: "." and the base name, then ".".
std::string TemporaryPrefix(const std::string& base) { return "." + base + "."; }

// Whether name is a temporary file's name for base: the prefix, 16 lower-case hex digits, ".tmp".
bool IsTemporaryName(std::string_view name, const std::string& base) {
  const std::string prefix = TemporaryPrefix(base);
  if (name.size() != prefix.size() + kTagDigits + kTemporaryEnd.size()) return false;
  if (name.substr(0, prefix.size()) != prefix) return false;
  if (name.substr(prefix.size() + kTagDigits) != kTemporaryEnd) return false;
  for (const char c : name.substr(prefix.size(), kTagDigits)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// A name that no other writer is likely to pick: process id, clock and a counter, mixed.
std::string TemporaryName(const std::string& folder, const std::string& base) {
  static std::atomic<std::uint64_t> counter{0};
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) now = {};  // the counter still tells names apart
  std::uint64_t mix =
      (static_cast<std::uint64_t>(::getpid()) << 32) ^ static_cast<std::uint64_t>(now.tv_nsec) ^
      (static_cast<std::uint64_t>(now.tv_sec) << 20) ^ (++counter * 0x9E3779B97F4A7C15u);
  mix ^= mix >> 31;
  mix *= 0xBF58476D1CE4E5B9u;
  mix ^= mix >> 29;
  char tag[kTagDigits + 1];
  std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(mix));
  return folder + "/" + TemporaryPrefix(base) + tag + std::string(kTemporaryEnd);
}

// Creates a new temporary file beside target, locked; its descriptor and path, or why not.
Status CreateTemporary(const Target& target, UniqueFd& temp, std::string& temp_path) {
  const std::string folder = FolderOf(target.path);
  const std::string base = BaseNameOf(target.path);
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    temp_path = TemporaryName(folder, base);
    temp.Reset(
        ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!temp.IsValid()) {
      if (errno == EEXIST) continue;
      return Status::FromErrno(errno);
    }
    // The lock tells a later start that this writer still lives; the kernel drops it with the
    // process, so a killed save's file is left unlocked for RemoveStaleTemporaries. Unlocked, it
    // could be taken for a dead writer's and removed under this one.
    int locked;
    do {
      locked = ::flock(temp.get(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) return Status::Ok();
    const Status failed = Status::FromErrno(errno);
    temp.Reset();
    (void)::unlink(temp_path.c_str());  // a file left here is a stale one, removed at a later start
    return failed;
  }
  return Status::FromErrno(EEXIST);
}

// Gives the temporary file the owner and the permission bits of the file it replaces. A new owner
// that cannot be given leaves the file this process's own; owner_error then holds the reason.
Status TakeOverOwnerAndMode(int fd, const Target& target, int& owner_error) {
  owner_error = 0;
  if (!target.exists) return Status::Ok();
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Status::FromErrno(errno);
  if ((st.st_uid != target.uid || st.st_gid != target.gid) &&
      ::fchown(fd, target.uid, target.gid) != 0) {
    owner_error = errno;
  }
  if (::fchmod(fd, target.mode & kPermissionBits) != 0) return Status::FromErrno(errno);
  return Status::Ok();
}

// Writes content to the temporary file and flushes it to the disk.
Status WriteDurably(int fd, std::string_view content) {
  if (Status written = linux_os::WriteAll(fd, content); !written) return written;
  if (::fsync(fd) != 0) return Status::FromErrno(errno);
  return Status::Ok();
}

// Makes the rename itself durable; a failure here leaves a whole file either way.
void SyncFolder(const std::string& folder) {
  const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.IsValid()) (void)::fsync(dir.get());
}

}  // namespace

ReadOutcome ReadWhole(const std::string& path, std::string& content) {
  content.clear();
  const UniqueFd file(
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
  if (!file.IsValid()) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadOutcome::kMissing;
    return errno == ELOOP ? ReadOutcome::kLink : ReadOutcome::kFailed;
  }
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return ReadOutcome::kFailed;
  if (!S_ISREG(st.st_mode)) return ReadOutcome::kNotRegular;
  if (HasOtherNames(st)) return ReadOutcome::kHardLink;
  if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
    return ReadOutcome::kTooLarge;
  }
  content.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    if (got == 0) return ReadOutcome::kRead;
    if (got < 0) {
      if (errno == EINTR) continue;
      content.clear();
      return ReadOutcome::kFailed;
    }
    if (content.size() + static_cast<std::size_t>(got) > kMaxFileBytes) {
      content.clear();
      return ReadOutcome::kTooLarge;
    }
    content.append(chunk, static_cast<std::size_t>(got));
  }
}

std::optional<Target> ResolveTarget(const std::string& path, ReadOutcome& why) {
  Target target;
  target.path = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    why = errno == ENOENT ? ReadOutcome::kMissing : ReadOutcome::kFailed;
    if (errno != ENOENT) return std::nullopt;
    return target;
  }
  if (!S_ISREG(st.st_mode)) {
    why = S_ISLNK(st.st_mode) ? ReadOutcome::kLink : ReadOutcome::kNotRegular;
    return std::nullopt;
  }
  why = ReadOutcome::kRead;
  target.exists = true;
  target.mode = st.st_mode;
  target.uid = st.st_uid;
  target.gid = st.st_gid;
  return target;
}

bool MayReplace(const Target& target) {
  if (target.exists && !IsWritable(target.path, false)) return false;
  return IsWritable(FolderOf(target.path), true);
}

Status Replace(const Target& target, std::string_view content, int* owner_error) {
  int owner = 0;
  if (owner_error != nullptr) *owner_error = 0;
  std::string temp_path;
  UniqueFd temp;
  if (Status created = CreateTemporary(target, temp, temp_path); !created) return created;
  // Renamed while still open and so still locked: the file is never without its writer's lock
  // while its name is a temporary one; it is closed at the end, and after fsync a failing close
  // loses nothing.
  Status done = TakeOverOwnerAndMode(temp.get(), target, owner);
  if (done) done = WriteDurably(temp.get(), content);
  if (done && ::rename(temp_path.c_str(), target.path.c_str()) != 0) {
    done = Status::FromErrno(errno);
  }
  if (!done) {
    // A file that cannot be removed now is left unlocked at this writer's end, for a later
    // start to remove as a stale one.
    (void)::unlink(temp_path.c_str());
    return done;
  }
  SyncFolder(FolderOf(target.path));
  if (owner_error != nullptr) *owner_error = owner;
  return Status::Ok();
}

int RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string base = BaseNameOf(path);
  const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.IsValid()) return 0;
  UniqueFd listed(::fcntl(dir.get(), F_DUPFD_CLOEXEC, 0));
  if (!listed.IsValid()) return 0;
  DIR* listing = ::fdopendir(listed.get());
  if (listing == nullptr) return 0;
  (void)listed.Release();  // the listing owns it now and closes it with closedir
  int removed = 0;
  while (const dirent* entry = ::readdir(listing)) {
    if (!IsTemporaryName(entry->d_name, base)) continue;
    // Opened for reading, or for writing when its bits allow only that: flock needs a descriptor.
    int fd = ::openat(dir.get(), entry->d_name,
                      O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0 && errno == EACCES) {
      fd = ::openat(dir.get(), entry->d_name,
                    O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    }
    const UniqueFd file(fd);
    struct stat held {};
    struct stat named {};
    if (!file.IsValid() || ::fstat(file.get(), &held) != 0 || !S_ISREG(held.st_mode)) continue;
    // A writer that still lives holds its lock until the rename; a killed one holds nothing.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Removed only if the name still leads to the file that was locked.
    if (::fstatat(dir.get(), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
      continue;
    }
    if (::unlinkat(dir.get(), entry->d_name, 0) == 0) ++removed;
  }
  (void)::closedir(listing);  // a listing read to its end loses nothing when its close fails
  return removed;
}

}  // namespace tolvane::platform::profile_file
