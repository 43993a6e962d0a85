// Fakes of the run-time services: a settable clock, a counting beeper, files in memory.
#pragma once

#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime.h"

namespace tolvane::fakes {

class FakeClock : public platform::Clock {
 public:
  platform::LocalDateTime now{2026, 12, 20, 13, 5, 9};
  // Seconds added to now after every reading, to show that each report reads the clock anew.
  int step_seconds = 0;
  int readings = 0;
  platform::LocalDateTime Now() override {
    ++readings;
    platform::LocalDateTime t = now;
    now.second += step_seconds;
    return t;
  }
};

// Records every call that the monitoring makes of the OS, in order, as text.
struct CallLog {
  std::vector<std::string> calls;
};

class FakeBeeper : public platform::Beeper {
 public:
  explicit FakeBeeper(CallLog* log = nullptr) : log_(log) {}
  void Beep() override {
    ++beeps;
    if (log_) log_->calls.push_back("beep");
  }
  int beeps = 0;

 private:
  CallLog* log_;
};

class FakeFolder : public platform::ProgramFolder {
 public:
  std::string folder = "/opt/tolvane";
  std::string FilePath(std::string_view file_name) override {
    return folder + "/" + std::string(file_name);
  }
};

// Files in memory; a path in `unwritable` refuses every append and stays as it was.
class FakeFiles : public platform::FileAppender {
 public:
  explicit FakeFiles(CallLog* log = nullptr) : log_(log) {}
  std::map<std::string, std::string> files;
  std::set<std::string> unwritable;
  // The bytes that still fit on the disk (none: no limit); an append that does not fit writes
  // nothing, as the real appender cuts the file back.
  std::optional<size_t> room;
  int appends = 0;

  Status Append(const std::string& path, std::string_view bytes) override {
    ++appends;
    if (log_) log_->calls.push_back("append " + std::string(bytes));
    if (unwritable.count(path)) return Status::Error("it is not a regular file");
    if (room && bytes.size() > *room) return Status::FromErrno(ENOSPC);
    if (room) *room -= bytes.size();
    files[path].append(bytes);
    return Status::Ok();
  }

 private:
  CallLog* log_;
};

class FakeDiagnostics : public platform::Diagnostics {
 public:
  std::vector<std::string> warnings;
  void Warn(std::string_view message) override { warnings.emplace_back(message); }
};

}  // namespace tolvane::fakes
