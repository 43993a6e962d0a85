// The whole monitoring wired to fakes, with the reported changes read back as "Start x"/"Stop x".
#pragma once

#include <string>
#include <vector>

#include "fakes/fake_process_list.h"
#include "fakes/fake_runtime.h"
#include "fakes/fake_ui.h"
#include "monitor/monitor.h"

namespace tolvane::fakes {

struct MonitorRig {
  CallLog calls;
  FakeProcessSnapshot processes;
  FakeThreads threads;
  FakeClock clock;
  FakeBeeper beeper{&calls};
  FakeFiles files{&calls};
  FakeFolder folder;
  FakeDiagnostics diagnostics;
  FakeCheckBoxes options;
  FakeEventList list{&calls};
  monitor::Monitor monitor{
      {processes, threads, threads, clock, beeper, files, folder, diagnostics}, options, list};

  MonitorRig() { monitor.Reset(); }

  // Runs one tick over a snapshot of these names.
  void Tick(const std::vector<std::string>& names) {
    processes.PushNames(names);
    monitor.Tick();
  }

  // The reported changes so far, "Start name" or "Stop name", read back from the list lines.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const std::string& line : list.lines) {
      const std::string kind = line.substr(0, 7) == "<Start>" ? "Start " : "Stop ";
      out.push_back(kind + line.substr(30));
    }
    return out;
  }
};

}  // namespace tolvane::fakes
