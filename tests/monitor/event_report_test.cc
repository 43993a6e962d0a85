// The event report: list line and log record layouts, the beep, and what the options switch.
#include "monitor/event_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_runtime.h"
#include "fakes/fake_ui.h"

namespace tolvane::monitor {
namespace {

using platform::Option;

// The key under which the fake files hold the log text. The tests look the log up by this exact
// path, so a record written to another path would not be found here.
constexpr char kLog[] = "/opt/tolvane/Tolvane.csv";

// Each test gets a fresh fixture. The beeper, the files and the list write into the one CallLog,
// which is what lets a test check the order between them.
class ReportTest : public ::testing::Test {
 protected:
  // Declared ahead of the fakes that take its address, so it is constructed before them and
  // outlives them.
  fakes::CallLog calls;
  fakes::FakeClock clock;
  fakes::FakeBeeper beeper{&calls};
  fakes::FakeFiles files{&calls};
  fakes::FakeFolder folder;
  fakes::FakeDiagnostics diagnostics;
  fakes::FakeCheckBoxes options;
  fakes::FakeEventList list{&calls};
  // Stays last: it is built from the members above, which C++ constructs in declaration order.
  EventReport report{{clock, beeper, files, folder, diagnostics}, options, list};
};

TEST_F(ReportTest, LinesPutTheBracketInColumnNineForBothKinds) {
  report.Report_Event(EventKind::Stop, "bash");
  report.Report_Event(EventKind::Start, "bash");
  ASSERT_EQ(list.lines.size(), 2u);
  EXPECT_EQ(list.lines[0], "<Stop>  [2026/12/20 13:05:09] bash");
  EXPECT_EQ(list.lines[1], "<Start> [2026/12/20 13:05:09] bash");
  // "<Stop>" with two blanks and "<Start>" with one both fill eight characters, so index 8, the
  // ninth column, holds the bracket.
  for (const std::string& line : list.lines) EXPECT_EQ(line[8], '[');
}

TEST_F(ReportTest, RecordsKeepBracketedTimeWithBothBlanks) {
  report.Report_Event(EventKind::Start, "vim");
  report.Report_Event(EventKind::Stop, "vim");
  EXPECT_EQ(files.files[kLog],
            "Start, [2026/12/20 13:05:09] ,vim\r\n"
            "Stop, [2026/12/20 13:05:09] ,vim\r\n");
}

TEST_F(ReportTest, TimeStampIsZeroPaddedOnThe24HourClock) {
  // A year of three digits shows the padding to four: 987 becomes "0987".
  clock.now = {987, 1, 2, 3, 4, 5};
  EXPECT_EQ(TimeStamp(clock.now), "0987/01/02 03:04:05");
  EXPECT_EQ(TimeStamp({2027, 11, 30, 23, 59, 58}), "2027/11/30 23:59:58");
}

TEST_F(ReportTest, EachReportReadsTheClockOnceForLineAndRecord) {
  clock.step_seconds = 1;
  report.Report_Event(EventKind::Start, "a");
  report.Report_Event(EventKind::Start, "b");
  EXPECT_EQ(clock.readings, 2);
  EXPECT_EQ(list.lines[1], "<Start> [2026/12/20 13:05:10] b");
  EXPECT_EQ(files.files[kLog],
            "Start, [2026/12/20 13:05:09] ,a\r\n"
            "Start, [2026/12/20 13:05:10] ,b\r\n");
}

// The name labels the test case, process is the raw input, and shown is the text expected in both
// the list line and the log record.
struct NameCase {
  std::string name;
  std::string process;
  std::string shown;
};

class NameTest : public ReportTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameTest, NameIsShownAndLoggedAsThis) {
  report.Report_Event(EventKind::Start, GetParam().process);
  EXPECT_EQ(list.lines[0], "<Start> [2026/12/20 13:05:09] " + GetParam().shown);
  EXPECT_EQ(files.files[kLog], "Start, [2026/12/20 13:05:09] ," + GetParam().shown + "\r\n");
}

// In the C1 case the pair C2 9B is one UTF-8 character and gives one "\x9B", while the 9D standing
// alone is escaped as a byte. The literal is split before "2J" because a hex escape would
// otherwise take in the 2 as a further digit.
INSTANTIATE_TEST_SUITE_P(Cases, NameTest,
                         ::testing::ValuesIn(std::vector<NameCase>{
                             {"CommaStaysUnquoted", "a,b.exe", "a,b.exe"},
                             {"BlanksStay", " x y ", " x y "},
                             {"NonUtf8BytesAboveTheControlsStay", "\xE9t\xE9", "\xE9t\xE9"},
                             {"C1ControlsCannotCommandATerminal",
                              "a\xC2\x9B"
                              "2J\x9D\xC2\x85",
                              "a\\x9B2J\\x9D\\x85"},
                             {"LineEndsCannotForgeARecord", "x\r\nStop, [2000/01/01 00:00:00] ,y",
                              "x\\x0D\\x0AStop, [2000/01/01 00:00:00] ,y"},
                             {"TabAndDelete", "a\tb\x7F", "a\\x09b\\x7F"},
                             {"EmptyName", "", ""},
                         }),
                         [](const auto& info) { return info.param.name; });

struct OptionCase {
  std::string name;
  EventKind kind;
  platform::Check_State beep;
  platform::Check_State log;
  std::vector<std::string> calls;  // after the line: "beep", "record"
};

class OptionTest : public ReportTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionTest, BeepsAndLogsAsTheOptionsSay) {
  options.Set(Option::kBeep, GetParam().beep);
  options.Set(Option::kLog, GetParam().log);
  report.Report_Event(GetParam().kind, "p");
  std::vector<std::string> after_line;
  // Stops the test before calls[0] is read from an empty log.
  ASSERT_FALSE(calls.calls.empty());
  EXPECT_EQ(calls.calls[0].substr(0, 5), "line ");
  for (size_t i = 1; i < calls.calls.size(); ++i) {
    // Any entry other than "beep" counts as a record, so an unexpected extra call makes the
    // comparison fail too.
    after_line.push_back(calls.calls[i] == "beep" ? "beep" : "record");
  }
  EXPECT_EQ(after_line, GetParam().calls);
  // Uses count because operator[] would itself create the missing entry.
  EXPECT_EQ(files.files.count(kLog), GetParam().log == 1 ? 1u : 0u);
}

