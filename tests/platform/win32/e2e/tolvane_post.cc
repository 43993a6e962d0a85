// Test helper: finds the running Tolvane_S window and posts it one message.
//   tolvane_post close   WM_CLOSE, as the close box sends it
//   tolvane_post show    the menu item "表示" (WM_COMMAND with its id)
//   tolvane_post menu    the icon's right-button release (513 with lParam 517)
//   tolvane_post find    nothing: only waits for the window
//   tolvane_post shown   nothing: waits until the window is shown
// Exits 0 once posted, 2 when no window showed up within 60 seconds, 1 on a wrong argument.
#include <string_view>

#include "platform/win32/resource_ids.h"
#include "platform/win32/win_api.h"

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  const std::string_view what = argv[1];
  UINT message = 0;
  WPARAM w = 0;
  LPARAM l = 0;
  if (what == "close") {
    message = WM_CLOSE;
  } else if (what == "show") {
    message = WM_COMMAND;
    w = ID_MNUSHOW;
  } else if (what == "menu") {
    message = WM_LBUTTONDOWN;
    w = 1;
    l = WM_RBUTTONUP;
  } else if (what != "find" && what != "shown") {
    return 1;
  }
  for (int waited = 0; waited < 60000; waited += 100) {
    HWND form = FindWindowW(L"Tolvane_S", nullptr);
    if (form != nullptr && what == "shown" && !IsWindowVisible(form)) form = nullptr;
    if (form != nullptr && (message == 0 || PostMessageW(form, message, w, l))) return 0;
    Sleep(100);
  }
  return 2;
}
