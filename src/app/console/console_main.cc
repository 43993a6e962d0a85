// RunConsole: the monitoring wired to the Linux platform, printing its list to standard output.
#include "app/console/console_main.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "app/linux_start.h"
#include "monitor/journal_sink.h"
#include "monitor/monitor.h"
#include "monitor/tick_interval.h"
#include "platform/console/option_holder.h"
#include "platform/console/own_output.h"
#include "platform/console/stdout_event_list.h"
#include "platform/console/tick_waiter.h"
#include "platform/linux/file_places.h"
#include "platform/linux/instance_lock.h"
#include "platform/linux/journal/native_journal.h"
#include "platform/linux/proc_events/every_program_driver.h"
#include "platform/linux/proc_events/every_program_thread.h"
#include "platform/linux/profile_linux.h"
#include "platform/linux/service/service_notify.h"
#include "platform/linux/stderr_diagnostics.h"
#include "platform/linux/terminal_beeper.h"
#include "platform/program_files.h"
#include "settings/settings.h"

namespace tolvane::app {

namespace {
// An event list that drops its lines: a service's events go to the journal as entries of their
// own instead.
class DiscardingEventList final : public platform::EventList {
 public:
  void AppendLine(std::string_view) override {}
};

// Runs step; an allocation that fails in it is told and answers false.
template <typename Step>
bool Survived(platform::Diagnostics& diagnostics, const Step& step) {
  try {
    step();
    return true;
  } catch (const std::bad_alloc& failure) {
    TellOutOfMemory(diagnostics, failure.what());
    return false;
  }
}

// The programs between two looks, from a thread of their own: started as run or the settings
// file ask. When no thread can be started for them, that is said and only the looks remain.
class Between {
 public:
  Between(std::mutex& one_at_a_time, std::atomic<bool>& out_of_memory)
      : one_at_a_time_(one_at_a_time), out_of_memory_(out_of_memory) {}

  // hints is handed where the looks may learn what changed (see EveryProgramWork).
  void Start(monitor::Monitor& monitor, platform::Diagnostics& diagnostics,
             std::function<void(platform::linux_os::ChangeHints*)> hints) {
    using platform::linux_os::EventSourceChoice;
    driver_.emplace(platform::linux_os::EveryProgramWork{
        [&monitor](platform::ProcessEvents& events) { monitor.WatchBetween(events); },
        [this, &monitor] { Guarded([&] { monitor.DrainEvents(); }); },
        [this, &monitor] { Guarded([&] { monitor.Tick(); }); }, std::move(hints)});
    if (driver_->Start(diagnostics) == EventSourceChoice::Way::kNone) return;
    try {
      thread_.emplace(*driver_);
    } catch (const std::system_error& failure) {
      diagnostics.Warn(std::string("every program: not available (no thread for it: ") +
                       failure.what() + "); only the half-second looks");
      // The source's descriptors go back to the looks, which a tight limit of open files
      // would otherwise leave without any.
      monitor.StopWatchingBetween();
      driver_.reset();
    }
  }
  // Stops the thread. The events it left stay for the monitor's end to drain.
  void StopThread() { thread_.reset(); }
  // What the start said of the way every program is watched; empty when it is not.
  std::string Told() const { return thread_ ? driver_->Told() : std::string(); }

 private:
  // The thread's work, under the ticks' lock; an allocation that fails in it ends the
  // monitoring at the next tick.
  template <typename Work>
  void Guarded(const Work& work) {
    std::lock_guard lock(one_at_a_time_);
    if (out_of_memory_) return;
    try {
      work();
    } catch (const std::bad_alloc&) {
      out_of_memory_ = true;
    }
  }

