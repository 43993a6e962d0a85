// The log's stamps and the period's bounds: the forms taken, and those refused.
#include "report/local_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tolvane::report {
namespace {

struct BoundCase {
  std::string text;
  bool end_of_day;
  std::string stamp;  // empty: refused
};

TEST(LocalTimeTest, PeriodBoundsInBothForms) {
  const std::vector<BoundCase> cases = {
      {"2026/12/20", false, "2026/12/20 00:00:00"},
      {"2026/12/31", true, "2027/01/01 00:00:00"},
      {"2024/02/29 13:05", false, "2024/02/29 13:05:00"},
      {"2026/12/20 13:05:09", true, "2026/12/20 13:05:09"},
      {"2026-12-20", false, "2026-12-20 00:00:00"},
      {"2026-12-20T13:05:09", false, "2026/12/20 13:05:09"},
      {"2026-12-20 13:05", false, "2026/12/20 13:05:00"},
      {"1969-12-31T23:59:59", false, "1969/12/31 23:59:59"},
      {"2026/12/20T13:05", false, ""},   // the T only in ISO 8601
      {"2025/02/29", false, ""},         // no leap year
      {"2026-12-20T24:00", false, ""},   //
      {"2026-12-20T13:05Z", false, ""},  // the log's times are local: no zone
      {"20261220", false, ""},
      {"", false, ""},
  };
  for (const BoundCase& c : cases) {
    const std::optional<LocalSeconds> bound = ParsePeriodBound(c.text, c.end_of_day);
    if (c.stamp.empty()) {
      EXPECT_FALSE(bound) << c.text;
      continue;
    }
    ASSERT_TRUE(bound) << c.text;
    std::string expected = c.stamp;
    expected[4] = expected[7] = '/';
    EXPECT_EQ(FormatStamp(*bound), expected) << c.text;
  }
}

TEST(LocalTimeTest, StampsRoundTripAcrossTheCalendar) {
  for (const char* stamp : {"1970/01/01 00:00:00", "2000/02/29 23:59:59", "2026/12/20 13:05:09",
                            "1899/12/31 12:00:00", "2100/03/01 00:00:01"}) {
    const std::optional<LocalSeconds> time = ParseStamp(stamp);
    ASSERT_TRUE(time) << stamp;
    EXPECT_EQ(FormatStamp(*time), stamp);
  }
  EXPECT_FALSE(ParseStamp("2026/12/20 13:05:09 "));
  EXPECT_FALSE(ParseStamp("2026/12/20 13:5:09"));
}

// What is no time in the log's form is refused, by the reader of one stamp and by the reader of
// stamps in order, which has just read one of the same day.
TEST(LocalTimeTest, StampsThatAreNoTimeAreRefused) {
  for (const char* stamp : {
           "2100/02/29 10:00:00",  // no leap year
           "2026/11/31 10:00:00",
           "2026/12/00 10:00:00",
           "2026/0:/20 10:00:00",  // a character just past the digits
           "2026/12-20 10:00:00",
           "2026/12/20T10:00:00",
           "2026/12/20 10:00-00",
           "2026/12/20 10:60:00",
           "2026/12/20 10:00:60",
       }) {
    EXPECT_FALSE(ParseStamp(stamp)) << stamp;
    StampParser in_order;
    const std::string same_day = std::string(stamp, 10) + " 09:00:00";
    in_order.Parse(same_day);
    EXPECT_FALSE(in_order.Parse(stamp)) << stamp;
  }
}

}  // namespace
}  // namespace tolvane::report
