// The main window's event handlers: its start-up and exit sequences, buttons, label and menu.
#pragma once

#include "platform/shell.h"
#include "platform/tray.h"
#include "platform/window.h"
#include "ui/program_core.h"
#include "ui/tolvane_try.h"

namespace tolvane::ui {

// The mouse message over the icon that opens the popup menu: the right button's release.
inline constexpr int WM_RBUTTONUP = 517;

struct WindowParts {
  platform::Window& window;
  platform::Screen& screen;
  platform::PopupMenu& menu;
  platform::Shell& shell;
  Tolvane_Try& tray;
  ProgramCore& core;
};

class Tolvane_S_Events {
 public:
  explicit Tolvane_S_Events(const WindowParts& parts) : os_(parts) {}

  // Start-up sequence: size and centre the window, load the options, hide the window, add the
  // icon, reset the monitoring, and last enable the timer. A failing step is skipped.
  void Form_Load();
  // Exit sequence, run for every way out and at most once: save the options, remove the icon,
  // end the program. A failing step is skipped; the program always ends.
  void Form_QueryUnload();

  // The display went away under the running program, which the toolkit ends at once: only the
  // options are saved (the window and the icon went with the display), unless the exit sequence
  // has run already. Nothing runs after it.
  void DisplayLost();

  void Cmd_End_Click() { Form_QueryUnload(); }
  void Cmd_Hide_Click();
  // Hands the label's text to the shell to be opened; a failure is skipped.
  void lbl_URL_Click();
  void mnushow_Click();
  void mnuexit_Click();
  // x in twips; the menu opens when x / twips per pixel is exactly the right button's release.
  void Form_MouseDown(int button, int shift, float x, float y);
  void Timer1_Timer();

  // Whether the exit sequence has run; no handler does anything afterwards.
  bool Ended() const { return ended_; }

 private:
  Status SizeWidth();
  Status SizeHeight();
  Status Centre();
  bool AddIcon();
  bool RemoveIcon();

  WindowParts os_;
  bool ended_ = false;
};

}  // namespace tolvane::ui
