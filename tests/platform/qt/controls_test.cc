// The option boxes' states, the event list's lines, and the tray icon's record and messages.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "form_parts.h"
#include "platform/qt/form_controls.h"
#include "platform/qt/option_check_box.h"
#include "platform/qt/pictures.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/tray_hosts/tray_wait.h"
#include "platform/qt/tray_icon.h"
#include "ui/text.h"
#include "ui/tolvane_try.h"

namespace tolvane::qt {
namespace {

// Checks the Qt controls against the plain numbers the rest of the program uses: box states 0 to 2
// and mouse message numbers. In the tray tests FakeTrays says what the desktop offers, Tolvane_Try
// passes a record to TrayIcon through Tray_Add, and the outcome is read from Kind, Reachable and
// the signals. Tests that wait for a signal run the event loop themselves, up to a time limit, and
// check afterwards. FakeTrays has to outlive the icon that looks at it.
struct StateCase {
  std::string name;
  platform::Check_State ours;
  Qt::CheckState qts;
};

class StateMapping : public testing::TestWithParam<StateCase> {};

TEST_P(StateMapping, GoesBothWays) {
  EXPECT_EQ(ToQtState(GetParam().ours), GetParam().qts);
  EXPECT_EQ(FromQtState(GetParam().qts), GetParam().ours);
  OptionCheckBox box(QStringLiteral("x"), nullptr);
  ASSERT_TRUE(box.SetState(GetParam().ours));
  EXPECT_EQ(box.checkState(), GetParam().qts);
  EXPECT_EQ(box.State(), GetParam().ours);
}

// The numbers are not Qt's own: Qt has PartiallyChecked as 1 and Checked as 2, so a plain cast
// would swap checked and grayed.
INSTANTIATE_TEST_SUITE_P(States, StateMapping,
                         testing::Values(StateCase{"Unchecked", 0, Qt::Unchecked},
                                         StateCase{"Checked", 1, Qt::Checked},
                                         StateCase{"Grayed", 2, Qt::PartiallyChecked}),
                         [](const testing::TestParamInfo<StateCase>& info) {
                           return info.param.name;
                         });

struct ClickCase {
  std::string name;
  platform::Check_State before;
  platform::Check_State after;
};

class BoxClick : public testing::TestWithParam<ClickCase> {};

TEST_P(BoxClick, TogglesBetweenUncheckedAndChecked) {
  OptionCheckBox box(QStringLiteral("x"), nullptr);
  box.SetState(GetParam().before);
  box.click();
  EXPECT_EQ(box.State(), GetParam().after);
}

// No click ends in grayed. A stock tristate QCheckBox would step from unchecked to partially
// checked, while here 0 gives 1, and 2 gives 1 as well.
INSTANTIATE_TEST_SUITE_P(Clicks, BoxClick,
                         testing::Values(ClickCase{"UncheckedBecomesChecked", 0, 1},
                                         ClickCase{"CheckedBecomesUnchecked", 1, 0},
                                         ClickCase{"GrayedBecomesChecked", 2, 1}),
                         [](const testing::TestParamInfo<ClickCase>& info) {
                           return info.param.name;
                         });

TEST(OptionBoxes, RefuseStatesOutsideTheThreeAndMapEachOptionToItsBox) {
  Tolvane_S form(QStringLiteral("https://example.net/"), QString());
  FormCheckBoxes boxes(form);
  // 3 and -1 are the nearest values on either side of the valid range 0 to 2.
  EXPECT_FALSE(boxes.SetState(platform::Option::kStart, 3));
  EXPECT_FALSE(boxes.SetState(platform::Option::kStart, -1));
  // The four options get differing states where it matters: a mix-up of kStop or kBeep with
  // another box would show in the checks below.
  ASSERT_TRUE(boxes.SetState(platform::Option::kStart, 1));
  ASSERT_TRUE(boxes.SetState(platform::Option::kStop, 2));
  ASSERT_TRUE(boxes.SetState(platform::Option::kBeep, 0));
  ASSERT_TRUE(boxes.SetState(platform::Option::kLog, 1));
  EXPECT_EQ(form.Box(platform::Option::kStart).checkState(), Qt::Checked);
  EXPECT_EQ(form.Box(platform::Option::kStop).checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(form.Box(platform::Option::kBeep).checkState(), Qt::Unchecked);
  EXPECT_EQ(form.Box(platform::Option::kLog).checkState(), Qt::Checked);
  EXPECT_EQ(boxes.State(platform::Option::kStop), 2);
}

TEST(EventList, AddsEachLineAtTheEndFromItsUtf8Bytes) {
  Tolvane_S form(QStringLiteral("https://example.net/"), QString());
  FormEventList list(form);
  list.AppendLine("<Start> [2024/01/02 03:04:05] メモ帳");
  // The length counts bytes: 29 up to the closing bracket, then a blank, the "a" and the byte FF,
  // 32 in all. FF can never occur in UTF-8, so it must turn into U+FFFD without costing the rest
  // of the line.
  list.AppendLine(std::string_view("<Stop>  [2024/01/02 03:04:06] a\xFF", 32));
  const QAbstractItemModel& lines = *test::Part<QAbstractItemView>(form, "List_Process")->model();
  ASSERT_EQ(lines.rowCount(), 2);
  EXPECT_EQ(lines.index(0, 0).data().toString(),
            QStringLiteral("<Start> [2024/01/02 03:04:05] メモ帳"));
  EXPECT_EQ(lines.index(1, 0).data().toString(),
            QStringLiteral("<Stop>  [2024/01/02 03:04:06] a\uFFFD"));
}

struct ReasonCase {
  std::string name;
  QSystemTrayIcon::ActivationReason reason;
  int message;
};

class Activation : public testing::TestWithParam<ReasonCase> {};

TEST_P(Activation, BecomesAMouseMessage) {
  EXPECT_EQ(MouseMessage(GetParam().reason), GetParam().message);
}

// Qt reports one reason for a whole click, so a click becomes the button's release, with no press
// before it. The 0 for Unknown means that there is no message to pass on.
INSTANTIATE_TEST_SUITE_P(
    Reasons, Activation,
    testing::Values(ReasonCase{"ContextIsRightButtonUp", QSystemTrayIcon::Context, 517},
                    ReasonCase{"TriggerIsLeftButtonUp", QSystemTrayIcon::Trigger, 514},
                    ReasonCase{"DoubleClick", QSystemTrayIcon::DoubleClick, 515},
                    ReasonCase{"MiddleClickIsMiddleButtonUp", QSystemTrayIcon::MiddleClick, 520},
                    ReasonCase{"UnknownIsNone", QSystemTrayIcon::Unknown, 0}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return info.param.name; });

// What the desktop offers, as a test sets it.
struct FakeTrays {
  TrayOffer offer;
  // The function holds a pointer to this object and reads offer at each call, so a test can change
  // the offer while the icon is waiting. The object must therefore stay in place as long as the
  // icon may look.
  TrayIcon::TrayLook Look() {
    return [this] { return offer; };
  }
};

TEST(TrayIcon, AddsTheIconThatTheRecordDescribesAndRemovesIt) {
  const QIcon picture = WindowIcon();
  // The first flag offers a StatusNotifier host, the second an XEmbed tray.
  FakeTrays trays{{true, false}};
  TrayIcon icon(picture, trays.Look());
  ui::Tolvane_Try tray(icon);
  ASSERT_TRUE(tray.Tray_Add(7, IconHandleOf(picture), "トルヴァン"));
  EXPECT_TRUE(icon.IconAdded());
  EXPECT_EQ(icon.Tip(), QStringLiteral("トルヴァン"));
  tray.Tray_Delete(7);
  EXPECT_FALSE(icon.IconAdded());
  // The offer has not changed, yet deleting the icon gives up the chosen tray too.
  EXPECT_EQ(icon.Kind(), TrayChoice::Wait);
}

// The icon's mouse messages, gathered as they come, with events handled until one is wanted.
struct MessageLog {
  // The connection captures this and has no context object, so a log must not be moved or copied
  // in place of the original while the icon can still send messages.
  explicit MessageLog(TrayIcon& icon) {
    QObject::connect(&icon, &TrayIcon::mouseMessage, [this](int number) { got.push_back(number); });
  }
  // Handles events until the log holds count messages or ten seconds have passed.
  void WaitFor(std::size_t count) {
    QElapsedTimer timer;
    timer.start();
    while (got.size() < count && timer.elapsed() < 10000) QCoreApplication::processEvents();
  }
  // Handles the events that are waiting, a few times over.
  void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  std::vector<int> got;
};

struct HostCase {
  std::string name;
  TrayOffer offer;
  TrayChoice kind;
  bool menu_handed_over;           // the host reads the menu itself
  std::vector<int> after_context;  // what a context request from Qt becomes
};

class OnTheTrayThatIsUp : public testing::TestWithParam<HostCase> {};

TEST_P(OnTheTrayThatIsUp, TheMenuGoesWhereTheHostReadsIt) {
  FakeTrays trays{GetParam().offer};
  TrayIcon icon(WindowIcon(), trays.Look());
  MessageLog log(icon);
  ui::Tolvane_Try tray(icon);
  tray.Tray_Add(7, 0, "トルヴァン");
  EXPECT_EQ(icon.Kind(), GetParam().kind);
  EXPECT_TRUE(icon.Reachable());
  // Compares addresses: the host must be given the icon's own menu, not a copy, and an XEmbed tray
  // must not be given it.
  EXPECT_EQ(icon.HandedMenu() == &icon.Menu(), GetParam().menu_handed_over);
  // The trigger comes second so that the list also proves the order. On an XEmbed tray the context
  // request adds nothing, and 514 alone is left.
  icon.Activate(QSystemTrayIcon::Context);
  icon.Activate(QSystemTrayIcon::Trigger);
  log.WaitFor(GetParam().after_context.size());
  log.Settle();
  EXPECT_EQ(log.got, GetParam().after_context);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, OnTheTrayThatIsUp,
    testing::Values(
        HostCase{"StatusNotifierHost", {true, false}, TrayChoice::StatusNotifier, true, {517, 514}},
        HostCase{
            "BothPreferStatusNotifier", {true, true}, TrayChoice::StatusNotifier, true, {517, 514}},
        // The XEmbed icon's own window tells its right button; Qt's request on the press is
        // not the release.
        HostCase{"XEmbedTray", {false, true}, TrayChoice::XEmbed, false, {514}}),
    [](const testing::TestParamInfo<HostCase>& info) { return info.param.name; });

struct ButtonCase {
  std::string name;
  QPoint release;  // where the right button goes up, in the icon window's pixels
  std::vector<int> messages;
};

class XEmbedRightButton : public testing::TestWithParam<ButtonCase> {};

TEST_P(XEmbedRightButton, OnlyTheReleaseOverTheIconOpensTheMenu) {
  FakeTrays trays{{false, true}};
  TrayIcon icon(WindowIcon(), trays.Look());
  MessageLog log(icon);
  QWidget icon_window;
  icon_window.resize(22, 22);
  icon_window.show();
  // An ordinary widget plays the icon's window, so the mouse events can be sent to it without a
  // real tray.
  icon.WatchXEmbedIcon(icon_window);
  QTest::mousePress(&icon_window, Qt::RightButton, {}, QPoint(11, 11));
  log.Settle();
  EXPECT_EQ(log.got, std::vector<int>{516});  // no menu while the button is down
  QTest::mouseRelease(&icon_window, Qt::RightButton, {}, GetParam().release);
  log.WaitFor(GetParam().messages.size());
  log.Settle();
  EXPECT_EQ(log.got, GetParam().messages);
}

// The window is 22 pixels wide and high, so its pixels run from 0 to 21: a release at (21, 21)
// still counts, while x = 22 or y = -1 is already outside. In the outside cases the 516 of the
// press stays the only message.
INSTANTIATE_TEST_SUITE_P(Releases, XEmbedRightButton,
                         testing::Values(ButtonCase{"OverTheIcon", {11, 11}, {516, 517}},
                                         ButtonCase{"AtItsCorner", {21, 21}, {516, 517}},
                                         ButtonCase{"FarAway", {400, 300}, {516}},
                                         ButtonCase{"JustRightOfIt", {22, 11}, {516}},
                                         ButtonCase{"AboveIt", {11, -1}, {516}}),
                         [](const testing::TestParamInfo<ButtonCase>& info) {
                           return info.param.name;
                         });

TEST(TrayIcon, WaitsForALateTrayAndTakesItWhenItComes) {
  FakeTrays trays;
  TrayIcon icon(WindowIcon(), trays.Look());
  int arrived = 0;
  QObject::connect(&icon, &TrayIcon::trayArrived, [&] { ++arrived; });
  ui::Tolvane_Try tray(icon);
  tray.Tray_Add(7, 0, "トルヴァン");
  EXPECT_EQ(icon.Kind(), TrayChoice::Wait);
  EXPECT_TRUE(icon.Reachable());  // the wait goes on: the window stays hidden
  // Nothing tells the icon of the change: during the wait it has to find the tray by its own
  // repeated looks.
  trays.offer = {true, false};
  QElapsedTimer timer;
  timer.start();
  while (arrived == 0 && timer.elapsed() < 10000) QCoreApplication::processEvents();
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(icon.Kind(), TrayChoice::StatusNotifier);
}

// Once the start's wait is over no look is taken at fixed times: word of a tray brings the looks
// back, for as long as an XEmbed tray's grace for its panel's other side lasts.
TEST(TrayIcon, AfterTheWaitATrayIsTakenOnWordOfIt) {
  FakeTrays trays;
  TrayIcon icon(WindowIcon(), trays.Look());
  int no_tray = 0;
  int arrived = 0;
  QObject::connect(&icon, &TrayIcon::noTray, [&] { ++no_tray; });
  QObject::connect(&icon, &TrayIcon::trayArrived, [&] { ++arrived; });
  ui::Tolvane_Try tray(icon);
  tray.Tray_Add(7, 0, "トルヴァン");
  QElapsedTimer timer;
  // The wait must first run out by itself, since only then does the icon give up being reachable.
  timer.start();
  while (no_tray == 0 && timer.elapsed() < 60000) QCoreApplication::processEvents();
  ASSERT_EQ(no_tray, 1);
  EXPECT_FALSE(icon.Reachable());
  trays.offer = {false, true};
  // By now the changed offer alone would go unnoticed; this call is what starts the looking again.
  icon.TrayMayHaveCome();
  // Timed afresh, because the first wait has used up part of the minute and an XEmbed tray is not
  // taken at once.
  timer.restart();
  while (arrived == 0 && timer.elapsed() < 60000) QCoreApplication::processEvents();
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(icon.Kind(), TrayChoice::XEmbed);
  EXPECT_TRUE(icon.Reachable());
}

TEST(TrayIcon, MenuHoldsShowSeparatorExitInThisOrderAndNoMenuBar) {
  TrayIcon icon(WindowIcon());
  const QList<QAction*> items = icon.Menu().actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), QStringLiteral("表示"));
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), QStringLiteral("終了"));
  EXPECT_FALSE(icon.Menu().isVisible());
}

