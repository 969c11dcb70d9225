#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/solver/hankelreference.h"
#include "tests/solver/solvertestsupport.h"

namespace {

using solvertest::SoilFixture;

constexpr double kPi = std::numbers::pi;

// The classical two-layer apparent resistivities (Tagg), summed until the terms vanish: the
// references the kernels' truncated and tailed image series are measured against.
double TaggWennerResistance(double rho1, double k, double h, double a) {
    double sum = 0.0, kn = 1.0;
    for (int n = 1; n < 1000000 && std::fabs(kn) > 1e-18; ++n) {
        kn *= k;
        const double x = 2.0 * n * h / a;
        sum += kn * (1.0 / std::sqrt(1.0 + x * x) - 1.0 / std::sqrt(4.0 + x * x));
    }
    return rho1 * (1.0 + 4.0 * sum) / (2.0 * kPi * a);
}

/// Potential electrodes s apart inside current electrodes L apart.
double TaggSchlumbergerResistance(double rho1, double k, double h, double s, double L) {
    const double near = (L - s) / 2.0, far = (L + s) / 2.0;
    double sum = 1.0 / near - 1.0 / far, kn = 1.0;
    for (int n = 1; n < 1000000 && std::fabs(kn) > 1e-18; ++n) {
        kn *= k;
        const double d = 2.0 * n * h;
        sum += 2.0 * kn * (1.0 / std::hypot(near, d) - 1.0 / std::hypot(far, d));
    }
    return rho1 / kPi * sum;
}

struct TailCase {
    const char* name;
    int equations;     // GROUND_RESISTANCE_EQUATIONS: 0 full series, 1 three-image tail, 2 five-image tail
    double tolerance;  // relative, over the sweep below (largest error seen: 6.6e-5, 1.03e-2, 1.6e-3)
};

void PrintTo(const TailCase& c, std::ostream* os) {
    *os << c.name;
}

class ProbeKernelsAgainstTagg : public ::testing::TestWithParam<TailCase> {};

// Resistivity ratios 0.01 to 100 (|K| up to 0.98) and spacings up to ten times the top layer: the
// full series, cut at |K|^n < 1e-4, holds 1e-4; each tail its own stated tolerance.
TEST_P(ProbeKernelsAgainstTagg, WennerAndSchlumbergerMatchTheClassicalSeries) {
    const double h = 2.0;
    for (double ratio : {0.01, 0.02, 0.05, 0.1, 0.2, 0.3, 0.5, 2.0, 3.0, 5.0, 10.0, 20.0, 50.0, 100.0}) {
        SoilFixture soil({{h, 100.0, 10.0}, {0.0, 100.0 * ratio, 10.0}}, GetParam().equations);
        ASSERT_TRUE(soil.Setup());
        const double k = (ratio - 1.0) / (ratio + 1.0);
        for (double a : {0.2, 0.5, 1.0, 2.0, 3.0, 5.0, 8.0, 12.0, 20.0}) {
            const double wenner = TaggWennerResistance(100.0, k, h, a);
            EXPECT_NEAR(soil.solver.Soil().WennerSoilKernel(a), wenner, GetParam().tolerance * wenner)
                << "ratio " << ratio << ", a " << a;
            const double schlumberger = TaggSchlumbergerResistance(100.0, k, h, a, 4.0 * a);
            EXPECT_NEAR(soil.solver.Soil().SchlumbergerSoilKernel(a, 4.0 * a), schlumberger,
                        GetParam().tolerance * schlumberger)
                << "ratio " << ratio << ", s " << a;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tails, ProbeKernelsAgainstTagg,
                         ::testing::Values(TailCase{"FullSeries", 0, 1e-4},
                                           TailCase{"ThreeImageTail", 1, 1.5e-2},
                                           TailCase{"FiveImageTail", 2, 2.5e-3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProbeKernels, UniformSoilGivesTheTextbookResistances) {
    SoilFixture soil({{0.0, 250.0, 10.0}});
    ASSERT_TRUE(soil.Setup());
    const double rho = 250.0;
    EXPECT_DOUBLE_EQ(soil.solver.Soil().WennerSoilKernel(3.0), rho / (2 * kPi * 3.0));
    EXPECT_DOUBLE_EQ(soil.solver.Soil().SchlumbergerSoilKernel(2.0, 10.0),
                     rho / kPi * 4 * 2.0 / (100.0 - 4.0));
    EXPECT_DOUBLE_EQ(soil.solver.Soil().FourProbeSoilKernel(1.0, 2.0, 3.0, 4.0),
                     rho / (2 * kPi) * (1.0 - 0.5 - 1.0 / 3.0 + 0.25));
}

TEST(ProbeKernels, FourProbeOnTheWennerLayoutIsTheWennerKernel) {
    SoilFixture soil({{1.5, 60.0, 10.0}, {0.0, 700.0, 10.0}});
    ASSERT_TRUE(soil.Setup());
    for (double a : {0.5, 3.0, 12.0})
        EXPECT_NEAR(soil.solver.Soil().FourProbeSoilKernel(a, 2 * a, 2 * a, a),
                    soil.solver.Soil().WennerSoilKernel(a), 1e-12 * soil.solver.Soil().WennerSoilKernel(a));
}

struct LayeredCase {
    const char* name;
    std::vector<SoilLayer> layers;
};

void PrintTo(const LayeredCase& c, std::ostream* os) {
    *os << c.name;
}

class ProbeKernelsInLayeredSoil : public ::testing::TestWithParam<LayeredCase> {};

// Complex-image soils (three layers and more) where a conductive layer lies over a resistive
// basement: Wenner and Schlumberger resistances from 0.1 m to 1 km within 0.1 % of the reference
// Hankel integration.
TEST_P(ProbeKernelsInLayeredSoil, WennerAndSchlumbergerHoldAtEverySpacing) {
    using solvertest::ReferenceSurfacePotential;
    const std::vector<SoilLayer>& layers = GetParam().layers;
    SoilFixture soil(layers, 3);
    ASSERT_TRUE(soil.Setup());
    for (double a = 0.1; a < 1001.0; a *= std::sqrt(10.0)) {
        const double wenner =
            2.0 * (ReferenceSurfacePotential(layers, a) - ReferenceSurfacePotential(layers, 2.0 * a));
        EXPECT_NEAR(soil.solver.Soil().WennerSoilKernel(a), wenner, 1e-3 * wenner) << "a " << a;
        // Potential electrodes a apart inside current electrodes 5a apart.
        const double schlumberger =
            2.0 * (ReferenceSurfacePotential(layers, 2.0 * a) - ReferenceSurfacePotential(layers, 3.0 * a));
        EXPECT_NEAR(soil.solver.Soil().SchlumbergerSoilKernel(a, 5.0 * a), schlumberger, 1e-3 * schlumberger)
            << "s " << a;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Soils, ProbeKernelsInLayeredSoil,
    ::testing::Values(
        LayeredCase{"GravelOverBedrock", {{1.5, 300.0, 10.0}, {4.0, 30.0, 10.0}, {0.0, 3000.0, 10.0}}},
        LayeredCase{"ClayOverRock", {{0.5, 500.0, 10.0}, {10.0, 50.0, 10.0}, {0.0, 5000.0, 10.0}}},
        LayeredCase{"FourLayers",
                    {{0.2, 100.0, 10.0}, {3.0, 20.0, 10.0}, {50.0, 800.0, 10.0}, {0.0, 40.0, 10.0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
