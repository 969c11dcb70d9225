#include "common/mathlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/complexmath.h"
#include "common/cubicspline.h"
#include "common/statistics.h"
#include "common/vectorlookup.h"
#include "testsupport.h"

namespace {

TEST(RoundToStep, RoundsHalvesAwayFromZero) {
    const double cases[][3] = {
        {0.3048, 0.1, 0.3}, {-0.26, 0.5, -0.5}, {2.5, 1, 3}, {-2.5, 1, -3}, {0.24, 0.5, 0}};
    for (const auto& c : cases) {
        double v = c[0];
        RoundToStep(v, c[1]);
        EXPECT_NEAR(v, c[2], 1e-15) << c[0] << " step " << c[1];
    }
}

TEST(SignAndPolar, HandleZeroAndNaN) {
    EXPECT_EQ(Sign(-3.0), -1);
    EXPECT_EQ(Sign(0.0), 0);
    EXPECT_EQ(Sign(std::nan("")), 0);
    EXPECT_EQ(SignInt(7), 1);
    double magnitude = 1, angle = 1;
    ComplexToPolar(MakeComplex(0, 0), magnitude, angle);
    EXPECT_EQ(magnitude, 0);
    EXPECT_EQ(angle, 0);
    ComplexToPolar(MakeComplex(-1, -1), magnitude, angle);
    EXPECT_NEAR(magnitude, std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(angle, -135.0, 1e-6) << "degrees with the factor 180 / 3.141592654";
    EXPECT_DOUBLE_EQ(ComplexArg(MakeComplex(0, -2)), -M_PI / 2);
}

TEST(ComplexHyperbolics, AgreeWithTheStandardLibrary) {
    for (const DComplex z : {DComplex(0.3, 0.7), DComplex(-2.0, 1.1), DComplex(5.0, -0.4)}) {
        EXPECT_LT(std::abs(ComplexSinh(z) - std::sinh(z)), 1e-13 * std::abs(std::sinh(z)));
        EXPECT_LT(std::abs(ComplexCsch(z) - 1.0 / std::sinh(z)), 1e-13 * std::abs(1.0 / std::sinh(z)));
        EXPECT_LT(std::abs(ComplexCoth(z) - std::cosh(z) / std::sinh(z)),
                  1e-13 * std::abs(std::cosh(z) / std::sinh(z)));
    }
    EXPECT_TRUE(std::isfinite(std::abs(ComplexCoth(DComplex(800.0, 0.2)))))
        << "no overflow for large arguments";
}

TEST(LnGamma, MatchesTheStandardLibrary) {
    for (double x : {0.1, 0.5, 1.0, 2.5, 7.0, 30.0, 171.5, 1e4}) {
        EXPECT_NEAR(LnGamma(x), std::lgamma(x), 1e-9 * std::max(1.0, std::fabs(std::lgamma(x))))
            << "x = " << x;
    }
}

TEST(IncompleteGammaP, MatchesClosedForms) {
    // P(1, x) = 1 - e^-x and P(1/2, x) = erf(sqrt(x)); the routine promises about 3e-7.
    for (double x : {0.01, 0.5, 1.0, 1.6, 3.0, 10.0, 40.0}) {
        EXPECT_NEAR(IncompleteGammaP(1, x), 1 - std::exp(-x), 1e-6) << "series and fraction, x = " << x;
        EXPECT_NEAR(IncompleteGammaP(0.5, x), std::erf(std::sqrt(x)), 1e-6) << "x = " << x;
    }
    EXPECT_NEAR(IncompleteGammaP(1, 1), 0.6321205588285577, 1e-7);
    EXPECT_EQ(IncompleteGammaP(2, -1), 0);
    EXPECT_EQ(IncompleteGammaP(0, 1), 0);
}

TEST(IncompleteGammaP, ReportsNonConvergenceAndStaysAProbability) {
    // Regression: for large a neither the series nor the continued fraction converges within its
    // 100 terms; the fraction used to give Q = -1 and thus P = 2.
    commontest::RecordedUser user;
    for (const auto& [a, x] : {std::pair{1e6, 1e6 + 10.0}, std::pair{1e6, 1e6 - 50.0}}) {
        const double p = IncompleteGammaP(a, x);
        EXPECT_GE(p, 0.0) << "a = " << a << ", x = " << x;
        EXPECT_LE(p, 1.0) << "a = " << a << ", x = " << x;
    }
    const auto status = user->StatusTexts();
    ASSERT_EQ(status.size(), 2u);
    EXPECT_NE(status[0].text.find("did not converge"), std::string::npos) << status[0].text;
}

TEST(ChiSquare, MatchesThePublishedTable) {
    // Percentage points of the standard chi-square table (three decimals).
    struct Point {
        int dof;
        double p;
        double value;
    };
    const Point table[] = {{1, 0.95, 3.841},  {2, 0.95, 5.991}, {5, 0.99, 15.086},   {10, 0.95, 18.307},
                           {10, 0.05, 3.940}, {1, 0.5, 0.455},  {30, 0.975, 46.979}, {4, 0.10, 1.064}};
    for (const auto& t : table) {
        EXPECT_NEAR(ChiSquareInverse(t.dof, t.p), t.value, 6e-4) << t.dof << " dof, p " << t.p;
        EXPECT_NEAR(ChiSquareProbability(t.dof, t.value), t.p, 2e-4) << t.dof << " dof, x " << t.value;
    }
    EXPECT_NEAR(ChiSquareInverse(2, 0.95), -2 * std::log(0.05), 2e-6)
        << "two degrees of freedom have the closed form -2 ln(1 - p)";
}

TEST(Splines, ReproduceLinesAndClampedCubics) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> x = {0, 1, 2}, y = {1, 3, 5}, y2;
    ASSERT_TRUE(SplineSecondDerivatives(x, y, y2, inf, inf));
    EXPECT_NEAR(SplineEvaluate(2, x, y, y2), 5, 1e-12);
    EXPECT_NEAR(SplineEvaluate(3, x, y, y2), 7, 1e-12) << "extrapolates the last interval";
    EXPECT_NEAR(SplineEvaluate(-1, x, y, y2), -1, 1e-12);

    // A clamped spline with the exact end slopes reproduces any cubic polynomial.
    auto cubic = [](double t) { return t * t * t - 2 * t * t + 1; };
    std::vector<double> cx = {0, 0.5, 1.5, 2, 3}, cy;
    for (double t : cx)
        cy.push_back(cubic(t));
    ASSERT_TRUE(SplineSecondDerivatives(cx, cy, y2, 0.0, 15.0));
    for (double t : {0.2, 1.1, 1.9, 2.7})
        EXPECT_NEAR(SplineEvaluate(t, cx, cy, y2), cubic(t), 1e-12) << t;

    double ax[3] = {0, 1, 2}, ay[3] = {1, 3, 5}, ay2[3];
    ASSERT_TRUE(SplineSecondDerivativesArray(ax, ay, 3, 1e30, 1e30, ay2));
    EXPECT_NEAR(SplineEvaluateArray(1.5, ax, ay, ay2, 3), 4, 1e-12);
}

TEST(Splines, RefuseTablesThatDoNotRise) {
    std::vector<double> y2;
    EXPECT_FALSE(SplineSecondDerivatives({0, 1, 1}, {0, 1, 2}, y2, INFINITY, INFINITY));
    EXPECT_FALSE(SplineSecondDerivatives({0, 2, 1}, {0, 1, 2}, y2, INFINITY, INFINITY));
    EXPECT_EQ(SplineEvaluate(0.5, {1}, {1}, {0}), 0);
}

TEST(ErrorFunctionTables, FollowTheTablesWithinTheirAccuracy) {
    for (double x : {-2.2, -0.3, 0.0, 0.1, 0.8, 1.7, 2.49})
        EXPECT_NEAR(ErfTable(x), std::erf(x), 5e-3) << "linear steps 0.25 apart, x = " << x;
    EXPECT_EQ(ErfTable(3.0), 1.0);
    for (double x : {0.1, 0.5, 0.9, 0.99, -0.95})
        EXPECT_NEAR(std::erf(InverseErfTable(x)), x, 2e-3) << x;
    commontest::RecordedUser user;
    EXPECT_EQ(InverseErfTable(-0.99995), -2.7511);
    EXPECT_EQ(user->Messages().size(), 1u);
}

TEST(SmallLibraryRoutines, LogsSearchesAndRan1) {
    commontest::RecordedUser user;
    EXPECT_EQ(IntLog2(1), 0);
    EXPECT_EQ(IntLog2(1023), 9);
    EXPECT_EQ(IntLog2(0), -1);
    EXPECT_NEAR(LogBase(10, 1000), 3, 1e-12);
    EXPECT_EQ(LogBase(0, 5), -1);
    EXPECT_EQ(user->Messages().size(), 2u);

    std::vector<int> v = {4, 7, 9, 7};
    EXPECT_EQ(FindIntInVector(7, v), 1);
    EXPECT_EQ(FindIntInVector(5, v), -1);
    int from = 3, to = 2;
    EXPECT_TRUE(FindIntInRange(7, v, from, to)) << "from and to are swapped";
    EXPECT_EQ(from, 3);
    EXPECT_TRUE(RemoveIntFromVector(v, 7));
    EXPECT_EQ(v, (std::vector<int>{4, 9, 7}));

    // A negative seed restarts the same sequence; every value lies strictly inside (0, 1).
    long seed = -1;
    std::vector<double> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(Ran1(seed));
    seed = -1;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Ran1(seed), first[i]);
    for (double r : first) {
        EXPECT_GT(r, 0.0);
        EXPECT_LT(r, 1.0);
    }
}

}  // namespace
