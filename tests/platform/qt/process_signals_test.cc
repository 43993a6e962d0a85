// What reaches the window's event loop from outside: the ending signals the starter left to the
// program, and another copy's request to show the window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>
#include <functional>
#include <vector>

#include "fakes/temp_folder.h"
#include "platform/linux/instance_lock.h"
#include "platform/qt/exit_signals.h"
#include "platform/qt/show_requests.h"

namespace tolvane::qt {
namespace {

// Runs the event loop until done() holds, for at most ten seconds.
void ProcessUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
}

TEST(ExitSignals, ASignalIgnoredAtStartStaysIgnored) {
  const auto before = std::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
  std::vector<int> received;
  {
    ExitSignals exits;
    ASSERT_TRUE(exits.Active());
    QObject::connect(&exits, &ExitSignals::received,
                     [&](int number) { received.push_back(number); });
    std::raise(SIGHUP);
    std::raise(SIGTERM);
    ProcessUntil([&] { return !received.empty(); });
  }
  EXPECT_EQ(received, std::vector<int>{SIGTERM});
  EXPECT_EQ(std::signal(SIGHUP, before), SIG_IGN);
}

TEST(ShowRequests, ASecondCopysRequestArrivesOnTheEventLoop) {
  fakes::TempFolder runtime;
  fakes::TempFolder files;
  const char* old = getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);

  platform::linux_os::InstanceLock lock;
  ASSERT_EQ(lock.Claim(files.File("Tolvane.ini")).outcome, platform::InstanceClaim::Outcome::kOurs);
  ShowRequests requests(lock);
  ASSERT_TRUE(requests.Listening());
  int shown = 0;
  QObject::connect(&requests, &ShowRequests::requested, [&] { ++shown; });

  // The second copy is another process: a lock is this process's own whatever it opens.
  const pid_t second = fork();
  if (second == 0) {
    platform::linux_os::InstanceLock other;
    const bool taken =
        other.Claim(files.File("Tolvane.ini")).outcome == platform::InstanceClaim::Outcome::kTaken;
    _exit(taken && other.AskToShow() ? 0 : 1);
  }
  int status = 0;
  waitpid(second, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ProcessUntil([&] { return shown > 0; });
  EXPECT_EQ(shown, 1);

  if (old) {
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
}  // namespace tolvane::qt
