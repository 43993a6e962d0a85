// Run_Alone: the claim first, then the program, or the word that another copy runs.
#include "startup/one_instance.h"

namespace tolvane::startup {

int Run_Alone(platform::Instance& instance, platform::Diagnostics& diagnostics,
              const std::string& settings_path, bool show_window, const std::function<int()>& run) {
  using Outcome = platform::Instance_Claim::Outcome;
  const platform::Instance_Claim claim = instance.Claim(settings_path);
  switch (claim.outcome) {
    case Outcome::kTaken:
      if (show_window) (void)instance.Ask_To_Show();
      diagnostics.Warn("already running (process " +
                       (claim.holder > 0 ? std::to_string(claim.holder) : std::string("unknown")) +
                       ")");
      return kAlreadyRunning;
    case Outcome::kRefused:
      diagnostics.Warn("not started: no check for another copy on the same files can be made (" +
                       claim.problem + ")");
      return kAlreadyRunning;
    case Outcome::kUnchecked:
      diagnostics.Warn("no check for another copy on the same files (" + claim.problem + ")");
      break;
    case Outcome::kOurs:
      break;
  }
  return run();
}

}  // namespace tolvane::startup
