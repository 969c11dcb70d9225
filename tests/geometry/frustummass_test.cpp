#include "geometry/frustummass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

/// The transverse moment of a solid frustum about its centroid, integrated exactly: the integrand
/// is a polynomial of degree 4 in the height, which three-point Gauss-Legendre integrates exactly.
double ExactTransverse(double R, double r, double h, double mass) {
    const double nodes[] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)};
    const double weights[] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
    const auto radius2 = [&](double z) {
        const double q = R + (r - R) * z / h;
        return q * q;
    };
    double volume = 0;
    double moment = 0;
    for (int i = 0; i < 3; ++i) {
        const double z = h / 2 * (nodes[i] + 1);
        volume += weights[i] * radius2(z);
        moment += weights[i] * radius2(z) * z;
    }
    const double zc = moment / volume;
    double inertia = 0;
    for (int i = 0; i < 3; ++i) {
        const double z = h / 2 * (nodes[i] + 1);
        const double w = radius2(z);
        inertia += weights[i] * (w * w / 4 + w * (z - zc) * (z - zc));
    }
    return mass * inertia / volume;
}

TEST(FrustumMass, ClosedFormsOfCylindersAndCones) {
    const struct {
        const char* name;
        double R, r, h, m;
        double zc, axial, transverse;
    } cases[] = {
        // Cylinder: m (h^2 + 3 R^2) / 12 and m R^2 / 2.
        {"cylinder", 1, 1, 2, 12, 1, 6, 7},
        // Cone standing on its base: zc = h / 4, axial 3 m R^2 / 10, transverse 3 m (R^2 / 4 + h^2 / 16) / 5.
        {"cone point up", 2, 0, 4, 10, 1, 12, 3.0 * 10 * (1.0 + 1.0) / 5},
        {"cone point down", 0, 2, 4, 10, 3, 12, 3.0 * 10 * (1.0 + 1.0) / 5},
    };
    for (const auto& c : cases) {
        const auto p = ComputeFrustumMassProperties(c.R, c.r, c.h, c.m, 100);
        ASSERT_TRUE(p) << c.name;
        EXPECT_NEAR(p->centroidHeight, c.zc, 1e-12) << c.name;
        EXPECT_NEAR(p->axialInertia, c.axial, 1e-12) << c.name;
        EXPECT_NEAR(p->transverseInertia, c.transverse, 1e-12) << c.name;
    }
}

TEST(FrustumMass, TruncatedConeSlicesApproachTheExactMoment) {
    const struct { double R, r, h, m; } cases[] = {{2, 1, 3, 50}, {0.5, 1.5, 10, 7}, {3, 2.9, 0.2, 1}};
    for (const auto& c : cases) {
        const auto p = ComputeFrustumMassProperties(c.R, c.r, c.h, c.m, 100);
        ASSERT_TRUE(p);
        const double exact = ExactTransverse(c.R, c.r, c.h, c.m);
        EXPECT_NEAR(p->transverseInertia, exact, 1e-4 * exact) << c.R << " " << c.r;
        // The centroid of a frustum: h (R^2 + 2 R r + 3 r^2) / (4 (R^2 + R r + r^2)).
        EXPECT_NEAR(
            p->centroidHeight,
            c.h * (c.R * c.R + 2 * c.R * c.r + 3 * c.r * c.r) / (4 * (c.R * c.R + c.R * c.r + c.r * c.r)),
            1e-12);
    }
}

TEST(FrustumMass, UndefinedSolidsAndSliceCountsGiveNone) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double R, r, h;
        int slices;
    } cases[] = {
        {"zero height", 1, 2, 0, 100},       {"negative height", 1, 1, -1, 100},
        {"no radius", 0, 0, 2, 100},         {"no slices", 1, 2, 1, 0},
        {"too many slices", 1, 2, 1, 10001}, {"infinite radius", inf, 1, 1, 100},
        {"negative radius", -1, 1, 1, 100},  {"not a number", std::nan(""), 1, 1, 100},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ComputeFrustumMassProperties(c.R, c.r, c.h, 1, c.slices)) << c.name;
    // The closed forms need no slices; the bounds themselves integrate.
    EXPECT_TRUE(ComputeFrustumMassProperties(1, 1, 1, 1, 0));
    EXPECT_TRUE(ComputeFrustumMassProperties(1, 2, 1, 1, 1));
    EXPECT_TRUE(ComputeFrustumMassProperties(1, 2, 1, 1, 10000));
}

}  // namespace
