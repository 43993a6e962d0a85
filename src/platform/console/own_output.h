// Standard output and error written without ever waiting for whoever reads them.
#pragma once

#include <sys/types.h>

#include <string_view>

namespace tolvane::platform::console {

// How a descriptor is written so that a write never waits.
enum class OutputWay {
  // A pipe, FIFO or terminal opened afresh as this process's own description, non-blocking.
  kOwnNonBlocking,
  // A socket: each send is told not to wait (MSG_DONTWAIT), and never raises SIGPIPE.
  kSocket,
  // A regular file or a block device, where a write waits on no reader.
  kFile,
  // Shared with other processes and not to be made non-blocking: written only when poll says
  // it takes bytes, a little at a time.
  kPolled,
};

// Makes the writes to fd (1 or 2) never wait, without changing the open file description that
// the processes which gave it share: O_NONBLOCK there would make their own writes fail. A pipe,
// a FIFO or a terminal (not a pseudo-terminal's master side) is opened again through
// /proc/self/fd, which gives a description of this process's own, opened non-blocking and put
// in fd's place. Says how fd is to be written from then on.
OutputWay OwnNonBlocking(int fd);

// Writes to fd as much of bytes as it takes now, the way way says. Returns the number of bytes
// taken (0 when it takes none now, as a full pipe), or -1 with errno set when the write failed
// (EPIPE: the reader is gone; the caller has SIGPIPE ignored).
ssize_t WriteNow(int fd, OutputWay way, std::string_view bytes);

}  // namespace tolvane::platform::console
