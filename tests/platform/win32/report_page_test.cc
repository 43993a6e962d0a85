// The Windows report's page from a log in the code page 932: names shown as their characters,
// bytes with no way back as "\xHH", a malformed line told.
#include "platform/win32/report_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_runtime.h"
#include "platform/win32/win_api.h"

namespace tolvane::platform::win32 {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(ReportPageTest, NamesOfALogInCodePage932ShowAsTheirCharacters) {
  if (GetACP() != 932) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 932";
  fakes::FakeDiagnostics diagnostics;
  const std::string page = ReportPageOfLog(
      "Start, [2026/12/20 10:00:00] ,\x83\x67\x83\x8B\x83\x94\x83\x40\x83\x93.exe\r\n"
      "Start, [2026/12/20 10:00:01] ,\xFA\x4A.exe\r\n"
      "Stop, [2026/12/20 10:00:05] ,\x83\x67\x83\x8B\x83\x94\x83\x40\x83\x93.exe\r\n"
      "\x83\x67\r\n"
      "Stop, [2026/12/20 10:00:09] ,\xFA\x4A.exe\r\n",
      "C:\\ト\\Tolvane.csv", diagnostics);
  EXPECT_THAT(page, HasSubstr(">トルヴァン.exe</div>"));
  EXPECT_THAT(page, HasSubstr(">\\xFAJ.exe</div>"));
  EXPECT_THAT(page, HasSubstr("read from C:\\ト\\Tolvane.csv"));
  EXPECT_THAT(diagnostics.warnings, ElementsAre(StartsWith("C:\\ト\\Tolvane.csv:4: ")));
}

}  // namespace
}  // namespace tolvane::platform::win32
