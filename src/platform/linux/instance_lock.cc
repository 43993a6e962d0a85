// InstanceLock: fcntl lock on ".Tolvane.ini.lock", show requests over a Unix socket.
#include "platform/linux/instance_lock.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tolvane::platform::linux_os {
namespace {

constexpr int kHolderTries = 20;  // a holder that ends just then leaves the lock free at once

flock WholeFile(short type) {
  flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however long the file grows
  return lock;
}

InstanceClaim Unchecked(std::string problem) {
  return {InstanceClaim::Outcome::kUnchecked, 0, std::move(problem)};
}

InstanceClaim Refused(const std::string& path, const char* what) {
  return {InstanceClaim::Outcome::kRefused, 0, path + ": it is " + what + ", not a regular file"};
}

// What kind of thing that is not a regular file the mode names.
const char* Kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "something else";
}

// The user's runtime folder when it is fit for the socket: this user's own, closed to others.
std::string RuntimeFolder() {
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  if (folder == nullptr || folder[0] != '/') return {};
  struct stat st {};
  if (lstat(folder, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
      (st.st_mode & 077) != 0) {
    return {};
  }
  return folder;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The credentials of the process at the other end of a connected socket.
bool Peer(int fd, ucred& peer) {
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer;
}

void WriteHolder(int fd) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%ld\n", static_cast<long>(getpid()));
  if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, text, static_cast<size_t>(length), 0);
}

}  // namespace

std::string InstanceLock::LockPath(const std::string& settings_path) {
  const size_t slash = settings_path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : settings_path.substr(0, slash);
  const std::string name =
      slash == std::string::npos ? settings_path : settings_path.substr(slash + 1);
  return folder + "/." + name + ".lock";
}

InstanceLock::~InstanceLock() {
  // The socket goes while the lock is still held, so it can never be a later holder's.
  if (listen_fd_ >= 0) close(listen_fd_);
  if (!bound_path_.empty()) unlink(bound_path_.c_str());
  if (lock_fd_ >= 0) close(lock_fd_);
}

InstanceClaim InstanceLock::Claim(const std::string& settings_path) {
  const std::string path = LockPath(settings_path);
  int fd;
  do {
    fd =
        open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Something that is not a regular file stands in the lock file's place: no lock can be held
    // on it that another copy would meet, so the files are not claimed at all.
    if (errno == ELOOP) return Refused(path, "a symbolic link");
    if (errno == EISDIR) return Refused(path, "a folder");
    if (errno == ENXIO) return Refused(path, "a socket");
    return Unchecked(path + ": " + strerror(errno));
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    close(fd);
    return Unchecked(path + ": " + strerror(error));
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return Refused(path, Kind(st.st_mode));
  }
  for (int attempt = 0; attempt < kHolderTries; ++attempt) {
    flock lock = WholeFile(F_WRLCK);
    if (fcntl(fd, F_SETLK, &lock) == 0) {
      lock_fd_ = fd;
      device_ = st.st_dev;
      inode_ = st.st_ino;
      // The process id is written only into a lock file of this user's own that has no other
      // name: a hard link put in its place must not get another file cut short.
      if (st.st_nlink == 1 && st.st_uid == geteuid()) WriteHolder(fd);
      return {InstanceClaim::Outcome::kOurs, 0, {}};
    }
    if (errno != EACCES && errno != EAGAIN) break;
    flock holder = WholeFile(F_WRLCK);
    if (fcntl(fd, F_GETLK, &holder) != 0) break;
    if (holder.l_type == F_UNLCK) continue;  // it ended in between: try again
    close(fd);
    device_ = st.st_dev;
    inode_ = st.st_ino;
    holder_ = holder.l_pid;
    return {InstanceClaim::Outcome::kTaken, holder.l_pid, {}};
  }
  const int error = errno;
  close(fd);
  return Unchecked(path + ": " + strerror(error));
}

std::string InstanceLock::SocketPath() const {
  const std::string folder = RuntimeFolder();
  if (folder.empty() || (device_ == 0 && inode_ == 0)) return {};
  char name[64];
  std::snprintf(name, sizeof name, "/tolvane-%llx-%llx.sock",
                static_cast<unsigned long long>(device_), static_cast<unsigned long long>(inode_));
  return folder + name;
}

bool InstanceLock::AskToShow() {
  sockaddr_un address{};
  if (holder_ <= 0 || !FillAddress(SocketPath(), address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool asked = false;
  ucred peer{};
  // The listener must be the holder itself, running as this user: a socket left by someone else
  // in its place hears nothing.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      Peer(fd, peer) && peer.uid == geteuid() && peer.pid == holder_) {
    // The connection is the request: the holder may take it and close it before the byte
    // arrives, so a send that meets a closed end still counts as asked.
    const char request = 's';
    (void)!send(fd, &request, 1, MSG_NOSIGNAL);
    asked = true;
  }
  close(fd);
  return asked;
}

int InstanceLock::ListenForShow() {
  if (listen_fd_ >= 0) return listen_fd_;
  sockaddr_un address{};
  const std::string path = SocketPath();
  if (lock_fd_ < 0 || !FillAddress(path, address)) return -1;
  // A socket at this name is a dead holder's: the lock is ours, so no live one can be there.
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) return -1;
    unlink(path.c_str());
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  bound_path_ = path;
  if (listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  listen_fd_ = fd;
  return fd;
}

bool InstanceLock::AcceptShow() {
  if (listen_fd_ < 0) return false;
  const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return false;
  ucred peer{};
  const bool same_user = Peer(fd, peer) && peer.uid == geteuid();
  close(fd);
  return same_user;
}

}  // namespace tolvane::platform::linux_os
