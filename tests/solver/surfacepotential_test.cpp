#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "solver/layeredsurfacepotential.h"
#include "tests/solver/hankelreference.h"

namespace {

using solvertest::ReferenceSurfacePotential;

constexpr double kPi = std::numbers::pi;

struct NamedSoil {
    const char* name;
    std::vector<SoilLayer> layers;  // {thickness, resistivity}
};

void PrintTo(const NamedSoil& soil, std::ostream* os) {
    *os << soil.name;
}

/// Distances from 1 cm to 1 km, three to a decade.
std::vector<double> Distances() {
    std::vector<double> r;
    for (double x = 0.01; x < 1001.0; x *= std::pow(10.0, 1.0 / 3.0))
        r.push_back(x);
    return r;
}

/// The two-layer surface potential by its image series: ρ1/2π·(1/r + 2·Σ kⁿ/√(r² + (2nh)²)).
double TwoLayerSeries(double rho1, double rho2, double h, double r) {
    const double k = (rho2 - rho1) / (rho2 + rho1);
    double sum = 1.0 / r, weight = 1.0;
    for (int n = 1; std::fabs(weight) > 1e-17; ++n) {
        weight *= k;
        sum += 2.0 * weight / std::hypot(r, 2.0 * n * h);
    }
    return rho1 / (2.0 * kPi) * sum;
}

// The reference integrator itself, against the image series of two-layer soils up to 1000 to 1 in
// both directions, over the whole range of distances.
TEST(HankelReference, MatchesTheTwoLayerImageSeries) {
    struct TwoLayer {
        double rho1, rho2, h;
    };
    for (const TwoLayer& soil : {TwoLayer{100.0, 400.0, 2.0}, TwoLayer{30.0, 30000.0, 0.5},
                                 TwoLayer{5000.0, 5.0, 10.0}, TwoLayer{100.0, 10.0, 0.1}})
        for (double r : Distances()) {
            const double expected = TwoLayerSeries(soil.rho1, soil.rho2, soil.h, r);
            EXPECT_NEAR(ReferenceSurfacePotential({{soil.h, soil.rho1}, {0.0, soil.rho2}}, r), expected,
                        1e-6 * expected)
                << soil.rho1 << "/" << soil.rho2 << " over " << soil.h << " m at r = " << r;
        }
}

const std::vector<NamedSoil> kSoils = {
    {"GravelOverBedrock", {{1.5, 300.0}, {4.0, 30.0}, {0.0, 3000.0}}},
    {"ClayOverRock", {{0.5, 500.0}, {10.0, 50.0}, {0.0, 5000.0}}},
    {"ThinConductiveTop", {{0.1, 10.0}, {100.0, 10000.0}, {0.0, 100.0}}},
    {"ResistiveMiddle", {{2.0, 50.0}, {0.5, 1000.0}, {0.0, 20.0}}},
    {"Descending", {{5.0, 1000.0}, {10.0, 100.0}, {0.0, 1.0}}},
    {"FourLayers", {{1.0, 100.0}, {2.0, 200.0}, {40.0, 30.0}, {0.0, 500.0}}},
    {"FiveLayers", {{0.3, 200.0}, {3.0, 20.0}, {30.0, 2000.0}, {100.0, 5.0}, {0.0, 5000.0}}},
};

class SurfacePotential : public ::testing::TestWithParam<NamedSoil> {};

// The solver's transform against the reference from 1 cm to 1 km, for contrasts up to 1000 to 1 in
// either order and thicknesses from 0.1 m to 100 m.
TEST_P(SurfacePotential, MatchesTheReferenceAtEveryDistance) {
    const std::vector<SoilLayer>& layers = GetParam().layers;
    for (double r : Distances()) {
        const double expected = ReferenceSurfacePotential(layers, r);
        EXPECT_NEAR(LayeredSurfacePotential(layers, r), expected, 1e-5 * expected) << "r = " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Soils, SurfacePotential, ::testing::ValuesIn(kSoils),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SurfacePotential, UniformSoilAndBadDistances) {
    EXPECT_DOUBLE_EQ(LayeredSurfacePotential({{0.0, 100.0}}, 2.0), 100.0 / (4.0 * kPi));
    EXPECT_TRUE(std::isnan(LayeredSurfacePotential({{1.0, 100.0}, {0.0, 10.0}}, 0.0)));
    EXPECT_TRUE(std::isnan(LayeredSurfacePotential({}, 1.0)));
}

}  // namespace
