// Appending bytes to a regular file with POSIX calls, opened and closed for each append.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime.h"

namespace tolvane::platform::linux_os {

class PosixFileAppender final : public platform::FileAppender {
 public:
  // Opens path with O_APPEND (creating it with mode 0666 less the umask), writes every byte,
  // and closes it. Only a regular file is written: a symbolic link in its place, a FIFO, a
  // device or a folder is refused without blocking, and so is, for root, a file with more than
  // one name (a hard link). When a write fails (a full disk, the file
  // size limit) the file is cut back to the size it had when opened, so no part of bytes stays
  // behind.
  Status Append(const std::string& path, std::string_view bytes) override;
};

}  // namespace tolvane::platform::linux_os
