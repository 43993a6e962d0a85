// The program's start behind its claim on its files: a second copy on the same files ends at once.
#pragma once

#include <functional>
#include <string>

#include "platform/instance.h"
#include "platform/runtime.h"

namespace tolvane::startup {

// The exit status of a copy that ends because another one already uses its files, or may use them
// unseen: the claim on them is refused.
inline constexpr int kAlreadyRunning = 3;

// Claims the set of files whose settings file is settings_path and then returns run()'s status:
// the claim comes before run reads the settings or writes the log. When another copy holds the
// files, asks it to show its window (when show_window), tells the user "already running (process
// N)" and returns kAlreadyRunning without calling run. A claim that is refused is named on
// diagnostics and kAlreadyRunning returned too, without calling run. A claim that cannot be made
// (no place for the lock) is named on diagnostics and the program runs all the same.
int RunAlone(platform::Instance& instance, platform::Diagnostics& diagnostics,
             const std::string& settings_path, bool show_window, const std::function<int()>& run);

}  // namespace tolvane::startup
