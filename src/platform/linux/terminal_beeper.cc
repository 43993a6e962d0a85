// BEL to /dev/tty, never blocking and never stopping the program.
#include "platform/linux/terminal_beeper.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/linux/unique_fd.h"

namespace tolvane::platform::linux_os {
namespace {

// Whether a write to the terminal fd would stop this process: it is in a background process
// group and the terminal sends SIGTTOU to such writers.
bool WriteWouldStop(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return false;  // not a terminal: no job control applies
  if ((modes.c_lflag & TOSTOP) == 0) return false;
  pid_t foreground = tcgetpgrp(fd);
  return foreground >= 0 && foreground != getpgrp();
}

}  // namespace

void TerminalBeeper::Beep() {
  const UniqueFd terminal(open(terminal_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (!terminal.IsValid() || WriteWouldStop(terminal.get())) return;
  // A beep that does not go out (a full terminal queue) is not sounded again: failures are not
  // seen.
  const char bel = '\a';
  (void)!write(terminal.get(), &bel, 1);
}

}  // namespace tolvane::platform::linux_os
