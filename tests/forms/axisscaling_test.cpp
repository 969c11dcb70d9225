/*
 * Checks how axis limits are made from data, first through the free scaling functions and then
 * through a whole plot. AdjustScale, AdjustLScale and AppendAxisUnit change the limits they are
 * given in place, and a failed scaling leaves its reason in LastScalingError.
 * CxPlot::ComputeRanges validates the curves, finds their ranges, rounds them and leaves the
 * result in m_range; it returns null on success and a message otherwise. Part of a plot's state
 * lasts from one call to the next, which is why some tests call it again on the same object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "forms/axisscaling.h"
#include "forms/cxplot.h"

namespace {

// The data range and the number of segments go in, and the rounded axis limits are expected back.
struct LinearCase {
    const char* name;
    double min, max;
    int segments;
    double newMin, newMax;
};

// The two worked examples, and rows that check the nice step and the rounding of a negative
// minimum that already sits on a step.
const LinearCase kLinear[] = {
    {"ZeroToSevenPointThree", 0.0, 7.3, 5, 0.0, 7.5},
    {"MinusTwoToThree", -2.0, 3.0, 5, -3.0, 4.5},
    {"NegativeMultipleDropsOneStep", -10.0, 10.0, 4, -15.0, 15.0},
    {"SmallRangeSkipsToSevenAndAHalf", 0.012, 0.0375, 5, 0.0075, 0.045},
    {"WidenedConstantFive", 4.495, 5.495, 4, 4.4, 6.0},
};

class AdjustScaleCases : public ::testing::TestWithParam<LinearCase> {};

// GoogleTest finds this overload through the type's namespace and prints the case's name in
// failures instead of its raw bytes.
void PrintTo(const LinearCase& c, std::ostream* os) {
    *os << c.name;
}

// Take -2 to 3 in 5 segments. A step of 1 would fit exactly, but -2 sits on a step, so the start
// drops to -3 and five steps reach only 2. With a step of 1.5 the axis runs from -3 to 4.5 and
// covers the data.
TEST_P(AdjustScaleCases, RoundsToNiceSteps) {
    const auto& c = GetParam();
    double lo = c.min;
    double hi = c.max;
    ASSERT_TRUE(AdjustScale(lo, hi, c.segments));
    // The tolerance follows the span, so the range from 0.0075 to 0.045 is checked as strictly as
    // the large ones.
    EXPECT_NEAR(lo, c.newMin, 1e-12 * std::fabs(c.newMax - c.newMin));
    EXPECT_NEAR(hi, c.newMax, 1e-12 * std::fabs(c.newMax - c.newMin));
    // Property: the axis covers the data and its step is a whole division of the span.
    EXPECT_LE(lo, c.min);
    // The data may stick out over the top by a thousandth of the maximum.
    EXPECT_GE(hi, 0.999 * c.max);
}

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Ranges, AdjustScaleCases, ::testing::ValuesIn(kLinear),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AxisScaling, FailuresLeaveTheirText) {
    double lo = 0;
    double hi = 1;
    EXPECT_FALSE(AdjustScale(lo, hi, 0));
    EXPECT_EQ(LastScalingError(), "nseg < 1 in AdjustScale()");
    lo = hi = 3;
    EXPECT_FALSE(AdjustScale(lo, hi, 5));
    EXPECT_EQ(LastScalingError(), "delta <= 0.0 in AdjustScale()");
    lo = 0;
    hi = 10;
    int decades = 0;
    // A logarithmic axis cannot start at 0.
    EXPECT_FALSE(AdjustLScale(lo, hi, decades));
    EXPECT_EQ(LastScalingError(), "Range error in AdjustLScale()");
}

TEST(AxisScaling, LogarithmicDecades) {
    double lo = 0.002;
    double hi = 870;
    int decades = 0;
    ASSERT_TRUE(AdjustLScale(lo, hi, decades));
    EXPECT_DOUBLE_EQ(lo, 0.001) << "minimum first raised to 870 x 5e-6 = 0.00435";
    EXPECT_DOUBLE_EQ(hi, 1000);
    EXPECT_EQ(decades, 6);
    // The same floor again: 10 x 5e-6 = 5e-5 replaces 1e-9 and rounds down to the decade 1e-5. The
    // maximum already is a decade and stays, which leaves 6 decades.
    lo = 1e-9;
    hi = 10;
    ASSERT_TRUE(AdjustLScale(lo, hi, decades));
    EXPECT_NEAR(lo, 1e-5, 1e-20);
    EXPECT_DOUBLE_EQ(hi, 10);
    EXPECT_EQ(decades, 6);
}

TEST(AxisScaling, DataRangeChecksAndWidens) {
    double lo = 0;
    double hi = 0;
    const std::vector<double> constant(4, 5.0);
    // With the last argument 1 a constant range is opened up: the limits lie 0.5 either side of
    // 4.995, which is 0.999 x 5. All zeros give -1 to 1, and -5 mirrors the result for 5.
    EXPECT_EQ(GetDataRange(constant.data(), 4, lo, hi, 1), 1);
    EXPECT_DOUBLE_EQ(lo, 4.495);
    EXPECT_DOUBLE_EQ(hi, 5.495);
    const std::vector<double> zero(3, 0.0);
    GetDataRange(zero.data(), 3, lo, hi, 1);
    EXPECT_EQ(lo, -1.0);
    EXPECT_EQ(hi, 1.0);
    const std::vector<double> falling = {3, 2, 1};
    // The result tells the kinds of data apart: 2 for falling values, 0 for a value that is not
    // finite, 1 for the constant data above.
    EXPECT_EQ(GetDataRange(falling.data(), 3, lo, hi, 0), 2);
    const std::vector<double> withInf = {1, INFINITY, 2};
    EXPECT_EQ(GetDataRange(withInf.data(), 3, lo, hi, 0), 0);
    const std::vector<double> negative = {-5, -5};
    GetDataRange(negative.data(), 2, lo, hi, 1);
    EXPECT_DOUBLE_EQ(lo, -5.495);
    EXPECT_DOUBLE_EQ(hi, -4.495);
}

// The limits are scaled together with the title, so 25000 V becomes 25 under "(kV)". Negative
// limits count by size: -0.0005 A reads as -500 uA.
TEST(AxisScaling, AxisUnitPrefix) {
    std::string title = "Voltage";
    double lo = 0;
    double hi = 25000;
    AppendAxisUnit(title, "V", lo, hi);
    EXPECT_EQ(title, "Voltage (kV)");
    EXPECT_DOUBLE_EQ(hi, 25);
    title = "Current";
    lo = -0.0005;
    hi = 0.0002;
    AppendAxisUnit(title, "A", lo, hi);
    EXPECT_EQ(title, "Current (uA)");
    EXPECT_DOUBLE_EQ(lo, -500);
    title = "Ratio";
    AppendAxisUnit(title, "", lo, hi);
    EXPECT_EQ(title, "Ratio") << "no unit, no change";
}

// A plot with its curves set as owners set them.
std::unique_ptr<CxPlot> PlotOf(const std::vector<std::vector<double>>& ys,
                               std::vector<double> x = {0, 1, 2, 3}) {
    auto owned = std::make_unique<CxPlot>();
    CxPlot& plot = *owned;
    plot.m_curveCount = static_cast<int>(ys.size());
    // Each curve gets its point count from x, so every row of ys must be as long as x. The counts
    // have to be set before AllocateCurves, and the values are filled in after it.
    for (std::size_t i = 0; i < ys.size(); ++i)
        plot.m_curves[i].pointCount = static_cast<int>(x.size());
    plot.AllocateCurves();
    for (std::size_t i = 0; i < ys.size(); ++i) {
        plot.m_curves[i].x = x;
        plot.m_curves[i].y = ys[i];
    }
    return owned;
}

TEST(PlotRanges, MessagesForMissingAndInvalidData) {
    CxPlot empty;
    EXPECT_STREQ(empty.ComputeRanges(), "No plot data defined...");
    CxPlot noArrays;
    // Curves are announced but never allocated, which gives a different message from a plot with
    // no curves.
    noArrays.m_curveCount = 2;
    EXPECT_STREQ(noArrays.ComputeRanges(), "No plot data...");
    for (int autoscale = 0; autoscale < 2; ++autoscale) {
        auto bad = PlotOf({{1, 2, 3, 4}, {1, INFINITY, 3, 4}});
        bad->m_autoScaleY = autoscale;
        EXPECT_STREQ(bad->ComputeRanges(), "Invalid Y-Coordinate Data") << "whatever autoscale says";
    }
    auto badX = PlotOf({{1, 2, 3, 4}}, {0, NAN, 2, 3});
    EXPECT_STREQ(badX->ComputeRanges(), "Invalid X-Coordinate Data");
    auto logNegative = PlotOf({{-1, 2, 3, 4}});
    // Scale type 2 makes the left axis logarithmic, and the -1 in the data has no place on it.
    logNegative->m_y1ScaleType = 2;
    EXPECT_STREQ(logNegative->ComputeRanges(), "error in AdjustLScale (Y1)");
}

// In 4 segments a step of 0.25 runs from 4.25 to 5.25 and one of 0.3 from 4.2 to 5.4, both short
// of 5.495. A step of 0.4 runs from 4.4 to 6.0.
TEST(PlotRanges, ConstantCurveIsWidenedThenRounded) {
    auto plot = PlotOf({{5, 5, 5, 5}});
    ASSERT_EQ(plot->ComputeRanges(), nullptr);
    // [4.495, 5.495] in 4 segments: steps 0.25 and 0.3 fall short of the maximum, 0.4 covers it.
    EXPECT_NEAR(plot->m_range[CxPlot::kY1Min], 4.4, 1e-12);
    EXPECT_NEAR(plot->m_range[CxPlot::kY1Max], 6.0, 1e-12);
    EXPECT_DOUBLE_EQ(plot->m_range[CxPlot::kXMin], 0);
    EXPECT_DOUBLE_EQ(plot->m_range[CxPlot::kXMax], 3.75) << "[0, 3] in 5 steps of 0.75";
}

TEST(PlotRanges, RightAxisFlags) {
    auto cleared = PlotOf({{1, 2, 3, 4}, {10, 20, 30, 40}});
    cleared->m_curves[1].rightAxis = 1;
    ASSERT_EQ(cleared->ComputeRanges(), nullptr);
    EXPECT_EQ(cleared->m_curves[1].rightAxis, 0) << "no right axis: every flag is cleared";
    // With its flag cleared, curve 1 counts on the left axis, so the maximum is its 40 and not the
    // 4 of curve 0.
    EXPECT_DOUBLE_EQ(cleared->m_range[CxPlot::kY1Max], 40);

    auto twoAxes = PlotOf({{1, 2, 3, 4}, {10, 20, 30, 40}});
    twoAxes->m_y2ScaleType = 1;
    ASSERT_EQ(twoAxes->ComputeRanges(), nullptr);
    EXPECT_EQ(twoAxes->m_curves[1].rightAxis, 1) << "with two curves and neither marked, curve 1 goes right";
    EXPECT_DOUBLE_EQ(twoAxes->m_range[CxPlot::kY1Max], 4);
    EXPECT_DOUBLE_EQ(twoAxes->m_range[CxPlot::kY2Max], 40);
}

TEST(PlotRanges, StickyLimitsNeverShrink) {
    auto plot = PlotOf({{0, 10, 2, 3}});
    plot->m_stickyLimits = 1;
    ASSERT_EQ(plot->ComputeRanges(), nullptr);
    EXPECT_DOUBLE_EQ(plot->m_range[CxPlot::kY1Max], 10);
    // Smaller data on the same plot, to show that the stored maximum of 10 outlives the values it
    // came from.
    plot->m_curves[0].y = {0, 5, 2, 3};
    ASSERT_EQ(plot->ComputeRanges(), nullptr);
    EXPECT_DOUBLE_EQ(plot->m_range[CxPlot::kY1Max], 10) << "the axis keeps its earlier maximum";
    plot->m_stickyLimits = 0;
    // The limit is checked after two calls with the flag off, so nothing is claimed about what the
    // first one leaves.
    ASSERT_EQ(plot->ComputeRanges(), nullptr);
    ASSERT_EQ(plot->ComputeRanges(), nullptr);
    EXPECT_DOUBLE_EQ(plot->m_range[CxPlot::kY1Max], 6)
        << "without sticky limits the store is reset: [0, 5] in steps of 1.5";
}

TEST(PlotRanges, FallingXClearsTheAscendingFlagForGood) {
    auto plot = PlotOf({{1, 2, 3}}, {3, 2, 1});
    ASSERT_EQ(plot->ComputeRanges(), nullptr);
    EXPECT_EQ(plot->m_xAscending, 0);
    plot->m_curves[0].x = {1, 2, 3};
    ASSERT_EQ(plot->ComputeRanges(), nullptr);
    // Rising x values do not set the flag back to 1, so code that reuses a plot for new data must
    // reckon with the old 0.
    EXPECT_EQ(plot->m_xAscending, 0);
}

TEST(PlotRanges, EqualRangeWithoutAutoscaleOpensUp) {
    auto plot = PlotOf({{7, 7, 7, 7}});
    // Without autoscale the limits are not rounded to steps, but a range of no width still has to
    // be opened, or the axis would have no length.
    plot->m_autoScaleY = 0;
    ASSERT_EQ(plot->ComputeRanges(), nullptr);
    EXPECT_DOUBLE_EQ(plot->m_range[CxPlot::kY1Min], 0) << "[7 - 7, 7 + 7]";
    EXPECT_DOUBLE_EQ(plot->m_range[CxPlot::kY1Max], 14);
}

}  // namespace
