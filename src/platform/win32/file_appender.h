// Appending bytes to a file with CreateFileW and FILE_APPEND_DATA, opened and closed each time.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime.h"

namespace tolvane::platform::win32 {

class Win32FileAppender final : public FileAppender {
 public:
  // path is UTF-8; bytes are written as they are, after the file's last byte. A path that names
  // a symbolic link or junction (also one that points nowhere), a folder or a device is refused.
  // Other programs may read and write the file while it is open. When not every byte could be
  // written the file is cut back to its size before the call.
  Status Append(const std::string& path, std::string_view bytes) override;
};

}  // namespace tolvane::platform::win32
