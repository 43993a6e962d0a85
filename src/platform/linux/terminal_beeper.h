// The beep of the terminal mode: BEL written to the controlling terminal.
#pragma once

#include <string>
#include <utility>

#include "platform/runtime.h"

namespace tolvane::platform::linux_os {

class TerminalBeeper final : public platform::Beeper {
 public:
  // terminal is the controlling terminal's device (tests may point it elsewhere).
  explicit TerminalBeeper(std::string terminal = "/dev/tty") : terminal_(std::move(terminal)) {}

  // Writes one BEL to the terminal, opened for this beep only. Does nothing when the program
  // has no controlling terminal, when the terminal would block, or when writing would stop a
  // background job (the terminal's TOSTOP mode).
  void Beep() override;

 private:
  std::string terminal_;
};

}  // namespace tolvane::platform::linux_os
