// Warnings to standard error, one line each.
#pragma once

#include <string_view>

#include "platform/runtime.h"

namespace tolvane::platform::linux_os {

class StderrDiagnostics final : public platform::Diagnostics {
 public:
  // Writes "tolvane: ", message and a newline to standard error in one write, so lines from
  // several sources do not interleave.
  void Warn(std::string_view message) override;
};

}  // namespace tolvane::platform::linux_os
