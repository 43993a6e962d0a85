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
#include <utility>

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

InstanceClaim Unchecked(int error, const std::string& path) {
  return {InstanceClaim::Outcome::kUnchecked, 0, Status::FromErrno(error, path)};
}

InstanceClaim Refused(const std::string& path, const char* what) {
  return {InstanceClaim::Outcome::kRefused, 0,
          Status::Error(path + ": it is " + what + ", not a regular file")};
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

// The holder's process id, for people to read: a file that cannot take it holds the lock all
// the same, and the kernel tells claimers the holder.
void WriteHolder(int fd) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%ld\n", static_cast<long>(getpid()));
  if (length <= 0 || ftruncate(fd, 0) != 0) return;
  (void)!pwrite(fd, text, static_cast<size_t>(length), 0);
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
  listen_fd_.Reset();
  // A socket file that cannot be removed is a dead holder's to the next holder, which removes it.
  if (!bound_path_.empty()) (void)unlink(bound_path_.c_str());
  lock_fd_.Reset();
}

InstanceClaim InstanceLock::Claim(const std::string& settings_path) {
  const std::string path = LockPath(settings_path);
  UniqueFd file;
  do {
    file.Reset(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                    0600));
  } while (!file.IsValid() && errno == EINTR);
  if (!file.IsValid()) {
    // Something that is not a regular file stands in the lock file's place: no lock can be held
    // on it that another copy would meet, so the files are not claimed at all.
    if (errno == ELOOP) return Refused(path, "a symbolic link");
    if (errno == EISDIR) return Refused(path, "a folder");
    if (errno == ENXIO) return Refused(path, "a socket");
    return Unchecked(errno, path);
  }
  const int fd = file.get();
  struct stat st {};
  if (fstat(fd, &st) != 0) return Unchecked(errno, path);
  if (!S_ISREG(st.st_mode)) return Refused(path, Kind(st.st_mode));
  for (int attempt = 0; attempt < kHolderTries; ++attempt) {
    flock lock = WholeFile(F_WRLCK);
    if (fcntl(fd, F_SETLK, &lock) == 0) {
      lock_fd_ = std::move(file);
      device_ = st.st_dev;
      inode_ = st.st_ino;
      // The process id is written only into a lock file of this user's own that has no other
      // name: a hard link put in its place must not get another file cut short.
      if (st.st_nlink == 1 && st.st_uid == geteuid()) WriteHolder(fd);
      return {InstanceClaim::Outcome::kOurs, 0, Status::Ok()};
    }
    if (errno != EACCES && errno != EAGAIN) break;
    flock holder = WholeFile(F_WRLCK);
    if (fcntl(fd, F_GETLK, &holder) != 0) break;
    if (holder.l_type == F_UNLCK) continue;  // it ended in between: try again
    device_ = st.st_dev;
    inode_ = st.st_ino;
    holder_ = holder.l_pid;
    return {InstanceClaim::Outcome::kTaken, holder.l_pid, Status::Ok()};
  }
  return Unchecked(errno, path);
}

std::string InstanceLock::SocketPath() const {
  const std::string folder = RuntimeFolder();
  if (folder.empty() || (device_ == 0 && inode_ == 0)) return {};
  char name[64];
  std::snprintf(name, sizeof name, "/tolvane-%llx-%llx.sock",
                static_cast<unsigned long long>(device_), static_cast<unsigned long long>(inode_));
  return folder + name;
}

Status InstanceLock::AskToShow() {
  sockaddr_un address{};
  if (holder_ <= 0) return Status::Error("the holder's process id is not known");
  if (!FillAddress(SocketPath(), address)) return Status::Error("there is no place to ask it");
  const UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.IsValid()) return Status::FromErrno(errno);
  if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return Status::FromErrno(errno);
  }
  // The listener must be the holder itself, running as this user: a socket left by someone else
  // in its place hears nothing.
  ucred peer{};
  if (!Peer(fd.get(), peer) || peer.uid != geteuid() || peer.pid != holder_) {
    return Status::Error("the listener is not the holder");
  }
  // The connection is the request: the holder may take it and close it before the byte arrives,
  // so a send that meets a closed end still counts as asked.
  const char request = 's';
  (void)!send(fd.get(), &request, 1, MSG_NOSIGNAL);
  return Status::Ok();
}

int InstanceLock::ListenForShow() {
  if (listen_fd_.IsValid()) return listen_fd_.get();
  sockaddr_un address{};
  const std::string path = SocketPath();
  if (!lock_fd_.IsValid() || !FillAddress(path, address)) return -1;
  // A socket at this name is a dead holder's: the lock is ours, so no live one can be there.
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) return -1;
    if (unlink(path.c_str()) != 0) return -1;
  }
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.IsValid()) return -1;
  if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return -1;
  bound_path_ = path;
  if (listen(fd.get(), 4) != 0) return -1;
  listen_fd_ = std::move(fd);
  return listen_fd_.get();
}

bool InstanceLock::AcceptShow() {
  if (!listen_fd_.IsValid()) return false;
  const UniqueFd fd(accept4(listen_fd_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (!fd.IsValid()) return false;
  ucred peer{};
  return Peer(fd.get(), peer) && peer.uid == geteuid();
}

}  // namespace tolvane::platform::linux_os
