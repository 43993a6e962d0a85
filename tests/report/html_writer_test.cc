// The page: one bar per run, runs across midnight, marks for Starts and Stops without a partner,
// names made safe, hosts in sections, the busiest rows on top and the rest in "other".
#include "report/html_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "report_rig.h"

namespace tolvane::report {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

TEST(HtmlWriterTest, ABarForEachRunAndAMarkForEachEventWithoutPartner) {
  const ReadResult read = ReadAll(
      "Start, [2026/12/19 23:00:00] ,night\r\n"
      "Stop, [2026/12/20 01:00:00] ,night\r\n"
      "Start, [2026/12/20 10:00:00] ,<b>&\"x\r\n"
      "Stop, [2026/12/20 10:30:00] ,<b>&\"x\r\n"
      "Start, [2026/12/20 11:00:00] ,<b>&\"x\r\n"
      "Stop, [2026/12/20 11:10:00] ,lone\r\n"
      "Start, [2026/12/20 12:00:00] ,\x83\x67\r\n"
      "Stop, [2026/12/20 12:00:01] ,\x83\x67\r\n",
      {}, true);
  const std::string page = HtmlPage(read.tallies, {});
  EXPECT_EQ(Count(page, "class=\"run\""), 3u);
  EXPECT_EQ(Count(page, "class=\"run more\""), 1u);  // the night's run on its second day
  EXPECT_EQ(Count(page, "class=\"mark\""), 2u);
  EXPECT_EQ(Count(page, "<section class=\"day\""), 2u);
  EXPECT_THAT(page, HasSubstr("&lt;b&gt;&amp;&quot;x"));
  EXPECT_THAT(page, Not(HasSubstr("<b>")));
  EXPECT_THAT(page, HasSubstr("\\x83g"));  // bytes of no UTF-8 shown, the page stays UTF-8
  EXPECT_THAT(page, HasSubstr("title=\"night&#10;2026/12/19 23:00:00 – 2026/12/20 01:00:00"
                              "&#10;2:00:00\""));
  EXPECT_THAT(page, Not(HasSubstr("<script")));
  EXPECT_THAT(page, Not(HasSubstr("http")));
}

// One of each is told in the singular.
TEST(HtmlWriterTest, OneRunOfOneProgramIsToldSo) {
  const ReadResult read =
      ReadAll("Start, [2026/12/20 10:00:00] ,a\r\nStop, [2026/12/20 10:00:05] ,a\r\n", {}, true);
  EXPECT_THAT(HtmlPage(read.tallies, {}), HasSubstr("1 run of 1 program, from "));
}

// A clock set years ahead makes a run of 2,000 years: drawn on the days that have events, not
// on every day between.
TEST(HtmlWriterTest, ALongRunIsDrawnOnTheDaysWithEventsAlone) {
  const ReadResult read = ReadAll(
      "Start, [2026/12/20 10:00:00] ,a\r\n"
      "Start, [2026/12/21 10:00:00] ,b\r\n"
      "Stop, [2026/12/21 10:00:05] ,b\r\n"
      "Stop, [4052/12/20 10:00:00] ,a\r\n",
      {}, true);
  const std::string page = HtmlPage(read.tallies, {});
  EXPECT_EQ(Count(page, "<section class=\"day\""), 3u);
  EXPECT_EQ(Count(page, "class=\"run more\""), 2u);
}

// Each bar and mark stands where its times are on its day's timeline, inside the track: a run
// that ends at midnight adds no day, one that crosses it is cut there, a day of one mark alone
// still has a timeline; the note tells the whole span of the runs and where they came from, the
// table a dash for a time no run gave and the Starts and Stops without a partner.
TEST(HtmlWriterTest, BarsAndMarksStandWhereTheirTimesAreInTheTrack) {
  const ReadResult read = ReadAll(
      "Start, [2026/12/20 10:00:00] ,job\r\n"
      "Start, [2026/12/20 10:30:00] ,open\r\n"
      "Stop, [2026/12/20 11:00:00] ,job\r\n"
      "Stop, [2026/12/22 08:00:00] ,lone\r\n"
      "Start, [2026/12/23 22:00:00] ,edge\r\n"
      "Stop, [2026/12/24 00:00:00] ,edge\r\n"
      "Start, [2026/12/25 23:00:00] ,night\r\n"
      "Stop, [2026/12/26 01:00:00] ,night\r\n",
      {}, true);
  PageOptions options;
  options.source = "<logs>&.csv";
  const std::string page = HtmlPage(read.tallies, options);
  EXPECT_EQ(Count(page, "<section class=\"day\""), 5u);
  EXPECT_THAT(page, HasSubstr("3 runs of 5 programs, from 2026/12/20 10:00:00 to "
                              "2026/12/26 01:00:00, read from &lt;logs&gt;&amp;.csv."));
  // The job's hour fills its day's timeline, which runs from the first event to the last.
  EXPECT_THAT(page, HasSubstr("left:0.000%;width:100.000%\" title=\"job"));
  size_t bars = 0;
  for (size_t at = page.find("style=\"left:"); at != std::string::npos;
       at = page.find("style=\"left:", at + 1)) {
    const char* text = page.c_str() + at + 12;
    char* end = nullptr;
    const double left = std::strtod(text, &end);
    ASSERT_EQ(*end, '%') << page.substr(at, 40);
    EXPECT_GE(left, 0.0) << page.substr(at, 40);
    double right = left;
    if (std::string_view(end).starts_with("%;width:")) {
      right += std::strtod(end + 8, &end);
      ASSERT_EQ(*end, '%') << page.substr(at, 60);
      ++bars;
    }
    EXPECT_LE(right, 100.0005) << page.substr(at, 60);
  }
  EXPECT_EQ(bars, 4u);                           // the night's run on each of its two days
  EXPECT_THAT(page, Not(HasSubstr(">25:00<")));  // a day's timeline ends at midnight
  EXPECT_THAT(page, HasSubstr(">open</td><td class=\"n\">0</td><td class=\"n\">0:00:00</td>"
                              "<td class=\"n\">0:00:00</td><td>-</td><td>-</td>"
                              "<td class=\"n\">1</td><td class=\"n\">0</td></tr>"));
}

TEST(HtmlWriterTest, APeriodWithoutRunsSaysSo) {
  EXPECT_THAT(HtmlPage({}, {}), HasSubstr("<p>No run in the period.</p>"));
}

TEST(HtmlWriterTest, TheBusiestRowsOnTopAndTheRestInOther) {
  std::string log;
  for (int k = 0; k < 5; ++k) {
    // Appended rather than prefixed: GCC 12 at -O3 warns falsely (-Wrestrict) on "p" + string.
    std::string name = "p";
    name += std::to_string(k);
    log += "Start, [2026/12/20 10:00:00] ," + name + "\n";
    log += "Stop, [2026/12/20 10:0" + std::to_string(k) + ":30] ," + name + "\n";
  }
  const ReadResult read = ReadAll(log, {}, true);
  PageOptions options;
  options.timeline_rows = 2;
  const std::string page = HtmlPage(read.tallies, options);
  EXPECT_LT(page.find(">p4</div>"), page.find(">p3</div>"));
  EXPECT_EQ(page.find(">p2</div>"), std::string::npos);
  EXPECT_THAT(page, HasSubstr("other (3 programs)"));
  EXPECT_EQ(Count(page, "class=\"run\""), 5u);
  // One row more than the timeline holds is shown rather than an "other" of one.
  options.timeline_rows = 4;
  const std::string all = HtmlPage(read.tallies, options);
  EXPECT_THAT(all, HasSubstr(">p0</div>"));
  EXPECT_THAT(all, Not(HasSubstr("other (")));
}

TEST(HtmlWriterTest, ASectionPerHost) {
  const ReadResult read = ReadAll(
      R"({"_HOSTNAME":"alpha","TOLVANE_EVENT":"Start","TOLVANE_NAME":"a","TOLVANE_TIME":"2026/12/20 10:00:00"})"
      "\n"
      R"({"_HOSTNAME":"beta","TOLVANE_EVENT":"Start","TOLVANE_NAME":"a","TOLVANE_TIME":"2026/12/20 10:00:00"})"
      "\n"
      "Start, [2026/12/20 10:00:00] ,a\r\n",
      {}, true);
  const std::string page = HtmlPage(read.tallies, {});
  EXPECT_THAT(page, HasSubstr("<h2>alpha</h2>"));
  EXPECT_THAT(page, HasSubstr("<h2>beta</h2>"));
  EXPECT_THAT(page, HasSubstr("<h2>(no host named)</h2>"));  // the log's own records
}

}  // namespace
}  // namespace tolvane::report
