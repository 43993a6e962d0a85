// The run-time services the monitoring needs: local time, the beep, the program folder, file
// append.
#pragma once

#include <string>
#include <string_view>

#include "base/status.h"

namespace tolvane::platform {

// A local calendar date and time of day, 24-hour clock.
struct LocalDateTime {
  int year = 0;
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..60 (a leap second may show as 60)
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The current local date and time of the user's time zone.
  virtual LocalDateTime Now() = 0;
};

class Beeper {
 public:
  virtual ~Beeper() = default;
  // Sounds the platform's default beep once. Returns at once; failures are not seen.
  virtual void Beep() = 0;
};

class ProgramFolder {
 public:
  virtual ~ProgramFolder() = default;
  // The full path of file_name in the folder that holds the program's executable: the folder,
  // the OS's path separator, then file_name.
  virtual std::string FilePath(std::string_view file_name) = 0;
};

class FileAppender {
 public:
  virtual ~FileAppender() = default;
  // Opens path for appending (creating the file when it is missing), writes bytes after its
  // last byte as they are, and closes it again; nothing is held open between calls.
  // Succeeds when every byte went in. Otherwise the file is left as it was before the call (a
  // missing file may have been created empty) and the status says why in a few words, e.g.
  // "File too large".
  virtual Status Append(const std::string& path, std::string_view bytes) = 0;
};

class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  // Tells the user about a problem the program cannot show elsewhere (standard error): one line
  // of text without its line end.
  virtual void Warn(std::string_view message) = 0;
};

}  // namespace tolvane::platform
