// The self-pipe: the signal handler writes the signal's number, the event loop reads it.
#include "platform/qt/exit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace tolvane::qt {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end for the handler; a handler can reach nothing but such a plain number.
volatile sig_atomic_t signal_pipe = -1;

extern "C" void OnExitSignal(int number) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(number);
  if (signal_pipe >= 0) (void)!write(signal_pipe, &byte, 1);
  errno = saved;
}

// Whether the process was started with number ignored (nohup ignores SIGHUP).
bool IgnoredAtStart(int number) {
  struct sigaction now {};
  return sigaction(number, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

void SetHandler(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Fails only for a number that is no signal or cannot be caught, which none of these is.
  (void)sigaction(number, &action, nullptr);
}

}  // namespace

ExitSignals::ExitSignals() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  read_fd_.Reset(fds[0]);
  write_fd_.Reset(fds[1]);
  signal_pipe = write_fd_.get();
  notifier_ = std::make_unique<QSocketNotifier>(read_fd_.get(), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Drain(); });
  for (int number : kSignals) {
    if (IgnoredAtStart(number)) continue;  // the starter's choice stands
    SetHandler(number, OnExitSignal);
    taken_.push_back(number);
  }
}

ExitSignals::~ExitSignals() {
  for (int number : taken_) SetHandler(number, SIG_DFL);
  signal_pipe = -1;
  notifier_.reset();
}

void ExitSignals::Drain() {
  unsigned char byte = 0;
  while (read(read_fd_.get(), &byte, 1) == 1) emit received(byte);
}

}  // namespace tolvane::qt
