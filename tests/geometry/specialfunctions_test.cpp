#include "geometry/specialfunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

namespace {

TEST(SpecialFunctions, InverseHyperbolicAgainstTheLibrary) {
    EXPECT_EQ(ArcCosh(1.0), 0.0);
    EXPECT_EQ(ArcCosh(0.5), 0.0);
    EXPECT_EQ(ArcCosh(-3.0), 0.0);
    EXPECT_DOUBLE_EQ(ArcCosh(2.0), std::log(2.0 + std::sqrt(3.0)));
    EXPECT_EQ(ArcSinh(0.0), 0.0);
    for (double x : {1e-3, 0.5, 2.0, 30.0}) {
        EXPECT_NEAR(ArcCosh(1.0 + x), std::acosh(1.0 + x), 1e-13 * std::acosh(1.0 + x)) << x;
        EXPECT_NEAR(ArcSinh(x), std::asinh(x), 1e-12 * x) << x;
    }
    EXPECT_NEAR(ArcSinh(-2.0), std::asinh(-2.0), 1e-14) << "one formula also for negative x";
}

TEST(SpecialFunctions, ErrorFunctionAgainstTheLibrary) {
    EXPECT_EQ(ErrorFunction(0.0), 0.0);
    for (double x : {0.1, 0.5, 1.0, 2.0, 3.5}) {
        // The incomplete gamma function behind it is accurate to about 3e-7.
        EXPECT_NEAR(ErrorFunction(x), std::erf(x), 1e-6) << x;
        EXPECT_EQ(ErrorFunction(-x), -ErrorFunction(x)) << x;
    }
}

}  // namespace
