// The window's sequences carried out on the real widgets: with a tray, without one, and the ends.
#include "platform/qt/qt_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <csignal>
#include <string>

#include "form_parts.h"
#include "platform/qt/exit_signals.h"
#include "platform/qt/handler_wiring.h"
#include "platform/qt/pictures.h"
#include "platform/qt/tray_icon.h"
#include "ui/centring.h"
#include "ui/fake_toolkit.h"
#include "ui/text.h"
#include "ui/tolvane_s_events.h"

namespace tolvane::qt {
namespace {

using ui::test::ToolkitCalls;

// Joins a real form, window, tray icon and signal watcher to the event handlers, with a fake shell
// and core that write their calls to one log. A test calls a handler, emits a signal, clicks or
// presses a key, then reads the widgets' state and the log. Members are built in the order
// written, so log and form stand before the parts that hold references to them, and SetUp wires
// the signals once all exist. Most tests begin with Form_Load, which brings the window to its
// starting state.
class WindowSequences : public testing::Test {
 protected:
  ToolkitCalls log;
  bool tray = true;
  Tolvane_S form{QStringLiteral("https://example.net/"), QStringLiteral("トルヴァン 0")};
  // Reads the flag at the moment of the call, so a test can take the tray away or bring it back
  // after the window is built.
  QtWindow window{form, [this] { return tray; }};
  TrayIcon icon{form.windowIcon(), [] { return TrayOffer{true, false}; }};
  ui::test::FakeShell shell{log};
  ui::test::FakeCore core{log};
  ui::Tolvane_Try try_{icon};
  ui::Tolvane_S_Events events{{window, window, icon, shell, try_, core}};
  // Must be alive before a test raises SIGTERM, whose default action would kill the whole test
  // process.
  ExitSignals exits;
  void SetUp() override {
    ConnectHandlers(events, form, icon, exits, *qApp);
    ConnectTrayFallback(events, window, form, icon);
  }
};

TEST_F(WindowSequences, StartUpLeavesTheWindowHiddenCentredWithItsIconAndTimer) {
  events.Form_Load();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.TimerRuns());
  EXPECT_TRUE(icon.IconAdded());
  EXPECT_EQ(icon.Tip(), QStringLiteral("トルヴァン"));
  // In twips this is 9735 x 4335, which is 110 and 380 less than the outer size that the centring
  // below works with.
  EXPECT_EQ(form.size(), QSize(649, 289));
  // The outer size 9845 x 4715 twips centred on the screen, then put in whole pixels from the
  // screen's corner (not at the origin in the run with offset_screen.json).
  const QRect screen = form.screen()->geometry();
  // There are 15 twips to a pixel: a screen 800 pixels wide has 12000 twips, which leaves 12000 -
  // 9845 = 2155 to share out.
  const int left = *ui::CentreOffset(screen.width() * 15.0 - 9845);
  const int top = *ui::CentreOffset(screen.height() * 15.0 - 4715);
  // Dividing by 15.0 keeps the fraction for qRound: 1078 twips give 71.87 and so pixel 72, where
  // integer division would give 71.
  EXPECT_EQ(form.pos(), screen.topLeft() + QPoint(qRound(left / 15.0), qRound(top / 15.0)));
}

TEST_F(WindowSequences, WithoutATrayTheWindowStaysReachable) {
  tray = false;
  events.Form_Load();
  EXPECT_TRUE(form.isVisible());  // shown at start, with a taskbar entry
  EXPECT_TRUE(form.HasTaskbarEntry());
  // With no icon to bring it back, hiding must only minimise; a hidden window would be out of the
  // user's reach.
  events.Cmd_Hide_Click();
  EXPECT_TRUE(form.isMinimized());
  tray = true;  // a notification area appears
  events.mnushow_Click();
  EXPECT_FALSE(form.isMinimized());
  EXPECT_FALSE(form.HasTaskbarEntry());
  events.Cmd_Hide_Click();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(WindowSequences, NoTrayInTimeShowsTheWindowUntilOneComes) {
  tray = true;  // the start's wait goes on
  events.Form_Load();
  EXPECT_FALSE(form.isVisible());
  tray = false;
  // The flag changes before the signal because the slot runs inside emit and asks for the tray
  // there; no event loop turn is needed before the checks.
  emit icon.noTray();
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.HasTaskbarEntry());
  tray = true;
  emit icon.trayArrived();
  EXPECT_FALSE(form.isVisible());
  events.mnushow_Click();
  emit icon.trayArrived();  // a window that the menu showed stays
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.HasTaskbarEntry());
}

