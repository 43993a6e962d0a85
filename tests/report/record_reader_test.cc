// RecordReader: malformed lines told once each with their number and skipped; the journal's
// lines of two hosts; input cut anywhere.
#include "report/record_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/table_writer.h"
#include "report_rig.h"

namespace tolvane::report {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(RecordReaderTest, MalformedLinesAreToldOnceWithTheirNumberAndSkipped) {
  const std::string deep_nest = "{\"X\":" + std::string(100000, '[') + "\n";
  const ReadResult read = ReadAll(
      "Start, [2026/12/20 10:00:00] ,a\r\n"
      "Start, [2026/13/20 10:00:00] ,a\r\n"  // no 13th month
      "\r\n"                                 // an empty line tells nothing
      "Begin, [2026/12/20 10:00:00] ,a\r\n"
      "{\"TOLVANE_EVENT\":\"Stop\",\"TOLVANE_NAME\":\"a\"}\n"  // no time
      "{\"TOLVANE_EVENT\":\"Stop\",\n" +                       // cut short
      deep_nest +                                              // no entry, and no crash
      "Stop, [2026/12/20 10:00:30] ,a\r\n"
      "Stop, [2026/12/20 10:00:3");  // the last line, without its end, cut short
  EXPECT_EQ(read.records, 2);
  ASSERT_EQ(read.told.size(), 6u);
  const char* lines[] = {"in:2: ", "in:4: ", "in:5: ", "in:6: ", "in:7: ", "in:9: "};
  for (size_t k = 0; k < read.told.size(); ++k) {
    EXPECT_TRUE(read.told[k].starts_with(lines[k])) << read.told[k];
    EXPECT_THAT(read.told[k], HasSubstr("skipped"));
  }
  EXPECT_EQ(TsvTable(read.tallies),
            "name\truns\ttotal_s\tlongest_s\tfirst_start\tlast_stop\n"
            "a\t1\t30\t30\t2026/12/20 10:00:00\t2026/12/20 10:00:30\n");
}

TEST(RecordReaderTest, ManyMalformedLinesAreCountedAfterTheFirstOnes) {
  std::string input;
  for (int k = 0; k < 25; ++k) input += "garbage\n";
  const ReadResult read = ReadAll(input);
  ASSERT_EQ(read.told.size(), static_cast<size_t>(RecordReader::kToldLines) + 1);
  EXPECT_EQ(read.told.back(), "in: 15 more lines that are no record were skipped");
}

// Names, hosts and times of the journal's entries as journalctl -o json prints them: a name that
// is no UTF-8 comes as an array of its bytes; entries of other kinds tell nothing.
TEST(RecordReaderTest, JournalLinesOfTwoHostsGiveAHostColumn) {
  const ReadResult read = ReadAll(
      R"({"__CURSOR":"s=1;i=2","_HOSTNAME":"alpha","TOLVANE_EVENT":"Start","TOLVANE_NAME":"vim","TOLVANE_TIME":"2026/12/20 10:00:00","PRIORITY":"6"})"
      "\n"
      R"({"_HOSTNAME":"beta","MESSAGE":"the journal takes the events again","PRIORITY":"5"})"
      "\n"
      R"({"_HOSTNAME":"beta","TOLVANE_EVENT":"Start","TOLVANE_NAME":[120,255,27],"TOLVANE_TIME":"2026/12/20 10:00:00"})"
      "\n"
      R"({"TOLVANE_TIME":"2026/12/20 10:00:05","TOLVANE_NAME":"vim","TOLVANE_EVENT":"Stop","_HOSTNAME":"alpha"})"
      "\n"
      R"({"_HOSTNAME":"beta","TOLVANE_EVENT":"Stop","TOLVANE_NAME":"x\u00ff\u001b","TOLVANE_TIME":"2026/12/20 10:00:07"})"
      "\n"
      R"({"_HOSTNAME":"beta","TOLVANE_EVENT":"Start","TOLVANE_NAME":"vim","TOLVANE_TIME":"2026/12/20 10:00:08"})"
      "\n"
      R"({"_HOSTNAME":"beta","TOLVANE_EVENT":"Stop","TOLVANE_NAME":"vim","TOLVANE_TIME":"2026/12/20 10:00:09"})"
      "\n");
  EXPECT_TRUE(read.told.empty()) << read.told[0];
  // The byte 0xFF and the character U+00FF are different names; the ESC is shown as the log
  // shows it.
  EXPECT_EQ(TsvTable(read.tallies),
            "host\tname\truns\ttotal_s\tlongest_s\tfirst_start\tlast_stop\n"
            "alpha\tvim\t1\t5\t5\t2026/12/20 10:00:00\t2026/12/20 10:00:05\n"
            "beta\tvim\t1\t1\t1\t2026/12/20 10:00:08\t2026/12/20 10:00:09\n"
            "beta\tx\xC3\xBF\\x1B\t0\t0\t0\t\t\n"
            "beta\tx\xFF\\x1B\t0\t0\t0\t\t\n");
}

// The journal's name byte-exact and the log's escaped one are the same program.
TEST(RecordReaderTest, JournalAndLogNamesMeet) {
  const ReadResult read = ReadAll(
      R"({"TOLVANE_EVENT":"Start","TOLVANE_NAME":"a\u001bb","TOLVANE_TIME":"2026/12/20 10:00:00"})"
      "\n"
      "Stop, [2026/12/20 10:00:02] ,a\\x1Bb\r\n");
  ASSERT_EQ(read.tallies.size(), 1u);
  EXPECT_EQ(read.tallies[0].runs, 1);
}

// A log not written by the program (by hand, or damaged) and a journal's host name may hold
// control characters; the table shows them as the log writes them, never as they are.
TEST(RecordReaderTest, ControlCharactersOfLogNamesAndHostsAreEscaped) {
  const ReadResult log = ReadAll(
      "Start, [2026/12/20 10:00:00] ,a\x1b]0;title\x07\tb\xc2\x9b\x9b\r\n"
      "Stop, [2026/12/20 10:00:02] ,a\\x1B]0;title\\x07\\x09b\\x9B\\x9B\r\n");
  EXPECT_TRUE(log.told.empty()) << log.told[0];
  EXPECT_EQ(TsvTable(log.tallies),
            "name\truns\ttotal_s\tlongest_s\tfirst_start\tlast_stop\n"
            "a\\x1B]0;title\\x07\\x09b\\x9B\\x9B\t1\t2\t2\t2026/12/20 10:00:00\t"
            "2026/12/20 10:00:02\n");
  const ReadResult journal = ReadAll(
      R"({"_HOSTNAME":"a\u001b[2J","TOLVANE_EVENT":"Start","TOLVANE_NAME":"vim","TOLVANE_TIME":"2026/12/20 10:00:00"})"
      "\n"
      R"({"_HOSTNAME":"b","TOLVANE_EVENT":"Start","TOLVANE_NAME":"vim","TOLVANE_TIME":"2026/12/20 10:00:00"})"
      "\n");
  ASSERT_EQ(journal.tallies.size(), 2u);
  EXPECT_EQ(journal.tallies[0].host, "a\\x1B[2J");
}

// A line without an end in sight (a file that is no log) is skipped as its bytes come, and the
// lines after it are read as ever.
TEST(RecordReaderTest, ALineLongerThanTheLongestIsSkipped) {
  const std::string endless(size_t{2} << 20, 'x');  // 2 MiB
  const ReadResult read = ReadAll("Start, [2026/12/20 10:00:00] ,a\r\n" + endless +
                                      "\nStop, [2026/12/20 10:00:30] ,a\r\n" + endless,
                                  {}, false, 4096);
  EXPECT_EQ(read.records, 2);
  EXPECT_THAT(read.told, ElementsAre("in:2: a line longer than 1 MiB, no record; skipped",
                                     "in:4: a line longer than 1 MiB, no record; skipped"));
  EXPECT_EQ(TsvTable(read.tallies),
            "name\truns\ttotal_s\tlongest_s\tfirst_start\tlast_stop\n"
            "a\t1\t30\t30\t2026/12/20 10:00:00\t2026/12/20 10:00:30\n");
}

TEST(RecordReaderTest, InputCutAnywhereReadsTheSame) {
  const std::string log =
      "Start, [2026/12/20 10:00:00] ,a\r\nStart, [2026/12/20 10:00:01] ,b\r\nbad\r\n"
      "Stop, [2026/12/20 10:00:03] ,a\r\nStop, [2026/12/20 10:00:09] ,b";
  const ReadResult whole = ReadAll(log);
  for (const size_t chunk : {1, 2, 7, 33}) {
    const ReadResult cut = ReadAll(log, {}, false, chunk);
    EXPECT_EQ(TsvTable(cut.tallies), TsvTable(whole.tallies)) << chunk;
    EXPECT_EQ(cut.told, whole.told) << chunk;
  }
  EXPECT_THAT(whole.told, ElementsAre(::testing::StartsWith("in:3: ")));
}

}  // namespace
}  // namespace tolvane::report
