/*
 * Compares the closed-form integrals of 1/R between and along thin segments with numerical
 * quadrature. The parameterized test draws random segment pairs for each orientation regime, and
 * the later tests fix the geometry to reach special cases: shifted images, distant pairs, touching
 * collinear pairs and points on a segment's axis. SoilFixture makes the segments whose methods are
 * tested, while PairQuadrature and LineQuadrature work from the bare end points, so the two
 * results share no formula. LogRatioAsinh is checked separately against a difference of asinh
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/segmentgeometry.h"
#include "solver/logratioasinh.h"
#include "tests/solver/pairquadrature.h"
#include "tests/solver/solvertestsupport.h"

namespace {

using solvertest::LineQuadrature;
using solvertest::PairQuadrature;
using solvertest::SoilFixture;

// A fixed seed makes a failing pair repeatable with the same build. Each regime adds its enum
// value, so the three runs use 20240917, 20240918 and 20240919.
constexpr unsigned kSeed = 20240917;

// Three independent normal components, once normalized, give a direction spread evenly over the
// sphere; uniform components would favour the corners of a cube.
Point3D RandomUnit(std::mt19937& rng) {
    std::normal_distribution<double> n(0.0, 1.0);
    Point3D u(n(rng), n(rng), n(rng));
    u.Normalize();
    return u;
}

// The values also serve as seed offsets, so reordering them changes which pairs are drawn.
enum class Regime { Parallel, Perpendicular, Skew };

struct RegimeCase {
    const char* name;
    Regime regime;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the regime's name instead
// of the raw bytes of the struct.
void PrintTo(const RegimeCase& c, std::ostream* os) {
    *os << c.name;
}

class PairIntegralRegime : public ::testing::TestWithParam<RegimeCase> {};

// Random pairs of thin segments a few lengths apart, oriented so that the pair integral takes the
// regime's closed form; each must match the double integral of 1/R by adaptive quadrature.
TEST_P(PairIntegralRegime, MatchesAdaptiveQuadrature) {
    SoilFixture soil({{0.0, 100.0, 10.0}});
    std::mt19937 rng(kSeed + static_cast<unsigned>(GetParam().regime));
    SCOPED_TRACE(testing::Message() << "seed " << kSeed + static_cast<unsigned>(GetParam().regime));
    std::uniform_real_distribution<double> length(0.5, 10.0), unit(-1.0, 1.0);
    int checked = 0;
    // Only accepted pairs count towards the 40. The continue statements below, including the one
    // inside the switch, go back to this loop and draw a fresh pair.
    while (checked < 40) {
        const Point3D u = RandomUnit(rng);
        Point3D v;
        switch (GetParam().regime) {
            case Regime::Parallel:
                // About half the pairs point in opposite directions, so the parallel form is
                // tested with both signs of the direction product.
                v = unit(rng) < 0.0 ? u * -1.0 : u;
                break;
            case Regime::Perpendicular:
                // The cross product is perpendicular to u, but its length is the sine of the angle
                // between the two directions, so it must be normalized.
                v = u.Cross(RandomUnit(rng));
                v.Normalize();
                break;
            case Regime::Skew:
                v = RandomUnit(rng);
                // Directions within about 2.6 degrees of parallel, or with a cosine below 0.001,
                // are redrawn so that they stay clear of the other two regimes.
                if (std::fabs(u.Dot(v)) > 0.999 || std::fabs(u.Dot(v)) < 1e-3)
                    continue;
                break;
        }
        const double la = length(rng), lb = length(rng);
        const Point3D a1(unit(rng), unit(rng), unit(rng));
        // The offset scales with the longer segment: for lengths 2 and 8, each coordinate of b1
        // lies within 12 of a1.
        const Point3D b1 = a1 + Point3D(unit(rng), unit(rng), unit(rng)) * (1.5 * std::max(la, lb));
        const Point3D a2 = a1 + u * la, b2 = b1 + v * lb;
        // Keep the pair clear of contact, where 1/R is too sharp for a fair quadrature.
        if (SegmentSegmentDistance(a1, a2, b1, b2) < 0.05 * std::min(la, lb))
            continue;
        // The quadrature below knows no radius, so the wires must be thin enough for theirs not to
        // matter. Lengths start at 0.5, which keeps the gap at 0.025 or more, 250 times this
        // radius.
        auto a = soil.Segment(a1, a2, 1e-4);
        auto b = soil.Segment(b1, b2, 1e-4);
        const double reference = PairQuadrature(a1, a2, b1, b2);
        SCOPED_TRACE(testing::Message() << "pair " << checked);
        EXPECT_NEAR(a->PairIntegral(*b, 0.0, 0.0), reference, 1e-8 * reference)
            << "closed form against quadrature";
        EXPECT_NEAR(b->PairIntegral(*a, 0.0, 0.0), reference, 1e-8 * reference)
            << "the integral is symmetric";
        ++checked;
    }
}

INSTANTIATE_TEST_SUITE_P(Regimes, PairIntegralRegime,
                         ::testing::Values(RegimeCase{"Parallel", Regime::Parallel},
                                           RegimeCase{"Perpendicular", Regime::Perpendicular},
                                           RegimeCase{"Skew", Regime::Skew}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PairIntegral, MirroredAndShiftedImagesMatchQuadrature) {
    SoilFixture soil({{0.0, 100.0, 10.0}});
    auto a = soil.Segment({0, 0, -0.5}, {6, 1, -0.8});
    auto b = soil.Segment({2, 3, -0.6}, {3, 7, -2.5});
    // Image of b moved down by 4 m; and its surface mirror (z -> -z), whose direction flips in z.
    EXPECT_NEAR(a->PairIntegral(*b, -4.0, -4.0),
                PairQuadrature(a->ptEnd1, a->ptEnd2, {2, 3, -4.6}, {3, 7, -6.5}), 1e-8);
    // The two numbers shift the z of b's first and second end separately. Here -0.6 + 1.2 = 0.6
    // and -2.5 + 5.0 = 2.5 give the mirrored segment, while equal shifts, as above, move it
    // without tilting.
    EXPECT_NEAR(a->PairIntegral(*b, 1.2, 5.0), PairQuadrature(a->ptEnd1, a->ptEnd2, {2, 3, 0.6}, {3, 7, 2.5}),
                1e-8);
}

TEST(PairIntegral, FarApartIsTheProductOfLengthsOverTheCentreDistance) {
    SoilFixture soil({{0.0, 100.0, 10.0}});
    auto a = soil.Segment({0, 0, -1}, {3, 0, -1});
    auto b = soil.Segment({0, 70, -1}, {2, 71, -2});
    const double d = a->ptCentre.Distance(b->ptCentre);
    // The exact comparison below holds only in the far range, so the distance is asserted first:
    // it is about 70.5, against 20 * 3 = 60.
    ASSERT_GT(d, 20.0 * 3.0);
    // Exact equality also relies on the operations running in this order, since another order
    // could round differently.
    EXPECT_EQ(a->PairIntegral(*b, 0.0, 0.0), 3.0 * b->dLength / d) << "exactly L·L'/D beyond 20 lengths";
    EXPECT_NEAR(a->PairIntegral(*b, 0.0, 0.0), PairQuadrature(a->ptEnd1, a->ptEnd2, b->ptEnd1, b->ptEnd2),
                (3.0 / d) * (3.0 / d) * a->PairIntegral(*b, 0.0, 0.0))
        << "and within (L/D)² of the true integral there";
}

TEST(PairIntegral, CoaxialSegmentsCountTheLargerRadiusAsTheirDistance) {
    SoilFixture soil({{0.0, 100.0, 10.0}});
    // Two touching collinear segments: the thin-wire kernel 1/sqrt(x² + a²) with the larger radius.
    auto a = soil.Segment({0, 0, -1}, {2, 0, -1}, 0.01);
    // The segments meet at x = 2, where 1/R has no bound. The floor of 0.03, the larger of the two
    // radii, keeps the reference integrand finite.
    auto b = soil.Segment({2, 0, -1}, {5, 0, -1}, 0.03);
    EXPECT_NEAR(a->PairIntegral(*b, 0.0, 0.0),
                PairQuadrature(a->ptEnd1, a->ptEnd2, b->ptEnd1, b->ptEnd2, 0.03), 1e-8);
}

TEST(LogRatioAsinh, IsTheIntegralOfTheInverseRootWithoutCancellation) {
    struct Case {
        double a, b, c;
    };
    // The first case gives asinh(1.5) - asinh(0.5), about 0.714. The second lies wholly on the
    // negative side, where x + sqrt(x² + c) loses digits: -3 + sqrt(9.25) is only about 0.04. The
    // last has a tiny result from two large, nearly equal terms.
    for (const Case& k : {Case{1, 3, 4}, Case{-3, -1, 0.25}, Case{-2, 5, 1e-3}, Case{1e6, 1e6 + 1, 1e-6}}) {
        const double reference = std::asinh(k.b / std::sqrt(k.c)) - std::asinh(k.a / std::sqrt(k.c));
        EXPECT_NEAR(LogRatioAsinh(k.a, k.b, k.c), reference, 1e-12 * std::max(1.0, std::fabs(reference)));
        EXPECT_NEAR(LogRatioAsinhReversed(k.a, k.b, k.c), -reference,
                    1e-12 * std::max(1.0, std::fabs(reference)));
    }
    // A line through the observation point: the logarithm of the end distances, 0 across the point.
    EXPECT_DOUBLE_EQ(LogRatioAsinh(1.0, 4.0, 0.0), std::log(4.0));
    EXPECT_DOUBLE_EQ(LogRatioAsinh(-4.0, -1.0, 0.0), std::log(4.0));
    // The interval passes through zero, where the integral of 1/|x| diverges; the function's
    // answer there is defined as 0, not infinity.
    EXPECT_EQ(LogRatioAsinh(-1.0, 4.0, 0.0), 0.0);
    // The reversed form is the negated one, so ends given from far to near yield a positive
    // logarithm.
    EXPECT_DOUBLE_EQ(LogRatioAsinhReversed(4.0, 1.0, 0.0), std::log(4.0));
}

TEST(ImageLineLog, IsTheLineIntegralOfTheInverseDistanceAndStaysFiniteOnTheAxis) {
    SoilFixture soil({{0.0, 100.0, 10.0}});
    auto s = soil.Segment({0, 0, -1}, {4, 0, -1}, 0.01);
    // The points lie beside the segment and past either end. The nearest is about 0.22 from the
    // axis, far outside the 0.01 radius, so the plain line integral is a fair reference.
    for (const Point3D& p :
         {Point3D(1, 2, -3), Point3D(-3, 0.5, -1), Point3D(6, -1, 0), Point3D(2, 0.2, -1.1)})
        EXPECT_NEAR(s->ImageLineLog(s->ptEnd1 - p, s->ptEnd2 - p, s->ptDirection),
                    LineQuadrature(s->ptEnd1, s->ptEnd2, p), 1e-10);
    const Point3D onAxis(2, 0, -1);
    EXPECT_TRUE(std::isfinite(s->ImageLineLog(s->ptEnd1 - onAxis, s->ptEnd2 - onAxis, s->ptDirection)))
        << "the radius floor keeps the point on the axis finite";
    // This point is the segment's second end itself, so one of the two difference vectors passed
    // in is zero.
    const Point3D beyondEnd(4, 0, -1);
    EXPECT_TRUE(std::isfinite(s->ImageLineLog(s->ptEnd1 - beyondEnd, s->ptEnd2 - beyondEnd, s->ptDirection)));
}

}  // namespace