// State 1 alone switches an option on; 2, the grayed box, acts like 0. A stop stays silent even
// with the beep on.
INSTANTIATE_TEST_SUITE_P(Cases, OptionTest,
                         ::testing::ValuesIn(std::vector<OptionCase>{
                             {"StartBeepsThenLogs", EventKind::Start, 1, 1, {"beep", "record"}},
                             {"StopNeverBeeps", EventKind::Stop, 1, 1, {"record"}},
                             {"BeepWithoutLog", EventKind::Start, 1, 0, {"beep"}},
                             {"GrayedBeepIsOff", EventKind::Start, 2, 1, {"record"}},
                             {"GrayedLogIsOffAndFileUntouched", EventKind::Start, 0, 2, {}},
                             {"LogOffFileUntouched", EventKind::Stop, 0, 0, {}},
                         }),
                         [](const auto& info) { return info.param.name; });

TEST_F(ReportTest, ExistingLastLineWithoutLineEndIsJoined) {
  // The append adds no line end of its own in front, so the first record continues the unfinished
  // line.
  files.files[kLog] = "hand-written";
  report.Report_Event(EventKind::Stop, "a");
  EXPECT_EQ(files.files[kLog], "hand-writtenStop, [2026/12/20 13:05:09] ,a\r\n");
}

// Three reports must make three appends: a record is neither held back for a later one nor written
// in pieces.
TEST_F(ReportTest, OneAppendPerRecord) {
  for (const char* name : {"a", "b", "c"}) report.Report_Event(EventKind::Start, name);
  EXPECT_EQ(files.appends, 3);
}

}  // namespace
}  // namespace tolvane::monitor
