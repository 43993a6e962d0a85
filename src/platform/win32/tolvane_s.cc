// Tolvane_S: window class, layout in twips, fonts of character set 128, grey background, tab
// order, hand cursor, and the messages that become the window's events.
#include "platform/win32/tolvane_s.h"

#include <cmath>
#include <initializer_list>

#include "platform/win32/code_page.h"
#include "platform/win32/instance_win32.h"
#include "platform/win32/resource_ids.h"
#include "ui/form_layout.h"
#include "ui/tolvane_s_events.h"

namespace tolvane::platform::win32 {

namespace {

// Builds the main window and turns its messages into calls on events_. Create makes an owner
// window, the form, a panel filling in for the form as parent of the controls, and the popup menu.
// Run then passes each message through Handle, and FormProc and PanelProc find the object in the
// window's user data and hand over to OnForm and OnPanel. End destroys the windows and sets
// ended_, after which messages no longer reach the object.
constexpr const wchar_t* kFormClass = kFormClassName;
constexpr wchar_t kPanelClass[] = L"TolvanePicB";
constexpr wchar_t kOwnerClass[] = L"TolvaneOwner";
constexpr COLORREF kBackground = RGB(ui::kBackColor.red, ui::kBackColor.green, ui::kBackColor.blue);
constexpr wchar_t kProportional[] = L"ＭＳ Ｐゴシック";
constexpr wchar_t kFixed[] = L"ＭＳ ゴシック";
// Fixed single border, title bar with icon, title and close box; no minimize or maximize box.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// The client area's design size in twips, which the start-up sequence fits to the panel.
constexpr int kDesignClientWidth = 10065, kDesignClientHeight = 4860;

// A negative height asks for the character height without the internal leading, which is how point
// sizes are meant. At 96 dpi, 9.75 points give 9.75 * 96 / 72 = 13, so the height is -13. The
// caller owns the font and must delete it.
HFONT MakeFont(const wchar_t* face, double points, bool underline) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const int height = -static_cast<int>(std::lround(points * dpi / 72.0));
  return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE,
                     SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, face);
}

void SetFont(HWND control, HFONT font) {
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

bool RegisterClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, HICON icon,
                   HBRUSH background) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = proc;
  window_class.hInstance = instance;
  window_class.hIcon = icon;
  window_class.hIconSm = icon;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = background;
  window_class.lpszClassName = name;
  // A class already registered under this name counts as success.
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

// An inch has 1440 twips, so 96 dpi gives 15 and 144 dpi gives 10; the division drops any
// remainder (168 dpi gives 8). The upper limit on dpi keeps the result at 1 or more, so that
// TwipsToPixels never divides by zero.
int TwipsPerPixel() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 && dpi <= 1440 ? 1440 / dpi : 15;
}

// Rounds to the nearest pixel: at 15 twips a pixel the design width 10065 becomes 671 and the
// height 4860 becomes 324.
int TwipsToPixels(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel())); }

std::unique_ptr<Tolvane_S> Tolvane_S::Create(HINSTANCE instance, const std::string& url,
                                             const std::string& credit) {
  std::unique_ptr<Tolvane_S> form(new Tolvane_S(instance));
  if (!form->MakeWindows(url, credit)) return nullptr;
  return form;
}

Tolvane_S::~Tolvane_S() {
  // The windows go first, because controls use the fonts set by WM_SETFONT without owning them.
  // The icon and cursor are shared resources from LoadIconW and LoadCursorW and need no freeing.
  End();
  if (menu_ != nullptr) DestroyMenu(menu_);
  for (HFONT font : {form_font_, panel_font_, list_font_, url_font_}) {
    if (font != nullptr) DeleteObject(font);
  }
  if (background_ != nullptr) DeleteObject(background_);
}

