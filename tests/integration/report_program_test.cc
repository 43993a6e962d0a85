// --report of the real programs: the log found where the copy keeps it, files and standard
// input read, malformed lines told with their file and number, and the exit statuses.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using child_process::Read;

constexpr char kLog[] =
    "Start, [2026/12/20 10:00:00] ,vim\r\n"
    "Stop, [2026/12/20 10:00:42] ,vim\r\n";
constexpr char kHeader[] = "name\truns\ttotal_s\tlongest_s\tfirst_start\tlast_stop\n";
constexpr char kVimRow[] = "vim\t1\t42\t42\t2026/12/20 10:00:00\t2026/12/20 10:00:42\n";

class ReportProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tolvane-report-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
  }
  void TearDown() override { fs::remove_all(work_); }

  static void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // Runs argv (with the environment env when given) and answers its exit status; what it wrote
  // is in out_ and err_.
  int Run(const std::vector<std::string>& argv, const std::vector<std::string>* env = nullptr) {
    const int status =
        child_process::Wait(child_process::Spawn(argv, work_ / "out", work_ / "err", env));
    out_ = Read(work_ / "out");
    err_ = Read(work_ / "err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path work_;
  std::string out_, err_;
};

TEST_F(ReportProgramTest, APortableCopyReportsTheLogBesideIt) {
  const fs::path copy = work_ / "portable" / "tolvane-console";
  fs::create_directories(copy.parent_path());
  fs::copy_file(TOLVANE_CONSOLE_BINARY, copy);
  Write(copy.parent_path() / "Tolvane.csv", kLog);
  EXPECT_EQ(Run({copy.string(), "--report", "--tsv"}), 0) << err_;
  EXPECT_EQ(out_, std::string(kHeader) + kVimRow);
}

TEST_F(ReportProgramTest, AnInstalledCopyReportsTheLogInItsStateFolder) {
  const fs::path copy = work_ / "bin" / "tolvane-console";
  fs::create_directories(copy.parent_path());
  fs::copy_file(TOLVANE_CONSOLE_BINARY, copy);
  Write(work_ / "state" / "tolvane" / "Tolvane.csv", kLog);
  const std::vector<std::string> env = {"HOME=" + (work_ / "home").string(),
                                        "XDG_STATE_HOME=" + (work_ / "state").string()};
  EXPECT_EQ(Run({copy.string(), "--report", "--tsv"}, &env), 0) << err_;
  EXPECT_EQ(out_, std::string(kHeader) + kVimRow);
  EXPECT_FALSE(fs::exists(work_ / "home")) << "the report made the copy's folders";
}

TEST_F(ReportProgramTest, FilesAndStandardInputAreReadInTurn) {
  Write(work_ / "a.csv", "Start, [2026/12/20 10:00:00] ,vim\r\nnot a record\r\n");
  Write(work_ / "b.json",
        R"({"TOLVANE_EVENT":"Stop","TOLVANE_NAME":"vim","TOLVANE_TIME":"2026/12/20 10:00:42"})"
        "\n");
  const std::string command = "exec '" + std::string(TOLVANE_CONSOLE_BINARY) +
                              "' --report --tsv '" + (work_ / "a.csv").string() + "' - < '" +
                              (work_ / "b.json").string() + "'";
  EXPECT_EQ(Run({"/bin/sh", "-c", command}), 0);
  EXPECT_EQ(out_, std::string(kHeader) + kVimRow);
  EXPECT_EQ(err_, "tolvane-console: " + (work_ / "a.csv").string() +
                      ":2: not a record of the log (Start or Stop, the time, the name); skipped\n");
}

TEST_F(ReportProgramTest, ExitStatusesTellWhatWentWrong) {
  const std::string program = TOLVANE_CONSOLE_BINARY;
  EXPECT_EQ(Run({program, "--report", (work_ / "missing.csv").string()}), 1);
  EXPECT_NE(err_.find("cannot read " + (work_ / "missing.csv").string()), std::string::npos)
      << err_;
  EXPECT_EQ(Run({program, "--report", "--top", "none"}), 2);
  EXPECT_NE(err_.find("Try 'tolvane-console --report --help'."), std::string::npos) << err_;
  EXPECT_EQ(Run({program, "--report", "--html", (work_ / "no" / "page.html").string(), "-"}), 1);
  EXPECT_EQ(Run({program, "--report", "--help"}), 0);
  EXPECT_NE(out_.find("end not seen"), std::string::npos);
}

// The report's inputs and output in odd places: each refused with its reason and status 1,
// before anything is read, and the input left as it was.
struct OddPlaceCase {
  std::string name;
  std::string shell;  // what follows the program and --report in sh -c; @in@ is the log
  std::string told;
  friend void PrintTo(const OddPlaceCase& c, std::ostream* out) { *out << c.name; }
};

class ReportOddPlaceTest : public ReportProgramTest,
                           public ::testing::WithParamInterface<OddPlaceCase> {};

TEST_P(ReportOddPlaceTest, IsToldAndTheInputKept) {
  Write(work_ / "in.csv", kLog);
  fs::create_symlink(work_ / "in.csv", work_ / "link.csv");
  std::string shell = GetParam().shell;
  for (const auto& [mark, file] : {std::pair{"@in@", "in.csv"}, {"@link@", "link.csv"}}) {
    for (size_t at; (at = shell.find(mark)) != std::string::npos;) {
      shell.replace(at, std::strlen(mark), std::string("'").append((work_ / file).string()) + "'");
    }
  }
  const std::string command =
      "exec '" + std::string(TOLVANE_CONSOLE_BINARY) + "' --report " + shell;
  EXPECT_EQ(Run({"/bin/sh", "-c", command}), 1) << err_;
  EXPECT_NE(err_.find(GetParam().told), std::string::npos) << err_;
  EXPECT_EQ(Read(work_ / "in.csv"), kLog);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportOddPlaceTest,
    ::testing::Values(
        OddPlaceCase{"OutputClosed", "@in@ >&-",
                     "cannot write the report to standard output (it was closed)"},
        OddPlaceCase{"InputClosed", "--tsv - <&-", "cannot read standard input (it was closed)"},
        OddPlaceCase{"PageOverItsInput", "--html @in@ @in@", "/in.csv; name another file for it"},
        OddPlaceCase{"PageOverTheLinkedInput", "--html @link@ @in@",
                     "/in.csv; name another file for it"},
        OddPlaceCase{"PageOverStandardInput", "--html @in@ - < @in@",
                     "would replace the input (standard input)"},
        // A page made before stays when the input's name is mistyped.
        OddPlaceCase{"PageOfNoInputThatCouldBeRead", "--html @in@ missing.csv",
                     "no input could be read, so "},
        OddPlaceCase{"PageOnStandardOutputAppendedToItsInput", "--html - @in@ >> @in@",
                     "the page (standard output) would be written into the input "},
        OddPlaceCase{"PageOnClosedStandardOutput", "--html - @in@ >&-",
                     "cannot write the report to standard output (it was closed)"}),
    [](const auto& info) { return info.param.name; });

// What a report killed while it wrote its page left beside it is cleared by the next one.
TEST_F(ReportProgramTest, ATemporaryPageLeftByAKilledReportIsCleared) {
  Write(work_ / "in.csv", kLog);
  Write(work_ / "page" / ".page.html.0123456789abcdef.tmp", "<!DOCTYPE html>half a pa");
  const std::string command = "exec '" + std::string(TOLVANE_CONSOLE_BINARY) +
                              "' --report --html '" + (work_ / "page" / "page.html").string() +
                              "' '" + (work_ / "in.csv").string() + "'";
  EXPECT_EQ(Run({"/bin/sh", "-c", command}), 0) << err_;
  EXPECT_TRUE(fs::exists(work_ / "page" / "page.html"));
  EXPECT_EQ(std::distance(fs::directory_iterator(work_ / "page"), fs::directory_iterator()), 1);
}

// "--html -" writes the page to standard output, and no file of that name.
TEST_F(ReportProgramTest, APageNamedDashGoesToStandardOutput) {
  Write(work_ / "in.csv", kLog);
  const std::string command = "cd '" + work_.string() + "' && exec '" +
                              std::string(TOLVANE_CONSOLE_BINARY) + "' --report --html - in.csv";
  EXPECT_EQ(Run({"/bin/sh", "-c", command}), 0) << err_;
  EXPECT_EQ(out_.rfind("<!DOCTYPE html>", 0), 0u) << out_.substr(0, 80);
  EXPECT_NE(out_.find("</html>"), std::string::npos);
  EXPECT_FALSE(fs::exists(work_ / "-"));
}

// A page that cannot be written whole (here a file size limit, as a full disk would) is told,
// with status 1, and the page made before stays as it was, with nothing left beside it.
TEST_F(ReportProgramTest, APageThatCannotBeWrittenWholeLeavesTheOneBefore) {
  {
    std::ofstream log(work_ / "in.csv", std::ios::binary);
    for (int k = 0; k < 1000; ++k) {
      log << "Start, [2026/12/20 10:00:00] ,program" << k << "\r\n";
    }
  }
  Write(work_ / "page" / "page.html", "the page before\n");
  const std::string command = "ulimit -f 8; exec '" + std::string(TOLVANE_CONSOLE_BINARY) +
                              "' --report --html '" + (work_ / "page" / "page.html").string() +
                              "' '" + (work_ / "in.csv").string() + "'";
  EXPECT_EQ(Run({"/bin/sh", "-c", command}), 1) << err_;
  EXPECT_NE(err_.find("page.html (File too large)"), std::string::npos) << err_;
  EXPECT_EQ(Read(work_ / "page" / "page.html"), "the page before\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(work_ / "page"), fs::directory_iterator()), 1);
}

// Under a limit of its address space that leaves too little for the runs the page keeps, the
// report says so and ends with status 1, never aborted. The limits go up from what the program
// takes to start until one leaves it room.
TEST_F(ReportProgramTest, MemoryThatRunsOutIsToldAndEndsWithStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator ends the program itself when an address-space "
                  "limit refuses it memory; the plain build runs this test";
#endif
  {
    std::ofstream log(work_ / "in.csv", std::ios::binary);
    for (int k = 0; k < 20000; ++k) log << kLog;
  }
  const std::string command = "exec '" + std::string(TOLVANE_CONSOLE_BINARY) +
                              "' --report --html '" + (work_ / "page.html").string() + "' '" +
                              (work_ / "in.csv").string() + "'";
  int failed = 0, status = -1;
  for (int limit_mib = 4; limit_mib <= 1024; ++limit_mib) {
    status =
        Run({"/bin/sh", "-c", "ulimit -v " + std::to_string(limit_mib << 10) + "; " + command});
    if (status == 127 && err_.find("error while loading shared libraries") != std::string::npos) {
      continue;  // too little for the dynamic loader to start the program
    }
    if (status == 0) break;
    EXPECT_EQ(status, 1) << limit_mib << " MiB: " << err_;
    EXPECT_EQ(err_, "tolvane-console: out of memory; no report\n") << limit_mib << " MiB";
    ++failed;
  }
  EXPECT_EQ(status, 0) << err_;
  if (failed == 0) GTEST_SKIP() << "no limit made an allocation fail";
}

#ifdef TOLVANE_BINARY
// The window program reports without a display, and without Qt's start.
TEST_F(ReportProgramTest, TheWindowProgramReportsToo) {
  Write(work_ / "Tolvane.csv", kLog);
  const std::vector<std::string> env = {"HOME=" + (work_ / "home").string()};
  EXPECT_EQ(Run({TOLVANE_BINARY, "--report", "--tsv", (work_ / "Tolvane.csv").string()}, &env), 0)
      << err_;
  EXPECT_EQ(out_, std::string(kHeader) + kVimRow);
}
#endif

}  // namespace
}  // namespace tolvane
