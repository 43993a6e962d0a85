// The Win32 window on a real (Wine) desktop: layout, looks, tab order, check-box clicks, the
// messages that reach the window's handlers, and the icon record handed to the shell.
// The fakes come before the Win32 headers, whose macros share names with the record's fields.
#include "ui/fake_toolkit.h"
// The Win32 layer after them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/code_page.h"
#include "platform/win32/form_controls.h"
#include "platform/win32/handles.h"
#include "platform/win32/notify_area.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/tolvane_s.h"
#include "platform/win32/win32_window.h"
#include "ui/notify_icon_data.h"
#include "ui/tolvane_s_events.h"
#include "ui/tolvane_try.h"

namespace tolvane::platform::win32 {
namespace {

using ui::test::ToolkitCalls;

RECT RectInPanel(HWND panel, HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  // A RECT is laid out as two points, hence the 2. This turns screen coordinates into those of the
  // panel's client area.
  MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LOGFONTW FontOf(HWND control) {
  LOGFONTW font{};
  // The font handle still belongs to the control's owner, so only its description is copied and
  // the handle is not deleted.
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
  return font;
}

// Each test gets a new form. The skip in SetUp also keeps the test body from running, so the tests
// use form_ without a check of their own.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = Tolvane_S::Create(GetModuleHandleW(nullptr), "https://example.org/", "トルヴァン");
    if (!form_) GTEST_SKIP() << "no desktop to make windows on";
  }

  std::unique_ptr<Tolvane_S> form_;
};

// The screen's dots per inch; the expected pixels below are those of 96, where 15 twips make one
// pixel.
int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  // A DC from GetDC has to be given back with ReleaseDC.
  ReleaseDC(nullptr, screen);
  return dpi;
}

TEST_F(WindowTest, ControlsStandWhereTheirTwipsSayAt96Dpi) {
  if (ScreenDpi() != 96) GTEST_SKIP() << "the screen has " << ScreenDpi() << " dpi, not 96";
  struct Place {
    const char* name;
    int id, left, top, width, height;  // pixels: the window's twips divided by 15
  };
  const Place places[] = {
      {"List_Process", ID_LIST_PROCESS, 12, 12, 621, 199},  // 180, 180, 9315, 2985
      {"Chk_Start", ID_CHK_START, 12, 220, 153, 13},        // 180, 3300, 2295, 195
      {"Chk_Stop", ID_CHK_STOP, 12, 236, 153, 13},          // 180, 3540, 2295, 195
      {"Chk_Beep", ID_CHK_BEEP, 196, 220, 193, 13},         // 2940, 3300, 2895, 195
      {"Chk_Log", ID_CHK_LOG, 196, 236, 173, 13},           // 2940, 3540, 2595, 195
      {"Cmd_Hide", ID_CMD_HIDE, 456, 224, 85, 25},          // 6840, 3360, 1275, 375
      {"Cmd_End", ID_CMD_END, 544, 224, 85, 25},            // 8160, 3360, 1275, 375
  };
  HWND panel = form_->Pic_B();
  // The places are relative to the panel, which is the parent of the controls, so the form's frame
  // and caption do not enter into them.
  for (const Place& p : places) {
    const RECT rect = RectInPanel(panel, GetDlgItem(panel, p.id));
    EXPECT_EQ(rect.left, p.left) << p.name;
    EXPECT_EQ(rect.top, p.top) << p.name;
    EXPECT_EQ(rect.right - rect.left, p.width) << p.name;
    EXPECT_EQ(rect.bottom - rect.top, p.height) << p.name;
  }
  RECT panel_rect{};
  GetClientRect(panel, &panel_rect);
  EXPECT_EQ(panel_rect.right, 649);   // 9735 twips
  EXPECT_EQ(panel_rect.bottom, 289);  // 4335 twips
  const RECT url = RectInPanel(panel, form_->lbl_URL());
  EXPECT_EQ(url.left, 192);            // 2880 twips
  EXPECT_EQ(url.top, 260);             // 3900 twips
  EXPECT_GT(url.right - url.left, 0);  // sized to its text
}

