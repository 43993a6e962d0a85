// Lost_Display_Exit: the options saved and status 0 when the toolkit ends the process because
// its display went away.
#pragma once

#include <functional>

namespace tolvane::qt {

// Qt ends the process with exit(1) from inside its event loop when the X connection breaks; no
// event or signal comes first. While an object of this class lives, such an exit runs save (on
// the thread that called exit, while the program's objects still stand) and then ends the
// process with status 0 at once, without the destructors. Destroy it before the program's
// objects go. One at a time per process.
class Lost_Display_Exit {
 public:
  explicit Lost_Display_Exit(std::function<void()> save);
  ~Lost_Display_Exit();
  Lost_Display_Exit(const Lost_Display_Exit&) = delete;
  Lost_Display_Exit& operator=(const Lost_Display_Exit&) = delete;

 private:
  std::function<void()> save_;
};

}  // namespace tolvane::qt
