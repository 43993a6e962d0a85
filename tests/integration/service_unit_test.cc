// tolvane.service: the unit passes systemd-analyze verify, and its command line, run by hand in
// the environment the unit gives (a state directory), reports into that folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using tolvane::child_process::Eventually;
using tolvane::child_process::Read;
using tolvane::child_process::Spawn;
using tolvane::child_process::Wait;
using tolvane::child_process::WaitForALook;

// The unit's value of key (its first one).
std::string Value(const std::string& unit, const std::string& key) {
  std::istringstream lines(unit);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

// Whether log holds a record of kind for the program name.
bool Logged(const std::string& log, const std::string& kind, const std::string& name) {
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(kind + ", [") && line.ends_with("] ," + name + "\r")) return true;
  }
  return false;
}

class ServiceUnitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tolvane-unit-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "state");
    unit_ = Read(TOLVANE_SERVICE_UNIT);
    ASSERT_FALSE(unit_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string unit_;
};

TEST_F(ServiceUnitTest, SystemdAnalyzeVerifiesIt) {
  if (access("/usr/bin/systemd-analyze", X_OK) != 0) GTEST_SKIP() << "no systemd-analyze";
  // The unit as installed names /usr/bin/tolvane-console; here it names the built program.
  const std::string exec = Value(unit_, "ExecStart");
  const std::string args = exec.substr(exec.find(' '));
  std::string unit = unit_;
  unit.replace(unit.find("ExecStart=" + exec), exec.size() + 10,
               "ExecStart=" + std::string(TOLVANE_CONSOLE_BINARY) + args);
  std::ofstream(dir_ / "tolvane.service") << unit;
  const std::string command = "/usr/bin/systemd-analyze verify --man=no " +
                              (dir_ / "tolvane.service").string() + " > " +
                              (dir_ / "verify.txt").string() + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << Read(dir_ / "verify.txt");
  EXPECT_EQ(Read(dir_ / "verify.txt"), "");
}

TEST_F(ServiceUnitTest, ItsCommandLineByHandKeepsItsFilesInTheStateDirectory) {
  EXPECT_EQ(Value(unit_, "StateDirectory"), "tolvane");
  EXPECT_EQ(Value(unit_, "WantedBy"), "multi-user.target");
  const std::string exec = Value(unit_, "ExecStart");
  ASSERT_EQ(exec.rfind("/tolvane-console --every-program"), exec.size() - 32) << exec;
  // An installed copy (in a bin folder) run as the unit runs it: as a user of its own (as root,
  // nobody here) with the unit's ambient capabilities, and the environment that systemd sets.
  std::vector<std::string> argv;
  if (geteuid() == 0) {
    std::string caps = "-all";
    std::istringstream names(Value(unit_, "AmbientCapabilities"));
    for (std::string name; names >> name;) {
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      caps += ",+" + name.substr(4);  // without "cap_"
    }
    argv = {
        "/usr/bin/setpriv",   "--reuid=nobody",         "--regid=nogroup",        "--clear-groups",
        "--inh-caps=" + caps, "--ambient-caps=" + caps, "--bounding-set=" + caps, "--"};
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(dir_ / "state", fs::perms::all);
  }
  fs::create_directories(dir_ / "usr" / "bin");
  fs::copy_file(TOLVANE_CONSOLE_BINARY, dir_ / "usr" / "bin" / "tolvane-console");
  // Its standard output is the journal's stream, as systemd tells in JOURNAL_STREAM.
  std::ofstream(dir_ / "out.txt").put('\n');
  struct stat out {};
  ASSERT_EQ(stat((dir_ / "out.txt").c_str(), &out), 0);
  argv.push_back((dir_ / "usr" / "bin" / "tolvane-console").string());
  argv.push_back("--every-program");
  const std::vector<std::string> env = {
      "STATE_DIRECTORY=" + (dir_ / "state").string(), "PATH=/usr/bin:/bin",
      "HOME=" + (dir_ / "no-home").string(),
      "JOURNAL_STREAM=" + std::to_string(out.st_dev) + ":" + std::to_string(out.st_ino)};
  const pid_t pid = Spawn(argv, dir_ / "out.txt", dir_ / "err.txt", &env);
  ASSERT_GT(pid, 0);
  const std::string name = "tvunit" + std::to_string(getpid());
  fs::copy_file("/bin/sleep", dir_ / name);
  // The log tells of the program's looks whether or not a journal takes the lines.
  const fs::path log_file = dir_ / "state" / "Tolvane.csv";
  ASSERT_TRUE(WaitForALook(dir_, pid, [&](const std::string& marker) {
    return Read(log_file).find("] ," + marker + "\r\n") != std::string::npos;
  })) << Read(dir_ / "err.txt");
  const std::string program = (dir_ / name).string();
  ASSERT_EQ(std::system((program + " 1").c_str()), 0);
  EXPECT_TRUE(Eventually([&] { return Logged(Read(log_file), "Stop", name); })) << Read(log_file);
  kill(pid, SIGTERM);
  EXPECT_EQ(Wait(pid), 0);
  const std::string log = Read(log_file);
  EXPECT_TRUE(Logged(log, "Start", name)) << log;
  EXPECT_TRUE(fs::exists(dir_ / "state" / "Tolvane.ini"));
  struct stat written {};
  ASSERT_EQ(stat((dir_ / "state" / "Tolvane.csv").c_str(), &written), 0);
  if (geteuid() == 0) {
    EXPECT_NE(written.st_uid, 0u);  // the service's own user wrote it
  }
  const std::string err = Read(dir_ / "err.txt");
  EXPECT_NE(err.find(geteuid() == 0 ? "from the kernel's process events" : "every program"),
            std::string::npos)
      << err;
  if (access("/run/systemd/journal/socket", F_OK) == 0) {
    // A journal runs here: the entry carries the fields.
    const std::string query = "journalctl -t tolvane -o json TOLVANE_NAME=" + name + " > " +
                              (dir_ / "journal.json").string();
    ASSERT_EQ(std::system(query.c_str()), 0);
    const std::string json = Read(dir_ / "journal.json");
    EXPECT_NE(json.find("\"TOLVANE_EVENT\":\"Start\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"TOLVANE_EVENT\":\"Stop\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"TOLVANE_TIME\""), std::string::npos) << json;
  } else {
    // No journal: the lines stay on the output, and that is told once.
    EXPECT_NE(err.find("the journal does not take the events"), std::string::npos) << err;
    EXPECT_NE(Read(dir_ / "out.txt").find("] " + name + "\n"), std::string::npos);
  }
}

// Installed under a prefix chosen at install time (cmake --install --prefix, as CPack does with
// /usr), the unit names the program where that install put it.
TEST_F(ServiceUnitTest, TheInstalledUnitNamesTheProgramOfItsPrefix) {
  const fs::path root = dir_ / "root";
  const std::string command = "DESTDIR='" + root.string() + "' '" + TOLVANE_CMAKE_COMMAND +
                              "' --install '" + TOLVANE_BUILD_DIR +
                              "' --prefix /opt/tv --component console > '" +
                              (dir_ / "install.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << Read(dir_ / "install.txt");
  EXPECT_TRUE(fs::exists(root / "opt/tv/bin/tolvane-console"));
  fs::path unit;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().filename() == "tolvane.service") unit = entry.path();
  }
  ASSERT_FALSE(unit.empty()) << Read(dir_ / "install.txt");
  EXPECT_EQ(Value(Read(unit), "ExecStart"), "/opt/tv/bin/tolvane-console --every-program");
}

}  // namespace
