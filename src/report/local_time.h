// The log's local times as plain numbers of seconds, read from and written back to the log's own
// form, and the bounds of a period given on the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::report {

// Seconds counted on the local clock as it reads, from 1970/01/01 00:00:00, with no time zone
// and no daylight saving time: a repeated hour gives the same numbers twice.
using LocalSeconds = int64_t;

constexpr LocalSeconds kSecondsPerDay = 86400;

// Days from 1970/01/01 to the given date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int year, unsigned month, unsigned day);

// The time of a stamp "YYYY/MM/DD hh:mm:ss" as the log writes it; nothing when the text is not
// exactly one valid date and time in that form.
std::optional<LocalSeconds> ParseStamp(std::string_view stamp);

// ParseStamp for stamps that come in order: the date of the stamp before is kept, so that a
// stamp of the same day costs the reading of its time alone.
class StampParser {
 public:
  std::optional<LocalSeconds> Parse(std::string_view stamp);

 private:
  char date_[10] = {};
  LocalSeconds day_start_ = 0;
};

// A time in the log's form, "YYYY/MM/DD hh:mm:ss".
std::string FormatStamp(LocalSeconds time);

// The date part of a time, "YYYY/MM/DD".
std::string FormatDate(LocalSeconds time);

// A bound of a period: a date, or a date and a time, in the log's form ("2026/12/20",
// "2026/12/20 13:05", "2026/12/20 13:05:09") or in ISO 8601 ("2026-12-20", "2026-12-20T13:05",
// "2026-12-20T13:05:09" or with a blank for the T). A date alone means the start of the day, or,
// with end_of_day, the start of the next one. Nothing when the text is none of these.
std::optional<LocalSeconds> ParsePeriodBound(std::string_view text, bool end_of_day);

}  // namespace tolvane::report
