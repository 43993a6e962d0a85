// Centring offsets: rounding to the nearest even neighbour, then halving toward zero.
#include "ui/centring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tolvane::ui {
namespace {

struct Centre_Case {
  std::string name;
  double difference;
  std::optional<int32_t> offset;
};

class CentreOffset : public testing::TestWithParam<Centre_Case> {};

TEST_P(CentreOffset, Gives) { EXPECT_EQ(Centre_Offset(GetParam().difference), GetParam().offset); }

INSTANTIATE_TEST_SUITE_P(
    Differences, CentreOffset,
    testing::Values(Centre_Case{"OddPositive", 5, 2}, Centre_Case{"OddNegative", -5, -2},
                    Centre_Case{"Even", 9356, 4678}, Centre_Case{"Zero", 0, 0},
                    Centre_Case{"HalfRoundsDownToEven", 2.5, 1},
                    Centre_Case{"HalfRoundsUpToEven", 3.5, 2},
                    Centre_Case{"NegativeHalfToEven", -2.5, -1},
                    Centre_Case{"JustBelowHalf", 4.49, 2}, Centre_Case{"JustAboveHalf", 4.51, 2},
                    Centre_Case{"LargestLong", 2147483647.0, 1073741823},
                    Centre_Case{"BeyondLong", 2147483648.0, std::nullopt},
                    Centre_Case{"NotANumber", std::nan(""), std::nullopt},
                    Centre_Case{"Infinite", std::numeric_limits<double>::infinity(), std::nullopt}),
    [](const testing::TestParamInfo<Centre_Case>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvane::ui
