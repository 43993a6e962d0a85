// Local times: the calendar arithmetic for the log's stamps and the period's bounds.
#include "report/local_time.h"

#include <cstdio>

namespace tolvane::report {
namespace {

// Turns the text of dates and times into one count of seconds and back. The parsers check length
// and separators first, then the range of each field, and DaysFromCivil makes a day number of the
// date; that times 86400 plus the second of the day is the result. FormatStamp and FormatDate go
// the other way, rounding down so that times before 1970 fall on the right day. StampParser alone
// keeps state between calls.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysInMonth(int year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// The digits at text[at, at + count) as a number; -1 when one of them is no digit.
int Digits(std::string_view text, size_t at, size_t count) {
  // There is no bounds check here: callers make sure of the text's length first.
  int value = 0;
  for (size_t k = at; k < at + count; ++k) {
    const char c = text[k];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The date "YYYY?MM?DD" at the start of text with separator between the fields, as days.
std::optional<int64_t> ParseDate(std::string_view text, char separator) {
  if (text.size() < 10 || text[4] != separator || text[7] != separator) return std::nullopt;
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  // The month is tested before DaysInMonth is called, which uses it as an index into its table.
  if (year < 0 || month < 1 || month > 12 || day < 1 ||
      static_cast<unsigned>(day) > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  return DaysFromCivil(year, month, day);
}

// "hh:mm" or "hh:mm:ss" as seconds of the day.
std::optional<int64_t> ParseClock(std::string_view text) {
  if (text.size() != 5 && text.size() != 8) return std::nullopt;
  if (text[2] != ':' || (text.size() == 8 && text[5] != ':')) return std::nullopt;
  const int hour = Digits(text, 0, 2), minute = Digits(text, 3, 2);
  const int second = text.size() == 8 ? Digits(text, 6, 2) : 0;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  return hour * 3600 + minute * 60 + second;
}

}  // namespace

int64_t DaysFromCivil(int year, unsigned month, unsigned day) {
  // Counted from March, so that the leap day ends the year.
  year -= month <= 2;
  // Division rounds toward zero, so negative years are shifted to round down: January of year 0
  // counts as year -1 and gives era -1, year_of_era 399.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned year_of_era = static_cast<unsigned>(year - era * 400);
  // Months run from March as 0, and (153 * m + 2) / 5 is the number of days before month m: 31 for
  // April, 306 for January.
  const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era of 400 years has 146097 days, and 719468 days lie between 0000/03/01 and 1970/01/01.
  // For 1970/01/01 itself: 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(day_of_era) - 719468;
}

std::optional<LocalSeconds> ParseStamp(std::string_view stamp) {
  // The exact length leaves eight characters for ParseClock, so a stamp without seconds is
  // refused.
  if (stamp.size() != 19 || stamp[10] != ' ') return std::nullopt;
  const std::optional<int64_t> days = ParseDate(stamp, '/');
  const std::optional<int64_t> clock = ParseClock(stamp.substr(11));
  if (!days || !clock) return std::nullopt;
  return *days * kSecondsPerDay + *clock;
}

std::optional<LocalSeconds> StampParser::Parse(std::string_view stamp) {
  if (stamp.size() != 19 || stamp[10] != ' ') return std::nullopt;
  if (stamp.compare(0, 10, std::string_view(date_, 10)) != 0) {
    const std::optional<int64_t> days = ParseDate(stamp, '/');
    if (!days) return std::nullopt;
    // The kept date changes only after it has proved valid, and together with day_start_, so a bad
    // stamp cannot part the two.
    stamp.copy(date_, 10);
    day_start_ = *days * kSecondsPerDay;
  }
  const std::optional<int64_t> clock = ParseClock(stamp.substr(11));
  if (!clock) return std::nullopt;
  return day_start_ + *clock;
}

std::string FormatStamp(LocalSeconds time) {
  std::string text = FormatDate(time);
  // The second of the day is the distance from the day's start, rounded down: for -1 the start is
  // -86400, which gives 86399, or 23:59:59.
  const int64_t second_of_day =
      time - (time >= 0 ? time : time - (kSecondsPerDay - 1)) / kSecondsPerDay * kSecondsPerDay;
  char clock[16];
  std::snprintf(clock, sizeof clock, " %02d:%02d:%02d", static_cast<int>(second_of_day / 3600),
                static_cast<int>(second_of_day / 60 % 60), static_cast<int>(second_of_day % 60));
  return text + clock;
}

std::string FormatDate(LocalSeconds time) {
  // The inverse of DaysFromCivil.
  int64_t days = (time >= 0 ? time : time - (kSecondsPerDay - 1)) / kSecondsPerDay + 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned day_of_era = static_cast<unsigned>(days - era * 146097);
  // Leap days are taken out before dividing by 365. Day 1460, the leap day that ends the era's
  // fourth year, gives 1459 / 365 = 3, not 4.
  const unsigned year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Day 306 gives 1532 / 153 = 10, which is January, and the next lines make it day 1 of month 1.
  const unsigned shifted_month = (5 * day_of_year + 2) / 153;
  const unsigned day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const unsigned month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  const int64_t year = static_cast<int64_t>(year_of_era) + era * 400 + (month <= 2);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld/%02u/%02u", static_cast<long long>(year), month, day);
  return text;
}

std::optional<LocalSeconds> ParsePeriodBound(std::string_view text, bool end_of_day) {
  // The fifth character picks the form, and ParseDate then wants the same separator twice, so
  // "2026-12/20" is refused.
  const char separator = text.size() >= 5 && text[4] == '-' ? '-' : '/';
  const std::optional<int64_t> days = ParseDate(text, separator);
  if (!days) return std::nullopt;
  // end_of_day matters for a bare date alone: "1970/01/02" gives 86400, or 172800 with it.
  if (text.size() == 10) return (*days + (end_of_day ? 1 : 0)) * kSecondsPerDay;
  const char between = text[10];
  if (between != ' ' && !(separator == '-' && between == 'T')) return std::nullopt;
  const std::optional<int64_t> clock = ParseClock(text.substr(11));
  if (!clock) return std::nullopt;
  return *days * kSecondsPerDay + *clock;
}

}  // namespace tolvane::report
