// The CSV log file: records appended one at a time, kept in memory while the file cannot be
// written.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "platform/runtime.h"

namespace tolvane::monitor {

class EventLog {
 public:
  // Records that wait for the file beyond this many bytes are dropped, oldest first.
  static constexpr size_t kBacklogBytes = 1 << 20;

  EventLog(platform::FileAppender& files, platform::ProgramFolder& folder,
           platform::Diagnostics& diagnostics)
      : files_(files), folder_(folder), diagnostics_(diagnostics) {}
  // The program's end: a last try to write the records that wait (see Flush).
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Appends one whole record (with its line end) to "Tolvane.csv" in the program folder, after
  // any records that earlier failures left waiting. A record that cannot be written waits in
  // memory for the next one; the user is told once per failure episode.
  void Append(std::string_view record);

  // Tries once more to write the records that wait. When that fails too, tells the user how many
  // records are lost and lets them go.
  void Flush();

  size_t Waiting() const { return backlog_.size(); }

 private:
  // Writes the waiting records and then record in one append; written when it all went in.
  Status Write(const std::string& path, std::string_view record);
  // Writes the waiting records one append each, oldest first, then record (when not empty),
  // until one fails; those written leave the backlog.
  Status WriteOneByOne(const std::string& path, std::string_view record);
  void Keep(std::string_view record);

  platform::FileAppender& files_;
  platform::ProgramFolder& folder_;
  platform::Diagnostics& diagnostics_;
  std::deque<std::string> backlog_;
  size_t backlog_bytes_ = 0;
  size_t dropped_ = 0;
  bool failing_ = false;
  std::string pending_;
};

}  // namespace tolvane::monitor
