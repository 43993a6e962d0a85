// The start's wait for a tray: the choice of host at each look, as time goes on.
#include "platform/qt/tray_hosts/tray_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::qt {
namespace {

// Plays timed series of looks at the available trays through Tray_Wait and checks the choice at
// each one. An offer says first whether a Status Notifier host is up, then whether an XEmbed one
// is. Each case runs on one Tray_Wait, because a choice depends on the earlier looks as well as on
// the present offer. The times are given by the table, so no test really waits.
constexpr Tray_Offer kNone{false, false};
constexpr Tray_Offer kSni{true, false};
constexpr Tray_Offer kXEmbed{false, true};
constexpr Tray_Offer kBoth{true, true};

struct Look_Step {
  // A reading of one running clock, not the time since the previous step, so the values rise
  // within a case.
  int64_t ms;
  Tray_Offer offer;
  Tray_Choice choice;
};

struct Wait_Case {
  std::string name;
  std::vector<Look_Step> steps;  // the first is the first look
};

class Waiting : public testing::TestWithParam<Wait_Case> {};

TEST_P(Waiting, ChoosesAtEachLook) {
  Tray_Wait wait;
  const std::vector<Look_Step>& steps = GetParam().steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Look_Step& step = steps[i];
    // First_Look is called once, before any Look, and sets the moment the wait is counted from. It
    // also differs in its answer: XEmbed alone is taken at once there, but has to last a while at
    // a later Look.
    const Tray_Choice got =
        i == 0 ? wait.First_Look(step.ms, step.offer) : wait.Look(step.ms, step.offer);
    EXPECT_EQ(got, step.choice) << "look " << i << " at " << step.ms << " ms";
  }
}

using C = Tray_Choice;
// A late XEmbed must stay for 2000 ms: seen at 3000, it is still Wait at 4999 and taken at 5000.
// Going away restarts that time, so 2500 leads to 4500. The fallback comes 10000 ms after the
// first look, hence 10100 for a start at 100, and only once. An XEmbed already being timed holds
// it back: seen at 9000, it gives Wait at 10000 and is taken at 11000.
INSTANTIATE_TEST_SUITE_P(
    Trays, Waiting,
    testing::Values(
        Wait_Case{"StatusNotifierUpAtStart", {{100, kSni, C::Status_Notifier}}},
        Wait_Case{"BothUpAtStartPreferStatusNotifier", {{100, kBoth, C::Status_Notifier}}},
        Wait_Case{"XEmbedUpAtStartAtOnce", {{100, kXEmbed, C::XEmbed}}},
        Wait_Case{
            "LateStatusNotifier",
            {{100, kNone, C::Wait}, {3100, kNone, C::Wait}, {3350, kSni, C::Status_Notifier}}},
        Wait_Case{"LateXEmbedIsGivenTimeForItsPanelsOtherSide",
                  {{100, kNone, C::Wait},
                   {3000, kXEmbed, C::Wait},
                   {4999, kXEmbed, C::Wait},
                   {5000, kXEmbed, C::XEmbed}}},
        Wait_Case{
            "StatusNotifierFollowingXEmbedWins",
            {{100, kNone, C::Wait}, {3000, kXEmbed, C::Wait}, {4000, kBoth, C::Status_Notifier}}},
        Wait_Case{"XEmbedThatWentAwayStartsItsTimeAnew",
                  {{0, kNone, C::Wait},
                   {1000, kXEmbed, C::Wait},
                   {2000, kNone, C::Wait},
                   {2500, kXEmbed, C::Wait},
                   {4499, kXEmbed, C::Wait},
                   {4500, kXEmbed, C::XEmbed}}},
        Wait_Case{"NothingFallsBackOnceAfterTenSeconds",
                  {{100, kNone, C::Wait},
                   {10099, kNone, C::Wait},
                   {10100, kNone, C::Fallback},
                   {11100, kNone, C::Wait},
                   {60000, kNone, C::Wait}}},
        Wait_Case{
            "ATrayAfterTheFallbackIsTaken",
            {{0, kNone, C::Wait}, {10000, kNone, C::Fallback}, {25000, kSni, C::Status_Notifier}}},
        Wait_Case{"XEmbedLateInTheWaitIsTakenWithoutTheFallback",
                  {{0, kNone, C::Wait},
                   {9000, kXEmbed, C::Wait},
                   {10000, kXEmbed, C::Wait},
                   {11000, kXEmbed, C::XEmbed}}}),
    [](const testing::TestParamInfo<Wait_Case>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvane::qt
