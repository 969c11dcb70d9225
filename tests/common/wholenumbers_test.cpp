// Whole numbers taken from doubles read from files: rounding, refusals and the held variant.

#include "common/wholenumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

struct WholeCase {
    const char* name;
    double value;
    int lowest;
    int highest;
    std::optional<int> whole;  ///< WholeNumber
    int held;                  ///< ClampedWholeNumber with fallback -7
};

const WholeCase kCases[] = {
    {"HalfRoundsUp", 2.5, kMin, kMax, 3, 3},
    {"NegativeHalfRoundsDown", -1.5, kMin, kMax, -2, -2},
    {"NegativeBelowHalf", -1.4, kMin, kMax, -1, -1},
    {"JustBelowAHalfStaysDown", 2.4999999999999996, kMin, kMax, 2, 2},
    {"LargestInt", 2147483647.0, kMin, kMax, kMax, kMax},
    {"RoundsOverTheLargestInt", 2147483647.5, kMin, kMax, std::nullopt, kMax},
    {"TwoToThe31", 2147483648.0, kMin, kMax, std::nullopt, kMax},
    {"SmallestInt", -2147483648.0, kMin, kMax, kMin, kMin},
    {"BelowTheSmallestInt", -2147483649.0, kMin, kMax, std::nullopt, kMin},
    {"TwoToThe63", 9223372036854775808.0, kMin, kMax, std::nullopt, kMax},
    {"LargestDouble", 1e308, kMin, kMax, std::nullopt, kMax},
    {"TinyIsZero", 1e-308, kMin, kMax, 0, 0},
    {"NotANumber", kNan, kMin, kMax, std::nullopt, -7},
    {"Infinite", kInf, kMin, kMax, std::nullopt, kMax},
    {"MinusInfinite", -kInf, kMin, kMax, std::nullopt, kMin},
    {"InsideItsBounds", 4.4, 0, 4, 4, 4},
    {"RoundsOutOfItsBounds", 4.5, 0, 4, std::nullopt, 4},
    {"BelowItsBounds", -0.6, 0, 4, std::nullopt, 0},
    {"NegativeZeroIsZero", -0.4, 0, 4, 0, 0},
};

class WholeNumbers : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WholeNumbers, RoundHalvesAwayFromZeroAndRefuseWhatDoesNotFit) {
    const WholeCase& c = GetParam();
    EXPECT_EQ(common::WholeNumber(c.value, c.lowest, c.highest), c.whole);
    EXPECT_EQ(common::ClampedWholeNumber(c.value, c.lowest, c.highest, -7), c.held);
}

INSTANTIATE_TEST_SUITE_P(Values, WholeNumbers, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TruncatedWholeNumbers, CutTowardZeroAsACastWouldWithinTheirBounds) {
    EXPECT_EQ(common::TruncatedWholeNumber(15.9), 15);
    EXPECT_EQ(common::TruncatedWholeNumber(-1.5), -1);
    EXPECT_EQ(common::TruncatedWholeNumber(1e308), kMax);
    EXPECT_EQ(common::TruncatedWholeNumber(-2147483649.0), kMin);
    EXPECT_EQ(common::TruncatedWholeNumber(7.9, 0, 5), 5);
    EXPECT_EQ(common::TruncatedWholeNumber(kNan, 0, 5, 3), 3);
}

TEST(WholeCounts, OnlyCountsTheListHolds) {
    EXPECT_EQ(common::WholeCount(2.5, 10), 3u);
    EXPECT_EQ(common::WholeCount(10.4, 10), 10u);
    EXPECT_EQ(common::WholeCount(10.5, 10), std::nullopt);
    EXPECT_EQ(common::WholeCount(-0.6, 10), std::nullopt);
    EXPECT_EQ(common::WholeCount(1e308, 10), std::nullopt);
    EXPECT_EQ(common::WholeCount(kNan, 10), std::nullopt);
}

TEST(ClampedCounts, HeldToTheListThatHoldsThem) {
    EXPECT_EQ(common::ClampedCount(2.5, 10), 3u);
    EXPECT_EQ(common::ClampedCount(-1.5, 10), 0u);
    EXPECT_EQ(common::ClampedCount(1e308, 10), 10u);
    EXPECT_EQ(common::ClampedCount(9.6, 10), 10u);
    EXPECT_EQ(common::ClampedCount(kNan, 10), 0u);
}

TEST(ColourValues, HeldToTheColourRange) {
    EXPECT_EQ(common::ColourValue(16777215.0), 0xFFFFFFu);
    EXPECT_EQ(common::ColourValue(4294967295.0), 0xFFFFFFFFu);
    EXPECT_EQ(common::ColourValue(1e308), 0xFFFFFFFFu);
    EXPECT_EQ(common::ColourValue(-1.0), 0u);
    EXPECT_EQ(common::ColourValue(kNan, 255), 255u);
}

}  // namespace
