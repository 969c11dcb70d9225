#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "common/appglobals.h"
#include "solver/imagecursor.h"
#include "solver/solverglobals.h"
#include "tests/solver/pairquadrature.h"
#include "tests/solver/solvertestsupport.h"

namespace {

using solvertest::RecordedUser;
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

/// Apparent resistivity of a Wenner array of spacing a on the layered earth, by the Hankel transform
/// of the layered-earth resistivity transform: ρa = 2a ∫ T(λ)·(J0(λa) − J0(2λa)) dλ, with T from the
/// top layer's recurrence T_i = (T_{i+1} + ρ_i·tanh(λh_i)) / (1 + T_{i+1}·tanh(λh_i)/ρ_i), T = ρ_N
/// at the bottom. The constant ρ1 of T integrates in closed form (∫J0(λr)dλ = 1/r); the rest decays
/// as exp(-2λh1) and is integrated by Gauss-Legendre panels shorter than a quarter of J0's period
/// at 2a.
double HankelWennerRho(const std::vector<SoilLayer>& layers, double a) {
    const double rho1 = layers[0].dResistivity;
    const double h1 = layers[0].dThickness;
    auto transform = [&layers](double lambda) {
        double t = layers.back().dResistivity;
        for (int i = static_cast<int>(layers.size()) - 2; i >= 0; --i) {
            const double th = std::tanh(lambda * layers[static_cast<std::size_t>(i)].dThickness);
            const double rho = layers[static_cast<std::size_t>(i)].dResistivity;
            t = (t + rho * th) / (1.0 + t * th / rho);
        }
        return t;
    };
    auto integrand = [&](double lambda) {
        return (transform(lambda) - rho1) *
               (std::cyl_bessel_j(0.0, lambda * a) - std::cyl_bessel_j(0.0, 2.0 * lambda * a));
    };
    const double end = 40.0 / h1;
    const int panels = static_cast<int>(std::ceil(end / std::min(kPi / (4.0 * a), 0.25 / h1)));
    return rho1 + 2.0 * a * solvertest::PanelGaussLegendre(integrand, 0.0, end, panels);
}

double WennerRho(const M139Slvr& solver, double a) {
    return 2.0 * kPi * a * solver.Soil().WennerSoilKernel(a);
}

// A uniform soil is one surface image of amplitude 1: both kernel forms give the closed forms, and the
// term walk gives the direct term and then the mirror at zs + zo.
TEST(ComplexImages, UniformSoilIsOneSurfaceImage) {
    SoilFixture soil({{0.0, 250.0, 10.0}}, kComplexImages);
    ASSERT_TRUE(soil.Setup());
    ASSERT_EQ(soil.solver.Soil().iSoilModel, 3);
    ASSERT_EQ(soil.solver.Soil().vComplexImages.size(), 1u);
    const ComplexImageRecord& record = soil.solver.Soil().vComplexImages[0];
    ASSERT_EQ(record.vTerms.size(), 1u);
    EXPECT_EQ(record.vTerms[0].iType, 2);
    EXPECT_EQ(record.vTerms[0].cAmplitude, std::complex<double>(1.0));
    EXPECT_EQ(record.vTerms[0].cDepth, std::complex<double>(0.0));
    EXPECT_TRUE(record.vSamples[0].empty());
    EXPECT_TRUE(soil.solver.Soil().vInterfaceDepths.empty());

    for (double a : {0.1, 1.0, 7.5, 200.0})
        EXPECT_NEAR(soil.solver.Soil().WennerSoilKernel(a), 250.0 / (2.0 * kPi * a), 1e-12 * 250.0 / a);
    EXPECT_NEAR(soil.solver.Soil().SchlumbergerSoilKernel(1.0, 10.0), 250.0 / kPi * 4.0 / 99.0, 1e-12);
    EXPECT_NEAR(soil.solver.Soil().FourProbeSoilKernel(2.0, 5.0, 6.0, 3.0),
                250.0 / (2.0 * kPi) * (1.0 / 2.0 - 1.0 / 5.0 - 1.0 / 6.0 + 1.0 / 3.0), 1e-12);

    std::complex<double> distance, amplitude;
    double sigma = 0.0;
    ASSERT_EQ(soil.solver.FirstImageTerm(1.5, 0.5, distance, amplitude, sigma), 1);
    EXPECT_EQ(distance, std::complex<double>(1.0));
    EXPECT_EQ(amplitude, std::complex<double>(1.0));
    EXPECT_DOUBLE_EQ(sigma, 1.0 / 250.0);
    ASSERT_EQ(soil.solver.NextImageTerm(distance, amplitude), 1);
    EXPECT_EQ(distance, std::complex<double>(2.0));
    EXPECT_EQ(soil.solver.NextImageTerm(distance, amplitude), 0);

    // The segment potentials are those of a segment and its surface mirror.
    auto rod = soil.Segment({0.0, 0.0, -0.5}, {0.0, 0.0, -3.5}, 0.008);
    const double r = 100.0;
    EXPECT_NEAR(rod->PointVdf({r, 0.0, -2.0}), 250.0 / (4.0 * kPi) * (1.0 / r + 1.0 / std::hypot(r, 4.0)),
                1e-9);
}

struct Contrast {
    const char* name;
    double ratio;  // bottom / top resistivity
};

void PrintTo(const Contrast& contrast, std::ostream* os) {
    *os << contrast.name;
}

class TwoLayerComplexImages : public ::testing::TestWithParam<Contrast> {};

// With two layers the complex images reproduce the image series: the probe kernels over spacings
// from a tenth of the top layer to fifteen times it, and the point, self and mutual potentials of
// segments in either layer. The series stops at |K|^n < 1e-4, which leaves out a tail of
// |K|^n / (1 - K) of the buried potentials: they are compared only while that stays below 1e-3.
TEST_P(TwoLayerComplexImages, MatchTheImageSeries) {
    const std::vector<SoilLayer> layers = {{2.0, 100.0, 10.0}, {0.0, 100.0 * GetParam().ratio, 10.0}};
    SoilFixture series(layers, 0);
    SoilFixture complex(layers, kComplexImages);
    ASSERT_TRUE(series.Setup());
    ASSERT_TRUE(complex.Setup());
    ASSERT_EQ(complex.solver.Soil().vComplexImages.size(), 4u);
    const double tolerance = 2.5e-3;  // the fits' own error bound, 0.25 %
    for (double a : {0.2, 0.5, 1.0, 2.0, 4.0, 8.0, 15.0, 30.0}) {
        const double expected = series.solver.Soil().WennerSoilKernel(a);
        EXPECT_NEAR(complex.solver.Soil().WennerSoilKernel(a), expected, tolerance * expected) << "a = " << a;
        const double s = a, L = 3.0 * a;
        const double schlumberger = series.solver.Soil().SchlumbergerSoilKernel(s, L);
        EXPECT_NEAR(complex.solver.Soil().SchlumbergerSoilKernel(s, L), schlumberger,
                    tolerance * schlumberger);
    }

    const double k = (GetParam().ratio - 1.0) / (GetParam().ratio + 1.0);
    if (k > 0.9)
        return;
    struct Ends {
        Point3D a, b;
    };
    const Ends segments[] = {{{0, 0, -0.5}, {3, 0, -0.5}}, {{1, 1, -0.6}, {1, 1, -1.8}},
                             {{4, 2, -3}, {4, 2, -6}},     {{-2, 3, -1}, {0, 5, -1.4}},
                             {{0, -3, -4}, {3, -3, -4}},   {{6, 0, -0.5}, {9, 1, -0.8}}};
    const Point3D points[] = {{0, 1, 0}, {5, 5, 0}, {2, 1, -1}, {3, -1, -3}, {20, 3, -2.5}, {1.5, 0.2, -0.5}};
    for (const Ends& p : segments) {
        auto s1 = series.Segment(p.a, p.b);
        auto c1 = complex.Segment(p.a, p.b);
        EXPECT_NEAR(c1->SelfVdf(), s1->SelfVdf(), tolerance * s1->SelfVdf());
        for (const Ends& q : segments) {
            if (&q == &p)
                continue;
            auto s2 = series.Segment(q.a, q.b);
            auto c2 = complex.Segment(q.a, q.b);
            const double expected = s1->MutualVdf(*s2);
            EXPECT_NEAR(c1->MutualVdf(*c2), expected, tolerance * expected);
        }
        for (const Point3D& point : points) {
            const double expected = s1->PointVdf(point);
            EXPECT_NEAR(c1->PointVdf(point), expected, tolerance * expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Contrasts, TwoLayerComplexImages,
                         ::testing::Values(Contrast{"Conductive100", 0.01}, Contrast{"Conductive10", 0.1},
                                           Contrast{"Conductive2", 0.5}, Contrast{"Resistive2", 2.0},
                                           Contrast{"Resistive10", 10.0}, Contrast{"Resistive100", 100.0},
                                           Contrast{"Resistive50", 50.0}),
                         [](const auto& info) { return std::string(info.param.name); });

const std::vector<NamedSoil> kThreeLayerSoils = {
    {"ConductiveMiddle", {{1.0, 100.0, 10.0}, {3.0, 10.0, 10.0}, {0.0, 300.0, 10.0}}},
    {"ResistiveMiddle", {{2.0, 50.0, 10.0}, {0.5, 1000.0, 10.0}, {0.0, 20.0, 10.0}}},
    {"ThinTopThickMiddle", {{0.5, 100.0, 10.0}, {2.0, 10.0, 10.0}, {0.0, 300.0, 10.0}}},
    {"ThickTopThinMiddle", {{3.0, 100.0, 10.0}, {0.5, 1000.0, 10.0}, {0.0, 30.0, 10.0}}},
    {"Descending", {{5.0, 1000.0, 10.0}, {10.0, 100.0, 10.0}, {0.0, 10.0, 10.0}}},
    {"Ascending", {{1.0, 20.0, 10.0}, {6.0, 200.0, 10.0}, {0.0, 2000.0, 10.0}}},
    {"FourLayers", {{1.0, 100.0, 10.0}, {2.0, 200.0, 10.0}, {4.0, 30.0, 10.0}, {0.0, 500.0, 10.0}}},
};

class LayeredSoil : public ::testing::TestWithParam<NamedSoil> {};

// The Wenner apparent resistivity of the complex images against the Hankel transform, for spacings
// from a third of a metre to four times the depth of the deepest interface (1 %: the images are
// fitted to 0.25 % over the sampled range of λ, which covers large spacings less well).
TEST_P(LayeredSoil, WennerMatchesTheHankelTransform) {
    const std::vector<SoilLayer>& layers = GetParam().layers;
    SoilFixture soil(layers, kComplexImages);
    ASSERT_TRUE(soil.Setup());
    double deepest = 0.0;
    for (std::size_t i = 0; i + 1 < layers.size(); ++i)
        deepest += layers[i].dThickness;
    for (double a = 1.0 / 3.0; a <= 4.0 * deepest; a *= 1.5) {
        const double expected = HankelWennerRho(layers, a);
        EXPECT_NEAR(WennerRho(soil.solver, a), expected, 0.01 * expected) << "a = " << a;
    }
}

// The potential on the vertical through a point source is continuous at every interface, for a source
// in every layer, within 2 % of its mean there (the boundary-condition error the soil forms accept).
TEST_P(LayeredSoil, BoundaryConditionsHoldAtEveryInterface) {
    const std::vector<SoilLayer>& layers = GetParam().layers;
    SoilFixture soil(layers, kComplexImages);
    ASSERT_TRUE(soil.Setup());
    const M139Slvr& s = soil.solver;
    const int n = s.Soil().nSoilLayers;
    ASSERT_EQ(s.Soil().vInterfaceDepths.size(), static_cast<std::size_t>(n - 1));
    EXPECT_LT(s.Soil().dMaxBcError, 2.0);
    for (int j = 0; j < n; ++j) {
        const double top = j == 0 ? 0.0 : s.Soil().vInterfaceDepths[static_cast<std::size_t>(j - 1)];
        const double zs =
            j < n - 1 ? (top + s.Soil().vInterfaceDepths[static_cast<std::size_t>(j)]) / 2.0 : top + 1.0;
        for (int i = 0; i < n - 1; ++i) {
            const double zo = s.Soil().vInterfaceDepths[static_cast<std::size_t>(i)];
            const double above = s.Soil().PotentialOnVertical(j, i, zs, zo);
            const double below = s.Soil().PotentialOnVertical(j, i + 1, zs, zo);
            EXPECT_NEAR(above, below, 0.02 * std::fabs(above + below) / 2.0)
                << "source " << j << ", interface " << i;
        }
    }
}

// Reciprocity: a source at depth zs seen at zo equals a source at zo seen at zs, although the two come
// from different records and components; so do the mutual potentials of two segments in different
// layers taken in either order. Each component is fitted to 0.25 % of its peak and a potential sums
// several of opposite signs, hence 1.5 %.
TEST_P(LayeredSoil, PotentialsAreReciprocal) {
    const std::vector<SoilLayer>& layers = GetParam().layers;
    SoilFixture soil(layers, kComplexImages);
    ASSERT_TRUE(soil.Setup());
    const M139Slvr& s = soil.solver;
    std::vector<double> depths;
    double top = 0.0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const double thickness = i + 1 < layers.size() ? layers[i].dThickness : 2.0;
        depths.push_back(top + 0.3 * thickness);
        depths.push_back(top + 0.8 * thickness);
        top += thickness;
    }
    for (double zs : depths)
        for (double zo : depths) {
            if (zs == zo)
                continue;
            const double forward = s.Soil().PotentialOnVertical(s.Soil().LayerIndexOfDepth(zs),
                                                                s.Soil().LayerIndexOfDepth(zo), zs, zo);
            const double reverse = s.Soil().PotentialOnVertical(s.Soil().LayerIndexOfDepth(zo),
                                                                s.Soil().LayerIndexOfDepth(zs), zo, zs);
            EXPECT_NEAR(forward, reverse, 0.015 * std::fabs(forward)) << zs << " -> " << zo;
        }
    for (std::size_t i = 0; i + 1 < depths.size(); i += 2) {
        auto a = soil.Segment({0.0, 0.0, -depths[i]}, {2.0, 0.0, -depths[i]});
        auto b = soil.Segment({1.0, 3.0, -depths[i + 3 < depths.size() ? i + 3 : 0]},
                              {1.0, 5.0, -depths[i + 3 < depths.size() ? i + 3 : 0]});
        const double ab = a->MutualVdf(*b), ba = b->MutualVdf(*a);
        EXPECT_NEAR(ab, ba, 0.015 * ab);
    }
}

INSTANTIATE_TEST_SUITE_P(Soils, LayeredSoil, ::testing::ValuesIn(kThreeLayerSoils),
                         [](const auto& info) { return std::string(info.param.name); });

// The search of the kernel range tries 50 factors from 0.5 to 3.5, keeps the one with the smallest
// boundary-condition error and stores it in the ground model.
TEST(ComplexImages, RangeSearchKeepsTheBestFactor) {
    // Two layers and the fewest samples keep the 50 set-ups short.
    const std::vector<SoilLayer> layers = {{1.0, 100.0, 10.0}, {0.0, 20.0, 10.0}};
    SoilFixture fixed(layers, kComplexImages);
    fixed.model.controls.nKernelSamples = 100;
    ASSERT_TRUE(fixed.Setup());
    SoilFixture searched(layers, kComplexImages);
    searched.model.controls.nKernelSamples = 100;
    ASSERT_EQ(searched.solver.SetupSoilModel(-1.0, 0, 1), 1);
    const double factor = searched.model.controls.dKernelRangeFactor;
    const double step = (factor - 0.5) / (3.0 / 49.0);
    EXPECT_NEAR(step, std::round(step), 1e-9);
    EXPECT_GE(factor, 0.5);
    EXPECT_LE(factor, 3.5 + 1e-12);
    // The search compares the first sampling's fits alone.
    searched.solver.Soil().dKernelRange = factor * searched.solver.Soil().InverseMinLayerThickness();
    searched.solver.InitMultiLayerComplexDepthConstants(0, 0);
    const double searchedFirst = searched.solver.Soil().dMaxBcError;
    fixed.solver.InitMultiLayerComplexDepthConstants(0, 0);
    EXPECT_LE(searchedFirst, fixed.solver.Soil().dMaxBcError);
    EXPECT_DOUBLE_EQ(searched.solver.Soil().dKernelRange,
                     factor * searched.solver.Soil().InverseMinLayerThickness());

    // Without the ground model's switch the stored factor is used as it is.
    SoilFixture off(layers, kComplexImages);
    off.model.controls.iRangeSearch = 0;
    off.model.controls.dKernelRangeFactor = 1.25;
    ASSERT_EQ(off.solver.SetupSoilModel(-1.0, 0, 1), 1);
    EXPECT_DOUBLE_EQ(off.model.controls.dKernelRangeFactor, 1.25);
    EXPECT_DOUBLE_EQ(off.solver.Soil().dKernelRange, 1.25 / 1.0);
}

// A set-up depth above the first interface sets up the top layer's pair only; the others stay empty
// and their potentials are not numbers rather than zero. A depth on an interface is in the lower layer.
TEST(ComplexImages, SetupDepthLimitsThePairs) {
    SoilFixture soil(kThreeLayerSoils[0].layers, kComplexImages);
    ASSERT_EQ(soil.solver.SetupSoilModel(0.5, 0, 0), 1);
    const M139Slvr& s = soil.solver;
    ASSERT_EQ(s.Soil().vComplexImages.size(), 9u);
    EXPECT_NE(s.Soil().ImageRecord(0, 0), nullptr);
    EXPECT_EQ(s.Soil().ImageRecord(0, 1), nullptr);
    EXPECT_EQ(s.Soil().ImageRecord(2, 2), nullptr);
    EXPECT_TRUE(std::isnan(s.Soil().PotentialOnVertical(1, 1, 2.0, 3.0)));
    EXPECT_EQ(s.Soil().LayerIndexOfDepth(0.999), 0);
    EXPECT_EQ(s.Soil().LayerIndexOfDepth(1.0), 1);
    EXPECT_EQ(s.Soil().LayerIndexOfDepth(4.0), 2);
    EXPECT_EQ(s.Soil().LayerIndexOfDepth(-5.0), 0);
}

// A set-up that cannot build every image (here a stop request) fails and leaves no images behind:
// the potentials are invalid and the kernels not numbers, never values of a partial soil.
TEST(ComplexImages, FailedSetupLeavesNoImages) {
    SoilFixture soil(kThreeLayerSoils[0].layers, kComplexImages);
    ASSERT_TRUE(soil.Setup());
    auto rod = soil.Segment({0.0, 0.0, -0.5}, {0.0, 0.0, -2.5});
    auto wire = soil.Segment({1.0, 0.0, -0.5}, {4.0, 0.0, -0.5});
    ASSERT_GT(rod->SelfVdf(), 0.0);

    g_bStopRequested = 1;
    const int result = soil.solver.SetupSoilModel(-1.0, 1, 0);
    g_bStopRequested = 0;
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(soil.solver.Soil().vComplexImages.empty());
    EXPECT_EQ(rod->SelfVdf(), -1.0);
    EXPECT_EQ(rod->PointVdf({3.0, 3.0, 0.0}), -1.0);
    EXPECT_EQ(rod->MutualVdf(*wire), -1.0);
    EXPECT_TRUE(std::isnan(soil.solver.Soil().WennerSoilKernel(2.0)));
}

// A negative mutual potential is taken in the reverse order, through the other layer pair's images;
// when that is negative too it becomes 0 and is counted. A strong negative image planted in one or both
// pairs stands for a poor fit.
TEST(ComplexImages, NegativeMutualVdfIsRetriedInReverse) {
    SoilFixture soil({{2.0, 100.0, 10.0}, {0.0, 30.0, 10.0}}, kComplexImages);
    ASSERT_TRUE(soil.Setup());
    auto upper = soil.Segment({0.0, 0.0, -0.5}, {2.0, 0.0, -0.5});
    auto lower = soil.Segment({0.0, 1.0, -3.0}, {2.0, 1.0, -3.0});
    ImageTerm planted;
    planted.cAmplitude = -1e4;
    planted.cDepth = -1.0;
    planted.iType = 1;
    soil.solver.Soil().vComplexImages[1].vTerms.push_back(planted);  // source layer 0, observation layer 1
    ASSERT_LT(upper->MutualVdfComplex(*lower, 0), 0.0);
    const double reverse = lower->MutualVdfComplex(*upper, 0);
    ASSERT_GT(reverse, 0.0);
    EXPECT_EQ(upper->MutualVdf(*lower), reverse);

    soil.solver.Soil().vComplexImages[2].vTerms.push_back(planted);  // source layer 1, observation layer 0
    const int corrections = g_NumericalCorrections;
    EXPECT_EQ(upper->MutualVdf(*lower), 0.0);
    EXPECT_EQ(g_NumericalCorrections, corrections + 1);
}

// A complex image whose real part nearly cancels at the segments is integrated in closed form, not
// taken for a broken value and replaced by its far-field form: two parallel segments beside each
// other against the double integral of Re(A/R).
TEST(ComplexImages, ACancellingImageKeepsItsClosedForm) {
    SoilFixture soil({{2.0, 100.0, 10.0}, {0.0, 30.0, 10.0}}, kComplexImages);
    ASSERT_TRUE(soil.Setup());
    ImageTerm image;
    image.iType = 2;
    image.cAmplitude = {0.044, 0.265};
    image.cDepth = {-6.3, 1.18};
    soil.solver.Soil().vComplexImages[0].vTerms = {image};
    auto a = soil.Segment({0.0, 0.0, -0.5}, {2.0, 0.0, -0.5});
    auto b = soil.Segment({0.0, 1.0, -0.5}, {2.0, 1.0, -0.5});
    const int corrections = g_NumericalCorrections;
    // The direct term is left out: only the image is compared.
    const double value = a->MutualVdfComplex(*b, 0) - 100.0 / (4.0 * kPi) * [] {
        double sum = 0.0;
        constexpr int n = 400;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < n; ++k) {
                const double dx = 2.0 * (i - k) / n;
                sum += 1.0 / std::sqrt(dx * dx + 1.0);
            }
        return sum / (n * n);
    }();
    EXPECT_EQ(g_NumericalCorrections, corrections);
    double expected = 0.0;
    constexpr int n = 400;
    const std::complex<double> depth = image.cDepth + 1.0;  // the type-2 shift zs + zo
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            const double dx = 2.0 * (i - k) / n;
            expected += (image.cAmplitude / std::sqrt(dx * dx + 1.0 + depth * depth)).real();
        }
    expected *= 100.0 / (4.0 * kPi) / (n * n);
    EXPECT_NEAR(value, expected, 1e-4 * std::abs(image.cAmplitude) * 100.0 / (4.0 * kPi) / 5.4);
}

// Controls outside their ranges are reset to the defaults with one message naming each, and the search
// switch goes back on; controls in range pass silently.
TEST(ComplexImages, OutOfRangeControlsAreResetOnce) {
    RecordedUser user;
    SoilFixture soil(kThreeLayerSoils[0].layers, kComplexImages);
    soil.model.controls = {3, 20000, 0.1, 0, 2, 2, 0};
    ASSERT_TRUE(soil.Setup());
    const MultilayerSoilControls& c = soil.model.controls;
    EXPECT_EQ(c.nComplexImages, 8);
    EXPECT_EQ(c.nKernelSamples, 200);
    EXPECT_DOUBLE_EQ(c.dKernelRangeFactor, 3.0);
    EXPECT_EQ(c.iRangeSearch, 1);
    EXPECT_DOUBLE_EQ(soil.solver.Soil().dKernelRange, 3.0 * soil.solver.Soil().InverseMinLayerThickness());
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(
        user->Messages()[0].text,
        "Invalid Complex Image Parameters\r\n\r\n"
        "Number of Complex Images is Outside Permissible Range\r\nPermissible Range is 4 to 12\r\n\r\n"
        "Number of Kernel Samples is Outside Permissible Range\r\nPermissible Range is 100 to 10000\r\n\r\n"
        "Kernel Range Factor is Outside Permissible Range\r\nPermissible Range is 0.5 to 20\r\n\r\n"
        "(Assuming Default Values)");
    ASSERT_TRUE(soil.Setup());
    EXPECT_EQ(user->Messages().size(), 1u);
}

// The forms' read access: the image terms of a component, or the reason there are none.
TEST(ComplexImages, DescribeImageRecordNamesWhatIsWrong) {
    SoilFixture soil(kThreeLayerSoils[0].layers, kComplexImages);
    ASSERT_TRUE(soil.Setup());
    const M139Slvr& s = soil.solver;
    struct Query {
        int source, observation, component;
        const char* text;
    };
    for (const Query& q :
         {Query{3, 0, 0, "Invalid Source Layer"}, Query{0, -1, 0, "Invalid Observation Layer"},
          Query{0, 2, 2, "Invalid Function Number"}, Query{2, 2, 1, "Invalid Function Number"}}) {
        std::vector<ImageTerm> terms;
        std::string text;
        EXPECT_EQ(s.Soil().DescribeImageRecord(q.source, q.observation, q.component, terms, text), 0);
        EXPECT_EQ(text, q.text);
    }
    std::vector<ImageTerm> terms;
    std::string text;
    ASSERT_EQ(s.Soil().DescribeImageRecord(1, 0, 3, terms, text), 1);
    const ComplexImageRecord& record = s.Soil().vComplexImages[3];
    EXPECT_EQ(terms.size(), static_cast<std::size_t>(record.vComponentStart[4] - record.vComponentStart[3]));
    for (const ImageTerm& term : terms)
        EXPECT_EQ(term.iType, 4);

    std::vector<double> samples;
    double step = 0.0;
    ASSERT_EQ(s.Soil().GetImageRecordTerms(1, 0, 3, samples, step), 1);
    EXPECT_EQ(samples, record.vSamples[3]);
    EXPECT_EQ(s.Soil().GetImageRecordTerms(5, 0, 0, samples, step), 0);
    int source = -1, observation = -1, component = -1;
    const double largest = s.Soil().MaxImageFitError(source, observation, component);
    EXPECT_EQ(largest, s.Soil().GetImageRecordComponent(source, observation, component));
    EXPECT_LT(largest, 0.25);
}

}  // namespace
