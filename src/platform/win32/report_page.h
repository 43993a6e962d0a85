// tolvane.exe --report: the log beside the program made into Tolvane.html beside it, opened in
// the default browser.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime.h"

namespace tolvane::platform::win32 {

// The page for the bytes of a log in the ANSI code page: each name turned into UTF-8 for the page
// (a byte that is no character of the code page shows as "\xHH"); malformed lines are told to
// diagnostics. source (UTF-8) names the log under the page's title and in what is told.
std::string ReportPageOfLog(std::string_view log_bytes, std::string_view source,
                            Diagnostics& diagnostics);

// Reads Tolvane.csv in the program folder, writes Tolvane.html beside it and asks the shell to
// open it; answers the exit status, 0 or 1 (said in a message box, as the program has no
// console).
int RunReportPage(ProgramFolder& folder, Diagnostics& diagnostics);

// Whether the program's command line holds "--report".
bool ReportAsked();

}  // namespace tolvane::platform::win32
