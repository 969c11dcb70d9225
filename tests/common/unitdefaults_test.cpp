// Defaults that stay round in the unit lengths are shown in.

#include <gtest/gtest.h>

#include "common/elementdefaults.h"
#include "common/programsettings.h"
#include "common/unitdefaults.h"

namespace {

TEST(UnitDefaults, ARoundLengthStaysRoundInTheOtherUnit) {
    const struct {
        double value;
        bool toEnglish;
        double expected;
    } cases[] = {
        {100.0, false, 30.0},  // the start-up grid of 100 ft
        {30.0, true, 100.0},   // and back
        {10.0, true, 30.0},    // 32.8 ft
        {1.0, false, 0.3},     // 0.3048 m
        {5.0, false, 1.5},     // 1.524 m: 1.5 is nearer than 2 on a ratio scale
        {1000.0, false, 300.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ConvertRoundLength(c.value, c.toEnglish), c.expected) << c.value;
}

TEST(UnitDefaults, TheStartUpBurialDepthFollowsTheUnitsAndATypedOneStays) {
    const int units = g_EnglishUnits;
    const double depth = g_DefaultBurialDepth;
    g_DefaultBurialDepth = 1.5;
    g_EnglishUnits = 0;
    FollowUnitsWithDefaults();
    EXPECT_NEAR(g_DefaultBurialDepth * 0.3048, 0.5, 1e-12) << "metric: 0.5 m, not 0.4572 m";
    g_EnglishUnits = 1;
    FollowUnitsWithDefaults();
    EXPECT_EQ(g_DefaultBurialDepth, 1.5);
    g_DefaultBurialDepth = 2.0;
    g_EnglishUnits = 0;
    FollowUnitsWithDefaults();
    EXPECT_EQ(g_DefaultBurialDepth, 2.0) << "a depth the user typed";
    g_EnglishUnits = units;
    g_DefaultBurialDepth = depth;
}

}  // namespace
