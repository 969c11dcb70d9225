#include "common/cformat.h"

#include <gtest/gtest.h>

#include "common/random15.h"
#include "testsupport.h"

namespace {

TEST(CFormat, IgnoresTheUsersLocale) {
    commontest::GermanLocale german;
    if (!german.Active())
        GTEST_SKIP() << "no German locale could be made";
    EXPECT_EQ(common::CFormat("%.3f|%g|%d", 1234.5, 0.25, 7), "1234.500|0.25|7");
    EXPECT_EQ(common::LeadingDouble("2.5e3x"), 2500.0);
    char* end = nullptr;
    EXPECT_EQ(common::StrtodC(" 1.5 2", &end), 1.5);
}

TEST(CFormat, LongTextsAreNotCut) {
    const std::string long_text(1000, 'x');
    EXPECT_EQ(common::CFormat("<%s>", long_text.c_str()), "<" + long_text + ">");
}

TEST(LeadingNumbers, ReadOnlyDecimalPrefixes) {
    const std::pair<const char*, double> doubles[] = {
        {"5kg", 5},  {"  -1.5e-2x", -0.015},
        {"1e", 1},   {".5", 0.5},
        {"0x1A", 0}, {"inf", 0},
        {"nan", 0},  {"-", 0},
        {"", 0},     {"+7.", 7},
    };
    for (const auto& [text, value] : doubles)
        EXPECT_EQ(common::LeadingDouble(text), value) << text;
    EXPECT_EQ(common::LeadingInt(" -42abc"), -42);
    EXPECT_EQ(common::LeadingInt("x"), 0);
    EXPECT_EQ(common::LeadingInt("99999999999"), 2147483647);
}

TEST(Random15, StaysInTheFifteenBitRange) {
    SeedRandom15(1);
    const int first = Random15();
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int r = Random15();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kRandom15Max);
        highest = std::max(highest, r);
    }
    EXPECT_GT(highest, 32000) << "the whole range is used";
    SeedRandom15(1);
    EXPECT_EQ(Random15(), first) << "a seed restarts the sequence";
    EXPECT_EQ(first, 41) << "the classic generator's first value for seed 1";
    EXPECT_LE(UniformRandom(), 1.0);
}

}  // namespace
