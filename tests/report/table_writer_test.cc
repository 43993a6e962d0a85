// The text table: columns that follow the display width of the names.
#include "report/table_writer.h"

#include <gtest/gtest.h>

#include "report/display_text.h"
#include "report_rig.h"

namespace tolvane::report {
namespace {

TEST(DisplayTextTest, WidthsOfNames) {
  EXPECT_EQ(DisplayWidth("firefox-esr"), 11u);
  EXPECT_EQ(DisplayWidth("\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3.exe"), 10u);  // メモ帳.exe
  EXPECT_EQ(DisplayWidth("\xEF\xBD\xB1"), 1u);                               // halfwidth katakana
  EXPECT_EQ(DisplayWidth("e\xCC\x81"), 1u);         // e and a combining acute accent
  EXPECT_EQ(DisplayWidth("\xF0\x9F\x98\x80"), 2u);  // an emoji
  EXPECT_EQ(DisplayWidth("a\\x1Bb"), 6u);           // an escape as the log writes it
  EXPECT_EQ(DisplayWidth("\x83\x67\x83\x8B"), 4u);  // bytes that are no UTF-8
  // The first and last characters of a range of wide ones, and the first of no width.
  EXPECT_EQ(DisplayWidth("\xE4\xB8\x80"), 2u);      // U+4E00
  EXPECT_EQ(DisplayWidth("\xF0\x9F\x99\x8F"), 2u);  // U+1F64F
  EXPECT_EQ(DisplayWidth("a\xCC\x80"), 1u);         // a and a combining grave accent
}

TEST(DisplayTextTest, ValidUtf8KeepsCharactersAndShowsOtherBytes) {
  EXPECT_EQ(AsValidUtf8("\xE3\x83\xA1 ok"), "\xE3\x83\xA1 ok");
  EXPECT_EQ(AsValidUtf8("\x83\x67\xFF"), "\\x83g\\xFF");
  EXPECT_EQ(AsValidUtf8("a\xED\xB2\x81"), "a\\x81");          // a byte carried as U+DC81
  EXPECT_EQ(AsValidUtf8("\xED\xA0\x80"), "\\xED\\xA0\\x80");  // a surrogate is no UTF-8
}

TEST(TableWriterTest, ColumnsFollowTheDisplayWidthOfNames) {
  const ReadResult read = ReadAll(
      "Start, [2026/12/20 10:00:00] ,\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3.exe\r\n"
      "Start, [2026/12/20 10:00:00] ,a\\x1Bb\r\n"
      "Stop, [2026/12/20 10:00:00] ,ghost\r\n"
      "Stop, [2026/12/20 11:02:03] ,\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3.exe\r\n"
      "Stop, [2026/12/20 10:00:05] ,a\\x1Bb\r\n");
  EXPECT_EQ(TextTable(read.tallies),
            "NAME        RUNS    TOTAL  LONGEST  FIRST START          LAST STOP            "
            "START NOT SEEN\n"
            "\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3.exe     1  1:02:03  1:02:03  "
            "2026/12/20 10:00:00  2026/12/20 11:02:03               0\n"
            "a\\x1Bb         1  0:00:05  0:00:05  2026/12/20 10:00:00  2026/12/20 10:00:05"
            "               0\n"
            "ghost          0  0:00:00  0:00:00  -                    -                    "
            "             1\n");
}

TEST(TableWriterTest, AVeryLongNameStandsOnItsOwnLine) {
  const std::string long_name(60, 'x');
  const ReadResult read = ReadAll("Start, [2026/12/20 10:00:00] ," + long_name +
                                  "\nStop, [2026/12/20 10:00:01] ," + long_name +
                                  "\nStart, [2026/12/20 10:00:00] ,sh\nStop, [2026/12/20 10:00:00] "
                                  ",sh\n");
  EXPECT_EQ(TextTable(read.tallies),
            "NAME  RUNS    TOTAL  LONGEST  FIRST START          LAST STOP\n" + long_name +
                "\n"
                "         1  0:00:01  0:00:01  2026/12/20 10:00:00  2026/12/20 10:00:01\n"
                "sh       1  0:00:00  0:00:00  2026/12/20 10:00:00  2026/12/20 10:00:00\n");
}

// Of two hosts: a host column, "-" for the log's own rows, which name no host; a wide name
// stands on its own line and its row goes on in the columns; a Start whose Stop never came is
// told in a column of its own.
TEST(TableWriterTest, AHostColumnAndTheEndsNotSeen) {
  const std::string wide_name(50, 'x'), widest_in_column(48, 'y');
  const ReadResult read = ReadAll(
      "Start, [2026/12/20 10:00:00] ," + wide_name + "\r\n" +  //
      "Stop, [2026/12/20 10:00:01] ," + wide_name + "\r\n" +   //
      "Start, [2026/12/20 10:00:00] ," + widest_in_column + "\r\n" +
      R"({"_HOSTNAME":"alpha","TOLVANE_EVENT":"Start","TOLVANE_NAME":"vi","TOLVANE_TIME":"2026/12/20 10:00:00"})"
      "\n");
  EXPECT_EQ(
      TextTable(read.tallies),
      "HOST   NAME" + std::string(48 - 4, ' ') +
          "  RUNS    TOTAL  LONGEST  FIRST START          LAST STOP            END NOT SEEN\n"
          "-      " +
          wide_name + "\n" + std::string(7 + 48, ' ') +
          "     1  0:00:01  0:00:01  2026/12/20 10:00:00  2026/12/20 10:00:01             0\n"
          "-      " +
          widest_in_column +
          "     0  0:00:00  0:00:00  -                    -                               1\n"
          "alpha  vi" +
          std::string(48 - 2, ' ') +
          "     0  0:00:00  0:00:00  -                    -                               1\n");
}

TEST(TableWriterTest, TopKeepsTheBusiestOfEachHost) {
  std::vector<ProgramTally> tallies(5);
  const char* hosts[] = {"a", "a", "a", "b", "b"};
  for (size_t k = 0; k < tallies.size(); ++k) {
    tallies[k].host = hosts[k];
    tallies[k].name = std::to_string(k);
  }
  KeepTopPerHost(tallies, 0);  // no bound
  ASSERT_EQ(tallies.size(), 5u);
  KeepTopPerHost(tallies, 2);
  ASSERT_EQ(tallies.size(), 4u);
  EXPECT_EQ(tallies[2].name, "3");
}

}  // namespace
}  // namespace tolvane::report
