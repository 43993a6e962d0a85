// The local date and time of the user's time zone, from the C library.
#pragma once

#include "platform/runtime.h"

namespace tolvane::platform::linux_os {

class LocalClock final : public platform::Clock {
 public:
  // The current time converted with localtime_r (the TZ variable or /etc/localtime).
  LocalDateTime Now() override;
};

}  // namespace tolvane::platform::linux_os
