// The text table and the TSV rows.
#include "report/table_writer.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "report/display_text.h"

namespace tolvane::report {
namespace {

// The caller chooses what stands for a missing time: TextTable passes "-", TsvTable an empty text.
// kNoTime is the smallest LocalSeconds, so a time of 0 is still written as a stamp.
std::string StampOrDash(LocalSeconds time, const char* none) {
  return time == kNoTime ? none : FormatStamp(time);
}

// right does more than place the padding: such a column always grows to its widest cell, while a
// left column ignores cells wider than kWideName.
struct Column {
  std::string title;
  bool right;
};

}  // namespace

// The set holds views into the tallies' own strings, which outlive it. An empty host counts as
// one, so a log file's records together with those of one named host make 2, and the tables get
// their host column.
size_t HostCount(const std::vector<ProgramTally>& tallies) {
  std::set<std::string_view> hosts;
  for (const ProgramTally& tally : tallies) hosts.insert(tally.host);
  return hosts.size();
}

void KeepTopPerHost(std::vector<ProgramTally>& tallies, size_t top) {
  if (top == 0) return;
  size_t kept = 0, of_host = 0;
  for (size_t k = 0; k < tallies.size(); ++k) {
    of_host = k > 0 && tallies[k].host == tallies[k - 1].host ? of_host + 1 : 0;
    if (of_host < top) {
      if (kept != k) tallies[kept] = std::move(tallies[k]);
      ++kept;
    }
  }
  tallies.resize(kept);
}

// For 93784 seconds: 93784 / 3600 is 26 hours, 93784 / 60 % 60 is 3 minutes and 93784 % 60 is 4
// seconds, giving "26:03:04". The hours are not wrapped into days.
std::string FormatLength(LocalSeconds seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

namespace {

// The rows laid out in their columns, the first row the titles, one line each.
std::string AlignedLines(const std::vector<Column>& columns,
                         const std::vector<std::vector<std::string>>& rows) {
  // A name wider than kWideName does not widen its column: it stands on a line of its own, and
  // its row goes on below it, in the columns of the others.
  constexpr size_t kWideName = 48;
  // The widths need a full pass before the first line is written. The titles are the first row, so
  // a column is at least as wide as its title, even when every name in it is too wide to count.
  std::vector<size_t> widths(columns.size(), 0);
  for (const auto& row : rows) {
    for (size_t k = 0; k < row.size(); ++k) {
      const size_t width = DisplayWidth(row[k]);
      if (columns[k].right || width <= kWideName) widths[k] = std::max(widths[k], width);
    }
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (size_t k = 0; k < row.size(); ++k) {
      if (k > 0) line.append("  ");
      const size_t width = DisplayWidth(row[k]);
      // True only for a left cell wider than kWideName, as every other cell was counted in widths.
      // With names 10 and 60 wide the column is 10, and the second name takes this branch.
      if (width > widths[k]) {
        out.append(line).append(row[k]).push_back('\n');
        // The cells before the name went out on its line, so blanks take their place here and they
        // are not printed twice.
        line.assign(line.size() + widths[k], ' ');
        continue;
      }
      const size_t pad = widths[k] - width;
      if (columns[k].right) line.append(pad, ' ');
      line.append(row[k]);
      if (!columns[k].right) line.append(pad, ' ');
    }
    // Drops the padding of a last column that stands left, so that lines do not end in spaces.
    line.erase(line.find_last_not_of(' ') + 1);
    out.append(line).push_back('\n');
  }
  return out;
}

}  // namespace

// Which optional columns exist is settled over all tallies first, because each row must have
// exactly one cell per column, in the same order: AlignedLines finds a cell's column by its
// position alone. A column added here needs its cell in the loop below, under the same condition.
std::string TextTable(const std::vector<ProgramTally>& tallies) {
  const bool hosts = HostCount(tallies) > 1;
  bool unseen_ends = false, unseen_starts = false;
  for (const ProgramTally& tally : tallies) {
    unseen_ends |= tally.end_not_seen > 0;
    unseen_starts |= tally.start_not_seen > 0;
  }
  std::vector<Column> columns;
  if (hosts) columns.push_back({"HOST", false});
  columns.insert(columns.end(), {{"NAME", false},
                                 {"RUNS", true},
                                 {"TOTAL", true},
                                 {"LONGEST", true},
                                 {"FIRST START", false},
                                 {"LAST STOP", false}});
  if (unseen_ends) columns.push_back({"END NOT SEEN", true});
  if (unseen_starts) columns.push_back({"START NOT SEEN", true});

  std::vector<std::vector<std::string>> rows;
  rows.reserve(tallies.size() + 1);
  auto& header = rows.emplace_back();
  for (const Column& column : columns) header.push_back(column.title);
  for (const ProgramTally& tally : tallies) {
    auto& row = rows.emplace_back();
    if (hosts) row.push_back(tally.host.empty() ? "-" : tally.host);
    row.push_back(tally.name);
    row.push_back(std::to_string(tally.runs));
    row.push_back(FormatLength(tally.total));
    row.push_back(FormatLength(tally.longest));
    row.push_back(StampOrDash(tally.first_start, "-"));
    row.push_back(StampOrDash(tally.last_stop, "-"));
    if (unseen_ends) row.push_back(std::to_string(tally.end_not_seen));
    if (unseen_starts) row.push_back(std::to_string(tally.start_not_seen));
  }
  return AlignedLines(columns, rows);
}

// Lengths stay plain seconds, 3661 rather than "1:01:01", so that scripts can add them up. Fields
// are found by position, and the host field shifts the others by one when it is present. An empty
// host stays an empty field here, where TextTable writes "-".
std::string TsvTable(const std::vector<ProgramTally>& tallies) {
  const bool hosts = HostCount(tallies) > 1;
  std::string out = hosts ? "host\t" : "";
  out.append("name\truns\ttotal_s\tlongest_s\tfirst_start\tlast_stop\n");
  for (const ProgramTally& tally : tallies) {
    if (hosts) out.append(tally.host).push_back('\t');
    out.append(tally.name).push_back('\t');
    out.append(std::to_string(tally.runs)).push_back('\t');
    out.append(std::to_string(tally.total)).push_back('\t');
    out.append(std::to_string(tally.longest)).push_back('\t');
    out.append(StampOrDash(tally.first_start, "")).push_back('\t');
    out.append(StampOrDash(tally.last_stop, "")).push_back('\n');
  }
  return out;
}

}  // namespace tolvane::report
