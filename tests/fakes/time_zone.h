// The C library's time zone set to a TZ text of the test's choosing while the object lives.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace tolvane::fakes {

// Sets TZ (a POSIX rule like "JST-9" needs no time zone files) and restores the one before.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& zone) {
    if (const char* before = getenv("TZ")) before_ = before;
    setenv("TZ", zone.c_str(), 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (before_) {
      setenv("TZ", before_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> before_;
};

}  // namespace tolvane::fakes
