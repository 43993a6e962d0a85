// localtime_r as the program's clock.
#include "platform/linux/local_clock.h"

#include <time.h>

namespace tolvane::platform::linux_os {

LocalDateTime LocalClock::Now() {
  time_t now = time(nullptr);
  tm parts{};
  // Without a usable time zone the time is still told, in UTC.
  if (localtime_r(&now, &parts) == nullptr && gmtime_r(&now, &parts) == nullptr) return {};
  return LocalDateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                       parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

}  // namespace tolvane::platform::linux_os
