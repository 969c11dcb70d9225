#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "library/kelvinfunctions.h"
#include "tests/library/besselreference.h"

namespace {

using besselref::BesselI;
using besselref::BesselK;
using besselref::Complex;
using besselref::KelvinPoint;

struct Pair {
    double re;
    double im;
};

// Checks a computed pair (real, imaginary) against a reference complex value, relative to the
// modulus of the pair, so that a zero of one function does not blow the tolerance up.
void ExpectPairNear(Pair got, Complex want, double relative, const std::string& what) {
    const double scale = static_cast<double>(std::abs(want));
    EXPECT_NEAR(got.re, static_cast<double>(want.real()), relative * scale) << what << " (real part)";
    EXPECT_NEAR(got.im, static_cast<double>(want.imag()), relative * scale) << what << " (imaginary part)";
}

struct KelvinCase {
    const char* name;
    double x;
    double tolerance;  // relative to the modulus: ~1e-8 for the series, ~1e-6 asymptotic
};

// At x = 10 ker is a difference of terms some 1e6 times larger than itself, so the fitted series
// keeps only about 1.5e-8 of relative accuracy there.

const KelvinCase kKelvinCases[] = {
    {"SmallArgument", 0.05, 1e-8},
    {"One", 1.0, 1e-8},
    {"TwoAndHalf", 2.5, 1e-8},
    {"Five", 5.0, 1e-8},
    {"NearFirstZeros", 6.2, 1e-8},
    {"SeriesEdge", 10.0, 3e-8},
    {"AsymptoticEdge", 10.0001, 1e-6},
    {"Twelve", 12.0, 1e-6},
    {"Thirty", 30.0, 1e-6},
    {"TwoHundred", 200.0, 1e-6},
    {"FiveHundred", 500.0, 1e-6},
};

class KelvinAgainstBessel : public ::testing::TestWithParam<KelvinCase> {};

TEST_P(KelvinAgainstBessel, OrderZeroDerivativesAndOrderOneMatchComplexBessel) {
    const KelvinCase& c = GetParam();
    const Complex z = KelvinPoint(c.x);
    const Complex eighth = std::polar(1.0L, besselref::kPi / 4.0L);
    const Complex i(0.0L, 1.0L);

    double ber, bei, ker, kei;
    int code = -1;
    KelvinBerBei(c.x, ber, bei, ker, kei, code);
    EXPECT_EQ(code, 0);
    ExpectPairNear({ber, bei}, BesselI(0, z), c.tolerance, "ber + j bei = I0(x e^{j pi/4})");
    ExpectPairNear({ker, kei}, BesselK(0, z), c.tolerance, "ker + j kei = K0(x e^{j pi/4})");

    double dber, dbei, dker, dkei;
    KelvinDerivatives(c.x, dber, dbei, dker, dkei, code);
    EXPECT_EQ(code, 0);
    ExpectPairNear({dber, dbei}, eighth * BesselI(1, z), c.tolerance, "ber' + j bei' = e^{j pi/4} I1");
    ExpectPairNear({dker, dkei}, -eighth * BesselK(1, z), c.tolerance, "ker' + j kei' = -e^{j pi/4} K1");

    double ber1, bei1, ker1, kei1;
    KelvinFunctionsOrder1(c.x, ber1, bei1, ker1, kei1, code);
    EXPECT_EQ(code, 0);
    ExpectPairNear({ber1, bei1}, i * BesselI(1, z), c.tolerance, "ber1 + j bei1 = j I1");
    ExpectPairNear({ker1, kei1}, -i * BesselK(1, z), c.tolerance, "ker1 + j kei1 = -j K1");
}

INSTANTIATE_TEST_SUITE_P(Arguments, KelvinAgainstBessel, ::testing::ValuesIn(kKelvinCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KelvinFunctions, PrintedTableValuesAtOne) {
    // Abramowitz & Stegun, table 9.12 (x = 1).
    double ber, bei, ker, kei;
    int code;
    KelvinBerBei(1.0, ber, bei, ker, kei, code);
    EXPECT_NEAR(ber, 0.984381781, 1e-8);
    EXPECT_NEAR(bei, 0.249566040, 1e-8);
    EXPECT_NEAR(ker, 0.286706208, 1e-8);
    EXPECT_NEAR(kei, -0.494994636, 1e-8);
}

TEST(KelvinFunctions, SpecialArgumentsAndCodes) {
    double ber, bei, ker, kei, d1, d2, d3, d4;
    int code;

    KelvinBerBei(0.0, ber, bei, ker, kei, code);
    EXPECT_EQ(ber, 1.0);
    EXPECT_EQ(bei, 0.0);
    EXPECT_EQ(ker, KELVIN_BIG);
    EXPECT_EQ(kei, -0.7853981633974485);
    EXPECT_EQ(code, 0);
    KelvinDerivatives(0.0, d1, d2, d3, d4, code);
    EXPECT_EQ(d1, 0.0);
    EXPECT_EQ(d2, 0.0);
    EXPECT_EQ(d3, -KELVIN_BIG);
    EXPECT_EQ(d4, 0.0);
    KelvinFunctionsOrder1(0.0, d1, d2, d3, d4, code);
    EXPECT_EQ(d1, 0.0);
    EXPECT_EQ(d3, -KELVIN_BIG);
    EXPECT_EQ(d4, -KELVIN_BIG);

    // Negative arguments: ber, bei even, their derivatives odd, the k-functions undefined.
    for (double a : {5.0, 25.0}) {
        double pber, pbei, pdber, pdbei;
        KelvinBerBei(a, pber, pbei, ker, kei, code);
        KelvinDerivatives(a, pdber, pdbei, d3, d4, code);
        KelvinBerBei(-a, ber, bei, ker, kei, code);
        EXPECT_EQ(code, kKelvinNegativeArgument);
        EXPECT_EQ(ber, pber);
        EXPECT_EQ(bei, pbei);
        EXPECT_EQ(ker, KELVIN_BIG);
        EXPECT_EQ(kei, KELVIN_BIG);
        KelvinDerivatives(-a, d1, d2, d3, d4, code);
        EXPECT_EQ(code, kKelvinNegativeArgument);
        EXPECT_EQ(d1, -pdber);
        EXPECT_EQ(d2, -pdbei);
        EXPECT_EQ(d3, KELVIN_BIG);
        EXPECT_EQ(d4, KELVIN_BIG);
        KelvinFunctionsOrder1(-a, d1, d2, d3, d4, code);
        EXPECT_EQ(code, kKelvinNegativeArgument);
        EXPECT_EQ(d3, KELVIN_BIG);
    }

    KelvinBerBei(1500.0, ber, bei, ker, kei, code);
    EXPECT_EQ(code, kKelvinOutOfRange);
    EXPECT_EQ(ber, 0.0);
    EXPECT_EQ(bei, 0.0);
    EXPECT_EQ(ker, 0.0);
    EXPECT_EQ(kei, 0.0);
    KelvinBerBei(-1500.0, ber, bei, ker, kei, code);
    EXPECT_EQ(code, kKelvinOutOfRange);
    EXPECT_EQ(ker, KELVIN_BIG);
    EXPECT_EQ(kei, KELVIN_BIG);
    KelvinFunctionsOrder1(-1500.0, d1, d2, d3, d4, code);
    EXPECT_EQ(code, kKelvinOutOfRange);
    EXPECT_EQ(d1, 0.0);
    EXPECT_EQ(d3, KELVIN_BIG);
}

// Internal resistance of a round wire: Re(q I0(qr) / I1(qr)) / (2 pi r sigma), q = k e^{j pi/4}.
double ReferenceInternalResistance(double f, double sigma, double r) {
    const long double k = std::sqrt(2.0L * besselref::kPi * f * 4e-7L * besselref::kPi * sigma);
    const Complex z = KelvinPoint(k * r);
    const Complex ratio = std::polar(k, besselref::kPi / 4.0L) * BesselI(0, z) / BesselI(1, z);
    return static_cast<double>(ratio.real() / (2.0L * besselref::kPi * r * sigma));
}

struct WireCase {
    const char* name;
    double frequency;
    double sigma;
    double radius;
};

const WireCase kWireCases[] = {
    {"CopperRod60Hz", 60.0, 5.8e7, 0.0066},  {"CopperRod1kHz", 1000.0, 5.8e7, 0.0066},
    {"ThinWire50Hz", 50.0, 5.8e7, 0.0005},   {"AluminiumPipe10kHz", 1e4, 3.0e7, 0.03},
    {"SkinDepthTiny1MHz", 1e6, 5.8e7, 0.01}, {"LowFrequency", 0.01, 5.8e7, 0.0066},
};

class InternalResistance : public ::testing::TestWithParam<WireCase> {};

TEST_P(InternalResistance, MatchesBesselRatio) {
    const WireCase& c = GetParam();
    const double want = ReferenceInternalResistance(c.frequency, c.sigma, c.radius);
    EXPECT_NEAR(ConductorInternalResistance(c.frequency, c.sigma, c.radius), want, 2e-6 * want)
        << "Re(q I0/I1)/(2 pi r sigma)";
}

INSTANTIATE_TEST_SUITE_P(Wires, InternalResistance, ::testing::ValuesIn(kWireCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InternalResistance, PrintedValuesAndLimits) {
    const double dc = 1.0 / (M_PI * 0.0066 * 0.0066 * 5.8e7);
    EXPECT_NEAR(dc, 1.25989e-4, 5e-10);
    EXPECT_NEAR(ConductorInternalResistance(60.0, 5.8e7, 0.0066), 1.26924e-4, 5e-10);
    EXPECT_NEAR(ConductorInternalResistance(1000.0, 5.8e7, 0.0066), 2.33138e-4, 5e-10);
    EXPECT_NEAR(ConductorInternalResistance(1e-6, 5.8e7, 0.0066), dc, 1e-9 * dc) << "tends to DC";
    EXPECT_EQ(ConductorInternalResistance(0.0, 5.8e7, 0.0066), dc) << "zero frequency is DC, not a NaN";

    // Beyond the Kelvin range the thin-skin limit 1/(2 pi r delta sigma) holds.
    const double f = 1e9, sigma = 5.8e7, r = 0.05;
    const double delta = 1.0 / std::sqrt(M_PI * f * 4e-7 * M_PI * sigma);
    const double thin = 1.0 / (2.0 * M_PI * r * delta * sigma);
    const double got = ConductorInternalResistance(f, sigma, r);
    EXPECT_TRUE(std::isfinite(got));
    EXPECT_NEAR(got, thin, 1e-3 * thin);
}

}  // namespace

namespace {

/// The integral from x to 9 of |K0(t e^(j pi/4))| / t dt = sqrt(ker^2 + kei^2) / t, by Simpson's
/// rule in s = ln t on 4000 intervals, in long double.
long double KelvinIntegralReference(long double x) {
    const int n = 4000;
    const long double a = std::log(x), b = std::log(9.0L), h = (b - a) / n;
    auto f = [](long double s) {
        return std::abs(BesselK(0, KelvinPoint(static_cast<double>(std::exp(s)))));
    };
    long double sum = f(a) + f(b);
    for (int i = 1; i < n; ++i)
        sum += (i % 2 ? 4.0L : 2.0L) * f(a + i * h);
    return sum * h / 3.0L;
}

TEST(KelvinIntegral, MatchesAFineIntegrationOfTheBesselReference) {
    // Simpson's rule on 24 intervals of equal ratio is coarse where the integrand is steep: the
    // relative tolerances are about twice the errors seen (1.0e-4 at x = 0.01, 2.4e-5 at 0.1);
    // near 9 the Kelvin functions' own 1e-8 remains.
    const struct {
        double x, tolerance;
    } cases[] = {{0.01, 2e-4}, {0.1, 5e-5}, {1.0, 1e-5}, {4.0, 1e-6}, {8.5, 2e-8}};
    for (const auto& c : cases) {
        int code = -1;
        const double value = KelvinIntegral(c.x, code);
        EXPECT_EQ(code, 0) << "x = " << c.x;
        const auto reference = static_cast<double>(KelvinIntegralReference(c.x));
        EXPECT_NEAR(value, reference, c.tolerance * reference) << "x = " << c.x;
    }
}

TEST(KelvinIntegral, OutsideItsRange) {
    int code = 0;
    EXPECT_EQ(KelvinIntegral(0.0, code), 1e20);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(KelvinIntegral(8.95, code), 0.0);
    EXPECT_EQ(code, 2);
    EXPECT_GT(KelvinIntegral(8.9, code), 0.0);
    EXPECT_EQ(code, 0);
}

}  // namespace
