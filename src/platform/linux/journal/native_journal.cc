// NativeJournal: an unconnected AF_UNIX datagram socket, one sendto per entry.
#include "platform/linux/journal/native_journal.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tolvane::platform::linux_os {

bool StdoutIsJournal() {
  const char* stream = std::getenv("JOURNAL_STREAM");
  if (!stream) return false;
  unsigned long long device = 0, inode = 0;
  if (std::sscanf(stream, "%llu:%llu", &device, &inode) != 2) return false;
  struct stat st {};
  if (fstat(STDOUT_FILENO, &st) != 0) return false;
  // The variable is inherited even when standard output has been redirected elsewhere, so it
  // counts only if device and inode both match the descriptor's own.
  return st.st_dev == device && st.st_ino == inode;
}

NativeJournal::NativeJournal(std::string socket_path)
    : path_(std::move(socket_path)), fd_(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
  datagram_.reserve(1024);
}

NativeJournal::~NativeJournal() = default;

Status NativeJournal::Send(std::span<const JournalField> fields) {
  if (!fd_.IsValid()) return Status::Error("no socket for the journal");
  // Clearing keeps the capacity, so later entries reuse the same buffer.
  datagram_.clear();
  for (const JournalField& field : fields) {
    datagram_.append(field.key);
    if (field.value.find('\n') == std::string_view::npos) {
      datagram_.push_back('=');
      datagram_.append(field.value);
    } else {
      datagram_.push_back('\n');
      uint64_t size = field.value.size();
      // Shifting puts the lowest byte first on a host of either byte order: a size of 300 gives
      // 0x2c, 0x01 and six zero bytes.
      for (int i = 0; i < 8; ++i, size >>= 8) datagram_.push_back(static_cast<char>(size & 0xff));
      datagram_.append(field.value);
    }
    // This line feed ends both forms of field and is not counted in the size written above.
    datagram_.push_back('\n');
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path as long as sun_path is refused too, because the copy below also takes the terminating
  // NUL.
  if (path_.size() >= sizeof address.sun_path) return Status::FromErrno(ENAMETOOLONG);
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  for (;;) {
    // The address goes with each send, so a journal socket made anew at the same path is reached
    // without reconnecting.
    const ssize_t sent = sendto(fd_.get(), datagram_.data(), datagram_.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (sent >= 0) {
      if (static_cast<size_t>(sent) == datagram_.size()) return Status::Ok();
      return Status::Error("the entry was cut short");
    }
    if (errno != EINTR) return Status::FromErrno(errno);
  }
}

}  // namespace tolvane::platform::linux_os
