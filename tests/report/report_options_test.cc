// The report's command line: what each form asks for, and the mistakes told.
#include "report/report_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::report {
namespace {

TEST(ReportOptionsTest, OptionsAndInputs) {
  ReportOptions options;
  // An empty string means the line was accepted. Values come both as the next argument and after
  // "=", a lone "-" is an input, and after "--" even "--tsv" is one, so the form stays kHtml.
  EXPECT_EQ(ParseReportOptions({"--since", "2026/12/20", "--until=2026-12-20T12:00", "--top", "5",
                                "--html", "out.html", "a.csv", "-", "--", "--tsv"},
                               options),
            "");
  EXPECT_EQ(options.period.since, *ParsePeriodBound("2026/12/20", false));
  // With a time of day given, the bound is that moment, not the end of the day.
  EXPECT_EQ(options.period.until, *ParsePeriodBound("2026/12/20 12:00", false));
  EXPECT_EQ(options.top, 5u);
  EXPECT_EQ(options.form, OutputForm::kHtml);
  EXPECT_EQ(options.html_path, "out.html");
  EXPECT_EQ(options.inputs, (std::vector<std::string>{"a.csv", "-", "--tsv"}));
}

TEST(ReportOptionsTest, HelpInEitherFormAndTabSeparatedValues) {
  for (const char* help : {"--help", "-h"}) {
    // Fresh for each form, so that help set by "--help" cannot pass for "-h".
    ReportOptions options;
    EXPECT_EQ(ParseReportOptions({help}, options), "");
    EXPECT_TRUE(options.help) << help;
  }
  ReportOptions options;
  EXPECT_EQ(ParseReportOptions({"--tsv"}, options), "");
  EXPECT_EQ(options.form, OutputForm::kTsv);
}

TEST(ReportOptionsTest, MistakesAreTold) {
  // In the last row a date alone as --until reaches the next midnight, so both bounds meet at
  // 2026/12/20 00:00:00 and leave an empty period.
  const std::vector<std::vector<std::string>> mistakes = {
      {"--top", "0"},
      {"--top", "5x"},
      {"--since", "yesterday"},
      {"--html"},
      {"--html="},
      {"--colour"},
      {"--until", "2026/12/19", "--since", "2026/12/20"},
  };
  for (const auto& arguments : mistakes) {
    ReportOptions options;
    EXPECT_NE(ParseReportOptions(arguments, options), "") << arguments[0];
  }
}

}  // namespace
}  // namespace tolvane::report
