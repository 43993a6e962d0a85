// The event list of the terminal mode: each line printed to standard output as it is added.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/event_list.h"

namespace tolvane::platform::console {

class StdoutEventList final : public EventList {
 public:
  // Writes the line and a line feed, flushed at once so that a pipe sees every event as it comes.
  void AppendLine(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
};

}  // namespace tolvane::platform::console