// Each window needs its parent or owner made before it: owner, form, panel, controls. The looks
// come last, since they need every control to exist. False when a class, the form or the panel
// cannot be made; Create then drops the half-built object, whose destructor accepts null handles.
bool Tolvane_S::MakeWindows(const std::string& url, const std::string& credit) {
  icon_ = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_TOLVANE));
  hand_ = LoadCursorW(instance_, MAKEINTRESOURCEW(IDC_HAND_CURSOR));
  background_ = CreateSolidBrush(kBackground);
  if (!RegisterClass(instance_, kFormClass, FormProc, icon_, background_) ||
      !RegisterClass(instance_, kPanelClass, PanelProc, nullptr, background_) ||
      !RegisterClass(instance_, kOwnerClass, DefWindowProcW, icon_, nullptr)) {
    return false;
  }
  const std::wstring title = Utf8ToWide(ui::kTitle);
  owner_ = CreateWindowExW(0, kOwnerClass, title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           instance_, nullptr);
  // CreateWindowExW takes the outer size, so the client size is grown by border and title bar. The
  // styles given here must match those of the form, or the client area comes out wrong.
  RECT outer{0, 0, TwipsToPixels(kDesignClientWidth), TwipsToPixels(kDesignClientHeight)};
  AdjustWindowRectEx(&outer, kFormStyle, FALSE, WS_EX_CONTROLPARENT);
  form_ = CreateWindowExW(WS_EX_CONTROLPARENT, kFormClass, title.c_str(), kFormStyle, CW_USEDEFAULT,
                          CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, owner_,
                          nullptr, instance_, this);
  if (form_ == nullptr) return false;
  const ui::FormLayout& layout = ui::kForm;
  // WS_EX_CONTROLPARENT on the panel lets the dialog keys reach the controls inside it; without it
  // Tab would not step into them.
  panel_ =
      CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"",
                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, TwipsToPixels(layout.Pic_B.left),
                      TwipsToPixels(layout.Pic_B.top), TwipsToPixels(layout.Pic_B.width),
                      TwipsToPixels(layout.Pic_B.height), form_, nullptr, instance_, this);
  if (panel_ == nullptr) return false;

  // Made in the order of the window's tab indexes, which Windows takes as the tab order.
  // The sunken client edge of a standard list box.
  list_ = MakeControl(L"LISTBOX", L"",
                      WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                      ID_LIST_PROCESS, layout.List_Process, WS_EX_CLIENTEDGE);
  // BS_3STATE boxes do not change by themselves when clicked, unlike BS_AUTO3STATE: Toggle sets
  // their state.
  constexpr DWORD kCheck = WS_TABSTOP | BS_3STATE;
  chk_log_ = MakeControl(L"BUTTON", kCheck, ID_CHK_LOG, layout.Chk_Log);
  chk_start_ = MakeControl(L"BUTTON", kCheck, ID_CHK_START, layout.Chk_Start);
  chk_stop_ = MakeControl(L"BUTTON", kCheck, ID_CHK_STOP, layout.Chk_Stop);
  constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
  cmd_hide_ = MakeControl(L"BUTTON", kButton, ID_CMD_HIDE, layout.Cmd_Hide);
  cmd_end_ = MakeControl(L"BUTTON", kButton, ID_CMD_END, layout.Cmd_End);
  lbl_ = MakeControl(L"STATIC", Utf8ToWide(credit), SS_LEFT | SS_NOPREFIX, ID_LBL, layout.lbl);
  // Without SS_NOTIFY a static control sends no STN_CLICKED and lets the mouse through to its
  // parent, so neither the click nor the hand cursor would work on it.
  url_ = MakeControl(L"STATIC", Utf8ToWide(url), SS_LEFT | SS_NOPREFIX | SS_NOTIFY, ID_LBL_URL,
                     layout.lbl_URL);
  chk_beep_ = MakeControl(L"BUTTON", kCheck, ID_CHK_BEEP, layout.Chk_Beep);

  // The menu is attached to no window, so destroying the form does not free it; the destructor
  // does.
  menu_ = CreatePopupMenu();
  AppendMenuW(menu_, MF_STRING, ID_MNUSHOW, Utf8ToWide(ui::kMnuShowCaption).c_str());
  AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu_, MF_STRING, ID_MNUEXIT, Utf8ToWide(ui::kMnuExitCaption).c_str());
  MakeLooks();
  return true;
}

