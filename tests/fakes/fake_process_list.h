// Scripted process and thread snapshots, and a hung-thread test answered from a set of threads.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/process_list.h"

namespace tolvane::fakes {

// One scripted process snapshot: its entries, or a refusal, or a listing that breaks off.
struct ScriptedSnapshot {
  std::vector<std::pair<uint32_t, std::string>> processes;
  bool refused = false;
  // When >= 0, Next fails instead of delivering the entry at this index.
  int fail_at = -1;
  // The OS tells that this snapshot repeats the one before (EndIfRepeat ends it when asked).
  bool repeat = false;
};

inline ScriptedSnapshot Repeating(std::vector<std::pair<uint32_t, std::string>> processes) {
  ScriptedSnapshot s;
  s.processes = std::move(processes);
  s.repeat = true;
  return s;
}

inline ScriptedSnapshot Refused() {
  ScriptedSnapshot s;
  s.refused = true;
  return s;
}

inline ScriptedSnapshot FailingAt(std::vector<std::pair<uint32_t, std::string>> processes,
                                  int index) {
  ScriptedSnapshot s;
  s.processes = std::move(processes);
  s.fail_at = index;
  return s;
}

inline ScriptedSnapshot Listing(std::vector<std::pair<uint32_t, std::string>> processes) {
  ScriptedSnapshot s;
  s.processes = std::move(processes);
  return s;
}

// Hands out the scripted snapshots in order; once they are used up, the last one repeats, or
// with cycling set they all come again from the first.
class FakeProcessSnapshot : public platform::ProcessSnapshot {
 public:
  bool cycling = false;

  void Push(ScriptedSnapshot snapshot) { script_.push_back(std::move(snapshot)); }
  // A snapshot of names with pids 1, 2, 3, ... in the given order.
  void PushNames(const std::vector<std::string>& names) {
    ScriptedSnapshot s;
    uint32_t pid = 1;
    for (const auto& name : names) s.processes.emplace_back(pid++, name);
    Push(std::move(s));
  }

  Status Open() override {
    if (script_.size() > 1 && used_) {
      if (cycling) script_.push_back(std::move(script_.front()));
      script_.pop_front();
    }
    used_ = true;
    ++opens;
    if (script_.empty() || script_.front().refused) return Status::Error("refused");
    open_ = true;
    index_ = 0;
    return Status::Ok();
  }
  bool EndIfRepeat() override {
    ++repeat_asks;
    if (!script_.front().repeat) return false;
    index_ = script_.front().processes.size();
    return true;
  }
  platform::NextEntry Next(platform::ProcessEntry* entry) override {
    ++nexts;
    const ScriptedSnapshot& s = script_.front();
    if (static_cast<int>(index_) == s.fail_at) return platform::NextEntry::kFailed;
    if (index_ == s.processes.size()) return platform::NextEntry::kEnd;
    entry->pid = s.processes[index_].first;
    entry->exe_name = s.processes[index_].second;
    ++index_;
    return platform::NextEntry::kEntry;
  }
  void Close() override {
    open_ = false;
    ++closes;
  }

  bool IsOpen() const { return open_; }
  int opens = 0;
  int closes = 0;
  int nexts = 0;
  int repeat_asks = 0;

 private:
  std::deque<ScriptedSnapshot> script_;
  bool used_ = false;
  bool open_ = false;
  size_t index_ = 0;
};

// Threads of the whole system, delivered in full for every probe (as a system-wide snapshot
// would), and a hung test answered from a set of thread identifiers.
class FakeThreads : public platform::ThreadSnapshot, public platform::HungThreadTest {
 public:
  std::vector<platform::ThreadEntry> threads;
  std::set<uint32_t> hung;
  bool refused = false;
  std::vector<uint32_t> asked;  // every tid given to IsHungThread, in order

  Status Open(uint32_t) override {
    if (refused) return Status::Error("refused");
    index_ = 0;
    ++opens;
    return Status::Ok();
  }
  platform::NextEntry Next(platform::ThreadEntry* entry) override {
    if (index_ == threads.size()) return platform::NextEntry::kEnd;
    *entry = threads[index_++];
    return platform::NextEntry::kEntry;
  }
  void Close() override { ++closes; }
  bool IsHungThread(uint32_t tid) override {
    asked.push_back(tid);
    return hung.count(tid) != 0;
  }

  int opens = 0;
  int closes = 0;

 private:
  size_t index_ = 0;
};

}  // namespace tolvane::fakes
