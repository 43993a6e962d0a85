// Pairing: tables of small logs, read whole and written as TSV rows.
#include "report/pairing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/table_writer.h"
#include "report_rig.h"

namespace tolvane::report {
namespace {

struct PairingCase {
  std::string name;
  std::string log;
  std::string since, until;  // empty: no bound
  std::string tsv;
  friend void PrintTo(const PairingCase& c, std::ostream* out) { *out << c.name; }
};

class PairingTest : public ::testing::TestWithParam<PairingCase> {};

TEST_P(PairingTest, TableIsThis) {
  Period period;
  if (!GetParam().since.empty()) period.since = *ParsePeriodBound(GetParam().since, false);
  if (!GetParam().until.empty()) period.until = *ParsePeriodBound(GetParam().until, true);
  const ReadResult read = ReadAll(GetParam().log, period);
  EXPECT_EQ(TsvTable(read.tallies),
            "name\truns\ttotal_s\tlongest_s\tfirst_start\tlast_stop\n" + GetParam().tsv);
  EXPECT_TRUE(read.told.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Logs, PairingTest,
    ::testing::ValuesIn(std::vector<PairingCase>{
        // Two instances that overlap: two runs, the time of either counted once.
        {"OverlappingInstances",
         "Start, [2026/12/20 10:00:00] ,a\r\n"
         "Start, [2026/12/20 10:00:10] ,a\r\n"
         "Stop, [2026/12/20 10:00:20] ,a\r\n"
         "Stop, [2026/12/20 10:00:40] ,a\r\n"
         "Start, [2026/12/20 10:01:00] ,a\r\n"
         "Stop, [2026/12/20 10:01:05] ,a\r\n",
         "", "", "a\t3\t45\t40\t2026/12/20 10:00:00\t2026/12/20 10:01:05\n"},
        // A Stop with no Start before it makes no run and takes nothing from the next one.
        {"StopWithoutStart",
         "Stop, [2026/12/20 10:00:05] ,b\r\n"
         "Start, [2026/12/20 10:01:00] ,b\r\n"
         "Stop, [2026/12/20 10:01:30] ,b\r\n",
         "", "", "b\t1\t30\t30\t2026/12/20 10:01:00\t2026/12/20 10:01:30\n"},
        // A Start whose Stop never came (Tolvane ended first) neither counts nor takes the Stop
        // of the run after it; alone it gives a row of no run.
        {"StartWithoutStop",
         "Start, [2026/12/20 09:00:00] ,c\r\n"
         "Start, [2026/12/20 10:05:00] ,c\r\n"
         "Stop, [2026/12/20 10:06:00] ,c\r\n"
         "Start, [2026/12/20 10:07:00] ,d\r\n",
         "", "",
         "c\t1\t60\t60\t2026/12/20 10:05:00\t2026/12/20 10:06:00\n"
         "d\t0\t0\t0\t\t\n"},
        // Runs that cross the bounds count with their part inside; one wholly before is left out.
        {"PeriodCutsRuns",
         "Start, [2026/12/20 09:00:00] ,e\r\n"
         "Stop, [2026/12/20 09:10:00] ,e\r\n"
         "Start, [2026/12/20 10:00:00] ,e\r\n"
         "Stop, [2026/12/20 10:00:50] ,e\r\n"
         "Start, [2026/12/20 10:00:55] ,e\r\n"
         "Stop, [2026/12/20 10:02:00] ,e\r\n",
         "2026-12-20T10:00:30", "2026/12/20 10:01:00",
         "e\t2\t25\t20\t2026/12/20 10:00:30\t2026/12/20 10:01:00\n"},
        // A run across midnight, and a date alone as --until taking in all of that day.
        {"RunAcrossMidnight",
         "Start, [2026/12/19 23:59:00] ,f\r\n"
         "Stop, [2026/12/20 00:01:00] ,f\r\n",
         "", "2026/12/19", "f\t1\t60\t60\t2026/12/19 23:59:00\t2026/12/20 00:00:00\n"},
        // The longest total first; names with commas and blanks and "\xHH" escapes as written.
        {"OrderAndNames",
         "Start, [2026/12/20 10:00:00] ,a\\x1Bb\r\n"
         "Start, [2026/12/20 10:00:00] ,x, y z\r\n"
         "Stop, [2026/12/20 10:00:01] ,a\\x1Bb\r\n"
         "Stop, [2026/12/20 10:00:09] ,x, y z\r\n",
         "", "",
         "x, y z\t1\t9\t9\t2026/12/20 10:00:00\t2026/12/20 10:00:09\n"
         "a\\x1Bb\t1\t1\t1\t2026/12/20 10:00:00\t2026/12/20 10:00:01\n"},
        // The hour repeated at the end of daylight saving time is taken as it stands: a Stop
        // that reads earlier than its Start makes a run of no length.
        {"ClockSetBack",
         "Start, [2026/10/25 02:50:00] ,g\r\n"
         "Stop, [2026/10/25 02:10:00] ,g\r\n",
         "", "", "g\t1\t0\t0\t2026/10/25 02:50:00\t2026/10/25 02:50:00\n"},
        // What only touches the period is not in it: a run that ends as it begins, a Stop
        // before it, a Start as it ends.
        {"TouchingThePeriodIsNotInIt",
         "Start, [2026/12/20 10:00:00] ,x\r\n"
         "Stop, [2026/12/20 10:00:10] ,y\r\n"
         "Stop, [2026/12/20 10:00:30] ,x\r\n"
         "Start, [2026/12/20 10:01:00] ,z\r\n",
         "2026/12/20 10:00:30", "2026/12/20 10:01:00", ""},
        // Equal totals: more runs first.
        {"EqualTotalsMoreRunsFirst",
         "Start, [2026/12/20 10:00:00] ,a\r\n"
         "Stop, [2026/12/20 10:00:10] ,a\r\n"
         "Start, [2026/12/20 10:00:00] ,b\r\n"
         "Stop, [2026/12/20 10:00:05] ,b\r\n"
         "Start, [2026/12/20 10:00:20] ,b\r\n"
         "Stop, [2026/12/20 10:00:25] ,b\r\n",
         "", "",
         "b\t2\t10\t5\t2026/12/20 10:00:00\t2026/12/20 10:00:25\n"
         "a\t1\t10\t10\t2026/12/20 10:00:00\t2026/12/20 10:00:10\n"},
    }),
    [](const auto& info) { return info.param.name; });

// Many names, each tallied on its own.
TEST(PairingTest, ThousandsOfNamesAreEachTallied) {
  std::string log;
  constexpr int kNames = 3000;
  for (int i = 0; i < kNames; ++i) {
    log += "Start, [2026/12/20 10:00:00] ,p" + std::to_string(i) + "\r\n";
    log += "Stop, [2026/12/20 10:00:01] ,p" + std::to_string(i) + "\r\n";
  }
  const ReadResult read = ReadAll(log, {});
  ASSERT_EQ(read.tallies.size(), static_cast<size_t>(kNames));
  for (const ProgramTally& tally : read.tallies) EXPECT_EQ(tally.runs, 1) << tally.name;
}

TEST(PairingTest, RunsAndUnpairedEventsAreKeptForThePage) {
  const ReadResult read = ReadAll(
      "Stop, [2026/12/20 10:00:00] ,a\r\n"
      "Start, [2026/12/20 10:00:10] ,a\r\n"
      "Start, [2026/12/20 10:00:20] ,a\r\n"
      "Stop, [2026/12/20 10:00:30] ,a\r\n",
      {}, true);
  ASSERT_EQ(read.tallies.size(), 1u);
  const ProgramTally& a = read.tallies[0];
  EXPECT_EQ(a.end_not_seen, 1);
  EXPECT_EQ(a.start_not_seen, 1);
  ASSERT_EQ(a.kept_runs.size(), 1u);
  EXPECT_EQ(FormatStamp(a.kept_runs[0].start), "2026/12/20 10:00:20");
  EXPECT_EQ(a.kept_open_starts, std::vector<LocalSeconds>{*ParseStamp("2026/12/20 10:00:10")});
  EXPECT_EQ(a.kept_lone_stops, std::vector<LocalSeconds>{*ParseStamp("2026/12/20 10:00:00")});
}

}  // namespace
}  // namespace tolvane::report
