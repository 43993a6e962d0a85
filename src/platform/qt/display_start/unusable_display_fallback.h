// UnusableDisplayFallback: another way to go on when Qt cannot open any display it tries.
#pragma once

#include <functional>

namespace tolvane::qt {

// Qt ends the process with abort() (status 134) when no platform plugin can start: a display
// that refuses the connection, an X server without the screen that DISPLAY names, a Wayland
// compositor that went away between a trial connection and Qt's own. While an object of this
// class lives, that fatal message instead runs instead_of_abort (on the thread that constructs
// the application, before any of Qt's objects can be used) and ends the process at once with
// the status it returns, without the destructors. Every other message goes where it went
// before. Live only around the construction of the application object; one at a time.
class UnusableDisplayFallback {
 public:
  explicit UnusableDisplayFallback(std::function<int()> instead_of_abort);
  ~UnusableDisplayFallback();
  UnusableDisplayFallback(const UnusableDisplayFallback&) = delete;
  UnusableDisplayFallback& operator=(const UnusableDisplayFallback&) = delete;

 private:
  std::function<int()> instead_of_abort_;
};

}  // namespace tolvane::qt
