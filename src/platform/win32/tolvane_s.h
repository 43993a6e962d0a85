// The main window Tolvane_S in plain Win32: its panel, controls, fonts, colours and menu.
#pragma once

#include <memory>
#include <string>

#include "platform/check_boxes.h"
#include "platform/win32/win_api.h"
#include "ui/form_layout.h"

namespace tolvane::ui {
class Tolvane_S_Events;
}

namespace tolvane::platform::win32 {

// The window class of the main window, by which another copy finds it.
inline constexpr wchar_t kFormClassName[] = L"Tolvane_S";
// The id of the window's timer Timer1.
inline constexpr UINT_PTR kTimer1 = 1;

// The window's lengths: twips per pixel as the screen's whole number (15 at 96 dots per inch).
int TwipsPerPixel();
int TwipsToPixels(double twips);

class Tolvane_S {
 public:
  // Creates the window hidden at its design size, with its controls laid out on the panel, the
  // web address url and the credit line credit (both UTF-8). nullptr when Windows refuses.
  static std::unique_ptr<Tolvane_S> Create(HINSTANCE instance, const std::string& url,
                                           const std::string& credit);
  ~Tolvane_S();
  Tolvane_S(const Tolvane_S&) = delete;
  Tolvane_S& operator=(const Tolvane_S&) = delete;

  // From now on the window's events go to events' handlers; it must outlive the window.
  void Connect(ui::Tolvane_S_Events* events) { events_ = events; }

  HWND Form() const { return form_; }
  HWND Pic_B() const { return panel_; }
  HWND List_Process() const { return list_; }
  HWND lbl_URL() const { return url_; }
  HWND CheckBox(Option option) const;
  HICON Icon() const { return icon_; }
  HMENU mnupop() const { return menu_; }

  // Runs the handler of the menu item with command id (ID_MNUSHOW or ID_MNUEXIT).
  void MenuCommand(int id);

  // Ends the program: the timer stops, the windows go, the message loop ends. Idempotent.
  void End();
  bool Ended() const { return ended_; }

  // The message loop, with tab and arrow keys moving between the controls. Returns when End
  // has run.
  int Run();
  // One message taken from the queue, as the loop handles it: Enter on a push button clicks it
  // (as Space does), the dialog keys move between the controls, the rest is dispatched.
  void Handle(const MSG& message);

 private:
  explicit Tolvane_S(HINSTANCE instance) : instance_(instance) {}
  bool MakeWindows(const std::string& url, const std::string& credit);
  void MakeLooks();
  HWND MakeControl(const wchar_t* window_class, const std::wstring& text, DWORD style, int id,
                   const ui::TwipsRect& place, DWORD ex_style = 0);
  // A control with its caption from the layout.
  HWND MakeControl(const wchar_t* window_class, DWORD style, int id,
                   const ui::CaptionedControl& control);
  void SizeLabel(HWND label);

  static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM w, LPARAM l);
  static LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT OnForm(UINT message, WPARAM w, LPARAM l);
  LRESULT OnPanel(UINT message, WPARAM w, LPARAM l);
  void OnCommand(int id, int code);
  void Toggle(HWND check_box);
  bool HasHandCursor(HWND control) const;

  HINSTANCE instance_;
  ui::Tolvane_S_Events* events_ = nullptr;
  bool ended_ = false;
  HWND owner_ = nullptr;  // hidden; owning the window keeps it off the taskbar
  HWND form_ = nullptr;
  HWND panel_ = nullptr;
  HWND list_ = nullptr;
  HWND chk_start_ = nullptr, chk_stop_ = nullptr, chk_beep_ = nullptr, chk_log_ = nullptr;
  HWND cmd_hide_ = nullptr, cmd_end_ = nullptr;
  HWND lbl_ = nullptr, url_ = nullptr;
  HMENU menu_ = nullptr;
  HICON icon_ = nullptr;
  HCURSOR hand_ = nullptr;
  HBRUSH background_ = nullptr;
  HFONT form_font_ = nullptr, panel_font_ = nullptr, list_font_ = nullptr, url_font_ = nullptr;
};

}  // namespace tolvane::platform::win32