TEST_F(WindowTest, TheListBoxHasTheSunkenEdgeOfAStandardListBox) {
  HWND list = form_->List_Process();
  EXPECT_TRUE(GetWindowLongW(list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_BORDER);  // the edge alone, no second frame
  // The edge lies inside the box's place: its client area is smaller than its window.
  RECT window{}, client{};
  GetWindowRect(list, &window);
  GetClientRect(list, &client);
  EXPECT_LT(client.bottom, window.bottom - window.top);
}

TEST_F(WindowTest, FrameFontsAndListAreThoseOfTheWindow) {
  HWND form = form_->Form();
  wchar_t class_name[32] = {};
  GetClassNameW(form, class_name, 32);
  EXPECT_STREQ(class_name, L"Tolvane_S");
  const LONG style = GetWindowLongW(form, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  // The three bits are tested together: one of them set is enough to fail.
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_FALSE(IsWindowVisible(form));
  // An owned window without WS_EX_APPWINDOW gets no taskbar button.
  EXPECT_NE(GetWindow(form, GW_OWNER), nullptr);
  EXPECT_FALSE(GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_APPWINDOW);

  const LOGFONTW check = FontOf(form_->CheckBox(Option::kStart));
  // GetObjectW gives back the font as it was asked for, not the one the system put in its place,
  // so this holds where the font is not installed too.
  EXPECT_STREQ(check.lfFaceName, L"ＭＳ Ｐゴシック");
  EXPECT_EQ(check.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(check.lfWeight, FW_NORMAL);
  const LOGFONTW list = FontOf(form_->List_Process());
  EXPECT_STREQ(list.lfFaceName, L"ＭＳ ゴシック");
  EXPECT_EQ(list.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_TRUE(FontOf(form_->lbl_URL()).lfUnderline);
  // A sorting list box would break the order in which the lines are added.
  EXPECT_FALSE(GetWindowLongW(form_->List_Process(), GWL_STYLE) & LBS_SORT);
}

TEST_F(WindowTest, TabGoesThroughTheControlsInTheWindowsOrder) {
  // The list box stands at both ends, so the walk of seven steps also shows that the order closes
  // into a ring.
  const int order[] = {ID_LIST_PROCESS, ID_CHK_LOG, ID_CHK_START, ID_CHK_STOP,
                       ID_CMD_HIDE,     ID_CMD_END, ID_CHK_BEEP,  ID_LIST_PROCESS};
  HWND control = form_->List_Process();
  for (size_t i = 1; i < std::size(order); ++i) {
    // The search starts from the form although the controls sit in the panel. Windows goes down
    // into a child window only if it has WS_EX_CONTROLPARENT, so without that style on the panel
    // the walk would fail.
    control = GetNextDlgTabItem(form_->Form(), control, FALSE);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetDlgCtrlID(control), order[i]) << "after tab " << i;
  }
}

TEST_F(WindowTest, ClicksToggleCheckedAndUncheckedAndGrayedIsSetOnly) {
  FormCheckBoxes boxes(*form_);
  HWND beep = form_->CheckBox(Option::kBeep);
  ASSERT_TRUE(boxes.SetState(Option::kBeep, kGrayed));
  EXPECT_EQ(boxes.State(Option::kBeep), kGrayed);
  // BM_CLICK acts like a user's click and has done its work when SendMessageW returns. From grayed
  // the clicks give checked, unchecked, checked: they do not come back to grayed, as they would in
  // an automatic three-state box.
  SendMessageW(beep, BM_CLICK, 0, 0);
  EXPECT_EQ(boxes.State(Option::kBeep), kChecked);
  SendMessageW(beep, BM_CLICK, 0, 0);
  EXPECT_EQ(boxes.State(Option::kBeep), kUnchecked);
  SendMessageW(beep, BM_CLICK, 0, 0);
  EXPECT_EQ(boxes.State(Option::kBeep), kChecked);
  // 3 lies past the states of a check box: it is refused and the state stays as it was.
  EXPECT_FALSE(boxes.SetState(Option::kBeep, 3));
  EXPECT_EQ(boxes.State(Option::kBeep), kChecked);
}

TEST_F(WindowTest, ListLinesShowTheirUtf8NamesInTheirOrder) {
  FormEventList list(*form_);
  list.AppendLine("<Stop>  [2024/01/02 03:04:05] b.exe");
  list.AppendLine("<Start> [2024/01/02 03:04:05] 阿.exe");
  // The three bytes are the UTF-8 pattern of U+DCFA, a lone surrogate that carries the byte 0xFA.
  // The list box must show it as the text \xFA, with the J after it untouched.
  list.AppendLine("<Start> [2024/01/02 03:04:05] \xED\xB3\xBAJ.exe");  // a byte of no character
  HWND box = form_->List_Process();
  ASSERT_EQ(SendMessageW(box, LB_GETCOUNT, 0, 0), 3);
  wchar_t text[64] = {};
  // LB_GETTEXT takes no buffer size: text must have room for the line and its NUL, so a longer
  // line in this test needs a larger array.
  SendMessageW(box, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"<Start> [2024/01/02 03:04:05] \u963F.exe");
  SendMessageW(box, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"<Start> [2024/01/02 03:04:05] \\xFAJ.exe");
}

// The window's sequences wired to the real window and fakes of the rest.
struct Wired {
  // Members are built in the order of their declaration, whatever the order here: log comes first
  // because the fakes write to it, area before tray, and events last because it uses the others.
  explicit Wired(Tolvane_S& form)
      : window(form),
        menu(log),
        shell(log),
        area(log),
        core(log),
        tray(area),
        events({window, window, menu, shell, tray, core}) {
    // The form is handed the address of this member, so a Wired must not be copied or moved
    // afterwards.
    form.Connect(&events);
  }
  ToolkitCalls log;
  Win32Window window;
  ui::test::FakeMenu menu;
  ui::test::FakeShell shell;
  ui::test::FakeNotifyArea area;
  ui::test::FakeCore core;
  ui::Tolvane_Try tray;
  ui::Tolvane_S_Events events;
};

TEST_F(WindowTest, StartUpSizesHidesAddsTheIconAndStartsTheTimer) {
  Wired wired(*form_);
  wired.events.Form_Load();
  RECT outer{};
  GetWindowRect(form_->Form(), &outer);
  // The outer size depends on the dots per inch, so it is checked at 96 only; the rest of the test
  // holds on every screen.
  if (ScreenDpi() == 96) {
    EXPECT_EQ(outer.right - outer.left, 656);  // 9735 + 110 = 9845 twips, 656.3 pixels
    EXPECT_EQ(outer.bottom - outer.top, 314);  // 4335 + 380 = 4715 twips, 314.3 pixels
  }
  EXPECT_FALSE(IsWindowVisible(form_->Form()));
  ASSERT_EQ(wired.area.records.size(), 1u);
  const NotifyIcon& icon = wired.area.records[0];
  EXPECT_EQ(icon.window, HandleNumber(form_->Form()));
  EXPECT_EQ(icon.icon, HandleNumber(form_->Icon()));
  EXPECT_NE(form_->Icon(), nullptr);
  MSG message{};
  // A limit of one minute, so that a timer that does not start fails the test instead of hanging
  // it.
  const DWORD deadline = GetTickCount() + 60000;
  bool ticked = false;
  while (!ticked && GetTickCount() < deadline) {
    // The timer's message is handed out only when the queue is looked at, so the loop has to pump.
    // PeekMessageW returns at once on an empty queue, where GetMessageW would wait past the
    // deadline.
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
      ticked = wired.log.Count("tick") > 0;
    } else {
      Sleep(10);
    }
  }
  EXPECT_TRUE(ticked);
}

TEST_F(WindowTest, OnlyTheIconsRightButtonReleaseOpensTheMenu) {
  Wired wired(*form_);
  // The icon's callback message is WM_LBUTTONDOWN, with the real mouse message in lParam. These
  // numbers run from WM_MOUSEMOVE (512) to WM_MBUTTONDBLCLK (521) without 517, which is
  // WM_RBUTTONUP.
  for (LPARAM mouse : {512, 513, 514, 515, 516, 518, 519, 520, 521}) {
    SendMessageW(form_->Form(), WM_LBUTTONDOWN, 1, mouse);
  }
  EXPECT_EQ(wired.log.Count("popup"), 0);
  SendMessageW(form_->Form(), WM_LBUTTONDOWN, 1, WM_RBUTTONUP);
  EXPECT_EQ(wired.log.Count("popup"), 1);
}

TEST_F(WindowTest, EveryWayOutRunsTheExitSequenceOnce) {
  struct Way {
    const char* name;
    UINT message;
    WPARAM w;
  };
  // A button's WM_COMMAND has its id in the low word and the notification in the high word.
  // BN_CLICKED is 0, as is the high word of a menu command.
  const Way ways[] = {{"close box", WM_CLOSE, 0},
                      {"log off", WM_QUERYENDSESSION, 0},
                      {"session end", WM_ENDSESSION, TRUE},
                      {"exit button", WM_COMMAND, MAKEWPARAM(ID_CMD_END, BN_CLICKED)},
                      {"menu item", WM_COMMAND, ID_MNUEXIT}};
  for (const Way& way : ways) {
    // Each way out destroys its window, so each one needs a form and a set of fakes of its own.
    auto form = Tolvane_S::Create(GetModuleHandleW(nullptr), "https://example.org/", "c");
    ASSERT_TRUE(form);
    Wired wired(*form);
    // A button notifies its parent, which is the panel, while the other messages go to the form.
    HWND target =
        way.message == WM_COMMAND && LOWORD(way.w) == ID_CMD_END ? form->Pic_B() : form->Form();
    SendMessageW(target, way.message, way.w, 0);
    SendMessageW(target, way.message, way.w, 0);  // gone: nothing more happens
    EXPECT_EQ(wired.log.Count("save settings"), 1) << way.name;
    EXPECT_EQ(wired.log.Count("icon delete"), 1) << way.name;
    EXPECT_TRUE(form->Ended()) << way.name;
    EXPECT_FALSE(IsWindow(target)) << way.name;
    // The exit leaves WM_QUIT in the queue of this thread. Taking it out proves that it was posted
    // and keeps it from the next way and from later tests.
    MSG quit{};
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << way.name;
  }
}

// Enter on a focused push button clicks it, as Space does.
TEST_F(WindowTest, EnterOnAFocusedButtonClicksIt) {
  struct Press {
    const char* name;
    int id;
  };
  for (const Press& press : {Press{"Cmd_Hide", ID_CMD_HIDE}, Press{"Cmd_End", ID_CMD_END}}) {
    auto form = Tolvane_S::Create(GetModuleHandleW(nullptr), "https://example.org/", "c");
    ASSERT_TRUE(form);
    Wired wired(*form);
    // Shows the form first, because a button in a hidden window cannot take the keyboard as it
    // does for a user.
    wired.events.mnushow_Click();
    ASSERT_TRUE(IsWindowVisible(form->Form())) << press.name;
    HWND button = GetDlgItem(form->Pic_B(), press.id);
    SetFocus(button);
    // The keys are posted, not sent: a sent message would go straight to the button and pass by
    // form->Handle, which the loop below calls for queued messages.
    PostMessageW(button, WM_KEYDOWN, VK_RETURN, 1);
    // Bits 30 and 31 of lParam say that the key was down and is now released; the low word is a
    // repeat count of one.
    PostMessageW(button, WM_KEYUP, VK_RETURN, 0xC0000001);
    MSG message{};
    // Stops as soon as the form has ended, so Handle is not called on a form whose window is gone.
    // A WM_QUIT is dropped, which keeps it from the next round.
    while (!form->Ended() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message != WM_QUIT) form->Handle(message);
    }
    // Both buttons take the window away, but only Cmd_End runs the exit sequence: after Cmd_Hide
    // the form must still be alive.
    if (press.id == ID_CMD_HIDE) {
      EXPECT_FALSE(IsWindowVisible(form->Form())) << press.name;
      EXPECT_FALSE(form->Ended());
    } else {
      EXPECT_TRUE(form->Ended()) << press.name;
      EXPECT_EQ(wired.log.Count("save settings"), 1) << press.name;
    }
  }
}

// The shell's own answers to the record that Tray_Add and Tray_Delete lay out.
class AnsweringNotifyArea final : public NotifyArea {
 public:
  // Passes the call to the real shell and hands its status back unchanged, so that Tolvane_Try
  // behaves as it does in the program while the answers are kept for the test.
  Status Shell_NotifyIcon(NotifyCommand command, const NotifyIcon& icon) override {
    Status taken = real_.Shell_NotifyIcon(command, icon);
    answers.push_back({static_cast<DWORD>(command), taken.IsOk()});
    return taken;
  }
  std::vector<std::pair<DWORD, bool>> answers;  // the shell's message and its answer

 private:
  Win32NotifyArea real_;
};

TEST_F(WindowTest, TheShellTakesTheIconOfTheWindowAndGivesItBack) {
  AnsweringNotifyArea area;
  ui::Tolvane_Try tray(area);
  const uint32_t hwnd = HandleNumber(form_->Form());
  ASSERT_TRUE(tray.Tray_Add(hwnd, HandleNumber(form_->Icon()), "トルヴァン"));
  tray.Tray_Delete(hwnd);
  using Answer = std::pair<DWORD, bool>;
  // Compares the whole list: one add and one delete in this order, both accepted, and no call
  // besides them.
  EXPECT_EQ(area.answers, (std::vector<Answer>{{NIM_ADD, true}, {NIM_DELETE, true}}));
}

TEST(NotifyIconDataTest, TheRecordBecomesTheFirstFormOfNotifyIconData) {
  ui::NOTIFYICONDATAA record;
  // The size of the record with 32-bit handles: six fields of 4 bytes and a tip of 64. The result
  // must carry the size of the running platform instead, which is larger in a 64-bit build.
  record.cbSize = 88;
  record.hWnd = 0x80001234;  // a handle number with its top bit set is sign-extended
  record.uID = 1;
  // 7 is 1 + 2 + 4: NIF_MESSAGE, NIF_ICON and NIF_TIP.
  record.uFlags = 7;
  record.uCallbackMessage = 513;
  record.hIcon = 0x00010002;
  ASSERT_TRUE(ui::SetTip(record, "Tolvane"));
  // The function given here turns each character into one byte, which is enough for the ASCII tip
  // of this test.
  const NOTIFYICONDATAA data = NotifyIconData(LayoutNotifyIconData(
      ui::AreaIconOf(record), [](char32_t c) { return std::string(1, static_cast<char>(c)); }));
  EXPECT_EQ(data.cbSize, NOTIFYICONDATAA_V1_SIZE);
  // In a 64-bit build the expected handle is 0xFFFFFFFF80001234; without the cast to int32_t it
  // would be 0x0000000080001234.
  EXPECT_EQ(reinterpret_cast<intptr_t>(data.hWnd), static_cast<intptr_t>(int32_t(0x80001234)));
  EXPECT_EQ(data.uID, 1u);
  EXPECT_EQ(data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(data.uCallbackMessage, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(reinterpret_cast<intptr_t>(data.hIcon), 0x00010002);
  EXPECT_STREQ(data.szTip, "Tolvane");
}

}  // namespace
}  // namespace tolvane::platform::win32