TEST(Pictures, AreOurOwn32By32Pictures) {
  const QIcon icon = WindowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.pixmap(32, 32).size(), QSize(32, 32));
  // Single pixels are probed with a threshold instead of exact colors, which tells the picture's
  // parts apart without fixing their shades.
  const QImage image = icon.pixmap(32, 32).toImage();
  EXPECT_GT(qGreen(image.pixel(3, 10)), 150);  // the green case
  EXPECT_GT(qBlue(image.pixel(16, 14)), 150);  // the blue screen
  EXPECT_NE(IconHandleOf(icon), 0u);
  // The handle goes with the picture and not with the QIcon object, so a copy has to give the same
  // number.
  EXPECT_EQ(IconHandleOf(icon), IconHandleOf(QIcon(icon)));
}

// The hicolor theme of a data folder of the test's own holds the icon, or does not.
TEST(Pictures, TheTrayIconCarriesTheThemeNameWhereTheThemeHoldsTheIcon) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  const QByteArray saved_dirs = qgetenv("XDG_DATA_DIRS");
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  // Points the system-wide folders at a place that does not exist; otherwise an icon installed on
  // the machine could give the first picture a name.
  qputenv("XDG_DATA_DIRS", data.path().toUtf8() + "/none");
  const QIcon picture = WindowIcon();
  // Taken before the file is saved below, as the theme must not hold the icon yet. The second call
  // gets the same picture, so only the theme's contents differ.
  const QIcon nameless = TrayPicture(picture);
  ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("icons/hicolor/32x32/apps")));
  ASSERT_TRUE(picture.pixmap(32, 32).save(data.filePath("icons/hicolor/32x32/apps/tolvane.png")));
  const QIcon named = TrayPicture(picture);
  qputenv("XDG_DATA_HOME", saved);
  qputenv("XDG_DATA_DIRS", saved_dirs);
  EXPECT_TRUE(nameless.name().isEmpty());
  EXPECT_EQ(named.name(), QStringLiteral("tolvane"));
  // Named or not, the icon must still draw at a tray's size. The probed point is the screen's (16,
  // 14) scaled from 32 to 22 pixels: 16 * 22 / 32 = 11 and 14 * 22 / 32 = 9.6, so about 10.
  for (const QIcon& icon : {nameless, named}) {
    const QImage image = icon.pixmap(22, 22).toImage();
    ASSERT_EQ(image.size(), QSize(22, 22));
    EXPECT_GT(qBlue(image.pixel(11, 10)), 150);  // the blue screen
  }
}

// Covers a scheme that is not a web one, text with no scheme at all and an empty address. Each has
// to come back as a failed result.
TEST(Shell, RefusesAnythingButOpeningAWebAddress) {
  QtShell shell;
  EXPECT_FALSE(shell.OpenAddress("file:///etc/passwd").IsOk());
  EXPECT_FALSE(shell.OpenAddress("rm -rf ~; echo").IsOk());
  EXPECT_FALSE(shell.OpenAddress("").IsOk());
}

}  // namespace
}  // namespace tolvane::qt
