#include "common/fft.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

/// Direct transform with the positive exponent, in long double: the independent reference.
std::vector<DComplex> DirectDft(const std::vector<DComplex>& x) {
    const std::size_t n = x.size();
    std::vector<DComplex> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        long double re = 0, im = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const long double angle =
                2.0L * 3.14159265358979323846L * static_cast<long double>((k * j) % n) / n;
            re += x[j].real() * std::cos(angle) - x[j].imag() * std::sin(angle);
            im += x[j].real() * std::sin(angle) + x[j].imag() * std::cos(angle);
        }
        out[k] = {static_cast<double>(re), static_cast<double>(im)};
    }
    return out;
}

std::vector<DComplex> RandomData(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1, 1);
    std::vector<DComplex> x(n);
    for (auto& v : x)
        v = {value(random), value(random)};
    return x;
}

double MaxError(const std::vector<DComplex>& a, const std::vector<DComplex>& b) {
    double worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

TEST(FastFourierTransform, UnitImpulsesGiveTheTextbookSpectra) {
    std::vector<DComplex> delta(8, 0.0);
    delta[0] = 1;
    FastFourierTransform(delta.data(), 3);
    for (const auto& bin : delta)
        EXPECT_LT(std::abs(bin - 1.0), 1e-15);

    std::vector<DComplex> shifted(8, 0.0);
    shifted[1] = 1;
    FastFourierTransform(shifted.data(), 3);
    EXPECT_NEAR(shifted[1].real(), std::sqrt(0.5), 1e-9) << "bin 1 = e^(+j pi/4): positive exponent";
    EXPECT_NEAR(shifted[1].imag(), std::sqrt(0.5), 1e-9);

    std::vector<DComplex> pair = {{1, 2}, {3, -1}};
    FastFourierTransform(pair.data(), 1);
    EXPECT_EQ(pair[0], DComplex(4, 1));
    EXPECT_EQ(pair[1], DComplex(-2, 3));
}

TEST(FastFourierTransform, MatchesADirectTransform) {
    // The twiddle recurrence starts from pi written to ten digits, so bins drift from the exact
    // transform by about 1e-9 relative; the tolerance states that.
    for (int m : {2, 5, 9}) {
        const unsigned seed = 1000u + static_cast<unsigned>(m);
        auto x = RandomData(std::size_t{1} << m, seed);
        const auto reference = DirectDft(x);
        FastFourierTransform(x.data(), m);
        EXPECT_LT(MaxError(x, reference), 1e-8 * static_cast<double>(x.size()))
            << "m " << m << ", seed " << seed;
    }
}

TEST(FastFourierTransform, MatchesFftwBackwardTransform) {
    // FFTW's backward transform is unscaled with the positive exponent: the same definition.
    const int m = 12;
    const std::size_t n = std::size_t{1} << m;
    const unsigned seed = 4096;
    auto x = RandomData(n, seed);
    std::vector<DComplex> reference(n);
    fftw_plan plan =
        fftw_plan_dft_1d(static_cast<int>(n), reinterpret_cast<fftw_complex*>(x.data()),
                         reinterpret_cast<fftw_complex*>(reference.data()), FFTW_BACKWARD, FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    FastFourierTransform(x.data(), m);
    EXPECT_LT(MaxError(x, reference), 1e-5) << "seed " << seed;
}

TEST(FastFourierTransform, LeavesDataAloneForInvalidOrders) {
    std::vector<DComplex> x = {{1, 0}, {2, 0}};
    FastFourierTransform(x.data(), 0);
    FastFourierTransform(x.data(), -3);
    FastFourierTransform(nullptr, 3);
    EXPECT_EQ(x[1], DComplex(2, 0));
}

}  // namespace
