#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/solver/hankelreference.h"
#include "tests/solver/solvertestsupport.h"

namespace {

using solvertest::ReferenceBuriedPotential;
using solvertest::SoilFixture;

constexpr double kPi = std::numbers::pi;
/// GROUND_RESISTANCE_EQUATIONS value that asks for complex images with fewer than three layers.
constexpr int kComplexImages = 3;

struct NamedSoil {
    const char* name;
    std::vector<SoilLayer> layers;  // {thickness, resistivity}
};

void PrintTo(const NamedSoil& soil, std::ostream* os) {
    *os << soil.name;
}

/// Distances from 1 cm to 1 km, two to a decade.
std::vector<double> Distances() {
    std::vector<double> r;
    for (double x = 0.01; x < 1001.0; x *= std::sqrt(10.0))
        r.push_back(x);
    return r;
}

/// Both points in the top layer of a two-layer soil: ρ1/4π·Σ k^|n|·(1/R(zo − zs + 2nh) + 1/R(zo + zs + 2nh))
/// over all integers n.
double TwoLayerBuriedSeries(double rho1, double rho2, double h, double r, double zs, double zo) {
    const double k = (rho2 - rho1) / (rho2 + rho1);
    double sum = 1.0 / std::hypot(r, zo - zs) + 1.0 / std::hypot(r, zo + zs), weight = 1.0;
    for (int n = 1; std::fabs(weight) > 1e-17; ++n) {
        weight *= k;
        const double shift = 2.0 * n * h;
        sum += weight * (1.0 / std::hypot(r, zo - zs + shift) + 1.0 / std::hypot(r, zo - zs - shift) +
                         1.0 / std::hypot(r, zo + zs + shift) + 1.0 / std::hypot(r, zo + zs - shift));
    }
    return rho1 / (4.0 * kPi) * sum;
}

// The buried reference against the two-layer image series with both points in the top layer (one
// of them at the surface too), up to 1000 to 1 either way, over the whole range of distances.
TEST(BuriedReference, MatchesTheTwoLayerImageSeries) {
    struct Case {
        double rho1, rho2, h, zs, zo;
    };
    for (const Case& c : {Case{100.0, 400.0, 2.0, 0.5, 1.5}, Case{30.0, 30000.0, 0.5, 0.2, 0.2},
                          Case{5000.0, 5.0, 10.0, 3.0, 0.0}, Case{100.0, 10.0, 1.0, 0.9, 0.1}})
        for (double r : Distances()) {
            const double expected = TwoLayerBuriedSeries(c.rho1, c.rho2, c.h, r, c.zs, c.zo);
            EXPECT_NEAR(ReferenceBuriedPotential({{c.h, c.rho1}, {0.0, c.rho2}}, r, c.zs, c.zo), expected,
                        1e-6 * expected)
                << c.rho1 << "/" << c.rho2 << " over " << c.h << " m, " << c.zs << " -> " << c.zo
                << " m at r = " << r;
        }
}

const std::vector<NamedSoil> kSoils = {
    {"TwoLayers", {{2.0, 100.0}, {0.0, 30.0}}},
    {"ResistiveBasement", {{1.0, 10.0}, {0.0, 5000.0}}},
    {"GravelOverBedrock", {{1.5, 300.0}, {4.0, 30.0}, {0.0, 3000.0}}},
    {"ClayOverRock", {{0.5, 500.0}, {10.0, 50.0}, {0.0, 5000.0}}},
    {"ResistiveMiddle", {{2.0, 50.0}, {0.5, 1000.0}, {0.0, 20.0}}},
    {"Descending", {{5.0, 500.0}, {10.0, 100.0}, {0.0, 1.0}}},
    {"FourLayers", {{1.0, 100.0}, {2.0, 200.0}, {40.0, 30.0}, {0.0, 500.0}}},
    {"ThousandToOneBasement", {{1.0, 10.0}, {0.0, 10000.0}}},
    {"ThousandToOneConductiveBasement", {{3.0, 2000.0}, {0.0, 2.0}}},
    {"ResistiveSandwich", {{0.5, 1000.0}, {2.0, 1.0}, {0.0, 1000.0}}},
    {"ConductiveSandwich", {{1.0, 1.0}, {5.0, 1000.0}, {0.0, 1.0}}},
    {"ThinTopThickMiddle", {{0.1, 10.0}, {100.0, 10000.0}, {0.0, 100.0}}},
    {"ThickTopThinMiddle", {{100.0, 1000.0}, {0.1, 1.0}, {0.0, 1000.0}}},
    {"FiveLayers", {{0.3, 200.0}, {3.0, 20.0}, {30.0, 2000.0}, {100.0, 5.0}, {0.0, 5000.0}}},
    {"FiveLayersAlternating", {{0.1, 1000.0}, {1.0, 1.0}, {10.0, 1000.0}, {100.0, 1.0}, {0.0, 1000.0}}},
};

class BuriedPotential : public ::testing::TestWithParam<NamedSoil> {};

// The complex images' potential of a point source against the reference, for a source and an
// observation point at every pair of the points of the soil (the surface, a third into each layer,
// the bottom layer's taken 2 m deep, and 1 % of each layer above its bottom), from 1 cm to 1 km: the
// worst relative error within 0.1 %.
TEST_P(BuriedPotential, MatchesTheReferenceAtEveryDistance) {
    const std::vector<SoilLayer>& layers = GetParam().layers;
    SoilFixture soil(layers, kComplexImages);
    ASSERT_TRUE(soil.Setup());
    const M139Slvr& s = soil.solver;
    std::vector<double> depths(1, 0.0);
    double top = 0.0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const bool bottom = i + 1 == layers.size();
        const double thickness = bottom ? 2.0 : layers[i].dThickness;
        depths.push_back(top + thickness / 3.0);
        if (!bottom)
            depths.push_back(top + 0.99 * thickness);
        top += thickness;
    }
    double worst = 0.0;
    std::string where;
    for (std::size_t a = 0; a < depths.size(); ++a)
        for (std::size_t b = a; b < depths.size(); ++b) {
            const double zs = depths[a], zo = depths[b];
            if (a == b && zs > 0.0)
                continue;
            for (double r : Distances()) {
                const double expected = ReferenceBuriedPotential(layers, r, zs, zo);
                const double error =
                    std::fabs(s.Soil().ImagePotential(s.Soil().LayerIndexOfDepth(zs),
                                                      s.Soil().LayerIndexOfDepth(zo), r, zs, zo) /
                                  expected -
                              1.0);
                if (!(error <= worst)) {
                    worst = error;
                    where =
                        std::to_string(zs) + " -> " + std::to_string(zo) + " m at r = " + std::to_string(r);
                }
            }
        }
    EXPECT_LT(worst, 1e-3) << where;
}

INSTANTIATE_TEST_SUITE_P(Soils, BuriedPotential, ::testing::ValuesIn(kSoils),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
