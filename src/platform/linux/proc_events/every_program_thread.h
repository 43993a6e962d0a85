// The every-program driver on a thread of its own, for the terminal mode.
#pragma once

#include <thread>

#include "platform/linux/proc_events/every_program_driver.h"
#include "platform/linux/unique_fd.h"

namespace tolvane::platform::linux_os {

// Runs driver's waits and calls. The thread keeps every signal blocked that the creating thread
// blocks.
class EveryProgramThread {
 public:
  // Throws std::system_error when no thread, or no descriptor to stop it by, can be had.
  explicit EveryProgramThread(EveryProgramDriver& driver);
  ~EveryProgramThread();
  EveryProgramThread(const EveryProgramThread&) = delete;
  EveryProgramThread& operator=(const EveryProgramThread&) = delete;

 private:
  void Run();

  EveryProgramDriver& driver_;
  UniqueFd stop_fd_;
  std::thread thread_;
};

}  // namespace tolvane::platform::linux_os
