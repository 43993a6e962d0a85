// The event list of the terminal mode: each line printed to standard output as it is added,
// never waiting for the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console/own_output.h"
#include "platform/event_list.h"
#include "platform/runtime.h"

namespace tolvane::platform::console {

class StdoutEventList final : public EventList {
 public:
  // What waits for a slow reader at most, beside what its pipe or terminal holds itself.
  static constexpr size_t kWaitingBytes = 64 * 1024;

  // Lines to fd, written the way way says (see OwnNonBlocking); diagnostics hears of the
  // lines left out. Holds at most waiting bytes that the output has not taken yet.
  StdoutEventList(int fd, OutputWay way, Diagnostics& diagnostics, size_t waiting = kWaitingBytes);

  // Writes the line and a line feed at once when nothing waits before it and the output takes
  // them; else the line waits, after the others. When there is no room left for it to wait, it
  // is left out (whole) and counted: the reader is slow or gone. Allocates nothing but the line
  // that tells, when it writes what waited.
  void AppendLine(std::string_view line) override;

  // Writes what waits, as far as the output takes it now. Once all of it is written, one line
  // on diagnostics tells how many lines were left out since the output last took everything.
  void Flush();

  // At the end: one last Flush, then what still waits is left out and told as well.
  void Finish();

 private:
  void LeaveOutWaiting();  // what waits is dropped and counted
  void TellLeftOut();

  int fd_;
  OutputWay way_;
  Diagnostics& diagnostics_;
  size_t room_;
  std::string waiting_;    // whole lines, each with its line feed; the first may be partly written
  size_t written_ = 0;     // bytes of waiting_ already written
  uint64_t left_out_ = 0;  // lines left out since the output last took everything
};

}  // namespace tolvane::platform::console
