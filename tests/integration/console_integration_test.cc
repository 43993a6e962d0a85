// tolvane --console copied into a folder of its own, watching a real program start and end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using tolvane::child_process::Eventually;
using tolvane::child_process::Read;
using tolvane::child_process::Spawn;
using tolvane::child_process::TakesEndingSignals;
using tolvane::child_process::WaitForALook;

// This process's environment without the variables named in dropped, with added at its end.
class Environment {
 public:
  Environment(const std::vector<std::string_view>& dropped, std::vector<std::string> added) {
    for (char** variable = environ; *variable; ++variable) {
      const std::string_view text = *variable;
      const std::string_view name = text.substr(0, text.find('='));
      if (std::find(dropped.begin(), dropped.end(), name) == dropped.end()) {
        variables_.emplace_back(text);
      }
    }
    for (auto& variable : added) variables_.push_back(std::move(variable));
  }
  const std::vector<std::string>& Variables() const { return variables_; }

 private:
  std::vector<std::string> variables_;
};

int EndAndWait(pid_t pid, int sig) {
  kill(pid, sig);
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Whether text holds a line made of head, a "yyyy/mm/dd hh:mm:ss" time stamp and tail, ended
// by line_end.
bool HasLine(const std::string& text, const std::string& head, const std::string& tail,
             const std::string& line_end) {
  static constexpr std::string_view kShape = "0000/00/00 00:00:00";
  const std::string end = tail + line_end;
  for (size_t at = 0; at < text.size();) {
    const size_t next = text.find('\n', at);
    const std::string line = text.substr(at, next == std::string::npos ? next : next + 1 - at);
    at = next == std::string::npos ? text.size() : next + 1;
    if (line.size() != head.size() + kShape.size() + end.size() || line.rfind(head, 0) != 0 ||
        line.compare(head.size() + kShape.size(), end.size(), end) != 0) {
      continue;
    }
    bool stamp = true;
    for (size_t i = 0; i < kShape.size(); ++i) {
      const char c = line[head.size() + i];
      stamp = stamp && (kShape[i] == '0' ? c >= '0' && c <= '9' : c == kShape[i]);
    }
    if (stamp) return true;
  }
  return false;
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tolvane-it-" + std::to_string(getpid()) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir_);
    fs::copy_file(TOLVANE_BINARY, dir_ / "tolvane");
    fs::copy_file(TOLVANE_CONSOLE_BINARY, dir_ / "tolvane-console");
  }
  void TearDown() override {
    if (tolvane_ > 0) EndAndWait(tolvane_, SIGKILL);
    fs::remove_all(dir_);
  }

  // Starts the copy in the terminal mode (tolvane --console, or the command line given, its
  // program named from dir_) and waits until it takes the ending signals (its first tick comes
  // half a second later). Standard error joins the output.
  void Start(const std::vector<std::string>& command = {"tolvane", "--console"},
             Environment* env = nullptr) {
    std::vector<std::string> argv = command;
    argv[0] = (dir_ / argv[0]).string();
    tolvane_ = Spawn(argv, dir_ / "out.txt", dir_ / "out.txt", env ? &env->Variables() : nullptr);
    ASSERT_GT(tolvane_, 0);
    ASSERT_TRUE(Eventually([&] { return TakesEndingSignals(tolvane_); })) << Output();
  }
  // Ends the copy with sig and returns its wait status.
  int End(int sig) {
    const int status = EndAndWait(tolvane_, sig);
    tolvane_ = -1;
    return status;
  }

  // Waits until a whole look has passed since the call (the first look is taken by then).
  bool Looked() const {
    return WaitForALook(dir_, tolvane_, [this](const std::string& name) {
      return Output().find("] " + name + "\n") != std::string::npos;
    });
  }

  // Starts a copy of sleep under a name of its own (made by ProbeName) once the first look has
  // passed, and waits until the program reports it.
  pid_t StartProbe(const std::string& name) {
    EXPECT_TRUE(Looked()) << Output();
    const pid_t probe = Spawn({(dir_ / name).string(), "60"}, {});
    EXPECT_TRUE(Eventually([&] { return HasLine(Output(), "<Start> [", "] " + name, "\n"); }))
        << Output();
    return probe;
  }

  std::string Output() const { return Read(dir_ / "out.txt"); }
  std::string Log() const { return Read(dir_ / "Tolvane.csv"); }
  std::string Settings() const { return Read(dir_ / "Tolvane.ini"); }

  fs::path dir_;
  pid_t tolvane_ = -1;
};

// The terminal mode's two command lines: tolvane --console and tolvane-console.
struct TerminalCommand {
  std::string name;
  std::vector<std::string> command;
  friend void PrintTo(const TerminalCommand& c, std::ostream* out) { *out << c.name; }
};

class TerminalModeTest : public ConsoleTest,
                         public ::testing::WithParamInterface<TerminalCommand> {};

TEST_P(TerminalModeTest, ReportsStartAndStopOfAUniquelyNamedProgram) {
  // A copy of sleep under a name no other process has, started once the first look has passed
  // (started earlier it would belong to the baseline and never be reported).
  const std::string name = "tolvane-probe-" + std::to_string(getpid());
  fs::copy_file("/bin/sleep", dir_ / name);
  Start(GetParam().command);
  ASSERT_TRUE(Looked()) << Output();
  const pid_t probe = Spawn({(dir_ / name).string(), "60"}, {});
  ASSERT_GT(probe, 0);

  EXPECT_TRUE(Eventually([&] { return HasLine(Output(), "<Start> [", "] " + name, "\n"); }))
      << Output();
  EXPECT_TRUE(Eventually([&] { return HasLine(Log(), "Start, [", "] ," + name, "\r\n"); }))
      << Log();

  EndAndWait(probe, SIGKILL);
  EXPECT_TRUE(Eventually([&] { return HasLine(Output(), "<Stop>  [", "] " + name, "\n"); }))
      << Output();
  EXPECT_TRUE(Eventually([&] { return HasLine(Log(), "Stop, [", "] ," + name, "\r\n"); })) << Log();

  const int status = End(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Settings(), "[Section]\r\nStart= 1\r\nStop= 1\r\nBeep= 0\r\nLog= 1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Commands, TerminalModeTest,
                         ::testing::Values(TerminalCommand{"TolvaneConsoleOption",
                                                           {"tolvane", "--console"}},
                                           TerminalCommand{"TolvaneConsole", {"tolvane-console"}}),
                         [](const auto& info) { return info.param.name; });

// The environment of a user whose home folder is home, without XDG folders or a service's state.
Environment UserEnvironment(const fs::path& home, std::vector<std::string> added = {}) {
  added.push_back("HOME=" + home.string());
  return Environment({"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "STATE_DIRECTORY"},
                     std::move(added));
}

mode_t Mode(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// A copy in a bin folder is an installed copy: its files go to the user's XDG folders, made
// private, and nothing is written beside it, not even by root.
TEST_F(ConsoleTest, AnInstalledCopyKeepsItsFilesInTheUsersFolders) {
  fs::create_directories(dir_ / "bin");
  fs::copy_file(dir_ / "tolvane-console", dir_ / "bin" / "tolvane-console");
  const std::string name = "tolvane-placed-" + std::to_string(getpid());
  fs::copy_file("/bin/sleep", dir_ / name);
  const fs::path home = dir_ / "home";
  Environment env = UserEnvironment(home);
  Start({"bin/tolvane-console"}, &env);
  ASSERT_TRUE(Looked()) << Output();
  const pid_t probe = Spawn({(dir_ / name).string(), "60"}, {});
  ASSERT_GT(probe, 0);
  const fs::path log = home / ".local/state/tolvane/Tolvane.csv";
  EXPECT_TRUE(Eventually([&] { return HasLine(Read(log), "Start, [", "] ," + name, "\r\n"); }))
      << Output();
  EndAndWait(probe, SIGKILL);
  const int status = End(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  EXPECT_EQ(Read(home / ".config/tolvane/Tolvane.ini"),
            "[Section]\r\nStart= 1\r\nStop= 1\r\nBeep= 0\r\nLog= 1\r\n");
  for (const char* folder : {".config", ".config/tolvane", ".local/state/tolvane"}) {
    EXPECT_EQ(Mode(home / folder), 0700u) << folder;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "bin"), fs::directory_iterator()), 1);
  EXPECT_EQ(Output().find("tolvane: "), std::string::npos) << Output();  // no warning
}

// Options that cannot be saved are told on standard error, in one line.
TEST_F(ConsoleTest, OptionsThatCannotBeSavedAreTold) {
  fs::create_directories(dir_ / "bin");
  fs::copy_file(dir_ / "tolvane-console", dir_ / "bin" / "tolvane-console");
  std::ofstream(dir_ / "not-a-folder") << "x";
  Environment env =
      UserEnvironment(dir_ / "home", {"XDG_CONFIG_HOME=" + (dir_ / "not-a-folder").string()});
  Start({"bin/tolvane-console"}, &env);
  const int status = End(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Nor can the lock file beside it be made, which is said first.
  EXPECT_EQ(Output(), "tolvane: no check for another copy on the same files (" +
                          (dir_ / "not-a-folder/tolvane/.Tolvane.ini.lock").string() +
                          ": Not a directory)\ntolvane: the options could not be saved to " +
                          (dir_ / "not-a-folder/tolvane/Tolvane.ini").string() + "\n");
}

// tolvane --autostart on writes the user's autostart entry naming this very program, which
// desktop-file-validate accepts; off removes it.
TEST_F(ConsoleTest, AutostartOnWritesTheEntryAndOffRemovesIt) {
  const fs::path config = dir_ / "config";
  const fs::path entry = config / "autostart/tolvane.desktop";
  const std::string run = "XDG_CONFIG_HOME='" + config.string() + "' '" +
                          (dir_ / "tolvane").string() + "' --autostart ";
  const std::string out = " >>'" + (dir_ / "out.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system((run + "on" + out).c_str()), 0) << Output();
  const std::string text = Read(entry);
  EXPECT_NE(text.find("\nExec=" + (dir_ / "tolvane").string() + "\n"), std::string::npos) << text;
  EXPECT_NE(Output().find("tolvane starts at login from now on (" + entry.string() + ")\n"),
            std::string::npos)
      << Output();
  if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
    EXPECT_EQ(std::system(("desktop-file-validate '" + entry.string() + "'").c_str()), 0);
  }
  ASSERT_EQ(std::system((run + "off" + out).c_str()), 0) << Output();
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_NE(Output().find("tolvane no longer starts at login"), std::string::npos) << Output();
}

// tolvane-console runs where Qt is not installed: no Qt library is ever mapped into it.
TEST_F(ConsoleTest, TolvaneConsoleLoadsNoQt) {
  Start({"tolvane-console"});
  ASSERT_TRUE(Looked()) << Output();  // whatever the ticks load is loaded by now
  const std::string maps = Read("/proc/" + std::to_string(tolvane_) + "/maps");
  EXPECT_NE(maps.find("tolvane-console"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libQt"), std::string::npos) << maps;
  const int status = End(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(ConsoleTest, OptionsFromTheSettingsFileAreUsedAndWrittenBack) {
  // Start off and Log grayed: a program that starts is not reported and nothing is logged.
  std::ofstream(dir_ / "Tolvane.ini", std::ios::binary)
      << "; mine\r\n[Section]\r\nStart=0\r\nLog=2\r\n";
  const std::string name = "tolvane-quiet-" + std::to_string(getpid());
  fs::copy_file("/bin/sleep", dir_ / name);
  Start();
  ASSERT_TRUE(Looked()) << Output();  // the markers' Stop lines tell of the looks
  const pid_t probe = Spawn({(dir_ / name).string(), "60"}, {});
  ASSERT_GT(probe, 0);
  ASSERT_TRUE(Looked()) << Output();  // a look that found the probe new has reported by now
  EXPECT_FALSE(HasLine(Output(), "<Start> [", "] " + name, "\n")) << Output();
  EndAndWait(probe, SIGKILL);
  EXPECT_TRUE(Eventually([&] { return HasLine(Output(), "<Stop>  [", "] " + name, "\n"); }))
      << Output();

  const int status = End(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(HasLine(Output(), "<Start> [", "] " + name, "\n")) << Output();
  EXPECT_FALSE(fs::exists(dir_ / "Tolvane.csv"));
  EXPECT_EQ(Settings(), "; mine\r\n[Section]\r\nStart= 0\r\nLog= 2\r\nStop= 1\r\nBeep= 0\r\n");
}

class ConsoleSignalTest : public ConsoleTest, public ::testing::WithParamInterface<int> {};

TEST_P(ConsoleSignalTest, EndsCleanlyAndSavesTheOptions) {
  Start();
  const int status = End(GetParam());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Settings(), "[Section]\r\nStart= 1\r\nStop= 1\r\nBeep= 0\r\nLog= 1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, ConsoleSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// A copy of sleep under a name no other process has, in the test's folder.
std::string ProbeName(const fs::path& dir, const std::string& kind) {
  const std::string name = "tolvane-" + kind + "-" + std::to_string(getpid());
  fs::copy_file("/bin/sleep", dir / name);
  return name;
}

bool IsLink(const fs::path& path) { return fs::is_symlink(fs::symlink_status(path)); }

// As root, who may write every file: a link in place of either file must not lead the program to
// its target, however the user (or someone who may create files in the folder) set it.
TEST_F(ConsoleTest, LinksInPlaceOfTheFilesLeaveTheirTargetsAsTheyWere) {
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directory(elsewhere);
  const std::string passwd = "root:x:0:0:root:/root:/bin/sh\nuser:x:1000:1000::/home/user:\n";
  std::ofstream(elsewhere / "passwd", std::ios::binary) << passwd;
  std::ofstream(elsewhere / "shadow", std::ios::binary) << passwd;
  fs::create_symlink(elsewhere / "passwd", dir_ / "Tolvane.ini");
  fs::create_symlink(elsewhere / "shadow", dir_ / "Tolvane.csv");
  const std::string name = ProbeName(dir_, "linked");
  Start();
  const pid_t probe = StartProbe(name);
  EndAndWait(probe, SIGKILL);
  EXPECT_TRUE(Eventually([&] { return HasLine(Output(), "<Stop>  [", "] " + name, "\n"); }));

  const int status = End(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Read(elsewhere / "passwd"), passwd);
  EXPECT_EQ(Read(elsewhere / "shadow"), passwd);
  EXPECT_TRUE(IsLink(dir_ / "Tolvane.ini") && IsLink(dir_ / "Tolvane.csv"));
  const std::string out = Output();
  EXPECT_NE(out.find("tolvane: the settings file " + (dir_ / "Tolvane.ini").string() +
                     " is a symbolic link: it is not read and the options are not saved\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("tolvane: cannot write the log file " + (dir_ / "Tolvane.csv").string() +
                     " (it is a symbolic link)"),
            std::string::npos)
      << out;
}

// A FIFO that nobody reads would block open() for ever: the ticks and the ending signal go on.
TEST_F(ConsoleTest, FifoInPlaceOfTheLogHoldsUpNothing) {
  ASSERT_EQ(mkfifo((dir_ / "Tolvane.csv").c_str(), 0600), 0);
  const std::string name = ProbeName(dir_, "fifo");
  Start();
  const pid_t probe = StartProbe(name);
  EndAndWait(probe, SIGKILL);
  EXPECT_TRUE(Eventually([&] { return HasLine(Output(), "<Stop>  [", "] " + name, "\n"); }))
      << Output();

  const int status = End(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Settings(), "[Section]\r\nStart= 1\r\nStop= 1\r\nBeep= 0\r\nLog= 1\r\n");
  EXPECT_NE(Output().find("(it is not a regular file); its records are kept in memory"),
            std::string::npos)
      << Output();
}

// Past the file size limit the write fails as on a full disk: the program lives on, the record
// is not half written, and the options are saved at the end.
TEST_F(ConsoleTest, FileSizeLimitLeavesNoHalfRecord) {
  // The limit holds for every file the program writes: the log is made larger than the output
  // and the settings file will be, and it has room for 20 more bytes, less than any record takes.
  // The output lists every program that starts and ends on the machine meanwhile: on a busy one
  // with other tests' hundreds of programs under long names, megabytes of it.
  std::string old_log;
  while (old_log.size() < 16'000'000) old_log += "Start, [2026/01/01 00:00:00] ,old\r\n";
  std::ofstream(dir_ / "Tolvane.csv", std::ios::binary) << old_log;
  const std::string name = ProbeName(dir_, "fsize");
  Start({"/usr/bin/prlimit", "--fsize=" + std::to_string(old_log.size() + 20), "--",
         (dir_ / "tolvane").string(), "--console"});
  const pid_t probe = StartProbe(name);
  EXPECT_TRUE(Eventually([&] {
    return Output().find("(File too large); its records are kept") != std::string::npos;
  })) << Output();
  EndAndWait(probe, SIGKILL);
  EXPECT_TRUE(Log() == old_log) << Log().size() << " bytes in the log, " << old_log.size()
                                << " before";

  const int status = End(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(Log() == old_log) << Log().size() << " bytes in the log, " << old_log.size()
                                << " before";
  EXPECT_EQ(Settings(), "[Section]\r\nStart= 1\r\nStop= 1\r\nBeep= 0\r\nLog= 1\r\n");
}

// Started as nohup starts it, with SIGHUP ignored: the hang-up of a closing terminal ends nothing,
// and SIGTERM still ends it with the options saved.
TEST_F(ConsoleTest, SignalIgnoredAtStartStaysIgnored) {
  const auto before = signal(SIGHUP, SIG_IGN);
  Start();
  signal(SIGHUP, before);
  kill(tolvane_, SIGHUP);
  EXPECT_TRUE(Looked()) << "no look after SIGHUP\n" << Output();  // it would have ended first
  EXPECT_EQ(waitpid(tolvane_, nullptr, WNOHANG), 0) << "ended by SIGHUP";
  const int status = End(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Settings(), "[Section]\r\nStart= 1\r\nStop= 1\r\nBeep= 0\r\nLog= 1\r\n");
}

TEST_F(ConsoleTest, StaleTemporaryFilesOfAKilledSaveAreRemovedAtStart) {
  std::ofstream(dir_ / ".Tolvane.ini.00000000deadbeef.tmp") << "[Section]\r\nSta";
  std::ofstream(dir_ / ".Tolvane.ini.00000000deadbeef.tmp.mine") << "x";
  Start();
  EXPECT_TRUE(Eventually([&] { return !fs::exists(dir_ / ".Tolvane.ini.00000000deadbeef.tmp"); }));
  EXPECT_TRUE(fs::exists(dir_ / ".Tolvane.ini.00000000deadbeef.tmp.mine"));
}

// A second copy on the same files says who runs, ends with status 3, and nothing is logged twice.
TEST_F(ConsoleTest, SecondCopyOnTheSameFilesEndsAtOnce) {
  const std::string name = ProbeName(dir_, "twice");
  Start();
  const pid_t probe = StartProbe(name);
  // The window mode ends the same way, whether it finds a display or falls back to the terminal.
  for (const char* mode : {"--console", ""}) {
    std::vector<std::string> argv = {(dir_ / "tolvane").string()};
    if (*mode != '\0') argv.push_back(mode);
    const pid_t second = Spawn(argv, dir_ / "second.txt", dir_ / "second.txt");
    int status = 0;
    waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    EXPECT_NE(Read(dir_ / "second.txt")
                  .find("tolvane: already running (process " + std::to_string(tolvane_) + ")\n"),
              std::string::npos)
        << Read(dir_ / "second.txt");
  }
  EndAndWait(probe, SIGKILL);
  EXPECT_TRUE(Eventually([&] { return HasLine(Log(), "Stop, [", "] ," + name, "\r\n"); }));
  EXPECT_EQ(End(SIGTERM), 0);
  const std::string log = Log();
  const auto count = [&](const std::string& record) {
    size_t found = 0;
    for (size_t at = log.find(record); at != std::string::npos; at = log.find(record, at + 1)) {
      ++found;
    }
    return found;
  };
  EXPECT_EQ(count("] ," + name + "\r\n"), 2u) << log;
}

// An X server of the test's own with its one screen, 0: a display that answers.
class XServer {
 public:
  explicit XServer(const fs::path& folder) : number_file_(folder / "x-display") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 3, number_file_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-noreset", "-nolisten",
                          "tcp",  "-screen",    "0", "64x64x24", nullptr};
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  ~XServer() {
    if (pid_ > 0) EndAndWait(pid_, SIGTERM);
  }
  // The display's number once the server answers; empty when it does not come.
  std::string Number() {
    if (pid_ <= 0) return {};
    std::string number;
    Eventually([&] {
      std::istringstream(Read(number_file_)) >> number;
      return !number.empty() || tolvane::child_process::Ended(pid_);
    });
    return number;
  }

 private:
  fs::path number_file_;
  pid_t pid_ = -1;
};

// A display that the window mode cannot use: it says so and watches in the terminal instead.
struct UnusableDisplay {
  std::string name;
  std::vector<std::string> display_variables;  // the environment's display part
  std::string says;                            // what it tells on standard error
  // "N" in the first variable and in says stands for the number of a live X server.
  bool x_server = false;
};

class UnusableDisplayTest : public ConsoleTest,
                            public ::testing::WithParamInterface<UnusableDisplay> {};

TEST_P(UnusableDisplayTest, FallsBackToTheTerminalMode) {
  std::vector<std::string> variables = GetParam().display_variables;
  std::string says = GetParam().says;
  std::optional<XServer> server;
  if (GetParam().x_server) {
    server.emplace(dir_);
    const std::string number = server->Number();
    if (number.empty()) GTEST_SKIP() << "no X server (Xvfb) to try the display on";
    for (std::string* text : {&variables.front(), &says}) {
      if (const size_t at = text->find('N'); at != std::string::npos) text->replace(at, 1, number);
    }
  }
  Environment env({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, variables);
  Start({"tolvane"}, &env);
  ASSERT_TRUE(Eventually([&] {
    return Output().find("watching in the terminal") != std::string::npos ||
           tolvane::child_process::Ended(tolvane_);
  }));
  const int status = End(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << Output();
  EXPECT_NE(Output().find(says + "; watching in the terminal\n"), std::string::npos) << Output();
}

// An X display number without a server: the first from 77 on without a socket of its own.
std::string UnusedXDisplay() {
  int number = 77;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
  return ":" + std::to_string(number);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, UnusableDisplayTest,
    ::testing::Values(
        UnusableDisplay{"StaleXDisplay",
                        {"DISPLAY=" + UnusedXDisplay()},
                        "the X display '" + UnusedXDisplay() + "' cannot be reached"},
        UnusableDisplay{"WaylandWithoutItsSocket",
                        {"WAYLAND_DISPLAY=/nonexistent/tolvane-wayland-0"},
                        "the Wayland display '/nonexistent/tolvane-wayland-0' cannot be reached"},
        UnusableDisplay{"ScreenThatTheServerLacks",
                        {"DISPLAY=:N.5"},
                        "the X display ':N.5' cannot be used: its server has no such screen",
                        true},
        // The trial connection is left out; Qt's own failure is the cue.
        UnusableDisplay{"NamedPlatformThatCannotStart",
                        {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + UnusedXDisplay()},
                        "the toolkit cannot open the display"}),
    [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

struct ArgumentCase {
  std::string name;
  std::vector<std::string> args;
  int status;
  std::string output_has;  // on standard output or standard error
  std::string binary = TOLVANE_BINARY;
  bool output_full = false;  // standard output a full disk (/dev/full), standard error read
};

class ArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, AnswersAndExitsWith) {
  const fs::path out = fs::temp_directory_path() / ("tolvane-args-" + std::to_string(getpid()));
  std::string command = GetParam().binary;
  for (const auto& arg : GetParam().args) command += " '" + arg + "'";
  command +=
      GetParam().output_full ? " >/dev/full 2>" + out.string() : " >" + out.string() + " 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), GetParam().status);
  EXPECT_NE(Read(out).find(GetParam().output_has), std::string::npos) << Read(out);
  fs::remove(out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentTest,
    ::testing::ValuesIn(std::vector<ArgumentCase>{
        {"Help", {"--help"}, 0, "Usage: tolvane"},
        {"Version", {"--version"}, 0, "tolvane 0."},
        {"UnknownOption", {"--frobnicate"}, 2, "unknown option '--frobnicate'"},
        {"StrayArgument", {"--console", "extra"}, 2, "unknown option 'extra'"},
        {"SessionRestartIsLetThrough", {"-session", "1a2b_3c", "--help"}, 0, "Usage: tolvane"},
        {"QtOptionsAreLetThrough",
         {"-name", "x", "-platform", "xcb", "-reverse", "--version"},
         0,
         "tolvane 0."},
        {"QtOptionWithoutItsValue", {"-session"}, 2, "option '-session' needs a value"},
        {"HelpNamesTheFiles", {"--help"}, 0, "/Tolvane.ini\n"},
        {"AutostartWithoutItsValue", {"--autostart"}, 2, "--autostart takes 'on' or 'off'"},
        {"AutostartWithAnOddValue", {"--autostart=yes"}, 2, "--autostart takes 'on' or 'off'"},
        {"HelpNamesTheExitStatuses", {"--help"}, 0, "  3  already running: another copy"},
        {"ConsoleHelpNamesTheExitStatuses",
         {"--help"},
         0,
         "  3  already running: another copy",
         TOLVANE_CONSOLE_BINARY},
        {"ConsoleHelp", {"--help"}, 0, "Usage: tolvane-console", TOLVANE_CONSOLE_BINARY},
        {"ConsoleVersion", {"--version"}, 0, "tolvane-console 0.", TOLVANE_CONSOLE_BINARY},
        {"ConsoleTakesTheConsoleOption",
         {"--console", "--help"},
         0,
         "Usage: tolvane-console",
         TOLVANE_CONSOLE_BINARY},
        {"ConsoleUnknownOption",
         {"-session", "x"},
         2,
         "unknown option '-session'",
         TOLVANE_CONSOLE_BINARY},
        // An answer that cannot be written is a failure, told on standard error.
        {"HelpOnAFullDisk",
         {"--help"},
         1,
         "tolvane: cannot write to standard output (No space left on device)",
         TOLVANE_BINARY,
         true},
        {"ConsoleVersionOnAFullDisk",
         {"--version"},
         1,
         "tolvane-console: cannot write to standard output (No space left on device)",
         TOLVANE_CONSOLE_BINARY,
         true},
        {"ReportHelpOnAFullDisk",
         {"--report", "--help"},
         1,
         "tolvane-console: cannot write to standard output (No space left on device)",
         TOLVANE_CONSOLE_BINARY,
         true},
    }),
    [](const auto& info) { return info.param.name; });

}  // namespace
