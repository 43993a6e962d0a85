// Centring offsets: rounding to the nearest even neighbour, then halving toward zero.
#include "ui/centring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tolvane::ui {
namespace {

// Passes one difference at a time to CentreOffset and compares the optional it returns, which is
// empty when no offset can be given. The cases are chosen so that rounding and halving can be told
// apart.
struct CentreCase {
  std::string name;
  double difference;
  std::optional<int32_t> offset;
};

class CentreOffsetTest : public testing::TestWithParam<CentreCase> {};

TEST_P(CentreOffsetTest, Gives) {
  EXPECT_EQ(CentreOffset(GetParam().difference), GetParam().offset);
}

// 3.5 rounds to 4 and gives 2, 2.5 rounds to 2 and gives 1, and -5 gives -2 where flooring would
// give -3. 2147483647 is the largest signed 32-bit value; one more gives no offset.
INSTANTIATE_TEST_SUITE_P(
    Differences, CentreOffsetTest,
    testing::Values(CentreCase{"OddPositive", 5, 2}, CentreCase{"OddNegative", -5, -2},
                    CentreCase{"Even", 9356, 4678}, CentreCase{"Zero", 0, 0},
                    CentreCase{"HalfRoundsDownToEven", 2.5, 1},
                    CentreCase{"HalfRoundsUpToEven", 3.5, 2},
                    CentreCase{"NegativeHalfToEven", -2.5, -1},
                    CentreCase{"JustBelowHalf", 4.49, 2}, CentreCase{"JustAboveHalf", 4.51, 2},
                    CentreCase{"LargestLong", 2147483647.0, 1073741823},
                    CentreCase{"BeyondLong", 2147483648.0, std::nullopt},
                    CentreCase{"NotANumber", std::nan(""), std::nullopt},
                    CentreCase{"Infinite", std::numeric_limits<double>::infinity(), std::nullopt}),
    [](const testing::TestParamInfo<CentreCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvane::ui
