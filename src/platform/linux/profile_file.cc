// POSIX file access for the Linux profile layer: read whole, replace through a temporary file.
#include "platform/linux/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tolvane::platform::profile_file {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kPermissionBits = 07777;
constexpr int kTemporaryNameTries = 100;

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now; false when the close reported an error (the descriptor is gone either way).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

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

bool IsWritable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if ((st.st_mode & kWriteBits) == 0) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// A name that no other writer is likely to pick: process id, clock and a counter, mixed.
std::string TemporaryName(const std::string& folder, const std::string& base) {
  static std::atomic<std::uint64_t> counter{0};
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t mix =
      (static_cast<std::uint64_t>(::getpid()) << 32) ^ static_cast<std::uint64_t>(now.tv_nsec) ^
      (static_cast<std::uint64_t>(now.tv_sec) << 20) ^ (++counter * 0x9E3779B97F4A7C15u);
  mix ^= mix >> 31;
  mix *= 0xBF58476D1CE4E5B9u;
  mix ^= mix >> 29;
  char tag[17];
  std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(mix));
  return folder + "/." + base + "." + tag + ".tmp";
}

// Creates a new temporary file beside target; returns its descriptor (or -1) and its path.
int CreateTemporary(const Target& target, std::string& temp_path) {
  const std::string folder = FolderOf(target.path);
  const std::string base = BaseNameOf(target.path);
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    temp_path = TemporaryName(folder, base);
    const int fd =
        ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives the temporary file the owner and the permission bits of the file it replaces.
bool TakeOverOwnerAndMode(int fd, const Target& target) {
  if (!target.exists) return true;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (st.st_uid != target.uid || st.st_gid != target.gid) {
    // Only root may hand a file to another owner; anyone else keeps the new file as their own.
    (void)::fchown(fd, target.uid, target.gid);
  }
  return ::fchmod(fd, target.mode & kPermissionBits) == 0;
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Makes the rename itself durable; a failure here leaves a whole file either way.
void SyncFolder(const std::string& folder) {
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) (void)::fsync(dir.get());
}

}  // namespace

ReadOutcome ReadWhole(const std::string& path, std::string& content) {
  content.clear();
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) {
    return (errno == ENOENT || errno == ENOTDIR) ? ReadOutcome::kMissing : ReadOutcome::kFailed;
  }
  struct stat st {};
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadOutcome::kFailed;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    if (got == 0) return ReadOutcome::kRead;
    if (got < 0) {
      if (errno == EINTR) continue;
      content.clear();
      return ReadOutcome::kFailed;
    }
    content.append(chunk, static_cast<std::size_t>(got));
  }
}

std::optional<Target> ResolveTarget(const std::string& path) {
  Target target;
  target.path = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return std::nullopt;
    return target;
  }
  if (S_ISLNK(st.st_mode)) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved || ::stat(resolved.get(), &st) != 0) return std::nullopt;
    target.path = resolved.get();
  }
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  target.exists = true;
  target.mode = st.st_mode;
  target.uid = st.st_uid;
  target.gid = st.st_gid;
  return target;
}

bool MayReplace(const Target& target) {
  if (target.exists && !IsWritable(target.path)) return false;
  return IsWritable(FolderOf(target.path));
}

bool Replace(const Target& target, std::string_view content) {
  std::string temp_path;
  Descriptor temp(CreateTemporary(target, temp_path));
  if (temp.get() < 0) return false;
  bool ok = TakeOverOwnerAndMode(temp.get(), target) && WriteAll(temp.get(), content) &&
            ::fsync(temp.get()) == 0;
  ok = temp.Close() && ok;
  if (ok) ok = ::rename(temp_path.c_str(), target.path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp_path.c_str());
    return false;
  }
  SyncFolder(FolderOf(target.path));
  return true;
}

}  // namespace tolvane::platform::profile_file
