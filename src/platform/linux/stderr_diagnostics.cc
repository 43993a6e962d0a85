// Standard error as the program's diagnostics channel.
#include "platform/linux/stderr_diagnostics.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace tolvane::platform::linux_os {

void StderrDiagnostics::Warn(std::string_view message) {
  std::string line = "tolvane: ";
  line += message;
  line += '\n';
  std::string_view rest = line;
  while (!rest.empty()) {
    ssize_t n = write(STDERR_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere left to tell
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace tolvane::platform::linux_os
