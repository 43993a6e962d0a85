// ProcessEventReporter: the picture of the running processes kept up to date by the process
// events, the floods summed by name.
#include "monitor/process_event_reporter.h"

#include <algorithm>
#include <string>

#include "base/counted.h"

namespace tolvane::monitor {

void ProcessEventReporter::Drain() {
  const platform::ProcessEvents::Losses lost = events_.TakeLosses();
  if (lost.any || lost.execs > 0 || lost.os_dropped) {
    unlisted_ += lost.execs;
    StartCounting();
  }
  if (lost.os_dropped && has_picture_) {
    lost_since_look_ = true;
    loss_episode_ = true;
    dropped_ += lost.dropped;
  }
  platform::ProcessEvent event;
  for (int32_t n = 0; n < kEventsPerDrain && events_.Next(&event); ++n) {
    const bool exec = event.kind == platform::ProcessEventKind::kExec;
    if (!has_picture_) {
      if (exec) ++execs_;
      continue;
    }
    if (!counting_) {
      if (exec && !Summed(event.name)) ++execs_;
      Apply(event);
      continue;
    }
    if (!exec) continue;
    // Passed over: tallied by name, so that a flood of one name is summed from the next look on.
    Flood* flood = event.name.empty() ? nullptr : Tally(event.name);
    if (flood == nullptr) {
      ++unlisted_;
      ++execs_;
    } else if (flood->summed) {
      ++flood->starts;
      ++flood->hidden;
    } else {
      ++flood->starts;
      ++flood->passed_over;
      ++execs_;
    }
  }
}

void ProcessEventReporter::Apply(const platform::ProcessEvent& event) {
  auto known = pids_.find(event.pid);
  switch (event.kind) {
    case platform::ProcessEventKind::kExec: {
      if (event.name.empty()) {
        // Gone before it could be named: counted, and the look puts the picture right.
        ++unlisted_;
        if (known != pids_.end()) {
          Forget(known->second);
          Leave(known->second.name, &event.when);
          pids_.erase(known);
        }
        return;
      }
      if (known != pids_.end() && known->second.name->first == event.name) return;
      // The new program first, so that a name that replaces itself is not reported at all.
      NameNode* node = Enter(event.name, &event.when);
      if (known != pids_.end()) {
        if (known->second.seen) altered_ = true;
        Leave(known->second.name, &event.when);
        known->second.name = node;
      } else {
        pids_.emplace(event.pid, PidEntry{node, look_, false});
        ++foreign_;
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
      pids_.emplace(event.pid, PidEntry{parent->second.name, look_, false});
      ++foreign_;
      break;
    }
    case platform::ProcessEventKind::kExit:
      if (known == pids_.end()) return;
      Forget(known->second);
      Leave(known->second.name, &event.when);
      pids_.erase(known);
      ended_.push_back(event.pid);
      if (ended_.size() >= kEndedPerLook) StartCounting();
      break;
  }
  if (listed_ >= kListedPerLook) StartCounting();
}

ProcessEventReporter::NameNode* ProcessEventReporter::Enter(std::string_view name,
                                                            const platform::LocalDateTime* when) {
  auto found = names_.find(name);
  if (found == names_.end()) found = names_.emplace(std::string(name), 0).first;
  if (++found->second == 1 && when && Listed(found->first)) {
    Report(EventKind::Start, found->first, *when);
  }
  return &*found;
}

void ProcessEventReporter::Leave(NameNode* node, const platform::LocalDateTime* when) {
  if (--node->second > 0) return;
  if (when && !Summed(node->first)) Report(EventKind::Stop, node->first, *when);
  names_.erase(node->first);
}

ProcessEventReporter::Flood* ProcessEventReporter::Tally(std::string_view name) {
  auto found = floods_.find(name);
  if (found != floods_.end()) return &found->second;
  if (floods_.size() >= kNamesTallied) return nullptr;
  return &floods_.emplace(std::string(name), Flood{}).first->second;
}

bool ProcessEventReporter::Listed(const std::string& name) {
  Flood* flood = Tally(name);
  if (flood == nullptr) return true;
  ++flood->starts;
  if (!flood->summed && flood->starts > kStartsPerLook) {
    // Summed from this start on: the reports so far told of no process of the name.
    flood->summed = true;
    flood->baseline = 0;
    altered_ = true;
  }
  if (flood->summed) ++flood->hidden;
  return !flood->summed;
}

bool ProcessEventReporter::Summed(std::string_view name) const {
  if (floods_.empty()) return false;
  const auto found = floods_.find(name);
  return found != floods_.end() && found->second.summed;
}

void ProcessEventReporter::Report(EventKind kind, const std::string& name,
                                  const platform::LocalDateTime& when) {
  const platform::Option option =
      kind == EventKind::Start ? platform::Option::kStart : platform::Option::kStop;
  if (!platform::IsOn(options_, option)) return;
  ++listed_;
  report_.Report_Event_At(kind, name, when);
}

void ProcessEventReporter::StartCounting() {
  counting_ = true;
  episode_ = true;
}

void ProcessEventReporter::TellCount() {
  if (unlisted_ > 0) {
    report_.ReportText(base::Counted(unlisted_, "program", "programs") +
                       " started and ended too fast to list");
  }
  unlisted_ = 0;
  episode_ = false;
}

void ProcessEventReporter::TellFlood(const std::string& name, const Flood& flood) {
  // The count with its thousands grouped: "1,234".
  const std::string digits = std::to_string(flood.hidden);
  std::string line = name + ": ";
  for (size_t at = 0; at < digits.size(); ++at) {
    if (at > 0 && (digits.size() - at) % 3 == 0) line.push_back(',');
    line.push_back(digits[at]);
  }
  line.append(" starts and ends");
  report_.ReportText(line);
}

void ProcessEventReporter::TellLoss() {
  if (loss_episode_) {
    report_.ReportText(dropped_ > 0 ? "the system dropped " + std::to_string(dropped_) +
                                          " process events; the looks put the picture right"
                                    : "the system dropped process events; the looks put the "
                                      "picture right");
  }
  loss_episode_ = false;
  dropped_ = 0;
}

void ProcessEventReporter::SettleFloods() {
  for (auto it = floods_.begin(); it != floods_.end();) {
    Flood& flood = it->second;
    const auto running = names_.find(it->first);
    const int32_t seen = running == names_.end() ? 0 : running->second;
    if (!flood.summed && flood.starts > kStartsPerLook) {
      // A flood among the execs passed over: summed from this look on.
      flood.summed = true;
      flood.hidden = static_cast<uint64_t>(flood.passed_over);
    } else if (!flood.summed || flood.starts <= kCalmStartsPerLook) {
      if (flood.summed) {
        TellFlood(it->first, flood);
      } else {
        unlisted_ += static_cast<uint64_t>(flood.passed_over);
      }
      it = floods_.erase(it);
      continue;
    }
    flood.baseline = seen;
    flood.starts = 0;
    flood.passed_over = 0;
    ++it;
  }
}

void ProcessEventReporter::Finish() {
  Drain();
  TellCount();
  for (const auto& [name, flood] : floods_) {
    if (flood.summed && flood.hidden > 0) TellFlood(name, flood);
  }
  floods_.clear();
  TellLoss();
}

void ProcessEventReporter::FillBaseline(Name_List& baseline) const {
  // Each name once with its number of processes, sorted, then written that many times: the
  // list comes out in ascending order without comparing the processes of one name.
  fill_names_.clear();
  for (const NameNode& node : names_) {
    if (!Summed(node.first)) fill_names_.emplace_back(node.first, node.second);
  }
  // A summed name as the last look saw it, which is what the reports have told.
  for (const auto& [name, flood] : floods_) {
    if (flood.summed) fill_names_.emplace_back(name, flood.baseline);
  }
  std::sort(fill_names_.begin(), fill_names_.end());
  baseline.Clear();
  for (const auto& [name, count] : fill_names_) {
    for (int32_t i = 0; i < count; ++i) baseline.Append(name);
  }
}

const std::vector<uint32_t>& ProcessEventReporter::Ended() {
  std::sort(ended_.begin(), ended_.end());
  return ended_;
}

void ProcessEventReporter::Forget(const PidEntry& entry) {
  if (entry.seen) {
    altered_ = true;
  } else {
    --foreign_;
  }
}

void ProcessEventReporter::TakeProcesses(const LookRecorder& look) {
  ++look_;
  for (int32_t i = 0; i < look.Count(); ++i) {
    const std::string& name = look.Name(i);
    auto known = pids_.find(look.Pid(i));
    if (known != pids_.end() && known->second.name->first == name) {
      known->second.look = look_;
      known->second.seen = true;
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
}

void ProcessEventReporter::TakeLook(const LookRecorder& look) {
  ended_.clear();
  // A look that repeated the last one, of a picture that still holds that one, changes nothing.
  if (!look.Repeated() || !PictureIsLastLook()) TakeProcesses(look);
  has_picture_ = true;
  foreign_ = 0;
  altered_ = false;
  SettleFloods();

  // An episode ends at the first look that follows a quiet spell, and its count is told then;
  // a storm keeps the counting on into the next spell.
  if (execs_ < kQuietExecsPerLook) {
    counting_ = false;
    TellCount();
  } else if (episode_) {
    counting_ = true;
  }
  if (!lost_since_look_) TellLoss();
  lost_since_look_ = false;
  listed_ = 0;
  execs_ = 0;
}

}  // namespace tolvane::monitor
