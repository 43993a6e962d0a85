// The start's wait for a tray: the choice of host at each look, as time goes on.
#include "platform/qt/tray_hosts/tray_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::qt {
namespace {

// Plays a table of looks through one TrayWait and compares the choice at each step; the times are
// plain numbers handed in, so no real time passes. A StatusNotifier offer is taken at the look
// that finds it. XEmbed alone is taken at once only on the first look, and later only after it has
// stood for 2000 ms. With no offer, the fallback comes once, ten seconds after the first look.
constexpr TrayOffer kNone{false, false};
constexpr TrayOffer kSni{true, false};
constexpr TrayOffer kXEmbed{false, true};
constexpr TrayOffer kBoth{true, true};

struct LookStep {
  int64_t ms;
  TrayOffer offer;
  TrayChoice choice;
};

struct WaitCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  std::string name;
  std::vector<LookStep> steps;  // the first is the first look
};

class Waiting : public testing::TestWithParam<WaitCase> {};

TEST_P(Waiting, ChoosesAtEachLook) {
  TrayWait wait;
  const std::vector<LookStep>& steps = GetParam().steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const LookStep& step = steps[i];
    // FirstLook has to come before Look, since the ten seconds run from its time: a case begun at
    // 100 falls back at 10100.
    const TrayChoice got =
        i == 0 ? wait.FirstLook(step.ms, step.offer) : wait.Look(step.ms, step.offer);
    EXPECT_EQ(got, step.choice) << "look " << i << " at " << step.ms << " ms";
  }
}

using C = TrayChoice;
// The limits are tried from both sides: XEmbed seen at 3000 still waits at 4999 and is taken at
// 5000. Gone at 2000 and back at 2500, it is taken at 4500, not earlier. Seen first at 9000, it
// holds off the fallback at 10000 and is taken at 11000.
INSTANTIATE_TEST_SUITE_P(
    Trays, Waiting,
    testing::Values(
        WaitCase{"StatusNotifierUpAtStart", {{100, kSni, C::StatusNotifier}}},
        WaitCase{"BothUpAtStartPreferStatusNotifier", {{100, kBoth, C::StatusNotifier}}},
        WaitCase{"XEmbedUpAtStartAtOnce", {{100, kXEmbed, C::XEmbed}}},
        WaitCase{"LateStatusNotifier",
                 {{100, kNone, C::Wait}, {3100, kNone, C::Wait}, {3350, kSni, C::StatusNotifier}}},
        WaitCase{"LateXEmbedIsGivenTimeForItsPanelsOtherSide",
                 {{100, kNone, C::Wait},
                  {3000, kXEmbed, C::Wait},
                  {4999, kXEmbed, C::Wait},
                  {5000, kXEmbed, C::XEmbed}}},
        WaitCase{
            "StatusNotifierFollowingXEmbedWins",
            {{100, kNone, C::Wait}, {3000, kXEmbed, C::Wait}, {4000, kBoth, C::StatusNotifier}}},
        WaitCase{"XEmbedThatWentAwayStartsItsTimeAnew",
                 {{0, kNone, C::Wait},
                  {1000, kXEmbed, C::Wait},
                  {2000, kNone, C::Wait},
                  {2500, kXEmbed, C::Wait},
                  {4499, kXEmbed, C::Wait},
                  {4500, kXEmbed, C::XEmbed}}},
        WaitCase{"NothingFallsBackOnceAfterTenSeconds",
                 {{100, kNone, C::Wait},
                  {10099, kNone, C::Wait},
                  {10100, kNone, C::Fallback},
                  {11100, kNone, C::Wait},
                  {60000, kNone, C::Wait}}},
        WaitCase{
            "ATrayAfterTheFallbackIsTaken",
            {{0, kNone, C::Wait}, {10000, kNone, C::Fallback}, {25000, kSni, C::StatusNotifier}}},
        WaitCase{"XEmbedLateInTheWaitIsTakenWithoutTheFallback",
                 {{0, kNone, C::Wait},
                  {9000, kXEmbed, C::Wait},
                  {10000, kXEmbed, C::Wait},
                  {11000, kXEmbed, C::XEmbed}}}),
    [](const testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvane::qt
