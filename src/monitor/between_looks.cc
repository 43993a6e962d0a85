// BetweenLooks: the picture of the running processes kept up to date by the process events.
#include "monitor/between_looks.h"

#include <algorithm>
#include <string>

namespace tolvane::monitor {

void BetweenLooks::Drain() {
  const platform::ProcessEvents::Losses lost = events_.TakeLosses();
  if (lost.any || lost.execs > 0) {
    unlisted_ += lost.execs;
    StartCounting();
  }
  platform::ProcessEvent event;
  for (int32_t n = 0; n < kEventsPerDrain && events_.Next(&event); ++n) {
    if (event.kind == platform::ProcessEventKind::kExec) ++execs_;
    if (!has_picture_) continue;
    if (counting_) {
      if (event.kind == platform::ProcessEventKind::kExec) ++unlisted_;
      continue;
    }
    Apply(event);
  }
}

void BetweenLooks::Apply(const platform::ProcessEvent& event) {
  auto known = pids_.find(event.pid);
  switch (event.kind) {
    case platform::ProcessEventKind::kExec: {
      if (event.name.empty()) {
        // Gone before it could be named: counted, and the look puts the picture right.
        ++unlisted_;
        if (known != pids_.end()) {
          Leave(known->second.name, &event.when);
          pids_.erase(known);
        }
        return;
      }
      if (known != pids_.end() && known->second.name->first == event.name) return;
      // The new program first, so that a name that replaces itself is not reported at all.
      NameNode* node = Enter(event.name, &event.when);
      if (known != pids_.end()) {
        Leave(known->second.name, &event.when);
        known->second.name = node;
      } else {
        pids_.emplace(event.pid, PidEntry{node, look_});
      }
      break;
    }
    case platform::ProcessEventKind::kFork: {
      // A pid used again since its end (rare within half a second) is a live process.
      if (!ended_.empty() && ended_.size() < kEventsPerDrain) {
        ended_.erase(std::remove(ended_.begin(), ended_.end(), event.pid), ended_.end());
      }
      // A pid already in the picture was seen by a look before its fork came in.
      if (known != pids_.end()) return;
      const auto parent = pids_.find(event.parent);
      if (parent == pids_.end()) return;  // the look will name it
      ++parent->second.name->second;
      pids_.emplace(event.pid, PidEntry{parent->second.name, look_});
      break;
    }
    case platform::ProcessEventKind::kExit:
      if (known == pids_.end()) return;
      Leave(known->second.name, &event.when);
      pids_.erase(known);
      ended_.push_back(event.pid);
      if (ended_.size() >= kEndedPerLook) StartCounting();
      break;
  }
  if (listed_ >= kListedPerLook) StartCounting();
}

BetweenLooks::NameNode* BetweenLooks::Enter(std::string_view name,
                                            const platform::LocalDateTime* when) {
  auto found = names_.find(name);
  if (found == names_.end()) found = names_.emplace(std::string(name), 0).first;
  if (++found->second == 1 && when) Report(EventKind::Start, found->first, *when);
  return &*found;
}

void BetweenLooks::Leave(NameNode* node, const platform::LocalDateTime* when) {
  if (--node->second > 0) return;
  if (when) Report(EventKind::Stop, node->first, *when);
  names_.erase(node->first);
}

void BetweenLooks::Report(EventKind kind, const std::string& name,
                          const platform::LocalDateTime& when) {
  const platform::Option option =
      kind == EventKind::Start ? platform::Option::kStart : platform::Option::kStop;
  if (!platform::IsOn(options_, option)) return;
  ++listed_;
  report_.Report_Event_At(kind, name, when);
}

void BetweenLooks::StartCounting() {
  counting_ = true;
  episode_ = true;
}

void BetweenLooks::TellCount() {
  if (unlisted_ > 0) {
    report_.ReportText(std::to_string(unlisted_) + " programs started and ended too fast to list");
  }
  unlisted_ = 0;
  episode_ = false;
}

void BetweenLooks::Finish() {
  Drain();
  TellCount();
}

void BetweenLooks::FillBaseline(Name_List& baseline) const {
  baseline.Clear();
  for (const NameNode& node : names_) {
    for (int32_t i = 0; i < node.second; ++i) baseline.Append(node.first);
  }
  baseline.Sort();
}

const std::vector<uint32_t>& BetweenLooks::Ended() {
  std::sort(ended_.begin(), ended_.end());
  return ended_;
}

void BetweenLooks::TakeLook(const LookRecorder& look) {
  ++look_;
  ended_.clear();
  for (int32_t i = 0; i < look.Count(); ++i) {
    const std::string& name = look.Name(i);
    auto known = pids_.find(look.Pid(i));
    if (known != pids_.end() && known->second.name->first == name) {
      known->second.look = look_;
      continue;
    }
    NameNode* node = Enter(name, nullptr);
    if (known != pids_.end()) {
      Leave(known->second.name, nullptr);
      known->second = PidEntry{node, look_};
    } else {
      pids_.emplace(look.Pid(i), PidEntry{node, look_});
    }
  }
  // What the look did not see has ended; the look itself reported the names that went.
  for (auto it = pids_.begin(); it != pids_.end();) {
    if (it->second.look == look_) {
      ++it;
      continue;
    }
    Leave(it->second.name, nullptr);
    it = pids_.erase(it);
  }
  has_picture_ = true;

  // An episode ends at the first look that follows a quiet spell, and its count is told then;
  // a storm keeps the counting on into the next spell.
  if (execs_ < kQuietExecsPerLook) {
    counting_ = false;
    TellCount();
  } else if (episode_) {
    counting_ = true;
  }
  listed_ = 0;
  execs_ = 0;
}

}  // namespace tolvane::monitor