TEST_F(WindowSequences, LosingTheSessionBusUnderTheIconEndsTheProgramOnce) {
  events.Form_Load();
  emit icon.hostLost();
  EXPECT_TRUE(events.Ended());
  EXPECT_EQ(log.Count("save settings"), 1);
  // The signal can come again after the end; the count staying at 1 shows that the exit sequence
  // does not run twice.
  emit icon.hostLost();
  EXPECT_EQ(log.Count("save settings"), 1);
}

TEST_F(WindowSequences, ShowAndHideWithATray) {
  events.Form_Load();
  events.mnushow_Click();
  // The second call finds the window already shown and must change nothing: a single hide still
  // suffices below.
  events.mnushow_Click();
  EXPECT_TRUE(form.isVisible());
  events.Cmd_Hide_Click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.TimerRuns());
}

TEST_F(WindowSequences, TheCloseBoxEndsTheProgramOnce) {
  events.Form_Load();
  events.mnushow_Click();
  // Empties the log so that the count below belongs to the closing alone.
  log.calls.clear();
  form.close();
  EXPECT_TRUE(events.Ended());
  EXPECT_EQ(log.Count("save settings"), 1);
  EXPECT_FALSE(icon.IconAdded());
  EXPECT_FALSE(form.TimerRuns());
  form.close();
  EXPECT_EQ(log.Count("save settings"), 1);
}

TEST_F(WindowSequences, MenuItemsAndButtonsReachTheirHandlers) {
  events.Form_Load();
  // Entries are found by position, so a change in the menu's order must be followed here and at
  // index 2 below.
  icon.Menu().actions()[0]->trigger();  // mnushow
  EXPECT_TRUE(form.isVisible());
  test::Part<QPushButton>(form, "Cmd_Hide")->click();
  EXPECT_FALSE(form.isVisible());
  icon.Menu().actions()[2]->trigger();  // mnuexit
  EXPECT_TRUE(events.Ended());
  EXPECT_EQ(log.Count("save settings"), 1);
  // The program has already ended through the menu, so the button must not save a second time.
  test::Part<QPushButton>(form, "Cmd_End")->click();
  EXPECT_EQ(log.Count("save settings"), 1);
}

struct KeyCase {
  // Becomes the end of the test's name, so it must be unique and made of characters that
  // GoogleTest accepts there.
  std::string name;
  const char* button;
  Qt::Key key;
  bool ends;  // the exit button, or the hide button
};

class KeyOnAFocusedButton : public WindowSequences, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyOnAFocusedButton, PressesIt) {
  events.Form_Load();
  events.mnushow_Click();
  QPushButton& button = *test::Part<QPushButton>(form, GetParam().button);
  button.setFocus();
  QTest::keyClick(&button, GetParam().key);
  // Checks both directions: the hide button's cases also fail if the key ends the program.
  EXPECT_EQ(events.Ended(), GetParam().ends);
  if (!GetParam().ends) {
    EXPECT_FALSE(form.isVisible());
  }
}

// Return and keypad Enter are different keys in Qt, and a QPushButton answers them only when it is
// default or auto-default, while Space presses it in any case.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyOnAFocusedButton,
    testing::Values(KeyCase{"EnterOnHide", "Cmd_Hide", Qt::Key_Return, false},
                    KeyCase{"KeypadEnterOnHide", "Cmd_Hide", Qt::Key_Enter, false},
                    KeyCase{"SpaceOnHide", "Cmd_Hide", Qt::Key_Space, false},
                    KeyCase{"EnterOnEnd", "Cmd_End", Qt::Key_Return, true}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(WindowSequences, ASignalRunsTheExitSequence) {
  events.Form_Load();
  std::raise(SIGTERM);
  QElapsedTimer clock;
  clock.start();
  // The signal's effect arrives through the event loop, so events are handled until the sequence
  // has run; after ten seconds the check below fails instead of hanging.
  while (!events.Ended() && clock.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  EXPECT_TRUE(events.Ended());
  EXPECT_FALSE(icon.IconAdded());
}

TEST(ExitSignals, BringEachSignalIntoTheEventLoop) {
  ExitSignals exits;
  ASSERT_TRUE(exits.Active());
  std::vector<int> received;
  QObject::connect(&exits, &ExitSignals::received, [&](int number) { received.push_back(number); });
  std::raise(SIGHUP);
  std::raise(SIGTERM);
  QElapsedTimer clock;
  clock.start();
  while (received.size() < 2 && clock.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  // Compares the order too: each raise returns only after its handler has run, so SIGHUP is noted
  // first.
  EXPECT_EQ(received, (std::vector<int>{SIGHUP, SIGTERM}));
}

}  // namespace
}  // namespace tolvane::qt
