// LostDisplayExit: one exit handler for the process, armed while an object lives.
#include "platform/qt/session_end/lost_display_exit.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tolvane::qt {

namespace {

// The living object's save; a plain pointer, which no destructor at exit takes away.
const std::function<void()>* armed = nullptr;

extern "C" void OnExit() {
  const std::function<void()>* save = armed;
  armed = nullptr;
  if (!save) return;
  (*save)();
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace

LostDisplayExit::LostDisplayExit(std::function<void()> save) : save_(std::move(save)) {
  static const bool registered = std::atexit(OnExit) == 0;
  if (registered) armed = &save_;
}

LostDisplayExit::~LostDisplayExit() { armed = nullptr; }

}  // namespace tolvane::qt
