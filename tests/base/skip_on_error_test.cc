// RunStep: every way in which a step fails ends in the step, and the caller goes on.
#include "base/skip_on_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "base/status.h"

namespace tolvane {
namespace {

struct StepCase {
  std::string name;
  std::function<bool()> run;  // RunStep on one kind of step
  bool completed;
};

class RunStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(RunStepTest, TellsWhetherTheStepCompleted) {
  EXPECT_EQ(GetParam().run(), GetParam().completed);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RunStepTest,
    testing::Values(
        StepCase{"NothingToReturn", [] { return RunStep([] {}); }, true},
        StepCase{"True", [] { return RunStep([] { return true; }); }, true},
        StepCase{"False", [] { return RunStep([] { return false; }); }, false},
        StepCase{"StatusOk", [] { return RunStep([] { return Status::Ok(); }); }, true},
        StepCase{"StatusFailed", [] { return RunStep([] { return Status::FromErrno(EIO); }); },
                 false},
        StepCase{"ResultWithValue", [] { return RunStep([] { return Result<int>(3); }); }, true},
        StepCase{"ResultFailed",
                 [] { return RunStep([] { return Result<int>(Status::Error("no")); }); }, false},
        StepCase{"ThrowsOutOfMemory", [] { return RunStep([] { throw std::bad_alloc(); }); },
                 false},
        StepCase{"ThrowsAnError",
                 [] { return RunStep([]() -> bool { throw std::runtime_error("x"); }); }, false},
        // Not a standard exception: it still ends in the step, not in std::terminate.
        StepCase{"ThrowsSomethingElse", [] { return RunStep([] { throw 42; }); }, false}),
    [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvane
