// tolvane --console copied into a folder of its own, watching a real program start and end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Polls until done() holds or a generous limit passes (a loaded machine may be slow).
bool Eventually(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < limit) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

pid_t Spawn(const std::vector<std::string>& argv, const fs::path& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!out.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int EndAndWait(pid_t pid, int sig) {
  kill(pid, sig);
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tolvane-it-" + std::to_string(getpid()) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir_);
    fs::copy_file(TOLVANE_BINARY, dir_ / "tolvane");
    tolvane_ = Spawn({(dir_ / "tolvane").string(), "--console"}, dir_ / "out.txt");
    ASSERT_GT(tolvane_, 0);
  }
  void TearDown() override {
    if (tolvane_ > 0) EndAndWait(tolvane_, SIGKILL);
    fs::remove_all(dir_);
  }
  std::string Output() const { return ReadFile(dir_ / "out.txt"); }
  std::string Log() const { return ReadFile(dir_ / "Tolvane.csv"); }

  fs::path dir_;
  pid_t tolvane_ = -1;
};

const char kStamp[] = R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})";

TEST_F(ConsoleTest, ReportsStartAndStopOfAUniquelyNamedProgram) {
  // A copy of sleep under a name no other process has; started once the first scan has passed
  // (started earlier it would belong to the baseline and never be reported).
  const std::string name = "tolvane-probe-" + std::to_string(getpid());
  fs::copy_file("/bin/sleep", dir_ / name);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const pid_t probe = Spawn({(dir_ / name).string(), "60"}, {});
  ASSERT_GT(probe, 0);

  const std::regex start_line(std::string("(^|\n)<Start> \\[") + kStamp + "\\] " + name + "\n");
  const std::regex start_record(std::string("(^|\n)Start, \\[") + kStamp + "\\] ," + name + "\r\n");
  EXPECT_TRUE(Eventually([&] { return std::regex_search(Output(), start_line); })) << Output();
  EXPECT_TRUE(Eventually([&] { return std::regex_search(Log(), start_record); })) << Log();

  EndAndWait(probe, SIGKILL);
  const std::regex stop_line(std::string("(^|\n)<Stop>  \\[") + kStamp + "\\] " + name + "\n");
  const std::regex stop_record(std::string("(^|\n)Stop, \\[") + kStamp + "\\] ," + name + "\r\n");
  EXPECT_TRUE(Eventually([&] { return std::regex_search(Output(), stop_line); })) << Output();
  EXPECT_TRUE(Eventually([&] { return std::regex_search(Log(), stop_record); })) << Log();

  const int status = EndAndWait(tolvane_, SIGTERM);
  tolvane_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(ConsoleTest, EndsCleanlyOnCtrlC) {
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const int status = EndAndWait(tolvane_, SIGINT);
  tolvane_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace

namespace {

struct ArgumentCase {
  std::string name;
  std::vector<std::string> args;
  int status;
  std::string output_has;  // on standard output or standard error
};

class ArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, AnswersAndExitsWith) {
  const fs::path out = fs::temp_directory_path() / ("tolvane-args-" + std::to_string(getpid()));
  std::string command = std::string(TOLVANE_BINARY);
  for (const auto& arg : GetParam().args) command += " '" + arg + "'";
  command += " >" + out.string() + " 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), GetParam().status);
  EXPECT_NE(ReadFile(out).find(GetParam().output_has), std::string::npos) << ReadFile(out);
  fs::remove(out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentTest,
    ::testing::ValuesIn(std::vector<ArgumentCase>{
        {"Help", {"--help"}, 0, "Usage: tolvane"},
        {"Version", {"--version"}, 0, "tolvane 0."},
        {"UnknownOption", {"--frobnicate"}, 2, "unknown option '--frobnicate'"},
        {"StrayArgument", {"--console", "extra"}, 2, "unknown option 'extra'"},
    }),
    [](const auto& info) { return info.param.name; });

}  // namespace
