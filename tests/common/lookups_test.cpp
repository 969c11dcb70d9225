#include <gtest/gtest.h>

#include <cmath>

#include "common/convolution.h"
#include "common/cubicspline.h"
#include "common/digitcodes.h"
#include "common/folderfiles.h"
#include "common/mathlib.h"
#include "common/numberformat.h"
#include "common/signalroutines.h"
#include "common/textpieces.h"
#include "common/vectorlookup.h"
#include "testsupport.h"

namespace {

TEST(IndexOfOrAppend, FindsOrAppendsCaseSensitively) {
    std::vector<std::string> names;
    EXPECT_EQ(IndexOfOrAppendString(names, "Rod"), 0);
    EXPECT_EQ(IndexOfOrAppendString(names, "ROD"), 1);
    EXPECT_EQ(IndexOfOrAppendString(names, "Rod"), 0);
    EXPECT_EQ(names.size(), 2u);
    std::vector<int> ints = {5};
    EXPECT_EQ(IndexOfOrAppendInt(ints, 9), 1);
    EXPECT_EQ(IndexOfOrAppendInt(ints, 5), 0);
    std::vector<std::uint32_t> words = {0xFFFFFFFF};
    EXPECT_EQ(IndexOfOrAppendUInt(words, 0xFFFFFFFF), 0);
    std::vector<std::string> a = {"x", "y"}, b = {"1"};
    EXPECT_EQ(IndexOfOrAppendStringPair(a, b, "y", "1"), 1) << "only the common length is compared";
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(b.size(), 2u);
}

TEST(RotatePoint, TurnsCounterClockwise) {
    double x = 0, y = 0;
    RotatePoint(M_PI / 2, 1, 0, &x, &y);
    EXPECT_NEAR(x, 0, 1e-15);
    EXPECT_NEAR(y, 1, 1e-15);
    RotatePoint(M_PI / 6, 2, 1, &x, &y);
    EXPECT_NEAR(std::hypot(x, y), std::sqrt(5.0), 1e-15);
}

TEST(FormatNumberLocale, FollowsTheUsersSeparators) {
    EXPECT_EQ(FormatNumberLocale("-1234567.25", -1), "-1234567.25") << "the C locale has no grouping";
    EXPECT_EQ(FormatNumberLocale("abc", -1), "abc");
    commontest::GermanLocale german;
    if (!german.Active())
        GTEST_SKIP() << "no German locale could be made";
    EXPECT_EQ(FormatNumberLocale("-1234567.25", -1), "-1.234.567,25");
    EXPECT_EQ(FormatNumberLocale("999", -1), "999");
    EXPECT_EQ(FormatNumberLocale("1234.5", 3), "1.234,500");
}

TEST(SmallLookups, CodesFieldsAndConvolutions) {
    EXPECT_EQ(BcdToInt(0x59), 59);
    EXPECT_EQ(HexTextToInt64("0x1f-A"), 0x1FA) << "the x is skipped like any other non-digit";
    EXPECT_EQ(EncodeFieldText(" a, b\tc "), "a~|b|c");
    EXPECT_EQ(DecodeFieldText("a~|b"), "a, b");
    EXPECT_EQ(ReplaceTailOrAppend("Case (old)", " (", " (new)"), "Case (new)");
    EXPECT_EQ(ReplaceTailOrAppend("Case", " (", " (new)"), "Case (new)");
    EXPECT_EQ(IndexOfString({"a", "b"}, "b"), 1);
    const double samples[3] = {1, 1, 1};
    EXPECT_DOUBLE_EQ(TrapezoidRms(samples, 3), 1.0);
    // The last element of each operand is left out of the sums.
    EXPECT_EQ(ConvolveSequences({1, 2, 99}, {3, 4, 99}), (std::vector<double>{3, 10, 8, 0, 0}));
}

TEST(BracketSearch, FindsNeighboursAndEnds) {
    const std::vector<double> up = {1, 2, 4, 8, 16};
    int lo = 0, hi = 4;
    EXPECT_EQ(BracketSearch(up, 5.0, lo, hi), 1);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 3);
    lo = 0, hi = 4;
    EXPECT_EQ(BracketSearch(up, 0.5, lo, hi), 0);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 0);
    const std::vector<double> down = {16, 8, 4, 2, 1};
    lo = 4, hi = 0;
    EXPECT_EQ(BracketSearch(down, 3.0, lo, hi), 1);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 3);
    EXPECT_EQ(BracketFind(up, 8), 3);
    EXPECT_EQ(BracketFind(up, 9), -1);
    EXPECT_EQ(BracketFind({}, 9), -1);
}

TEST(ResampleBySpline, KeepsTheEndsAndALine) {
    std::vector<double> values = {0, 2, 4, 6, 8};
    ResampleBySpline(values, 9);
    ASSERT_EQ(values.size(), 9u);
    for (int j = 0; j < 9; ++j)
        EXPECT_NEAR(values[j], j, 1e-12);
}

TEST(CaseFolders, CopyTheCaseFilesUnderTheNewTitleAndDelete) {
    commontest::TempFolder base("casefolder");
    std::filesystem::create_directories(base.Path() / "Site1");
    commontest::WriteBytes(base.File("Site1/SITE1.DTG"), "p");
    commontest::WriteBytes(base.File("Site1/site1.001"), "g");
    commontest::WriteBytes(base.File("Site1/other.DTG"), "x");
    ASSERT_EQ(CopyCaseFolder(base.File("Site1"), base.File("Copy")), 1);
    EXPECT_EQ(commontest::ReadBytes(base.File("Copy/Copy.DTG")), "p");
    EXPECT_EQ(commontest::ReadBytes(base.File("Copy/Copy.001")), "g");
    EXPECT_FALSE(std::filesystem::exists(base.File("Copy/other.DTG")));
    EXPECT_EQ(DeleteFolder(base.File("Copy")), 1);
    EXPECT_FALSE(std::filesystem::exists(base.File("Copy")));
}

}  // namespace