HWND Tolvane_S::MakeControl(const wchar_t* window_class, const std::wstring& text, DWORD style,
                            int id, const ui::TwipsRect& place, DWORD ex_style) {
  // For a child window the menu parameter carries the control's id, which comes back in the low
  // word of WM_COMMAND and is what GetDlgItem looks for.
  return CreateWindowExW(ex_style, window_class, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                         TwipsToPixels(place.left), TwipsToPixels(place.top),
                         TwipsToPixels(place.width), TwipsToPixels(place.height), panel_,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
}

HWND Tolvane_S::MakeControl(const wchar_t* window_class, DWORD style, int id,
                            const ui::CaptionedControl& control) {
  return MakeControl(window_class, Utf8ToWide(control.caption), style, id, control.place);
}

void Tolvane_S::MakeLooks() {
  form_font_ = MakeFont(kProportional, 9.75, false);
  panel_font_ = MakeFont(kProportional, 9, false);
  list_font_ = MakeFont(kFixed, 9.75, false);
  url_font_ = MakeFont(kProportional, 9.75, true);
  SetFont(form_, form_font_);
  SetFont(panel_, panel_font_);
  SetFont(list_, list_font_);
  for (HWND control : {chk_start_, chk_stop_, chk_beep_, chk_log_, cmd_hide_, cmd_end_, lbl_}) {
    SetFont(control, form_font_);
  }
  SetFont(url_, url_font_);
  // The labels are measured with the font they hold, so their fonts must be set before this.
  SizeLabel(lbl_);
  SizeLabel(url_);
}

// Shrinks or grows a label to its text, keeping its position. The text is measured as a single
// line. The buffer has one character more than the text for the terminating zero, which is cut off
// again before measuring.
void Tolvane_S::SizeLabel(HWND label) {
  const int length = GetWindowTextLengthW(label);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(label, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), length, &size);
  // The old font goes back before the DC is released, so that the label's font is not left
  // selected in it.
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND Tolvane_S::CheckBox(Option option) const {
  switch (option) {
    case Option::kStart:
      return chk_start_;
    case Option::kStop:
      return chk_stop_;
    case Option::kBeep:
      return chk_beep_;
    case Option::kLog:
      return chk_log_;
  }
  return nullptr;
}

// Does nothing without events_ or after End; ids other than the two menu items are ignored.
void Tolvane_S::MenuCommand(int id) {
  if (events_ == nullptr || ended_) return;
  if (id == ID_MNUSHOW) events_->mnushow_Click();
  if (id == ID_MNUEXIT) events_->mnuexit_Click();
}

void Tolvane_S::End() {
  if (ended_) return;
  // Set before any window is destroyed: DestroyWindow sends messages straight to FormProc and
  // PanelProc, which must now leave them to DefWindowProcW. A nested or second call of End returns
  // at once.
  ended_ = true;
  if (form_ != nullptr) {
    KillTimer(form_, kTimer1);
    // Takes the panel and its controls along, as they are its children.
    DestroyWindow(form_);
  }
  if (owner_ != nullptr) DestroyWindow(owner_);
  form_ = panel_ = owner_ = nullptr;
  PostQuitMessage(0);
}

// ended_ is tested before each wait, so the loop stops as soon as a handler has called End. A quit
// message (0) or an error (-1) from GetMessageW stops it too.
int Tolvane_S::Run() {
  MSG message;
  while (!ended_ && GetMessageW(&message, nullptr, 0, 0) > 0) Handle(message);
  return 0;
}

void Tolvane_S::Handle(const MSG& message) {
  // A window that is no dialog has no default button for the dialog keys' Enter to press: the
  // focused button takes it, as a user of Windows expects.
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && message.hwnd != nullptr &&
      (message.hwnd == cmd_hide_ || message.hwnd == cmd_end_)) {
    // The button answers BM_CLICK with BN_CLICKED to the panel, so Enter takes the same path
    // through OnCommand as the mouse.
    SendMessageW(message.hwnd, BM_CLICK, 0, 0);
    return;
  }
  MSG copy = message;
  // IsDialogMessageW handles Tab and the arrow keys and dispatches what it takes, so such a
  // message must not be dispatched again. It wants a pointer to a message that is not const, hence
  // the copy.
  if (form_ != nullptr && IsDialogMessageW(form_, &copy)) return;
  TranslateMessage(&copy);
  DispatchMessageW(&copy);
}

// WM_NCCREATE brings the object that was passed to CreateWindowExW, and it is kept in the window's
// user data. Messages sent during creation still go to DefWindowProcW, since form_ is set only
// when CreateWindowExW returns.
LRESULT CALLBACK Tolvane_S::FormProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Tolvane_S*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr || self->ended_ || self->form_ != window) {
    return DefWindowProcW(window, message, w, l);
  }
  return self->OnForm(message, w, l);
}

LRESULT CALLBACK Tolvane_S::PanelProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Tolvane_S*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // As in FormProc, messages that come before panel_ is set, or after End, get the default
  // handling.
  if (self == nullptr || self->ended_ || self->panel_ != window) {
    return DefWindowProcW(window, message, w, l);
  }
  return self->OnPanel(message, w, l);
}