  std::mutex& one_at_a_time_;
  std::atomic<bool>& out_of_memory_;
  std::optional<platform::linux_os::EveryProgramDriver> driver_;
  std::optional<platform::linux_os::EveryProgramThread> thread_;
};

// The monitoring until an ending signal, its options read at the start and saved at the end.
// Standard output is written as stdout_way says. An allocation that fails ends it through the
// same end, with status 1: the options are saved once they have been read.
int Watch(const RunOptions& run, platform::linux_os::FilePlaces& folder,
          platform::linux_os::StderrDiagnostics& diagnostics,
          platform::console::OutputWay stdout_way) {
  using namespace platform;
  console::TickWaiter timer(monitor::kTickInterval);
  // A reader that goes away (a closed pipe) must not end the monitoring: the write just fails.
  // Blocked from the start, SIGPIPE is ignored only once the ending signals are taken by the
  // timer, so that an ignored SIGPIPE tells an onlooker that the program is ready for them.
  signal(SIGPIPE, SIG_IGN);

  linux_os::TerminalBeeper beeper;
  console::OptionHolder options;
  console::StdoutEventList stdout_list(STDOUT_FILENO, stdout_way, diagnostics);
  // Run as a service with its output in the journal, each event is an entry with its fields.
  const bool to_journal = linux_os::StdoutIsJournal();
  DiscardingEventList no_list;
  EventList& list = to_journal ? static_cast<EventList&>(no_list) : stdout_list;
  std::optional<linux_os::NativeJournal> journal;
  std::optional<monitor::JournalSink> journal_sink;
  if (to_journal) journal_sink.emplace(journal.emplace(), stdout_list, diagnostics);
  app::LinuxParts parts(folder, diagnostics, beeper);
  LinuxProfile& profile = parts.Profile();
  const std::string& settings_path = parts.SettingsPath();
  try {
    settings::Load_Setting(profile, options, settings_path);
  } catch (const std::bad_alloc& failure) {  // read only in part, they are not written back
    TellOutOfMemory(diagnostics, failure.what(), false);
    return 1;
  }
  std::optional<monitor::Monitor> monitor;
  bool running = Survived(diagnostics, [&] {
    parts.LoadEvery();
    monitor.emplace(parts.Monitoring(), options, list);
    monitor->Reset();
    if (journal_sink) monitor->SetSink(&*journal_sink);
  });

  // Between two ticks a thread of its own reports what the process events tell, or runs an
  // extra look; the lock keeps it and the ticks one at a time.
  std::mutex one_at_a_time;
  std::atomic<bool> out_of_memory = false;
  Between between(one_at_a_time, out_of_memory);
  if (running && parts.EveryProgram(run.every_program)) {
    running = Survived(diagnostics, [&] {
      between.Start(*monitor, diagnostics,
                    [&parts, &one_at_a_time](platform::linux_os::ChangeHints* hints) {
                      // Under the ticks' lock: the thread may already run when the source goes.
                      std::lock_guard lock(one_at_a_time);
                      parts.UseHints(hints);
                    });
    });
  }
  // Run as a service of Type=notify, it counts as started only now that its source listens.
  linux_os::TellReady(between.Told().empty() ? "the half-second looks" : between.Told());
  while (running && timer.Wait()) {
    std::lock_guard lock(one_at_a_time);
    running = !out_of_memory && Survived(diagnostics, [&] { monitor->Tick(); });
    stdout_list.Flush();
  }
  linux_os::TellStopping();
  if (out_of_memory) TellOutOfMemory(diagnostics, "std::bad_alloc");
  between.StopThread();
  bool ended_well = running;
  if (monitor) ended_well = Survived(diagnostics, [&] { monitor->Finish(); }) && ended_well;
  stdout_list.Finish();
  // The four options and the Every key reach the file in one replacement. When memory runs out
  // on the way, none of them is written (the file stays as it was), and that is said.
  try {
    profile.HoldWrites();
    settings::Save_Setting(profile, options, settings_path, &diagnostics);
    parts.SaveEvery();
    profile.CommitWrites();
  } catch (const std::bad_alloc& failure) {
    profile.DropWrites();
    TellOutOfMemory(diagnostics, failure.what(), false);
    ended_well = false;
  }
  return ended_well ? 0 : 1;
}

}  // namespace

void TellOutOfMemory(platform::Diagnostics& diagnostics, const char* what,
                     bool saving_options) noexcept {
  static constexpr char kUnsaved[] = " without saving the options";
  try {
    diagnostics.Warn(std::string("out of memory (") + what + "); the program ends" +
                     (saving_options ? "" : kUnsaved));
  } catch (...) {
    static constexpr char kLine[] = "tolvane: out of memory; the program ends";
    (void)!write(STDERR_FILENO, kLine, sizeof kLine - 1);
    if (!saving_options) (void)!write(STDERR_FILENO, kUnsaved, sizeof kUnsaved - 1);
    (void)!write(STDERR_FILENO, "\n", 1);
  }
}

void KeepLostReadersFromEnding() {
  sigset_t broken_pipe;
  sigemptyset(&broken_pipe);
  sigaddset(&broken_pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &broken_pipe, nullptr);
}

int RunConsole(const RunOptions& run) {
  KeepLostReadersFromEnding();
  // Neither output may hold up the ticks or the ending signals, whoever reads them and however
  // slowly: their writes never wait.
  const auto stdout_way = platform::console::OwnNonBlocking(STDOUT_FILENO);
  platform::console::OwnNonBlocking(STDERR_FILENO);
  try {
    return RunOnOwnFiles(false, [&](platform::linux_os::FilePlaces& places,
                                    platform::linux_os::StderrDiagnostics& diagnostics,
                                    platform::linux_os::InstanceLock&) {
      return Watch(run, places, diagnostics, stdout_way);
    });
  } catch (const std::bad_alloc& failure) {  // before the options were read
    platform::linux_os::StderrDiagnostics diagnostics;
    TellOutOfMemory(diagnostics, failure.what(), false);
    return 1;
  }
}

std::string HelpAfterOptions() {
  platform::linux_os::FilePlaces places(platform::linux_os::OsPlaceFacts());
  const auto shown = [&](std::string_view name) {
    const std::string path = places.PathOf(name);
    return path.empty() ? std::string("(no home folder to keep it in)") : path;
  };
  return std::string("\nThe options are kept in ") + shown(platform::kSettingsFileName) +
         "\nand the events appended to " + shown(platform::kLogFileName) + "\n" +
         "\nExit status:\n"
         "  0  ended by the user, a signal or the end of the session\n"
         "  1  a failure\n"
         "  2  a mistake on the command line\n"
         "  3  already running: another copy uses the same Tolvane.ini and Tolvane.csv, or\n"
         "     .Tolvane.ini.lock is not a regular file, so no check for one could be made\n";
}

}  // namespace tolvane::app
