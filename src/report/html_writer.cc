// HtmlPage: the runs cut into days, each day's rows ordered by their time, the table.
#include "report/html_writer.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "base/counted.h"
#include "report/display_text.h"
#include "report/table_writer.h"

namespace tolvane::report {
namespace {

// Builds one HTML page, style sheet included, from the tallies of program runs. HtmlPage writes
// the head and the summary, then takes the tallies host by host: AppendTimeline draws a section
// per day and AppendTable lists the figures below. Everything is appended to a single string in
// page order, so each function has to close the tags it opens. Program names are made valid UTF-8
// once in HtmlPage and escaped wherever they are written. Bars and marks are placed in percent of
// the day's visible span, which leaves the scaling to the browser.
constexpr char kStyle[] = R"(
:root{color-scheme:light dark;--bg:#fff;--fg:#1d1d1f;--muted:#5f6368;--grid:#dfe1e5;
--track:#f4f5f7;--bar:#1a66d2;--other:#80868b;--mark:#c5221f}
@media (prefers-color-scheme:dark){:root{--bg:#131416;--fg:#e8eaed;--muted:#9aa0a6;
--grid:#34373c;--track:#1d1f22;--bar:#7cacf8;--other:#9aa0a6;--mark:#f28b82}}
*{box-sizing:border-box}
body{margin:0 auto;max-width:1600px;padding:16px;background:var(--bg);color:var(--fg);
font:14px/1.45 system-ui,-apple-system,"Segoe UI",sans-serif}
h1{font-size:20px;margin:0 0 4px}h2{font-size:17px;margin:24px 0 4px}
h3{font-size:14px;margin:18px 0 4px}
.note{color:var(--muted);margin:0 0 8px;max-width:70em}
.row{display:grid;grid-template-columns:minmax(7em,15em) 1fr;gap:8px;align-items:center}
.name{overflow:hidden;text-overflow:ellipsis;white-space:nowrap;font:12px/18px ui-monospace,
"DejaVu Sans Mono",Consolas,monospace}
.track,.hours{position:relative;height:16px}
.track{background-color:var(--track);background-image:repeating-linear-gradient(to right,
var(--grid) 0 1px,transparent 1px calc(100%/var(--ticks,24)));margin:1px 0}
.hours span{position:absolute;transform:translateX(-50%);font-size:11px;color:var(--muted)}
.hours span:first-child{transform:none}.hours span:last-child{transform:translateX(-100%)}
.run{position:absolute;top:3px;bottom:3px;min-width:2px;background:var(--bar);border-radius:2px}
.other .run{background:var(--other)}
.other .name{color:var(--muted);font-style:italic}
.mark{position:absolute;top:0;bottom:0;width:2px;margin-left:-1px;background:
repeating-linear-gradient(to bottom,var(--mark) 0 3px,transparent 3px 5px)}
.table{overflow-x:auto;margin-top:16px}
table{border-collapse:collapse;font-variant-numeric:tabular-nums;white-space:nowrap}
th,td{padding:3px 10px;text-align:left;border-bottom:1px solid var(--grid)}
th{font-weight:600}td.n,th.n{text-align:right}
td.prog{font:13px ui-monospace,"DejaVu Sans Mono",Consolas,monospace;max-width:32em;
overflow:hidden;text-overflow:ellipsis}
@media (max-width:640px){body{padding:8px}.row{grid-template-columns:1fr;gap:0}
.hours{margin-top:4px}.name{line-height:15px}}
)";

// Makes text fit for element content and for quoted attributes, which is why both kinds of quotes
// are replaced. A line break becomes a character reference, which separates the lines of a title.
// The bytes of longer UTF-8 characters are all above 0x7F, so they match no case and pass
// unchanged.
void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out.append("&amp;");
        break;
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      case '"':
        out.append("&quot;");
        break;
      case '\'':
        out.append("&#39;");
        break;
      case '\n':
        out.append("&#10;");
        break;
      default:
        out.push_back(c);
    }
  }
}

std::string Percent(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f%%", value);
  return text;
}

// Division rounded down, so that times before zero get the right day too: 86400 gives 1, 0 gives
// 0, and -1 gives (-1 - 86399) / 86400 = -1, where plain division would give 0.
LocalSeconds DayOf(LocalSeconds time) {
  return (time >= 0 ? time : time - (kSecondsPerDay - 1)) / kSecondsPerDay;
}

// The part of one run, or one mark, on one day.
struct Piece {
  LocalSeconds from = 0, to = 0;  // seconds into the day
  const Run* run = nullptr;       // nullptr for a mark
  bool more = false;              // a later day of a run that began before
  const char* mark_text = nullptr;
  LocalSeconds mark_time = 0;
};

struct DayRow {
  size_t index = 0;  // of the tally
  LocalSeconds busy = 0;
  std::vector<Piece> pieces;
};

// The part of a day that its timeline shows, from a line at or before its first event to one at
// or after its last.
struct Span {
  LocalSeconds from = 0, to = kSecondsPerDay;  // seconds into the day
};

// Writes one bar or mark, placed relative to the span. The piece must lie within the span, and the
// span must not be empty, as its length is the divisor.
void AppendPiece(std::string& out, const Piece& piece, std::string_view name, const Span& span) {
  // One hundredth of the span, so dividing by it gives percent. In a span from 09:00 to 11:45,
  // 9900 seconds, a bar from 09:10 starts at 600 / 99 = 6.061%.
  const double day = static_cast<double>(span.to - span.from) / 100.0;
  if (!piece.run) {
    out.append("<span class=\"mark\" style=\"left:")
        .append(Percent((piece.from - span.from) / day));
    out.append("\" title=\"");
    AppendEscaped(out,
                  std::string(name) + "\n" + piece.mark_text + " " + FormatStamp(piece.mark_time));
    out.append("\"></span>");
    return;
  }
  out.append(piece.more ? "<span class=\"run more\"" : "<span class=\"run\"");
  out.append(" style=\"left:").append(Percent((piece.from - span.from) / day));
  out.append(";width:").append(Percent((piece.to - piece.from) / day)).append("\" title=\"");
  // The title gives the whole run's times and length, even where the bar shows only one day's part
  // of it.
  AppendEscaped(out, std::string(name) + "\n" + FormatStamp(piece.run->start) + " – " +
                         FormatStamp(piece.run->stop) + "\n" +
                         FormatLength(piece.run->stop - piece.run->start));
  out.append("\"></span>");
}

// Writes one line of the timeline. names_of runs parallel to pieces and must be as long: the row
// that gathers the remaining programs mixes pieces of several, and each keeps its own name in its
// title.
void AppendRow(std::string& out, std::string_view name, bool other,
               const std::vector<Piece>& pieces, const std::vector<std::string>& names_of,
               const Span& span) {
  out.append(other ? "<div class=\"row other\">" : "<div class=\"row\">");
  out.append("<div class=\"name\" title=\"");
  AppendEscaped(out, name);
  out.append("\">");
  AppendEscaped(out, name);
  out.append("</div><div class=\"track\">");
  for (size_t k = 0; k < pieces.size(); ++k) AppendPiece(out, pieces[k], names_of[k], span);
  out.append("</div></div>\n");
}

// The timeline of one host's tallies, a section per day.
void AppendTimeline(std::string& out, const std::vector<const ProgramTally*>& tallies,
                    const std::vector<std::string>& shown, const PageOptions& options) {
  // Keyed by day, then by index in tallies, so days come out in order of time and rows start in
  // the order of the tallies. An entry appears only when row_of is about to receive a piece, so no
  // row is empty.
  std::map<LocalSeconds, std::map<size_t, DayRow>> days;
  auto row_of = [&](LocalSeconds day, size_t k) -> DayRow& {
    DayRow& row = days[day][k];
    row.index = k;
    return row;
  };
  // The days shown are those on which something starts or ends: a run over days without any
  // (a clock set years ahead, a service that runs for months) is drawn on those days alone.
  const auto last_day_of = [](const Run& run) {
    // A run that stops exactly at midnight belongs to the day before: for a stop at 86400,
    // DayOf(86399) is 0, and day 1 gets no bar of zero width. A run without length stays on the
    // day of its start.
    return run.stop > run.start ? DayOf(run.stop - 1) : DayOf(run.start);
  };
  std::set<LocalSeconds> shown_days;
  for (const ProgramTally* tally : tallies) {
    for (const Run& run : tally->kept_runs) {
      shown_days.insert(DayOf(run.start));
      shown_days.insert(last_day_of(run));
    }
    for (const LocalSeconds time : tally->kept_open_starts) shown_days.insert(DayOf(time));
    for (const LocalSeconds time : tally->kept_lone_stops) shown_days.insert(DayOf(time));
  }
  for (size_t k = 0; k < tallies.size(); ++k) {
    for (const Run& run : tallies[k]->kept_runs) {
      const LocalSeconds first = DayOf(run.start), last = last_day_of(run);
      // The find succeeds because the first loop put the start day of every kept run into the set.
      // From there the walk visits only days in the set, so a run of many years costs no step for
      // each day between.
      for (auto at = shown_days.find(first); at != shown_days.end() && *at <= last; ++at) {
        const LocalSeconds day = *at;
        const LocalSeconds base = day * kSecondsPerDay;
        Piece piece;
        // Clips the run to this day and counts from its midnight. A run from 23:50 to 00:10
        // becomes 85800 to 86400 on the first day and 0 to 600 on the second, where more is set.
        piece.from = std::max(run.start, base) - base;
        piece.to = std::min(run.stop, base + kSecondsPerDay) - base;
        piece.run = &run;
        piece.more = day != first;
        DayRow& row = row_of(day, k);
        // Instances that overlap are added one by one, so busy can exceed the length of the day;
        // it serves only to order the rows.
        row.busy += piece.to - piece.from;
        row.pieces.push_back(piece);
      }
    }
    const auto add_mark = [&](LocalSeconds time, const char* text) {
      Piece piece;
      // A mark is a moment: from equals to, and it adds nothing to busy.
      piece.from = piece.to = time - DayOf(time) * kSecondsPerDay;
      piece.mark_text = text;
      piece.mark_time = time;
      row_of(DayOf(time), k).pieces.push_back(piece);
    };
    for (const LocalSeconds time : tallies[k]->kept_open_starts) {
      add_mark(time, "started, end not seen:");
    }
    for (const LocalSeconds time : tallies[k]->kept_lone_stops) {
      add_mark(time, "stopped, start not seen:");
    }
  }
  for (auto& [day, rows_by_tally] : days) {
    std::vector<DayRow*> rows;
    for (auto& [k, row] : rows_by_tally) rows.push_back(&row);
    // Busiest programs come first, then those with more pieces, so rows with nothing but marks
    // fall behind every row with running time. Full ties keep the order of the tallies. The
    // pointers into the map stay good because it no longer changes.
    std::stable_sort(rows.begin(), rows.end(), [](const DayRow* a, const DayRow* b) {
      return a->busy != b->busy ? a->busy > b->busy : a->pieces.size() > b->pieces.size();
    });
    // Starting from the opposite ends lets the first piece set both values.
    LocalSeconds first = kSecondsPerDay, last = 0;
    for (const DayRow* row : rows) {
      for (const Piece& piece : row->pieces) {
        first = std::min(first, piece.from);
        last = std::max(last, piece.to);
      }
    }
    // The shortest step between lines that shows the day's events in 12 steps at most.
    static constexpr LocalSeconds kSteps[] = {60, 120, 300, 600, 900, 1800, 3600, 7200};
    LocalSeconds step = kSteps[0];
    for (const LocalSeconds candidate : kSteps) {
      step = candidate;
      // Counts the steps after rounding outwards. For events from 09:10 to 11:45, steps of 600
      // seconds need 71 - 55 = 16, and 900 seconds need 47 - 36 = 11, so 900 is taken. The last
      // candidate, 7200, covers a whole day in 12, so one always fits.
      if ((last + candidate - 1) / candidate - first / candidate <= 12) break;
    }
    // Both ends are moved outwards to a multiple of step. The max keeps at least one step when the
    // day has a single moment on a line: a lone mark at 10:00 gives 10:00 to 10:01. Every step
    // divides the day evenly, so the end never passes 24:00.
    const Span span{first / step * step,
                    std::max((last + step - 1) / step, first / step + 1) * step};
    const LocalSeconds ticks = (span.to - span.from) / step;
    // The style sheet draws the track's grid lines from this number, so they meet the labels
    // written below.
    out.append("<section class=\"day\" style=\"--ticks:").append(std::to_string(ticks));
    out.append("\"><h3>").append(FormatDate(day * kSecondsPerDay));
    out.append("</h3>\n<div class=\"row\"><div></div><div class=\"hours\">");
    // Runs to ticks inclusive, as both ends of the span get a label; a span that reaches midnight
    // ends in 24:00.
    for (LocalSeconds tick = 0; tick <= ticks; ++tick) {
      const LocalSeconds at = span.from + tick * step;
      char label[8];
      std::snprintf(label, sizeof label, "%02d:%02d", static_cast<int>(at / 3600),
                    static_cast<int>(at / 60 % 60));
      out.append("<span style=\"left:").append(Percent(tick * 100.0 / ticks)).append("\">");
      out.append(label).append("</span>");
    }
    out.append("</div></div>\n");
    // The rest is gathered only when it holds at least two programs, since a gathered row for one
    // would save no space. With timeline_rows at 20, 21 rows are all shown, while 22 become 20 and
    // a row for 2 programs.
    const size_t shown_rows =
        rows.size() > options.timeline_rows + 1 ? options.timeline_rows : rows.size();
    for (size_t r = 0; r < shown_rows; ++r) {
      const size_t index = rows[r]->index;
      const std::vector<std::string> names(rows[r]->pieces.size(), shown[index]);
      AppendRow(out, shown[index], false, rows[r]->pieces, names, span);
    }
    if (shown_rows < rows.size()) {
      std::vector<Piece> pieces;
      std::vector<std::string> names;
      for (size_t r = shown_rows; r < rows.size(); ++r) {
        const size_t index = rows[r]->index;
        for (const Piece& piece : rows[r]->pieces) {
          pieces.push_back(piece);
          names.push_back(shown[index]);
        }
      }
      AppendRow(out,
                "other (" + base::Counted(rows.size() - shown_rows, "program", "programs") + ")",
                true, pieces, names, span);
    }
    out.append("</section>\n");
  }
}

// Writes one line per tally, with shown holding the names in the same order. Each cell's text is
// followed by the closing tag at the head of the next append, so a new column has to keep to that
// pattern.
void AppendTable(std::string& out, const std::vector<const ProgramTally*>& tallies,
                 const std::vector<std::string>& shown) {
  // Settled over all tallies before the header is written, because the header and every row must
  // agree on whether the two optional columns exist.
  bool unseen_ends = false, unseen_starts = false;
  for (const ProgramTally* tally : tallies) {
    unseen_ends |= tally->end_not_seen > 0;
    unseen_starts |= tally->start_not_seen > 0;
  }
  out.append(
      "<div class=\"table\"><table><thead><tr><th>name</th><th class=\"n\">runs</th>"
      "<th class=\"n\">total</th><th class=\"n\">longest</th><th>first start</th>"
      "<th>last stop</th>");
  if (unseen_ends) out.append("<th class=\"n\">end not seen</th>");
  if (unseen_starts) out.append("<th class=\"n\">start not seen</th>");
  out.append("</tr></thead><tbody>\n");
  for (size_t k = 0; k < tallies.size(); ++k) {
    const ProgramTally& tally = *tallies[k];
    out.append("<tr><td class=\"prog\" title=\"");
    AppendEscaped(out, shown[k]);
    out.append("\">");
    AppendEscaped(out, shown[k]);
    out.append("</td><td class=\"n\">").append(std::to_string(tally.runs));
    out.append("</td><td class=\"n\">").append(FormatLength(tally.total));
    out.append("</td><td class=\"n\">").append(FormatLength(tally.longest));
    // Without a run there is no first start or last stop to format, as when a program left only
    // marks.
    out.append("</td><td>").append(tally.runs ? FormatStamp(tally.first_start) : "-");
    out.append("</td><td>").append(tally.runs ? FormatStamp(tally.last_stop) : "-");
    if (unseen_ends) out.append("</td><td class=\"n\">").append(std::to_string(tally.end_not_seen));
    if (unseen_starts) {
      out.append("</td><td class=\"n\">").append(std::to_string(tally.start_not_seen));
    }
    // Closes whichever cell came last, be it the last stop or one of the optional counts.
    out.append("</td></tr>\n");
  }
  out.append("</tbody></table></div>\n");
}

}  // namespace

