// LostDisplayExit: the options saved and status 0 when the toolkit ends the process because
// its display went away.
#pragma once

#include <functional>

namespace tolvane::qt {

// Qt ends the process with exit(1) from inside its event loop when the X connection breaks; no
// event or signal comes first. While an object of this class lives, such an exit runs save (on
// the thread that called exit, while the program's objects still stand) and then ends the
// process with status 0 at once, without the destructors. Destroy it before the program's
// objects go. One at a time per process.
class LostDisplayExit {
 public:
  explicit LostDisplayExit(std::function<void()> save);
  ~LostDisplayExit();
  LostDisplayExit(const LostDisplayExit&) = delete;
  LostDisplayExit& operator=(const LostDisplayExit&) = delete;

 private:
  std::function<void()> save_;
};

}  // namespace tolvane::qt
