// A window's handlers wired to the fake toolkit, for the tests of the window's sequences.
#pragma once

#include "fake_toolkit.h"
#include "ui/text.h"
#include "ui/tolvane_s_events.h"
#include "ui/tolvane_try.h"

namespace tolvane::ui::test {

struct WindowRig {
  ToolkitCalls log;
  FakeWindow window{log};
  FakeScreen screen;
  FakeMenu menu{log};
  FakeShell shell{log};
  FakeNotifyArea area{log};
  FakeCore core{log};
  Tolvane_Try tray{area};
  Tolvane_S_Events events{{window, screen, menu, shell, tray, core}};
};

}  // namespace tolvane::ui::test
