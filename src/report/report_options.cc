// ParseReportOptions and the report's help.
#include "report/report_options.h"

#include <charconv>
#include <string_view>

namespace tolvane::report {

// Goes through the arguments once, sorting each into an input, a flag without a value, or an
// option that takes one, and stops at the first mistake. The options read before a mistake stay
// set in options, so a caller that gets a text back must not go on with them. --help does not end
// the reading: a mistake after it is still answered. When --tsv and --html both appear, the later
// one decides the form.
std::string ParseReportOptions(const std::vector<std::string>& arguments, ReportOptions& options) {
  bool options_over = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view arg = arguments[i];
    // A lone "-" is an input, not an option, and so is an empty argument. After "--" every
    // argument lands here, so a file named "--tsv" can be given as "-- --tsv".
    if (options_over || arg == "-" || !arg.starts_with("-")) {
      options.inputs.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_over = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (arg == "--tsv") {
      options.form = OutputForm::kTsv;
      continue;
    }
    // Only the first '=' splits, so "--html=a=b.html" gives the name "--html" and the value
    // "a=b.html". Without '=', equals is npos and the name is the whole argument.
    const size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    // Checked before a value is looked for, so that an unknown option is told as such and never
    // takes the next argument. "--tsv=1" ends here too, as only the bare "--tsv" matched above.
    if (name != "--since" && name != "--until" && name != "--top" && name != "--html") {
      return "unknown option '" + std::string(arg) + "' of --report";
    }
    std::string value;
    if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is the value whatever it looks like, which lets "--html -" work; "--html
      // --tsv" likewise names a file "--tsv". Advancing i keeps the loop from reading the value
      // again as an input.
      value = arguments[++i];
    } else {
      return "option '" + std::string(name) + "' needs a value";
    }
    if (name == "--html") {
      if (value.empty()) return "--html needs the name of the file to write";
      options.form = OutputForm::kHtml;
      options.html_path = value;
    } else if (name == "--top") {
      size_t top = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), top);
      // from_chars stops at the first character that is no digit, so the end is compared as well:
      // "12x" parses as 12 but leaves the x and is refused. An empty value, a sign or a number too
      // large is refused too, and so is 0, which in options.top means every program.
      if (error != std::errc() || end != value.data() + value.size() || top == 0) {
        return "--top takes a number of programs from 1 up, not '" + value + "'";
      }
      options.top = top;
    } else {
      const bool until = name == "--until";
      const std::optional<LocalSeconds> bound = ParsePeriodBound(value, until);
      if (!bound) {
        return std::string(name) + " takes a date or a date and time, as 2026/12/20, " +
               "\"2026/12/20 13:05:09\" or 2026-12-20T13:05, not '" + value + "'";
      }
      (until ? options.period.until : options.period.since) = *bound;
    }
  }
  // Compared only after the loop, so the two options may come in either order. Equal bounds are
  // refused as well, since until is not included and the period would be empty. A bound not given
  // keeps its extreme default.
  if (options.period.since >= options.period.until) return "--since must come before --until";
  return {};
}

// Starts with a line break, which leaves a blank line after the text it is appended to. The
// wording restates what Pairing does and must change together with it.
std::string PairingRuleHelp() {
  return "\nHow the runs are made: each Stop of a program ends the latest Start of the same\n"
         "name that is still open, so instances that overlap are paired one by one. A run\n"
         "lasts from its Start to its Stop; a program's total is the time while at least one\n"
         "of its runs went on (overlaps counted once). The log does not say when Tolvane\n"
         "itself was not running: a Start whose Stop never comes (the program still runs, or\n"
         "Tolvane ended first) is counted as \"end not seen\", a Stop without a Start as\n"
         "\"start not seen\", and neither makes a run or counts in the totals. A run that\n"
         "crosses --since or --until counts with its part inside. Times are the log's local\n"
         "time as they stand: the hour repeated when daylight saving time ends is not told\n"
         "apart from the first.\n";
}

// The options, their value forms and the date formats listed here are plain text, tied by nothing
// to ParseReportOptions; a change there needs the same change here.
std::string ReportHelp(const std::string& program) {
  return "Usage: " + program +
         " --report [--since TIME] [--until TIME] [--top N] [--tsv | --html FILE]\n"
         "                [FILE... | -]\n"
         "Tells what ran and for how long, from the log Tolvane.csv (or the FILEs named, - for\n"
         "standard input): one row per program, the busiest first.\n"
         "\n"
         "  --since TIME  only what ran from TIME on\n"
         "  --until TIME  only what ran before TIME (a date alone: up to the end of that day)\n"
         "                TIME: 2026/12/20, \"2026/12/20 13:05:09\", 2026-12-20 or\n"
         "                2026-12-20T13:05:09, in the log's local time\n"
         "  --top N       only the N programs that ran longest (of each host)\n"
         "  --tsv         tab-separated values for scripts, with a header line\n"
         "  --html FILE   a page with a timeline per day and the table, to open in a browser\n"
         "                (- writes it to standard output)\n"
         "  --help        show this help and exit\n"
         "\n"
         "The input may also be the journal's entries, one JSON object a line, as\n"
         "'journalctl -o json -t tolvane' prints them (of many machines: a host column then).\n" +
         PairingRuleHelp();
}

}  // namespace tolvane::report