// The tallies of one host must stand next to each other, since a section ends where the host
// changes. With no tallies the page still has its head and summary, and says that nothing ran.
std::string HtmlPage(const std::vector<ProgramTally>& tallies, const PageOptions& options) {
  int64_t runs = 0;
  LocalSeconds from = kNoTime, to = kNoTime;
  for (const ProgramTally& tally : tallies) {
    runs += tally.runs;
    // Tallies with only marks have no run times and must not widen the period.
    if (tally.runs == 0) continue;
    if (from == kNoTime || tally.first_start < from) from = tally.first_start;
    // This needs kNoTime to sort below every real time; from, which looks for the smallest, tests
    // for it instead.
    to = std::max(to, tally.last_stop);
  }
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"color-scheme\" content=\"light dark\">\n"
      "<title>Tolvane: what ran</title>\n<style>";
  out.append(kStyle).append("</style></head><body>\n<h1>What ran</h1>\n<p class=\"note\">");
  out.append(base::Counted(runs, "run", "runs")).append(" of ");
  out.append(base::Counted(tallies.size(), "program", "programs"));
  if (from != kNoTime) {
    out.append(", from ").append(FormatStamp(from)).append(" to ").append(FormatStamp(to));
  }
  if (!options.source.empty()) {
    out.append(", read from ");
    AppendEscaped(out, AsValidUtf8(options.source));
  }
  out.append(
      ".</p>\n<p class=\"note\">A bar is one run, from a Start of the program to the Stop that "
      "ended it (hover over it for its times). Each Stop ends the latest Start of the same name "
      "still open, so instances that overlap are counted one by one. A dashed mark is a Start "
      "whose end was not seen (the program still ran, or Tolvane ended first) or a Stop whose "
      "start was not seen: they make no run and count in no total. The total is the time while "
      "at least one instance ran. Times are the log's local time, as they stand.</p>\n");

  // With a single host the heading and its enclosing section are left out; the same flag guards
  // the opening and the closing tag.
  const bool hosts = HostCount(tallies) > 1;
  for (size_t begin = 0; begin < tallies.size();) {
    size_t end = begin;
    while (end < tallies.size() && tallies[end].host == tallies[begin].host) ++end;
    // group and shown are filled together, so one index finds a tally and its printable name in
    // both functions below.
    std::vector<const ProgramTally*> group;
    std::vector<std::string> shown;
    for (size_t k = begin; k < end; ++k) {
      group.push_back(&tallies[k]);
      shown.push_back(AsValidUtf8(tallies[k].name));
    }
    if (hosts) {
      out.append("<section class=\"host\"><h2>");
      AppendEscaped(out, tallies[begin].host.empty() ? std::string("(no host named)")
                                                     : AsValidUtf8(tallies[begin].host));
      out.append("</h2>\n");
    }
    AppendTimeline(out, group, shown, options);
    AppendTable(out, group, shown);
    if (hosts) out.append("</section>\n");
    begin = end;
  }
  if (tallies.empty()) out.append("<p>No run in the period.</p>\n");
  out.append("</body></html>\n");
  return out;
}

}  // namespace tolvane::report
