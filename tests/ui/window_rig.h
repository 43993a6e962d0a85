// A window's handlers wired to the fake toolkit, for the tests of the window's sequences.
#pragma once

#include "fake_toolkit.h"
#include "ui/text.h"
#include "ui/tolvane_s_events.h"
#include "ui/tolvane_try.h"

namespace tolvane::ui::test {

struct Window_Rig {
  Call_Log log;
  Fake_Window window{log};
  Fake_Screen screen;
  Fake_Menu menu{log};
  Fake_Shell shell{log};
  Fake_Notify_Area area{log};
  Fake_Core core{log};
  Tolvane_Try tray{area, &Encode_Utf8};
  Tolvane_S_Events events{{window, screen, menu, shell, tray, core}};
};

}  // namespace tolvane::ui::test
