// "--report" of tolvane and tolvane-console: the report read from the log in use, from files or
// from standard input.
#pragma once

#include <string>
#include <string_view>

#include "app/command_line.h"
#include "platform/console/standard_descriptors.h"

namespace tolvane::app {

// The option "--report", the last one the program's own command line looks at: the arguments
// after it are the report's. Sets asked; help is its lines in the program's help.
CommandOption ReportOption(bool& asked, std::string_view help);

// Runs the report with the arguments after argv's first "--report" and answers the exit status:
// 0, 1 when an input or the page could not be read or written (standard input or output among
// them when it was closed at the start, closed), or memory ran out, 2 for a mistake on the
// command line. program names the program in messages.
int RunReport(std::string_view program, int argc, char** argv,
              platform::console::ClosedStandardDescriptors closed);

// The closing lines of both programs' --help: how the report makes runs of the records, then
// the files and the exit statuses (HelpAfterOptions).
std::string ReportRuleAndHelpEnd();

}  // namespace tolvane::app
