// The option boxes' states, the event list's lines, and the tray icon's record and messages.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/qt/form_controls.h"
#include "platform/qt/option_check_box.h"
#include "platform/qt/pictures.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/tray_icon.h"
#include "ui/text.h"
#include "ui/tolvane_try.h"

namespace tolvane::qt {
namespace {

// Checks the Qt classes behind the option boxes, event list, tray icon, pictures and shell by
// giving them plain numbers and UTF-8 text and reading the real widgets back. Tables of cases
// drive the conversions of states and activation reasons, while the tray tests run live objects.
// There Message_Log gathers what Tray_Icon emits, handling events until enough has come. The
// held-button tests share the application-wide mouse state of QGuiApplication, so a test that
// presses a button has to release it before it ends.
struct State_Case {
  std::string name;
  platform::Check_State ours;
  Qt::CheckState qts;
};

class StateMapping : public testing::TestWithParam<State_Case> {};

TEST_P(StateMapping, GoesBothWays) {
  // The two numberings cross over: Checked is 1 here but 2 in Qt, and Grayed is 2 here but 1 in
  // Qt. A plain cast would be right for Unchecked alone, so both directions need a real mapping.
  EXPECT_EQ(To_Qt_State(GetParam().ours), GetParam().qts);
  EXPECT_EQ(From_Qt_State(GetParam().qts), GetParam().ours);
  Option_Check_Box box(QStringLiteral("x"), nullptr);
  ASSERT_TRUE(box.Set_State(GetParam().ours));
  EXPECT_EQ(box.checkState(), GetParam().qts);
  EXPECT_EQ(box.State(), GetParam().ours);
}

INSTANTIATE_TEST_SUITE_P(States, StateMapping,
                         testing::Values(State_Case{"Unchecked", 0, Qt::Unchecked},
                                         State_Case{"Checked", 1, Qt::Checked},
                                         State_Case{"Grayed", 2, Qt::PartiallyChecked}),
                         [](const testing::TestParamInfo<State_Case>& info) {
                           // GoogleTest takes only letters, digits and underscores in this suffix,
                           // and each name once in the suite, so a new case needs a name without
                           // spaces.
                           return info.param.name;
                         });

struct Click_Case {
  std::string name;
  platform::Check_State before;
  platform::Check_State after;
};

class BoxClick : public testing::TestWithParam<Click_Case> {};

// A click goes 0 to 1, 1 to 0 and 2 to 1. Grayed is thus a state that Set_State can give but that
// none of these clicks reaches. Each case uses a fresh box, so no earlier state affects the click.
TEST_P(BoxClick, TogglesBetweenUncheckedAndChecked) {
  Option_Check_Box box(QStringLiteral("x"), nullptr);
  box.Set_State(GetParam().before);
  box.click();
  EXPECT_EQ(box.State(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Clicks, BoxClick,
                         testing::Values(Click_Case{"UncheckedBecomesChecked", 0, 1},
                                         Click_Case{"CheckedBecomesUnchecked", 1, 0},
                                         Click_Case{"GrayedBecomesChecked", 2, 1}),
                         [](const testing::TestParamInfo<Click_Case>& info) {
                           return info.param.name;
                         });

TEST(OptionBoxes, RefuseStatesOutsideTheThreeAndMapEachOptionToItsBox) {
  Tolvane_S form(QStringLiteral("https://example.net/"), QString());
  Form_Check_Boxes boxes(form);
  // 3 and -1 are the nearest values on either side of the accepted range 0 to 2. SetState reports
  // a refusal by returning false.
  EXPECT_FALSE(boxes.SetState(platform::Option::kStart, 3));
  EXPECT_FALSE(boxes.SetState(platform::Option::kStart, -1));
  ASSERT_TRUE(boxes.SetState(platform::Option::kStart, 1));
  ASSERT_TRUE(boxes.SetState(platform::Option::kStop, 2));
  ASSERT_TRUE(boxes.SetState(platform::Option::kBeep, 0));
  ASSERT_TRUE(boxes.SetState(platform::Option::kLog, 1));
  EXPECT_EQ(form.Chk_Start->checkState(), Qt::Checked);
  EXPECT_EQ(form.Chk_Stop->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(form.Chk_Beep->checkState(), Qt::Unchecked);
  EXPECT_EQ(form.Chk_Log->checkState(), Qt::Checked);
  EXPECT_EQ(boxes.State(platform::Option::kStop), 2);
}

TEST(EventList, AddsEachLineAtTheEndFromItsUtf8Bytes) {
  Tolvane_S form(QStringLiteral("https://example.net/"), QString());
  Form_Event_List list(form);
  list.AppendLine("<Start> [2024/01/02 03:04:05] メモ帳");
  // The length counts the bytes: 29 up to the closing bracket, then a space, the a and the lone
  // 0xFF make 32. That last byte is not valid UTF-8, so the item shows U+FFFD in its place and the
  // line is still added.
  list.AppendLine(std::string_view("<Stop>  [2024/01/02 03:04:06] a\xFF", 32));
  ASSERT_EQ(form.List_Process->count(), 2);
  EXPECT_EQ(form.List_Process->item(0)->text(),
            QStringLiteral("<Start> [2024/01/02 03:04:05] メモ帳"));
  EXPECT_EQ(form.List_Process->item(1)->text(),
            QStringLiteral("<Stop>  [2024/01/02 03:04:06] a\uFFFD"));
}

struct Reason_Case {
  std::string name;
  QSystemTrayIcon::ActivationReason reason;
  int message;
};

class Activation : public testing::TestWithParam<Reason_Case> {};

// Covers the fixed mapping alone, with no icon and no button state. Context gives 517 here,
// whereas Activate also looks at the right button and gives 516 while it is held.
TEST_P(Activation, BecomesAMouseMessage) {
  EXPECT_EQ(Mouse_Message(GetParam().reason), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, Activation,
    testing::Values(Reason_Case{"ContextIsRightButtonUp", QSystemTrayIcon::Context, 517},
                    Reason_Case{"TriggerIsLeftButtonUp", QSystemTrayIcon::Trigger, 514},
                    Reason_Case{"DoubleClick", QSystemTrayIcon::DoubleClick, 515},
                    Reason_Case{"MiddleClickIsMiddleButtonUp", QSystemTrayIcon::MiddleClick, 520},
                    Reason_Case{"UnknownIsNone", QSystemTrayIcon::Unknown, 0}),
    [](const testing::TestParamInfo<Reason_Case>& info) { return info.param.name; });

TEST(TrayIcon, AddsTheIconThatTheRecordDescribesAndRemovesIt) {
  const QIcon picture = Window_Icon();
  Tray_Icon icon(picture);
  // The tray works through the icon it is given, so the icon is declared first and outlives it.
  // The encoder turns the tip into the bytes that the record carries.
  ui::Tolvane_Try tray(icon, &ui::Encode_Utf8);
  ASSERT_TRUE(tray.Tray_Add(7, Icon_Handle(picture), "トルヴァン"));
  EXPECT_TRUE(icon.Icon_Added());
  EXPECT_EQ(icon.Tip(), QStringLiteral("トルヴァン"));
  tray.Tray_Delete(7);
  EXPECT_FALSE(icon.Icon_Added());
}

// The icon's mouse messages, gathered as they come, with events handled until one is wanted.
struct Message_Log {
  // The lambda keeps this, so a log must stay where it was built, neither copied nor moved, and
  // must live as long as the icon may emit. Declaring it after the icon in a test is enough if
  // nothing is emitted while the icon is destroyed.
  explicit Message_Log(Tray_Icon& icon) {
    QObject::connect(&icon, &Tray_Icon::mouseMessage,
                     [this](int number) { got.push_back(number); });
  }
  // Handles events until the log holds count messages or ten seconds have passed.
  void Wait_For(std::size_t count) {
    QElapsedTimer timer;
    // Running out of time is no failure here. The loop just ends, and the comparison of got that
    // follows in the test reports what is lacking.
    timer.start();
    while (got.size() < count && timer.elapsed() < 10000) QCoreApplication::processEvents();
  }
  std::vector<int> got;
};

TEST(TrayIcon, ContextWithTheRightButtonUpIsTheReleaseAtOnce) {
  Tray_Icon icon(Window_Icon());
  Message_Log log(icon);
  // The button state belongs to the whole application, so a press left over from another test
  // would turn the expected 517 into a 516.
  ASSERT_FALSE(QGuiApplication::mouseButtons() & Qt::RightButton);
  icon.Activate(QSystemTrayIcon::Context);
  log.Wait_For(1);
  EXPECT_EQ(log.got, std::vector<int>{517});
}

TEST(TrayIcon, ContextWhileTheRightButtonIsHeldIsThePressAndItsReleaseFollows) {
  Tray_Icon icon(Window_Icon());
  Message_Log log(icon);
  QWidget elsewhere;
  elsewhere.resize(40, 40);
  elsewhere.show();
  // show() has to come first, as windowHandle() is null until the native window exists. Pressing
  // on the window rather than the widget sends the event through Qt's window system path, which
  // updates the buttons that QGuiApplication reports.
  QTest::mousePress(elsewhere.windowHandle(), Qt::RightButton);
  ASSERT_TRUE(QGuiApplication::mouseButtons() & Qt::RightButton);
  icon.Activate(QSystemTrayIcon::Context);
  icon.Activate(QSystemTrayIcon::Context);  // a second report of the same press
  QTest::mousePress(elsewhere.windowHandle(), Qt::LeftButton);
  QTest::mouseRelease(elsewhere.windowHandle(), Qt::LeftButton);
  // Gives a wrongly sent release the chance to arrive before the check: the left button's release
  // must not pass for the right one's.
  QCoreApplication::processEvents();
  EXPECT_EQ(log.got, (std::vector<int>{516, 516}));  // no menu while the button is down
  QTest::mouseRelease(elsewhere.windowHandle(), Qt::RightButton);
  log.Wait_For(3);
  EXPECT_EQ(log.got, (std::vector<int>{516, 516, 517}));
  QTest::mouseClick(elsewhere.windowHandle(), Qt::RightButton);  // no longer watched
  QCoreApplication::processEvents();
  // Still three: the whole extra click adds nothing, and the two reports of one press have led to
  // a single 517, not one each.
  EXPECT_EQ(log.got.size(), 3u);
}

TEST(TrayIcon, MenuHoldsShowSeparatorExitInThisOrderAndNoMenuBar) {
  Tray_Icon icon(Window_Icon());
  const QList<QAction*> items = icon.mnupop.actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), QStringLiteral("表示"));
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), QStringLiteral("終了"));
  EXPECT_FALSE(icon.mnupop.isVisible());
}

TEST(Pictures, AreOurOwn32By32Pictures) {
  const QIcon icon = Window_Icon();
  ASSERT_FALSE(icon.isNull());
  // QIcon may return a smaller pixmap than asked for but does not enlarge one, so the exact size
  // shows that the icon really holds a picture this large. It also keeps the pixels read below
  // inside the image.
  EXPECT_EQ(icon.pixmap(32, 32).size(), QSize(32, 32));
  const QImage image = icon.pixmap(32, 32).toImage();
  EXPECT_GT(qGreen(image.pixel(3, 10)), 150);  // the green case
  EXPECT_GT(qBlue(image.pixel(16, 14)), 150);  // the blue screen
  EXPECT_NE(Icon_Handle(icon), 0u);
  // The handle has to survive copying a QIcon, since callers pass icons by value and name them by
  // this number.
  EXPECT_EQ(Icon_Handle(icon), Icon_Handle(QIcon(icon)));
}

TEST(Shell, RefusesAnythingButOpeningAWebAddress) {
  Qt_Shell shell;
  // The address is a web address here, so only the verb can be the cause of the refusal. The calls
  // after it keep the verb "open" and vary the target: another scheme, text that is a command, and
  // nothing.
  EXPECT_FALSE(shell.ShellExecute(1, "print", "https://example.net/", "", "", 1));
  EXPECT_FALSE(shell.ShellExecute(1, "open", "file:///etc/passwd", "", "", 1));
  EXPECT_FALSE(shell.ShellExecute(1, "open", "rm -rf ~; echo", "", "", 1));
  EXPECT_FALSE(shell.ShellExecute(1, "open", "", "", "", 1));
}

}  // namespace
}  // namespace tolvane::qt