// Zero is WM_NULL, so the test for it keeps an ordinary null message from counting as a show
// request when ShowRequestMessage gives 0.
LRESULT Tolvane_S::OnForm(UINT message, WPARAM w, LPARAM l) {
  // Another copy started on the same files asks this one to show its window, as "表示" does.
  if (message == ShowRequestMessage() && message != 0) {
    if (events_ != nullptr) events_->mnushow_Click();
    return 0;
  }
  switch (message) {
    case WM_TIMER:
      if (w == kTimer1 && events_ != nullptr) events_->Timer1_Timer();
      return 0;
    case WM_LBUTTONDOWN:
      // Also the message of the notification-area icon, with the mouse message in lParam.
      if (events_ != nullptr) {
        // The cast to short keeps coordinates left of or above the client area negative: 0xFFFB is
        // -5, or -75 twips at 96 dpi. For the icon, x is the mouse message times the twips per
        // pixel: WM_RBUTTONDOWN, 0x204 or 516, arrives as 7740 and y as 0.
        const float x =
            static_cast<float>(static_cast<short>(LOWORD(l))) * static_cast<float>(TwipsPerPixel());
        const float y =
            static_cast<float>(static_cast<short>(HIWORD(l))) * static_cast<float>(TwipsPerPixel());
        // MK_SHIFT is 4 and MK_CONTROL is 8; the mask drops the button bits, so Shift with the
        // left button (5) is passed as 4.
        events_->Form_MouseDown(1, static_cast<int>(w & (MK_SHIFT | MK_CONTROL)), x, y);
      }
      return 0;
    case WM_COMMAND:
      MenuCommand(LOWORD(w));
      return 0;
    case WM_SETFOCUS:
      // The form takes no keys of its own, so focus given to it goes on to the list.
      SetFocus(list_);
      return 0;
    case WM_CLOSE:
      // DefWindowProcW would destroy the window on WM_CLOSE; returning 0 leaves that to the event
      // handler.
      if (events_ != nullptr) events_->Form_QueryUnload();
      return 0;
    case WM_QUERYENDSESSION:
      // Logging off or shutting down: the options are saved and the icon removed now.
      if (events_ != nullptr) events_->Form_QueryUnload();
      return TRUE;
    case WM_ENDSESSION:
      // w is FALSE when the session does not end after all. If the handler already called End on
      // WM_QUERYENDSESSION, FormProc no longer lets this message through.
      if (w != FALSE && events_ != nullptr) events_->Form_QueryUnload();
      return 0;
    default:
      return DefWindowProcW(form_, message, w, l);
  }
}

LRESULT Tolvane_S::OnPanel(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(w), HIWORD(w));
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Labels and check boxes show the panel's grey through their background.
      HDC dc = reinterpret_cast<HDC>(w);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      return reinterpret_cast<LRESULT>(background_);
    }
    case WM_SETCURSOR:
      // w is the window under the cursor, which may be a control, as controls pass WM_SETCURSOR to
      // their parent first. TRUE stops them from setting their own cursor afterwards.
      if (hand_ != nullptr && HasHandCursor(reinterpret_cast<HWND>(w))) {
        SetCursor(hand_);
        return TRUE;
      }
      return DefWindowProcW(panel_, message, w, l);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return 0;  // the panel keeps its own mouse presses
    default:
      return DefWindowProcW(panel_, message, w, l);
  }
}

// The list and the credit label are left out and keep their usual cursor.
bool Tolvane_S::HasHandCursor(HWND control) const {
  for (HWND hand : {chk_start_, chk_stop_, chk_beep_, chk_log_, cmd_hide_, cmd_end_, url_}) {
    if (control == hand) return true;
  }
  return false;
}

void Tolvane_S::Toggle(HWND check_box) {
  // A click checks a box that is not checked (also a grayed one) and clears a checked one.
  const LRESULT state = SendMessageW(check_box, BM_GETCHECK, 0, 0);
  // BM_SETCHECK sends no BN_CLICKED, so this does not call itself again.
  SendMessageW(check_box, BM_SETCHECK, state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
}

// The check boxes come before the test of events_, so they toggle even when nobody listens; no
// event is raised for them here, and their state is kept in the controls. The other controls only
// raise events.
void Tolvane_S::OnCommand(int id, int code) {
  switch (id) {
    case ID_CHK_START:
    case ID_CHK_STOP:
    case ID_CHK_BEEP:
    case ID_CHK_LOG:
      if (code == BN_CLICKED) Toggle(GetDlgItem(panel_, id));
      return;
    default:
      break;
  }
  if (events_ == nullptr) return;
  switch (id) {
    case ID_CMD_HIDE:
      if (code == BN_CLICKED) events_->Cmd_Hide_Click();
      break;
    case ID_CMD_END:
      if (code == BN_CLICKED) events_->Cmd_End_Click();
      break;
    case ID_LBL_URL:
      if (code == STN_CLICKED) events_->lbl_URL_Click();
      break;
    default:
      break;
  }
}

}  // namespace tolvane::platform::win32
