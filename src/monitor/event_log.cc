// EventLog: appends records to the CSV log; records that cannot be written wait for the next try.
#include "monitor/event_log.h"

#include <string>

#include "base/counted.h"
#include "platform/program_files.h"

namespace tolvane::monitor {

EventLog::~EventLog() { Flush(); }

void EventLog::Append(std::string_view record) {
  const std::string path = folder_.FilePath(platform::kLogFileName);
  if (const Status result = Write(path, record); !result) {
    Keep(record);
    if (!failing_) {
      failing_ = true;
      diagnostics_.Warn("cannot write the log file " + path + " (" + result.Message() +
                        "); its records are kept in memory until it can be written again");
    }
  }
}

void EventLog::Flush() {
  if (backlog_.empty()) return;
  const std::string path = folder_.FilePath(platform::kLogFileName);
  const Status result = Write(path, {});
  if (result) return;
  diagnostics_.Warn(base::Counted(backlog_.size() + dropped_, "record", "records") +
                    " could not be written to the log file " + path + " (" + result.Message() +
                    ") and are lost");
  backlog_.clear();
  backlog_bytes_ = 0;
  dropped_ = 0;
}

Status EventLog::Write(const std::string& path, std::string_view record) {
  const size_t waiting = backlog_.size();
  Status written;
  if (backlog_.empty()) {
    written = files_.Append(path, record);
  } else {
    // Waiting records go first and in one write, so the file keeps the order of the reports.
    pending_.clear();
    for (const std::string& waiting : backlog_) pending_.append(waiting);
    pending_.append(record);
    written = files_.Append(path, pending_);
    // Where all of them do not fit (a disk that freed a little room), as many whole records as
    // fit go in, oldest first; the others wait.
    if (!written && backlog_.size() > 1) written = WriteOneByOne(path, record);
  }
  if (!written) return written;
  if (failing_) {
    diagnostics_.Warn("the log file " + path + " is written again; " + std::to_string(waiting) +
                      " waiting records were added" +
                      (dropped_ ? ", " + std::to_string(dropped_) + " older ones were lost" : ""));
  }
  backlog_.clear();
  backlog_bytes_ = 0;
  dropped_ = 0;
  failing_ = false;
  return written;
}

Status EventLog::WriteOneByOne(const std::string& path, std::string_view record) {
  while (!backlog_.empty()) {
    if (Status written = files_.Append(path, backlog_.front()); !written) return written;
    backlog_bytes_ -= backlog_.front().size();
    backlog_.pop_front();
  }
  return record.empty() ? Status::Ok() : files_.Append(path, record);
}

void EventLog::Keep(std::string_view record) {
  backlog_.emplace_back(record);
  backlog_bytes_ += record.size();
  while (backlog_bytes_ > kBacklogBytes && backlog_.size() > 1) {
    backlog_bytes_ -= backlog_.front().size();
    backlog_.pop_front();
    ++dropped_;
  }
}

}  // namespace tolvane::monitor
