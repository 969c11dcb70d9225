#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/solver/pairquadrature.h"
#include "tests/solver/solvertestsupport.h"

namespace {

using solvertest::AdaptiveIntegral;
using solvertest::LineQuadrature;
using solvertest::PairQuadrature;
using solvertest::RecordedUser;
using solvertest::SoilFixture;

constexpr double kPi = std::numbers::pi;

SoilFixture TwoLayers(double rho1, double rho2, double h, int equations = 0) {
    return SoilFixture({{h, rho1, 10.0}, {0.0, rho2, 10.0}}, equations);
}

TEST(UniformSoilVdf, BuriedPointIsTheSourceAndItsSurfaceMirror) {
    SoilFixture soil({{0.0, 150.0, 10.0}});
    ASSERT_TRUE(soil.Setup());
    auto s = soil.Segment({0, 0, -0.8}, {1, 0.5, -1.2});
    const Point3D mirror(s->ptCentre.x, s->ptCentre.y, -s->ptCentre.z);
    // Far away the segment is a point at its centre.
    const Point3D far(30, -12, -3);
    EXPECT_DOUBLE_EQ(s->PointVdf(far),
                     150.0 / (4 * kPi) * (1 / far.Distance(s->ptCentre) + 1 / far.Distance(mirror)));
    // Nearby the potential is the average of 1/R along the segment and its mirror.
    const Point3D near(0.7, 1.0, -2.0);
    const double average =
        (LineQuadrature(s->ptEnd1, s->ptEnd2, near) + LineQuadrature({0, 0, 0.8}, {1, 0.5, 1.2}, near)) /
        s->dLength;
    EXPECT_NEAR(s->PointVdf(near), 150.0 / (4 * kPi) * average, 1e-10);
}

TEST(UniformSoilVdf, OnTheAxisBeyondAnEndStaysFinite) {
    SoilFixture soil({{0.0, 100.0, 10.0}});
    ASSERT_TRUE(soil.Setup());
    auto s = soil.Segment({0, 0, -1}, {2, 0, -1});
    for (const Point3D& p : {Point3D(2, 0, -1), Point3D(2.5, 0, -1), Point3D(1, 0, -1)}) {
        const double v = s->PointVdf(p);
        EXPECT_TRUE(std::isfinite(v) && v > 0.0) << p.x;
    }
}

struct RodCase {
    double radiusOverLength;
    double tolerance;  // relative: the rod of uniform current differs from Dwight by O(a/L)
};

// A vertical rod from the surface down as one segment: its resistance approaches Dwight's
// rho/(2 pi L)(ln(4L/a) - 1) as the rod gets thin.
TEST(UniformSoilVdf, VerticalRodApproachesDwight) {
    SoilFixture soil({{0.0, 100.0, 10.0}});
    ASSERT_TRUE(soil.Setup());
    const double L = 3.0;
    double previousError = 1.0;
    for (const RodCase& c : {RodCase{1e-2, 2e-3}, RodCase{1e-3, 2e-4}, RodCase{1e-4, 2e-5}}) {
        const double a = c.radiusOverLength * L;
        auto rod = soil.Segment({0, 0, 0}, {0, 0, -L}, a);
        const double dwight = 100.0 / (2 * kPi * L) * (std::log(4 * L / a) - 1);
        const double error = std::fabs(rod->SelfVdf() / dwight - 1);
        EXPECT_LT(error, c.tolerance) << "a/L = " << c.radiusOverLength;
        EXPECT_LT(error, previousError) << "the error shrinks with a/L";
        previousError = error;
    }
}

// A buried horizontal wire: Sunde's rho/(pi L)(ln(2L/sqrt(2 a h)) - 1) for a, h << L.
TEST(UniformSoilVdf, BuriedHorizontalWireApproachesSunde) {
    SoilFixture soil({{0.0, 200.0, 10.0}});
    ASSERT_TRUE(soil.Setup());
    struct Case {
        double length, depth, radius;
    };
    for (const Case& c : {Case{50, 0.5, 0.005}, Case{200, 0.5, 0.005}, Case{1000, 0.6, 0.01}}) {
        auto wire = soil.Segment({0, 0, -c.depth}, {c.length, 0, -c.depth}, c.radius);
        const double sunde =
            200.0 / (kPi * c.length) * (std::log(2 * c.length / std::sqrt(2 * c.radius * c.depth)) - 1);
        // The neglected terms are of order h/L against the logarithm.
        EXPECT_NEAR(wire->SelfVdf(), sunde, 2 * c.depth / c.length * sunde) << "L = " << c.length;
    }
}

struct InterfaceCase {
    const char* name;
    double rho2;
    double sourceDepth;  // centre depth of the source; the interface lies at 3 m
    double length;       // short sources use the point form, long ones the line form at 2 m
};

void PrintTo(const InterfaceCase& c, std::ostream* os) {
    *os << c.name;
}

class InterfaceContinuity : public ::testing::TestWithParam<InterfaceCase> {};

// The potential just above and just below the interface agree: modes 1 and 3 for a source in the
// top layer, modes 2 and 4 for one below it. The full series is cut at |K|^n < 1e-4, which bounds
// the mismatch.
TEST_P(InterfaceContinuity, PotentialIsContinuous) {
    const InterfaceCase& c = GetParam();
    SoilFixture soil = TwoLayers(100.0, c.rho2, 3.0);
    ASSERT_TRUE(soil.Setup());
    auto source = soil.Segment({-c.length / 2, 0, -c.sourceDepth}, {c.length / 2, 0.1, -c.sourceDepth});
    for (double x : {0.05 * c.length, 2.0, 15.0}) {
        const double above = source->PointVdf({x, 1.0, -3.0 + 1e-9});
        const double below = source->PointVdf({x, 1.0, -3.0 - 1e-9});
        ASSERT_GT(above, 0.0);
        EXPECT_NEAR(above, below, 1e-4 * above) << "x = " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, InterfaceContinuity,
                         ::testing::Values(InterfaceCase{"UpperSourceIntoResistive", 400.0, 1.0, 0.05},
                                           InterfaceCase{"UpperSourceIntoConductive", 25.0, 1.0, 0.05},
                                           InterfaceCase{"LowerSourceUnderResistive", 25.0, 5.0, 0.05},
                                           InterfaceCase{"LowerSourceUnderConductive", 400.0, 5.0, 0.05},
                                           InterfaceCase{"LongUpperSource", 400.0, 2.0, 4.0},
                                           InterfaceCase{"LongLowerSource", 25.0, 4.5, 4.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwoLayerVdf, SurfaceFormJoinsTheBuriedForm) {
    for (int equations : {0, 1, 2}) {
        SoilFixture soil = TwoLayers(80.0, 900.0, 1.5, equations);
        ASSERT_TRUE(soil.Setup());
        for (double depth : {0.7, 4.0}) {
            auto s = soil.Segment({0, 0, -depth}, {1, 0, -depth});
            for (double x : {0.5, 3.0, 40.0}) {
                const double surface = s->PointVdf({x, 0.3, 0.0});
                EXPECT_NEAR(surface, s->PointVdf({x, 0.3, -0.0011}), 2e-4 * surface)
                    << "depth " << depth << ", x " << x << ", equations " << equations;
            }
        }
    }
}

// A point source just under the surface of a two-layer soil, seen on the surface: the classical
// image series rho1/(2 pi) (1/r + 2 sum K^n / sqrt(r² + (2nh)²)), summed until it converges.
TEST(TwoLayerVdf, SurfacePotentialOfAShallowSourceIsTheClassicalSeries) {
    SoilFixture soil = TwoLayers(50.0, 300.0, 2.0);
    ASSERT_TRUE(soil.Setup());
    auto s = soil.Segment({-0.005, 0, -1e-4}, {0.005, 0, -1e-4});
    const double k = 250.0 / 350.0;
    for (double r : {1.0, 4.0, 30.0}) {
        double series = 1 / r;
        for (int n = 1; n < 2000; ++n)
            series += 2 * std::pow(k, n) / std::hypot(r, 2 * n * 2.0);
        const double expected = 50.0 / (2 * kPi) * series;
        EXPECT_NEAR(s->PointVdf({r, 0, 0}), expected, 2e-4 * expected) << "r = " << r;
    }
}

struct PairCase {
    const char* name;
    double depthA, depthB;
    int equations;
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class TwoLayerMutual : public ::testing::TestWithParam<PairCase> {};

// Mutual VDFs obey reciprocity, and equal the point VDF of one segment averaged along the other.
TEST_P(TwoLayerMutual, IsReciprocalAndTheAverageOfThePointVdf) {
    const PairCase& c = GetParam();
    SoilFixture soil = TwoLayers(100.0, 20.0, 2.0, c.equations);
    ASSERT_TRUE(soil.Setup());
    auto a = soil.Segment({0, 0, -c.depthA}, {3, 1, -c.depthA - 0.3});
    auto b = soil.Segment({1, 2.5, -c.depthB}, {2, 5, -c.depthB + 0.2});
    const double ab = a->MutualVdf(*b);
    ASSERT_GT(ab, 0.0);
    EXPECT_NEAR(ab, b->MutualVdf(*a), 1e-9 * ab) << "reciprocity";
    const double average =
        AdaptiveIntegral([&](double t) { return a->PointVdf(b->ptEnd1 + b->ptDirection * t); }, 0.0,
                         b->dLength, 1e-10) /
        b->dLength;
    // Images beyond 20 lengths enter the pair integrals as centre pairs.
    EXPECT_NEAR(ab, average, 2e-5 * ab);
}

INSTANTIATE_TEST_SUITE_P(Layers, TwoLayerMutual,
                         ::testing::Values(PairCase{"BothUpper", 0.5, 1.0, 0},
                                           PairCase{"UpperAndLower", 0.5, 3.5, 0},
                                           PairCase{"LowerAndUpper", 3.5, 0.5, 0},
                                           PairCase{"BothLower", 3.0, 4.0, 0},
                                           PairCase{"BothUpperThreeImageTail", 0.5, 1.0, 1},
                                           PairCase{"UpperAndLowerFiveImageTail", 0.5, 3.5, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwoLayerVdf, SelfVdfIsTheMutualVdfOfACopyOneRadiusAway) {
    // The self VDF averages the potential over the segment's own surface, one radius from its axis:
    // a parallel copy one radius away sees nearly the same potential through the same images.
    SoilFixture soil = TwoLayers(100.0, 500.0, 1.0);
    ASSERT_TRUE(soil.Setup());
    for (double depth : {0.5, 3.0}) {
        auto s = soil.Segment({0, 0, -depth}, {2, 0, -depth}, 0.01);
        auto copy = soil.Segment({0, 0.01, -depth}, {2, 0.01, -depth}, 0.01);
        EXPECT_NEAR(s->SelfVdf(), s->MutualVdf(*copy), 1e-3 * s->SelfVdf()) << "depth " << depth;
    }
}

TEST(SegmentVoltage, EquivalentSegmentsHandOverToTheirContributingSegments) {
    SoilFixture soil({{0.0, 100.0, 10.0}});
    ASSERT_TRUE(soil.Setup());
    soil.model.options.iEquivalentMode = 1;
    soil.model.options.dFarFieldDistance = 10.0;
    auto& c0 = soil.solver.ContributingSegments().Append(soil.Segment({0, 0, -1}, {2, 0, -1}));
    auto& c1 = soil.solver.ContributingSegments().Append(soil.Segment({2, 0, -1}, {4, 0, -1}));
    c0.cEarthCurrent = 2.0;
    c0.nContributors = 1;
    c1.cEarthCurrent = 3.0;
    c1.nContributors = 2;
    auto equivalent = soil.Segment({0, 0, -1}, {4, 0, -1}, 0.05);
    equivalent->iKind = CCondSeg::kEquivalentSegment;
    equivalent->vEquivalenced = {0, 1};
    equivalent->cEarthCurrent = 7.0;

    struct Case {
        double distance, contributingShare, equivalentShare;
    };
    // Within F/2 the contributing segments alone (each shared by its count), beyond F the equivalent
    // segment alone, linear in between.
    for (const Case& c : {Case{3.0, 1.0, 0.0}, Case{7.5, 0.5, 0.5}, Case{12.0, 0.0, 1.0}}) {
        const Point3D p(2, c.distance, -1);
        const std::complex<double> expected =
            c.contributingShare * (2.0 * c0.PointVdf(p) + 3.0 / 2.0 * c1.PointVdf(p)) +
            c.equivalentShare * 7.0 * equivalent->PointVdf(p);
        std::complex<double> v = 0.5;
        EXPECT_EQ(equivalent->AddPointVoltage(p, v), 1);
        EXPECT_NEAR(v.real(), 0.5 + expected.real(), 1e-12) << "distance " << c.distance;
    }
    // A negative far-field distance switches the blending off: contributing segments up to |F|.
    soil.model.options.dFarFieldDistance = -10.0;
    std::complex<double> v = 0.0;
    equivalent->AddPointVoltage({2, 7.5, -1}, v);
    EXPECT_NEAR(v.real(), 2.0 * c0.PointVdf({2, 7.5, -1}) + 1.5 * c1.PointVdf({2, 7.5, -1}), 1e-12);

    equivalent->iPlacement = CCondSeg::kAerial;
    v = 1.0;
    equivalent->AddPointVoltage({2, 3, -1}, v);
    EXPECT_EQ(v, std::complex<double>(1.0)) << "aerial segments carry no earth current";
}

TEST(SeriesImpedance, MutualInductanceIsNeumannsIntegral) {
    SoilFixture soil({{0.0, 100.0, 10.0}});
    const double omega = 2 * kPi * 60;
    const double mu0Over4Pi = 1.2566370614359173e-6 / (4 * kPi);
    auto a = soil.Segment({0, 0, -1}, {10, 0, -1});
    std::complex<double> z;
    // Parallel: cos = 1.
    auto parallel = soil.Segment({2, 1, -1}, {9, 1, -1});
    ASSERT_EQ(a->MutualSeriesImpedanceFormula(*parallel, omega, z), 1);
    EXPECT_NEAR(z.imag(), omega * mu0Over4Pi * PairQuadrature(a->ptEnd1, a->ptEnd2, {2, 1, -1}, {9, 1, -1}),
                1e-9 * z.imag());
    // At 120 degrees the coupling is negative; perpendicular conductors do not couple.
    auto obtuse = soil.Segment({11, 1, -1}, {11 - 4, 1 + 4 * std::sqrt(3.0), -1});
    a->MutualSeriesImpedanceFormula(*obtuse, omega, z);
    EXPECT_LT(z.imag(), 0.0);
    EXPECT_NEAR(
        z.imag(),
        -0.5 * omega * mu0Over4Pi * PairQuadrature(a->ptEnd1, a->ptEnd2, obtuse->ptEnd1, obtuse->ptEnd2),
        1e-9 * std::fabs(z.imag()));
    auto perpendicular = soil.Segment({5, 1, -1}, {5, 6, -1});
    a->MutualSeriesImpedanceFormula(*perpendicular, omega, z);
    EXPECT_EQ(z, std::complex<double>(0.0));
}

TEST(SeriesImpedance, ConductorImpedanceOptionSelectsTheForm) {
    RecordedUser user;
    SoilFixture soil({{0.0, 100.0, 10.0}});
    auto a = soil.Segment({0, 0, -1}, {10, 0, -1});
    a->dResistancePerLength = 0.002;
    a->UpdateGeometry(1);
    auto b = soil.Segment({0, 1, -1}, {10, 1, -1});
    std::complex<double> z;
    soil.model.options.iGndConductorImpedance = 0;
    ASSERT_EQ(a->SelfGroundSegmentSeriesImpedance(377.0, z), 1);
    EXPECT_EQ(z, std::complex<double>(0.02, 0.0)) << "resistance only";
    ASSERT_EQ(a->MutualGroundSegmentSeriesImpedance(*b, 377.0, z), 1);
    EXPECT_EQ(z, std::complex<double>(0.0));
    soil.model.options.iGndConductorImpedance = 2;
    ASSERT_EQ(a->SelfGroundSegmentSeriesImpedance(377.0, z), 1);
    EXPECT_DOUBLE_EQ(z.real(), 0.02);
    EXPECT_GT(z.imag(), 0.0);
    soil.model.options.iGndConductorImpedance = 5;
    z = {9, 9};
    EXPECT_EQ(a->SelfGroundSegmentSeriesImpedance(377.0, z), 0);
    EXPECT_EQ(z, std::complex<double>(9, 9));
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text,
              "Invalid iGndConductorImpedance\r\nFunction CCondSeg::SelfGroundSegmentSeriesImpedance()");

    // A conductor without resistance has no resistive part (not an infinite one).
    soil.model.options.iGndConductorImpedance = 1;
    b->dResistancePerLength = 0.0;
    b->UpdateGeometry(1);
    ASSERT_EQ(b->SelfGroundSegmentSeriesImpedance(377.0, z), 1);
    EXPECT_EQ(z.real(), 0.0);
}

}  // namespace
