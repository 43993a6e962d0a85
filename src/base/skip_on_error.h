// Skip-on-error: one step of a sequence that is abandoned when it fails, so that the next runs.
#pragma once

#include <type_traits>
#include <utility>

namespace tolvane {

// Runs step and tells whether it completed. A step fails by returning false (a bool, or a Status
// or Result that is not ok) or by throwing anything at all; either way the failure ends here and
// the caller goes on with its next step.
template <typename Step>
bool RunStep(Step&& step) noexcept {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Step>>) {
      std::forward<Step>(step)();
      return true;
    } else {
      return static_cast<bool>(std::forward<Step>(step)());
    }
  } catch (...) {
    return false;
  }
}

}  // namespace tolvane
