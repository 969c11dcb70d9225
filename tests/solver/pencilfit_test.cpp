#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "solver/compleximagerecord.h"
#include "solver/leastsquarespseudoinverse.h"
#include "solver/rowmatrix.h"

namespace {

using Complex = std::complex<double>;

struct Exponential {
    Complex amplitude;
    Complex exponent;  // metres: the term is amplitude · exp(exponent · λ)
};

struct SyntheticCase {
    const char* name;
    double asymptote;
    /// Conjugate pairs are listed once, with a positive imaginary exponent; the kernel is real.
    std::vector<Exponential> terms;
};

void PrintTo(const SyntheticCase& c, std::ostream* os) {
    *os << c.name;
}

/// A record of one component (case 5) sampled from the sum: `samples` samples at `step`, the last one
/// holding the asymptote as the boundary-matrix limit does.
ComplexImageRecord Sampled(const SyntheticCase& c, int samples, double step, int maxImages = 8) {
    ComplexImageRecord record;
    record.iCase = 5;
    record.nMaxImages = maxImages;
    record.dSampleStep[0] = step;
    record.vSamples[0].resize(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        double v = c.asymptote;
        for (const Exponential& e : c.terms) {
            const Complex part = e.amplitude * std::exp(e.exponent * (i * step));
            v += e.exponent.imag() != 0.0 ? 2.0 * part.real() : part.real();
        }
        record.vSamples[0][static_cast<std::size_t>(i)] = i == samples - 1 ? c.asymptote : v;
    }
    return record;
}

/// The expected terms: each pair as two conjugates, and the constant term when there is one.
std::vector<Exponential> Expected(const SyntheticCase& c) {
    std::vector<Exponential> all;
    for (const Exponential& e : c.terms) {
        all.push_back(e);
        if (e.exponent.imag() != 0.0)
            all.push_back({std::conj(e.amplitude), std::conj(e.exponent)});
    }
    if (c.asymptote != 0.0)
        all.push_back({c.asymptote, 0.0});
    return all;
}

class PencilFit : public ::testing::TestWithParam<SyntheticCase> {};

// Every exponential of a known sum comes back with its exponent and amplitude, conjugate pairs as two
// conjugate terms, the asymptote as a constant term; each term's depth is its exponent shifted by
// the type (type 3 here: twice the top of the observation layer).
TEST_P(PencilFit, RecoversKnownExponentials) {
    const SyntheticCase& c = GetParam();
    ComplexImageRecord record = Sampled(c, 200, 0.05);
    record.dObsTop = 1.5;
    ASSERT_EQ(record.FitAllComponents(), 1) << record.sFitMessage;
    const std::vector<Exponential> expected = Expected(c);
    ASSERT_EQ(record.vTerms.size(), expected.size());
    EXPECT_EQ(record.vComponentStart, (std::vector<int>{0, static_cast<int>(expected.size())}));
    for (const Exponential& e : expected) {
        const auto found = std::find_if(record.vTerms.begin(), record.vTerms.end(), [&e](const ImageTerm& t) {
            return std::abs(t.cExponent - e.exponent) < 1e-6;
        });
        ASSERT_NE(found, record.vTerms.end()) << "exponent " << e.exponent;
        EXPECT_LT(std::abs(found->cAmplitude - e.amplitude), 1e-6) << "exponent " << e.exponent;
        EXPECT_LT(std::abs(found->cDepth - (e.exponent + 3.0)), 1e-6);
        EXPECT_EQ(found->iType, 3);
    }
    EXPECT_LT(record.dFitError[0], 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Sums, PencilFit,
    ::testing::Values(
        SyntheticCase{"TwoRealPoles", 0.3, {{1.0, -0.5}, {-0.4, -2.0}}},
        SyntheticCase{
            "RealPoleAndConjugatePairWithoutAsymptote", 0.0, {{0.8, -0.7}, {{0.2, 0.1}, {-1.2, 0.9}}}},
        SyntheticCase{"TwoConjugatePairs", -0.2, {{{0.5, -0.3}, {-0.4, 1.5}}, {{0.1, 0.2}, {-1.5, 3.0}}}},
        SyntheticCase{"FourRealPoles", 1.0, {{0.5, -0.2}, {-0.3, -0.9}, {0.2, -2.5}, {0.05, -6.0}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ThinningCase {
    const char* name;
    int significant;  // samples before the asymptote, all of them above the tail threshold
    int kept;
    int factor;
};

void PrintTo(const ThinningCase& c, std::ostream* os) {
    *os << c.name;
}

class PencilThinning : public ::testing::TestWithParam<ThinningCase> {};

// Long kernels are thinned below 200 samples with the step enlarged to match, and still fit.
TEST_P(PencilThinning, KeepsThePencilBelowTwoHundredSamples) {
    const ThinningCase& t = GetParam();
    const double step = 4.0 / t.significant;  // exp(-2λ) ends at 3e-4 of its start
    ComplexImageRecord record = Sampled({"", 0.1, {{1.0, -2.0}}}, t.significant + 1, step);
    ASSERT_EQ(record.FitAllComponents(), 1);
    EXPECT_EQ(record.vSamples[0].size(), static_cast<std::size_t>(t.kept));
    EXPECT_DOUBLE_EQ(record.dSampleStep[0], step * t.factor);
    ASSERT_EQ(record.vTerms.size(), 2u);
    EXPECT_NEAR(record.vTerms[0].cExponent.real(), -2.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PencilThinning,
                         ::testing::Values(ThinningCase{"Samples199", 199, 199, 1},
                                           ThinningCase{"Samples200", 200, 100, 2},
                                           ThinningCase{"Samples450", 450, 150, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the fit refuses or drops: a component equal to its asymptote, a type outside 1..4, and a
// complex pole whose conjugate did not make the cut of the most images kept.
TEST(PencilFit, RefusesFlatComponentsAndLonePoles) {
    ComplexImageRecord flat = Sampled({"", 0.7, {}}, 200, 0.05);
    EXPECT_EQ(flat.FitAllComponents(), 0);
    EXPECT_EQ(flat.sFitMessage, "Prony Method Failed - Singular Y1 Matrix");
    EXPECT_TRUE(flat.vTerms.empty());
    EXPECT_EQ(flat.vComponentStart, (std::vector<int>{0, 0}));

    ComplexImageRecord typed = Sampled({"", 0.0, {{1.0, -1.0}}}, 200, 0.05);
    EXPECT_EQ(typed.FitComponent(0, 5), 0);
    EXPECT_EQ(typed.sFitMessage, "Invalid iType");
    EXPECT_EQ(typed.vComponentStart, std::vector<int>{0});

    // Two images kept: the slow real pole and one of the pair, which then goes too.
    ComplexImageRecord lone = Sampled({"", 0.0, {{1.0, -0.3}, {{0.3, 0.1}, {-1.0, 2.0}}}}, 200, 0.05, 2);
    ASSERT_EQ(lone.FitAllComponents(), 1);
    ASSERT_EQ(lone.vTerms.size(), 1u);
    EXPECT_EQ(lone.vTerms[0].cExponent.imag(), 0.0);
}

// The pseudo-inverse solves the weighted least-squares problem: P·A = I and the weighted residual of
// A·(P·b) - b is orthogonal to A's columns, for real and complex A (seeded random matrices).
TEST(LeastSquaresPseudoInverse, SolvesTheWeightedNormalEquations) {
    const unsigned seed = 20240611;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    const int rows = 12, cols = 4;
    std::vector<double> w(rows);
    for (double& weight : w)
        weight = 0.5 + value(random) * 0.4;
    auto check = [&](auto zero) {
        using T = decltype(zero);
        auto draw = [&] {
            if constexpr (std::is_same_v<T, double>)
                return value(random);
            else
                return T(value(random), value(random));
        };
        RowMatrix<T> a(rows, cols), p(cols, rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                a[r][c] = draw();
        int pivots = 0;
        ASSERT_EQ(LeastSquaresPseudoInverse(a.Pointers(), w.data(), p.Pointers(), rows, cols, pivots), 1);
        EXPECT_EQ(pivots, 0);
        for (int i = 0; i < cols; ++i)
            for (int j = 0; j < cols; ++j) {
                T sum = zero;
                for (int r = 0; r < rows; ++r)
                    sum += p[i][r] * a[r][j];
                EXPECT_LT(std::abs(sum - T(i == j ? 1.0 : 0.0)), 1e-12) << "seed " << seed;
            }
        std::vector<T> b(rows), x(cols, zero), residual(rows);
        for (T& v : b)
            v = draw();
        for (int i = 0; i < cols; ++i)
            for (int r = 0; r < rows; ++r)
                x[i] += p[i][r] * b[r];
        for (int r = 0; r < rows; ++r) {
            residual[r] = -b[r];
            for (int i = 0; i < cols; ++i)
                residual[r] += a[r][i] * x[i];
        }
        for (int i = 0; i < cols; ++i) {
            T sum = zero;
            for (int r = 0; r < rows; ++r) {
                if constexpr (std::is_same_v<T, double>)
                    sum += a[r][i] * w[r] * residual[r];
                else
                    sum += std::conj(a[r][i]) * w[r] * residual[r];
            }
            EXPECT_LT(std::abs(sum), 1e-12) << "seed " << seed;
        }
    };
    check(0.0);
    check(Complex(0.0));

    // Fewer rows than columns, or a zero column, have no least-squares inverse; a vanishing pivot is
    // replaced and counted.
    RowMatrix<double> wide(2, 3), result(3, 2);
    int pivots = 0;
    EXPECT_EQ(LeastSquaresPseudoInverse(wide.Pointers(), nullptr, result.Pointers(), 2, 3, pivots), 0);
    RowMatrix<double> zeroColumn(3, 2), result2(2, 3);
    zeroColumn[0][0] = zeroColumn[1][0] = 1.0;
    EXPECT_EQ(LeastSquaresPseudoInverse(zeroColumn.Pointers(), nullptr, result2.Pointers(), 3, 2, pivots), 0);
    RowMatrix<double> tiny(2, 1), result3(1, 2);
    tiny[0][0] = 1e-6;
    ASSERT_EQ(LeastSquaresPseudoInverse(tiny.Pointers(), nullptr, result3.Pointers(), 2, 1, pivots), 1);
    EXPECT_EQ(pivots, 1);
}

}  // namespace
