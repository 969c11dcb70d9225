#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "numeric/complexarith.h"

namespace {

using Complex = std::complex<double>;

/// A few ulps of the modulus: the plain formulas round differently from the library's, no more.
constexpr double kUlps = 8e-16;

void ExpectClose(const Complex& value, const Complex& reference) {
    EXPECT_LE(std::abs(value - reference), kUlps * std::abs(reference)) << value << " vs " << reference;
}

// Values of every quadrant, both signs of zero on the axes, moduli from 1e-6 to 1e6 and a value
// next to 1 (where the logarithm's real part is small).
const std::vector<Complex> kValues = {
    {3.0, 4.0},    {-3.0, 4.0},    {-3.0, -4.0}, {3.0, -4.0},        {2.0, 0.0},   {-2.0, 0.0},
    {-2.0, -0.0},  {0.0, 5.0},     {0.0, -5.0},  {1e-6, 3e-7},       {-1e6, 2e5},  {1.0 + 1e-9, 1e-9},
    {-0.7, 1e-12}, {0.25, -1e-14}, {7.5, 0.001}, {-123.456, -0.789}, {1e-3, -1e3},
};

TEST(ComplexArithmetic, MatchesTheLibraryForms) {
    for (const Complex& z : kValues) {
        SCOPED_TRACE(::testing::Message() << z);
        ExpectClose(numeric::PrincipalSqrt(z), std::sqrt(z));
        ExpectClose(numeric::Reciprocal(z), 1.0 / z);
        if (std::abs(z - 1.0) > 1e-6)
            ExpectClose(numeric::PrincipalLog(z), std::log(z));
        ExpectClose(numeric::PrincipalAtan(z), std::atan(z));
        for (const Complex& w : {Complex(0.3, -1.7), Complex(-2.0, 0.0), Complex(5.0, 1e-9)}) {
            ExpectClose(numeric::Quotient(w, z), w / z);
            ExpectClose(numeric::LogOfQuotient(w, z), std::log(w / z));
            EXPECT_NEAR(numeric::RealOfQuotient(w, z), (w / z).real(), kUlps * std::abs(w / z));
            EXPECT_NEAR(numeric::RealOfProduct(w, z), (w * z).real(), kUlps * std::abs(w * z));
        }
    }
}

// Near 1 the logarithm is small: its error counts against |z| (the scale of what it is added to),
// and its imaginary part (the argument) stays exact in relative terms.
TEST(ComplexArithmetic, LogarithmNextToOneKeepsItsArgument) {
    for (const Complex& z : {Complex(1.0 + 1e-9, 1e-9), Complex(1.0, -1e-12), Complex(1.0 - 3e-10, 0.0)}) {
        const Complex value = numeric::PrincipalLog(z);
        const Complex reference = std::log(z);
        EXPECT_NEAR(value.real(), reference.real(), 4e-16);
        EXPECT_DOUBLE_EQ(value.imag(), reference.imag());
    }
}

// The arc tangent near the unit circle, where 1 - |z|² cancels (the library forms it exactly), near
// the real axis, on both sides of the cuts beyond ±i and near ±i.
TEST(ComplexArithmetic, ArcTangentNearTheUnitCircleAndTheCuts) {
    for (const Complex& z : {Complex(0.8, 0.6), Complex(0.6, -0.8000001), Complex(-0.99999, 0.004),
                             Complex(0.3, 0.95), Complex(2.0, 1e-15), Complex(0.0, 3.0), Complex(-0.0, 3.0),
                             Complex(1e-9, -2.0), Complex(0.01, 1.001), Complex(-0.02, -0.999)}) {
        SCOPED_TRACE(::testing::Message() << z);
        ExpectClose(numeric::PrincipalAtan(z), std::atan(z));
    }
}

TEST(ComplexArithmetic, SquareRootTakesTheSignOfZeroOnTheNegativeAxis) {
    EXPECT_EQ(numeric::PrincipalSqrt({-4.0, 0.0}), Complex(0.0, 2.0));
    EXPECT_EQ(numeric::PrincipalSqrt({-4.0, -0.0}), Complex(0.0, -2.0));
    EXPECT_EQ(numeric::PrincipalSqrt({9.0, 0.0}), Complex(3.0, 0.0));
    EXPECT_EQ(numeric::PrincipalSqrt({0.0, 0.0}), Complex(0.0, 0.0));
}

}  // namespace
