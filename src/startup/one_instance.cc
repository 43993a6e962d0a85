// RunAlone: the claim first, then the program, or the word that another copy runs.
#include "startup/one_instance.h"

namespace tolvane::startup {

int RunAlone(platform::Instance& instance, platform::Diagnostics& diagnostics,
             const std::string& settings_path, bool show_window, const std::function<int()>& run) {
  using Outcome = platform::InstanceClaim::Outcome;
  const platform::InstanceClaim claim = instance.Claim(settings_path);
  switch (claim.outcome) {
    case Outcome::kTaken:
      if (show_window) (void)instance.AskToShow();
      diagnostics.Warn("already running (process " +
                       (claim.holder > 0 ? std::to_string(claim.holder) : std::string("unknown")) +
                       ")");
      return kAlreadyRunning;
    case Outcome::kRefused:
      diagnostics.Warn("not started: no check for another copy on the same files can be made (" +
                       claim.why.Message() + ")");
      return kAlreadyRunning;
    case Outcome::kUnchecked:
      diagnostics.Warn("no check for another copy on the same files (" + claim.why.Message() + ")");
      break;
    case Outcome::kOurs:
      break;
  }
  return run();
}

}  // namespace tolvane::startup
