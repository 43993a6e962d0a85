// The system journal: one structured entry at a time.
#pragma once

#include <span>
#include <string_view>

#include "base/status.h"

namespace tolvane::platform {

// One field of a journal entry: an upper-case key and a value of any bytes.
struct JournalField {
  std::string_view key;
  std::string_view value;
};

class Journal {
 public:
  virtual ~Journal() = default;
  // Sends one entry made of fields, in their order. Fails when the journal did not take it (no
  // journal running, the entry refused).
  virtual Status Send(std::span<const JournalField> fields) = 0;
};

}  // namespace tolvane::platform
