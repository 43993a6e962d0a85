// StatusNotifierHosts on a D-Bus session of the test's own, with a watcher of the test's own
// that answers IsStatusNotifierHostRegistered true whether or not a host is there, as KDE's kded5
// does without plasmashell, run under kded's name or as a panel's own.
#include "platform/qt/tray_hosts/status_notifier_hosts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <functional>

namespace tolvane::qt {
namespace {

// The watcher's side that the hosts' follower could be tempted to believe.
class FakeWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)

 public:
  bool HostRegistered() const { return true; }
};

// Handles events until done() holds or ten seconds have passed; answers done().
bool Eventually(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

class StatusNotifierHostsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
      GTEST_SKIP() << "dbus-daemon is not installed";
    }
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon_.waitForStarted(60000));
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(60000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    ASSERT_FALSE(address_.isEmpty());
    // The watcher answers on a thread of its own, so that a blocking question from this one
    // would be answered too.
    watcher_thread_.start();
    watcher_.moveToThread(&watcher_thread_);
  }

  void TearDown() override {
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
    watcher_thread_.quit();
    watcher_thread_.wait();
    daemon_.kill();
    daemon_.waitForFinished();
  }

  // A connection of its own to the test's bus, under the name `name` in this process.
  QDBusConnection Connect(const QString& name) {
    connections_.append(name);
    return QDBusConnection::connectToBus(address_, name);
  }
  // Claims the watcher's name with the fake watcher behind it, on a connection of its own that
  // is kded's or a panel's.
  enum Runner { kKded, kPanel };
  void StartWatcher(const QString& connection, Runner runner = kKded) {
    QDBusConnection bus = Connect(connection);
    if (runner == kKded) {
      ASSERT_TRUE(bus.registerService(QStringLiteral("org.kde.kded5")));
    }
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher_,
                                   QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
  }
  void Drop(const QString& connection) { QDBusConnection::disconnectFromBus(connection); }

  QProcess daemon_;
  QString address_;
  QStringList connections_;
  QThread watcher_thread_;
  FakeWatcher watcher_;
};

TEST_F(StatusNotifierHostsTest, KdedsWatcherWithoutAHostIsNoTray) {
  StatusNotifierHosts hosts(Connect(QStringLiteral("follower")));
  StartWatcher(QStringLiteral("watcher"));
  ASSERT_TRUE(Eventually([&] { return hosts.WatcherUp(); }));
  EXPECT_FALSE(hosts.Up());
  ASSERT_TRUE(Connect(QStringLiteral("host"))
                  .registerService(QStringLiteral("org.kde.StatusNotifierHost-4711")));
  EXPECT_TRUE(Eventually([&] { return hosts.Up(); }));
  // The host crashes; the watcher stays.
  Drop(QStringLiteral("host"));
  EXPECT_TRUE(Eventually([&] { return !hosts.Up(); }));
  EXPECT_TRUE(hosts.WatcherUp());
}

TEST_F(StatusNotifierHostsTest, NamesOnTheBusBeforehandAreSeenAtOnce) {
  StartWatcher(QStringLiteral("watcher"));
  ASSERT_TRUE(Connect(QStringLiteral("host"))
                  .registerService(QStringLiteral("org.kde.StatusNotifierHost-4711")));
  StatusNotifierHosts hosts(Connect(QStringLiteral("follower")));
  EXPECT_TRUE(hosts.Up());
  EXPECT_TRUE(hosts.WatcherUp());
}

// xfce4-panel runs the watcher and is its host, with no host's name on the bus.
TEST_F(StatusNotifierHostsTest, APanelsOwnWatcherIsItsHost) {
  StatusNotifierHosts hosts(Connect(QStringLiteral("follower")));
  StartWatcher(QStringLiteral("panel"), kPanel);
  EXPECT_TRUE(Eventually([&] { return hosts.Up(); }));
  Drop(QStringLiteral("panel"));
  EXPECT_TRUE(Eventually([&] { return !hosts.Up(); }));
}

TEST_F(StatusNotifierHostsTest, AHostWithoutAWatcherIsNoTray) {
  StatusNotifierHosts hosts(Connect(QStringLiteral("follower")));
  ASSERT_TRUE(Connect(QStringLiteral("host"))
                  .registerService(QStringLiteral("org.kde.StatusNotifierHost-4711")));
  StartWatcher(QStringLiteral("watcher-1"));
  ASSERT_TRUE(Eventually([&] { return hosts.Up(); }));
  // The watcher is started again; the host stays.
  Drop(QStringLiteral("watcher-1"));
  ASSERT_TRUE(Eventually([&] { return !hosts.WatcherUp(); }));
  EXPECT_FALSE(hosts.Up());
  StartWatcher(QStringLiteral("watcher-2"));
  EXPECT_TRUE(Eventually([&] { return hosts.Up(); }));
}

}  // namespace
}  // namespace tolvane::qt

#include "status_notifier_hosts_test.moc"
