// Programs that start and end between two looks, told by the OS's process events.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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
// Floods hide only themselves: a name that starts more than kStartsPerLook times between two
// looks is summed from then on (its starts and ends are neither listed nor logged, and the looks
// report it as the plain look would), until a look that follows a spell of at most
// kCalmStartsPerLook starts of it (far fewer, so that a name near the bound does not go back
// and forth); then one line tells "sh: 1,234 starts and ends". Every other name goes on being
// listed.
//
// Bounded: when more than kListedPerLook reports would come between two looks, or when events
// were lost, the events are no longer applied until the next look, which sets the picture right
// again; the execs passed over are tallied by name (a name with more than kStartsPerLook of them
// is summed from that look on) or counted. Such an episode lasts while the looks find at least
// kQuietExecsPerLook execs of names not summed since the previous look, and its end is told by
// one line, "N programs started and ended too fast to list". Events that the OS dropped are told
// once per episode, with their number when the OS gives it, and ask for a look at once
// (WantsLook) to put the picture right.
class ProcessEventReporter {
 public:
  static constexpr int32_t kStartsPerLook = 5;
  static constexpr int32_t kCalmStartsPerLook = 1;
  static constexpr int32_t kListedPerLook = 500;
  static constexpr int32_t kQuietExecsPerLook = kListedPerLook / 2;
  // The most events one Drain applies, so that a flood cannot hold up the tick.
  static constexpr int32_t kEventsPerDrain = 4096;
  // The most ends kept from one look to the next.
  static constexpr size_t kEndedPerLook = 65536;
  // The most names whose starts are tallied from one look to the next; beyond them a name's
  // starts are listed, or counted in an episode.
  static constexpr size_t kNamesTallied = 4096;

  ProcessEventReporter(platform::ProcessEvents& events, EventReport& report,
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

  // Takes a look's processes as the new picture; ends an episode of counted execs. A look that
  // repeated the one before (LookRecorder::Repeated) while the picture still holds that one
  // leaves the picture as it is, without going through its processes.
  void TakeLook(const LookRecorder& look);

  // At the end of the run: tells the counts of the episodes and the floods that have not ended.
  void Finish();

  // Whether events were lost since the last look: a look now puts the picture right.
  bool WantsLook() const { return lost_since_look_; }

  // Whether the picture holds just what the last look saw, the same processes with the same
  // names: what the events told since then has cancelled out (programs that started and ended
  // between the two looks), and no name began to be summed. FillBaseline then gives the names of
  // that look.
  bool PictureIsLastLook() const {
    return has_picture_ && foreign_ == 0 && !altered_ && !lost_since_look_;
  }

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
  // The starts of one name since the last look, and while it is summed what it hid.
  struct Flood {
    int32_t starts = 0;
    // Execs passed over in an episode, while the name was not summed.
    int32_t passed_over = 0;
    bool summed = false;
    uint64_t hidden = 0;
    // While summed: how many processes of the name the next look compares with, what the
    // reports so far have told (none when the summing began, then what each look saw).
    int32_t baseline = 0;
  };
  using FloodMap = std::unordered_map<std::string, Flood, NameHash, std::equal_to<>>;
  struct PidEntry {
    NameNode* name;
    uint32_t look;     // the look that last saw the process, or the one before which it appeared
    bool seen = true;  // the picture has it from the last look, else from the events since
  };

  void Apply(const platform::ProcessEvent& event);
  // Sets the picture to the processes of look.
  void TakeProcesses(const LookRecorder& look);
  // Counts the change of entry's leaving the picture before the next look.
  void Forget(const PidEntry& entry);
  // One more process of name; reports a Start at when for the first one.
  NameNode* Enter(std::string_view name, const platform::LocalDateTime* when);
  // One process of node fewer; reports a Stop at when for the last one.
  void Leave(NameNode* node, const platform::LocalDateTime* when);
  void Report(EventKind kind, const std::string& name, const platform::LocalDateTime& when);
  // The tally of name, made when there is room; null without.
  Flood* Tally(std::string_view name);
  // Whether the start of name that came with an event is listed (else it is summed).
  bool Listed(const std::string& name);
  bool Summed(std::string_view name) const;
  void StartCounting();
  void TellCount();
  // At a look: ends the summing of the names that calmed down, tells each, and sets the
  // baseline of the others to what the look saw.
  void SettleFloods();
  void TellFlood(const std::string& name, const Flood& flood);
  void TellLoss();

  platform::ProcessEvents& events_;
  EventReport& report_;
  const platform::CheckBoxes& options_;
  NameMap names_;
  FloodMap floods_;
  // FillBaseline's names and counts, kept for the next fill.
  mutable std::vector<std::pair<std::string_view, int32_t>> fill_names_;
  std::unordered_map<uint32_t, PidEntry> pids_;
  std::vector<uint32_t> ended_;
  uint32_t look_ = 0;
  bool has_picture_ = false;
  // Since the last look: the processes that the events added and that are still in the picture,
  // and whether they changed or removed one that the look saw, or began to sum a name.
  size_t foreign_ = 0;
  bool altered_ = false;
  // Reports and execs since the last look.
  int32_t listed_ = 0;
  int64_t execs_ = 0;
  // Events are counted instead of applied until the next look.
  bool counting_ = false;
  // An episode of counted execs goes on; unlisted_ holds its count.
  bool episode_ = false;
  uint64_t unlisted_ = 0;
  // Events lost: since the last look, in the episode that goes on, and how many the OS told.
  bool lost_since_look_ = false;
  bool loss_episode_ = false;
  uint64_t dropped_ = 0;
};

}  // namespace tolvane::monitor
