// LocalClock: the calendar time of the time zone, summer time included.
#include "platform/linux/local_clock.h"

#include <time.h>

#include <gtest/gtest.h>

#include <string>

#include "fakes/time_zone.h"

namespace tolvane::linux_test {
namespace {

using platform::linux_os::LocalClock;

// A zone one hour east of UTC whose summer time (two hours east) runs from day `from` to day
// `to` of the year, counted from 0 as the TZ rules count them (from > to: across the new year).
std::string ZoneWithSummer(int from, int to) {
  return "XST-1XDT," + std::to_string(from) + "," + std::to_string(to);
}

// Rules that put today (day of the year yday, 0 to 365) well inside, or well outside, summer time,
// whatever day it is: nearly three weeks from any change either way.
std::string SummerNow(int yday) {
  return yday >= 30 && yday <= 330 ? ZoneWithSummer(yday - 20, yday + 20)
                                   : ZoneWithSummer(200, 100);
}
std::string SummerOver(int yday) {
  return yday >= 30 && yday <= 330 ? ZoneWithSummer(yday + 20, yday - 20)
                                   : ZoneWithSummer(100, 200);
}

struct ZoneCase {
  const char* name;
  std::string (*zone)(int yday);  // the TZ text for a day of the year
  int hours_east;                 // of UTC, today
  friend void PrintTo(const ZoneCase& c, std::ostream* out) { *out << c.name; }
};

class LocalClockTest : public testing::TestWithParam<ZoneCase> {};

// The clock tells the calendar time of the zone, summer time included: neither UTC nor the
// zone's standard time alone.
TEST_P(LocalClockTest, TellsTheCalendarTimeOfTheTimeZone) {
  const time_t today = time(nullptr);
  tm utc_today{};
  gmtime_r(&today, &utc_today);
  time_t before = 0;
  time_t after = 1;
  platform::LocalDateTime now;
  {
    fakes::ScopedTimeZone zone(GetParam().zone(utc_today.tm_yday));
    for (int attempt = 0; attempt < 3 && before != after; ++attempt) {
      before = time(nullptr);
      now = LocalClock().Now();
      after = time(nullptr);
    }
  }
  ASSERT_EQ(before, after) << "the second kept turning during the test";
  const time_t shifted = before + GetParam().hours_east * 3600;
  tm expected{};
  gmtime_r(&shifted, &expected);
  EXPECT_EQ(now.year, expected.tm_year + 1900);
  EXPECT_EQ(now.month, expected.tm_mon + 1);
  EXPECT_EQ(now.day, expected.tm_mday);
  EXPECT_EQ(now.hour, expected.tm_hour);
  EXPECT_EQ(now.minute, expected.tm_min);
  EXPECT_EQ(now.second, expected.tm_sec);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, LocalClockTest,
    testing::Values(ZoneCase{"NineHoursEast", [](int) { return std::string("JST-9"); }, 9},
                    ZoneCase{"FiveHoursWest", [](int) { return std::string("EST5"); }, -5},
                    ZoneCase{"InSummerTime", SummerNow, 2},
                    ZoneCase{"OutOfSummerTime", SummerOver, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane::linux_test
