// The report's own command line: what comes after "--report".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report/pairing.h"

namespace tolvane::report {

enum class OutputForm { kText, kTsv, kHtml };

struct ReportOptions {
  Period period;
  size_t top = 0;  // 0: every program
  OutputForm form = OutputForm::kText;
  std::string html_path;            // with kHtml
  std::vector<std::string> inputs;  // the files named ("-": standard input); none: the log
  bool help = false;
};

// Reads the arguments after "--report": --since T, --until T, --top N, --tsv, --html FILE
// (each also as --option=value), --help, and the inputs, "--" ending the options. Answers the
// mistake, for the user, or an empty text.
std::string ParseReportOptions(const std::vector<std::string>& arguments, ReportOptions& options);

// How the runs are made from the records, for the help texts.
std::string PairingRuleHelp();

// The help of "--report": its options and how the runs are made from the records.
std::string ReportHelp(const std::string& program);

}  // namespace tolvane::report
