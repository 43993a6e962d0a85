// A process snapshot that keeps the pid and name of every entry that the scan reads through it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "monitor/monitor_types.h"
#include "platform/process_list.h"

namespace tolvane::monitor {

class LookRecorder final : public platform::ProcessSnapshot {
 public:
  explicit LookRecorder(platform::ProcessSnapshot& inner) : inner_(inner) {}

  // Whether entries are kept; off, the recorder only passes the calls on.
  void SetRecording(bool on) { recording_ = on; }

  // Processes the scan is not to see, in ascending order (null: none): those that are known to
  // have ended though the OS may still list them for a moment. Must outlive the next snapshot.
  void SetEnded(const std::vector<uint32_t>* ended) { ended_ = ended; }

  // The entries kept are those of the last snapshot read: a new one replaces them from its
  // first Next on, and one that repeats the last (EndIfRepeat) leaves them as they are.
  Status Open() override {
    fresh_ = true;
    repeated_ = false;
    return inner_.Open();
  }
  bool EndIfRepeat() override {
    if (!inner_.EndIfRepeat()) return false;
    fresh_ = false;
    repeated_ = true;
    return true;
  }
  platform::NextEntry Next(platform::ProcessEntry* entry) override {
    if (fresh_) {
      names_.Clear();
      pids_.clear();
      fresh_ = false;
    }
    platform::NextEntry next = inner_.Next(entry);
    while (next == platform::NextEntry::kEntry && ended_ &&
           std::binary_search(ended_->begin(), ended_->end(), entry->pid)) {
      next = inner_.Next(entry);
    }
    if (recording_ && next == platform::NextEntry::kEntry) {
      names_.Append(entry->exe_name);
      pids_.push_back(entry->pid);
    }
    return next;
  }
  void Close() override { inner_.Close(); }

  // Whether the last snapshot opened repeated the one before it (EndIfRepeat), whose entries
  // are kept.
  bool Repeated() const { return repeated_; }

  // The entries of the last snapshot read, in the order the OS delivered them.
  int32_t Count() const { return names_.Count(); }
  uint32_t Pid(int32_t i) const { return pids_[static_cast<size_t>(i)]; }
  const std::string& Name(int32_t i) const { return names_.Appended(i); }

 private:
  platform::ProcessSnapshot& inner_;
  bool recording_ = false;
  bool fresh_ = false;
  bool repeated_ = false;
  const std::vector<uint32_t>* ended_ = nullptr;
  Name_List names_;
  std::vector<uint32_t> pids_;
};

}  // namespace tolvane::monitor
