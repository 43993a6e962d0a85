// The claim on a set of files as a POSIX record lock on a lock file beside the settings file, and
// the show request over a local socket in the user's runtime folder.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/instance.h"
#include "platform/linux/unique_fd.h"

namespace tolvane::platform::linux_os {

// The lock file is ".<settings file name>.lock" in the settings file's folder, made with mode 0600
// and never through a symbolic link; a link, a folder, a FIFO, a socket or a device in its place
// refuses the claim (kRefused), as another copy could run beside this one unseen. It holds the
// holder's process id as text, for people to read (written only into a lock file of this user's
// own with no second name). The lock is a write lock (fcntl) on the whole file, held while the
// descriptor is open: the kernel drops it when the process ends in any way, and tells a second
// claimer the holder's process id. The show request goes to "tolvane-<device>-<inode>.sock" (the
// lock file's device and inode, so every path to the same files meets there) in
// $XDG_RUNTIME_DIR, and only when that folder belongs to this user and no one else may enter it;
// each side checks that the other runs as the same user.
class InstanceLock final : public platform::Instance {
 public:
  InstanceLock() = default;
  ~InstanceLock() override;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  InstanceClaim Claim(const std::string& settings_path) override;
  Status AskToShow() override;

  // After a claim that came to kOurs: starts to take show requests. Returns the listening
  // socket's descriptor, to be watched for reading, or -1 when there is no place for it.
  int ListenForShow();
  // Takes one waiting connection: true when it is a show request from this user. Never blocks.
  bool AcceptShow();

  // The lock file's path for a settings file's path.
  static std::string LockPath(const std::string& settings_path);

 private:
  std::string SocketPath() const;

  UniqueFd lock_fd_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  pid_t holder_ = 0;
  UniqueFd listen_fd_;
  std::string bound_path_;  // the socket file this object made, removed at its end
};

}  // namespace tolvane::platform::linux_os
