// The desktop shell, which opens web addresses with the user's programs.
#pragma once

#include <string_view>

#include "base/status.h"

namespace tolvane::platform {

class Shell {
 public:
  virtual ~Shell() = default;
  // Asks the desktop to open address (UTF-8) with the user's program for it. Returns at once
  // with whether the request was handed over (the OS's error number with a refusal where it
  // gives one); the caller does not look. No command interpreter ever sees address.
  virtual Status OpenAddress(std::string_view address) = 0;
};

}  // namespace tolvane::platform
