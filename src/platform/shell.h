// The desktop shell, which opens web addresses with the user's programs.
#pragma once

#include <string_view>

namespace tolvane::platform {

class Shell {
 public:
  virtual ~Shell() = default;
  // Asks the desktop to open address (UTF-8) with the user's program for it. Returns at once
  // with whether the request was handed over; the caller does not look. No command interpreter
  // ever sees address.
  virtual bool OpenAddress(std::string_view address) = 0;
};

}  // namespace tolvane::platform
