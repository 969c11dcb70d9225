#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/solidslices.h"

namespace {

/// How far inside the outline of a circle of `pixels` radius the edges of an n-gon lie.
double Sagitta(double pixels, int n) {
    return pixels * (1.0 - std::cos(std::numbers::pi / n));
}

TEST(SlicesForScreenRadius, KeepsEdgesWithinHalfAPixelWithTheFewestSlices) {
    for (const double pixels : {0.7, 1.0, 1.5, 2.0, 3.0, 5.0, 8.0, 12.0, 30.0}) {
        const int n = SlicesForScreenRadius(64, pixels);
        EXPECT_LE(Sagitta(pixels, n), 0.5 + 1e-12) << pixels;
        if (n > 4)
            EXPECT_GT(Sagitta(pixels, n - 1), 0.5) << pixels;
    }
}

TEST(SlicesForScreenRadius, StaysWithinTheAskedSlicesAndFour) {
    struct Case {
        int slices;
        double pixels;
        int expected;
    };
    const Case cases[] = {
        {6, 0.0, 6},    // size unknown: as asked
        {6, -1.0, 6},   // likewise
        {6, 0.2, 4},    // a speck
        {6, 1.0, 4},    //
        {6, 2.0, 5},    // pi / acos(0.75) = 4.35
        {6, 500.0, 6},  // never more than asked
        {3, 0.2, 3},    // never more than asked, even below four
        {20, 2.0, 5},   //
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlicesForScreenRadius(c.slices, c.pixels), c.expected) << c.slices << " " << c.pixels;
}

}  // namespace
