// One running copy per set of files: the claim on them, and a word to the copy that holds it.
#pragma once

#include <string>

#include "base/status.h"

namespace tolvane::platform {

// What a claim on a set of files came to.
struct InstanceClaim {
  enum class Outcome {
    kOurs,       // no other copy uses the files; the claim holds while the claimer lives
    kTaken,      // another running copy holds the claim
    kUnchecked,  // the claim could not be made or checked (why says why)
    kRefused,    // something in the claim's own place keeps it from being made, and a copy that
                 // ran all the same could run beside another on the same files (why says what)
  };
  Outcome outcome = Outcome::kUnchecked;
  long holder = 0;  // kTaken: the holder's process id, 0 when it cannot be told
  Status why;       // kUnchecked, kRefused: the failure, its message the reason in a few words
};

class Instance {
 public:
  virtual ~Instance() = default;

  // Claims the set of files whose settings file is settings_path, for the life of this object
  // and at most of the process: the operating system drops the claim when the process ends in
  // any way, so no claim outlives its holder. Two paths that lead to the same settings file are
  // one set. Called once.
  virtual InstanceClaim Claim(const std::string& settings_path) = 0;

  // After a claim that came to kTaken: asks the holder to show its window. Fails when it cannot
  // be reached (it shows no window, or it does not run as the same user).
  virtual Status AskToShow() = 0;
};

}  // namespace tolvane::platform
