// Programs that start and end between two looks, told by the OS's process events.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "monitor/event_report.h"
#include "monitor/look_recorder.h"
#include "monitor/monitor_types.h"
#include "platform/check_boxes.h"
#include "platform/process_events.h"

namespace tolvane::monitor {

// Keeps a picture of the running processes (pid and name) between two looks: every look sets it
// to what the look saw, and the process events change it in between. A name is reported as
// started when its first process appears where none of that name ran, and as stopped when its
// last process ends, each with the time of its event, in the order the events came.
//
// Bounded: when more than kListedPerLook reports would come between two looks, or when the OS
// lost events, the events are no longer applied until the next look, which sets the picture
// right again; the execs passed over are counted. Such an episode lasts while the looks find
// more than kQuietExecsPerLook execs since the previous look, and its end is told by one line,
// "N programs started and ended too fast to list".
class BetweenLooks {
 public:
  static constexpr int32_t kListedPerLook = 500;
  static constexpr int32_t kQuietExecsPerLook = kListedPerLook / 2;
  // The most events one Drain applies, so that a flood cannot hold up the tick.
  static constexpr int32_t kEventsPerDrain = 4096;
  // The most ends kept from one look to the next.
  static constexpr size_t kEndedPerLook = 65536;

  BetweenLooks(platform::ProcessEvents& events, EventReport& report,
               const platform::CheckBoxes& options)
      : events_(events), report_(report), options_(options) {}

  // Applies the waiting events and reports what they change. Nothing is applied before the
  // first look: programs running at start-up are not reported.
  void Drain();

  // Fills baseline with the picture's names, one entry per process, in ascending order: what
  // the next look compares with. Nothing when there is no picture yet.
  void FillBaseline(Name_List& baseline) const;

  // The processes whose end was told since the last look, in ascending order. The kernel tells
  // of an end a moment before the process leaves the process list, so the next look must not
  // count them as running.
  const std::vector<uint32_t>& Ended();

  // Takes a look's processes as the new picture; ends an episode of counted execs.
  void TakeLook(const LookRecorder& look);

  // At the end of the run: tells the count of an episode that has not ended yet.
  void Finish();

  bool HasPicture() const { return has_picture_; }
  // Processes and names in the picture: what its memory holds.
  size_t Processes() const { return pids_.size(); }
  size_t Names() const { return names_.size(); }

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using NameMap = std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>>;
  using NameNode = NameMap::value_type;
  struct PidEntry {
    NameNode* name;
    uint32_t look;  // the look that last saw the process, or the one before which it appeared
  };

  void Apply(const platform::ProcessEvent& event);
  // One more process of name; reports a Start at when for the first one.
  NameNode* Enter(std::string_view name, const platform::LocalDateTime* when);
  // One process of node fewer; reports a Stop at when for the last one.
  void Leave(NameNode* node, const platform::LocalDateTime* when);
  void Report(EventKind kind, const std::string& name, const platform::LocalDateTime& when);
  void StartCounting();
  void TellCount();

  platform::ProcessEvents& events_;
  EventReport& report_;
  const platform::CheckBoxes& options_;
  NameMap names_;
  std::unordered_map<uint32_t, PidEntry> pids_;
  std::vector<uint32_t> ended_;
  uint32_t look_ = 0;
  bool has_picture_ = false;
  // Reports and execs since the last look.
  int32_t listed_ = 0;
  int64_t execs_ = 0;
  // Events are counted instead of applied until the next look.
  bool counting_ = false;
  // An episode of counted execs goes on; unlisted_ holds its count.
  bool episode_ = false;
  uint64_t unlisted_ = 0;
};

}  // namespace tolvane::monitor
