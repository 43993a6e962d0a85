// RunAlone: the claim on the files comes first; a copy on taken files ends with its own status.
#include "startup/one_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_instance.h"
#include "fakes/fake_profile.h"
#include "fakes/fake_runtime.h"
#include "fakes/fake_ui.h"
#include "monitor/event_log.h"
#include "settings/settings.h"

namespace tolvane::startup {
namespace {

using Outcome = platform::InstanceClaim::Outcome;

// Checks the gate in front of the program: RunAlone claims the settings path, and the answer
// decides whether the passed function runs, what is warned and which status is returned. The fake
// instance and that function write to one shared list, so the order of claim, request to show and
// run can be compared. Free and unchecked files let the program run; taken and refused ones end
// with kAlreadyRunning.
constexpr char kSettings[] = "/opt/tolvane/Tolvane.ini";

struct Case {
  std::string name;
  platform::InstanceClaim claim;
  // Matters when the files are taken: if true, the copy that already runs is asked to show its
  // window before this one ends.
  bool show_window;
  int status;
  std::vector<std::string> calls;  // the instance's calls, then "run" when the program ran
  std::vector<std::string> warnings;
};

class RunAloneTest : public ::testing::TestWithParam<Case> {};

TEST_P(RunAloneTest, ClaimsFirstAndRunsOnlyWhenNoOtherCopyHoldsTheFiles) {
  // Declared before the instance, which keeps adding to this same list; the function below adds
  // its "run" here too.
  std::vector<std::string> calls;
  fakes::FakeInstance instance(calls);
  instance.answer = GetParam().claim;
  fakes::FakeDiagnostics diagnostics;
  const int status = RunAlone(instance, diagnostics, kSettings, GetParam().show_window, [&] {
    calls.push_back("run");
    return 0;
  });
  EXPECT_EQ(status, GetParam().status);
  EXPECT_EQ(calls, GetParam().calls);
  EXPECT_EQ(diagnostics.warnings, GetParam().warnings);
}

// The fake logs a claim together with its path, so comparing with this text also proves that the
// right path was claimed.
const std::string kClaim = std::string("claim ") + kSettings;

// The instance's answers to the claim, made here rather than braced in the table below: GCC 12
// warns at -O3 that a braced answer's problem may be used uninitialised, which it never is.
platform::InstanceClaim Ours() { return {Outcome::kOurs, 0, Status::Ok()}; }
// The holder is a process number that ends up in the warning; 0 means that it is not known and is
// told as "unknown".
platform::InstanceClaim TakenBy(long holder) { return {Outcome::kTaken, holder, Status::Ok()}; }
platform::InstanceClaim Unchecked(const char* problem) {
  return {Outcome::kUnchecked, 0, Status::Error(problem)};
}
// Built like Unchecked, with the problem as an error status, but this outcome keeps the program
// from starting.
platform::InstanceClaim Refused(const char* problem) {
  return {Outcome::kRefused, 0, Status::Error(problem)};
}

// The two rows for process 4242 differ in show_window alone, and so does their "ask to show" call.
// An unchecked claim still runs the program but warns, whereas a refused one warns and returns
// without "run".
INSTANTIATE_TEST_SUITE_P(
    Claims, RunAloneTest,
    ::testing::Values(Case{"FreeFiles", Ours(), true, 0, {kClaim, "run"}, {}},
                      Case{"TakenInTheWindowMode",
                           TakenBy(4242),
                           true,
                           kAlreadyRunning,
                           {kClaim, "ask to show"},
                           {"already running (process 4242)"}},
                      Case{"TakenInTheTerminalMode",
                           TakenBy(4242),
                           false,
                           kAlreadyRunning,
                           {kClaim},
                           {"already running (process 4242)"}},
                      Case{"TakenByAnUnknownProcess",
                           TakenBy(0),
                           false,
                           kAlreadyRunning,
                           {kClaim},
                           {"already running (process unknown)"}},
                      Case{"Refused",
                           Refused("/opt/tolvane/.Tolvane.ini.lock: it is a FIFO"),
                           false,
                           kAlreadyRunning,
                           {kClaim},
                           {"not started: no check for another copy on the same files can be "
                            "made (/opt/tolvane/.Tolvane.ini.lock: it is a FIFO)"}},
                      Case{"Unchecked",
                           Unchecked("Read-only file system"),
                           true,
                           0,
                           {kClaim, "run"},
                           {"no check for another copy on the same files (Read-only file "
                            "system)"}}),
    [](const auto& info) { return info.param.name; });

TEST(RunAloneOrderTest, TheClaimComesBeforeTheSettingsAreReadAndAnythingIsLogged) {
  std::vector<std::string> calls;
  fakes::FakeInstance instance(calls);
  fakes::FakeDiagnostics diagnostics;
  fakes::FakeProfile profile;
  fakes::FakeCheckBoxes boxes;
  fakes::CallLog files_log;
  fakes::FakeFiles files(&files_log);
  fakes::FakeFolder folder;
  RunAlone(instance, diagnostics, kSettings, false, [&] {
    // These checks must stand inside the function: once RunAlone has returned, the settings have
    // been read and the log written, and the order can no longer be seen.
    EXPECT_EQ(calls, std::vector<std::string>{kClaim});
    EXPECT_TRUE(profile.calls.empty());
    EXPECT_TRUE(files_log.calls.empty());
    settings::Load_Setting(profile, boxes, kSettings);
    monitor::EventLog(files, folder, diagnostics).Append("Start, [t] ,a\r\n");
    return 0;
  });
  // Four keys read and one file call prove that the function ran; otherwise its inner checks could
  // be skipped without a failure.
  EXPECT_EQ(profile.calls.size(), 4u);
  EXPECT_EQ(files_log.calls.size(), 1u);

  // The copy that finds the files taken reads and writes nothing.
  std::vector<std::string> second_calls;
  fakes::FakeInstance second(second_calls);
  second.answer = TakenBy(7);
  bool ran = false;
  // The comma expression sets ran and then returns 0 as the status, so a wrongly started program
  // would fail both expectations.
  EXPECT_EQ(RunAlone(second, diagnostics, kSettings, true, [&] { return ran = true, 0; }),
            kAlreadyRunning);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tolvane::startup
