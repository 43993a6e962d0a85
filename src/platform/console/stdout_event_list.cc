// StdoutEventList: the lines wait in a buffer of fixed size until the output takes them.
#include "platform/console/stdout_event_list.h"

#include <limits.h>

#include <algorithm>

namespace tolvane::platform::console {

StdoutEventList::StdoutEventList(int fd, OutputWay way, Diagnostics& diagnostics, size_t waiting)
    : fd_(fd), way_(way), diagnostics_(diagnostics), room_(waiting) {
  waiting_.reserve(room_);
}

void StdoutEventList::AppendLine(std::string_view line) {
  Flush();  // room for the line, when the output took what waited
  const size_t need = line.size() + 1;
  if (waiting_.size() - written_ + need > room_) {
    ++left_out_;
    return;
  }
  if (waiting_.size() + need > room_) {
    waiting_.erase(0, written_);
    written_ = 0;
  }
  waiting_.append(line);
  waiting_.push_back('\n');
  Flush();
}

void StdoutEventList::Flush() {
  bool wrote = false;
  while (written_ < waiting_.size()) {
    // Whole lines, at most PIPE_BUF bytes of them: a pipe takes such a write whole or not at
    // all, so that its reader never sees a line cut off where the program ended.
    const std::string_view rest = std::string_view(waiting_).substr(written_);
    size_t piece = rest.size();
    if (piece > PIPE_BUF) {
      const size_t end = rest.rfind('\n', PIPE_BUF - 1);
      piece = (end != std::string_view::npos ? end : rest.find('\n')) + 1;
    }
    const ssize_t n = WriteNow(fd_, way_, rest.substr(0, piece));
    if (n < 0) {  // the reader is gone, or the output broke: nothing that waits can go
      LeaveOutWaiting();
      return;
    }
    if (n == 0) return;  // takes nothing now: the rest waits
    written_ += static_cast<size_t>(n);
    wrote = true;
  }
  waiting_.clear();
  written_ = 0;
  if (wrote) TellLeftOut();
}

void StdoutEventList::Finish() {
  Flush();
  LeaveOutWaiting();
  TellLeftOut();
}

void StdoutEventList::LeaveOutWaiting() {
  // A line of which a part was written counts as left out too: its reader sees it cut off.
  left_out_ += static_cast<uint64_t>(std::count(waiting_.begin() + written_, waiting_.end(), '\n'));
  waiting_.clear();
  written_ = 0;
}

void StdoutEventList::TellLeftOut() {
  if (left_out_ == 0) return;
  diagnostics_.Warn(std::to_string(left_out_) +
                    (left_out_ == 1
                         ? " line left out of standard output, which did not take it"
                         : " lines left out of standard output, which did not take them") +
                    " in time");
  left_out_ = 0;
}

}  // namespace tolvane::platform::console
