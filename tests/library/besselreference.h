#pragma once

// Modified Bessel functions I0, I1, K0, K1 of a complex argument in long double, written for the
// tests as a reference independent of the fitted polynomials of the product code: power series
// for small |z| and the large-argument expansions (Abramowitz & Stegun 9.6.10, 9.6.11, 9.7.1,
// 9.7.2) for large |z|. The Kelvin functions are their values on the ray arg z = pi/4.

#include <cmath>
#include <complex>

namespace besselref {

using Complex = std::complex<long double>;

inline constexpr long double kPi = 3.141592653589793238462643383279502884L;
inline constexpr long double kGamma = 0.577215664901532860606512090082402431L;

// Large-argument sum sum_k (sign)^k a_k(nu) / z^k, stopped at the smallest term.
inline Complex AsymptoticSum(int nu, Complex z, int sign) {
    const long double mu = 4.0L * nu * nu;
    Complex term = 1.0L, sum = 1.0L;
    long double last = 1.0L;
    for (int k = 1; k < 200; ++k) {
        const long double odd = 2.0L * k - 1.0L;
        term *= static_cast<long double>(sign) * (mu - odd * odd) / (8.0L * k) / z;
        const long double size = std::abs(term);
        if (size > last)
            break;
        sum += term;
        last = size;
        if (size < 1e-22L)
            break;
    }
    return sum;
}

/// I_n(z), n = 0 or 1, for |arg z| < pi/2.
inline Complex BesselI(int n, Complex z) {
    if (std::abs(z) >= 20.0L)
        return std::exp(z) / std::sqrt(2.0L * kPi * z) * AsymptoticSum(n, z, -1);
    const Complex q = z * z / 4.0L;
    Complex term = n == 0 ? Complex(1.0L) : z / 2.0L;
    Complex sum = term;
    for (int k = 1; k < 400; ++k) {
        term *= q / (static_cast<long double>(k) * (k + n));
        sum += term;
        if (std::abs(term) < 1e-24L * std::abs(sum))
            break;
    }
    return sum;
}

/// K_n(z), n = 0 or 1, for |arg z| < pi/2.
inline Complex BesselK(int n, Complex z) {
    if (std::abs(z) >= 12.0L)
        return std::sqrt(kPi / (2.0L * z)) * std::exp(-z) * AsymptoticSum(n, z, 1);
    const Complex q = z * z / 4.0L;
    const Complex logHalf = std::log(z / 2.0L);
    long double harmonic = 0.0L;  // H_k
    if (n == 0) {
        Complex term = 1.0L, sum = 0.0L;
        for (int k = 1; k < 400; ++k) {
            term *= q / (static_cast<long double>(k) * k);
            harmonic += 1.0L / k;
            sum += term * harmonic;
            if (std::abs(term) * harmonic < 1e-24L)
                break;
        }
        return -(logHalf + kGamma) * BesselI(0, z) + sum;
    }
    // psi(k+1) + psi(k+2) = -2 gamma + H_k + H_{k+1}
    Complex term = 1.0L, sum = 0.0L;
    for (int k = 0; k < 400; ++k) {
        if (k > 0) {
            term *= q / (static_cast<long double>(k) * (k + 1));
            harmonic += 1.0L / k;
        }
        const long double psiSum = -2.0L * kGamma + harmonic + (harmonic + 1.0L / (k + 1));
        sum += term * psiSum;
        if (k > 0 && std::abs(term) < 1e-24L)
            break;
    }
    return 1.0L / z + logHalf * BesselI(1, z) - z / 4.0L * sum;
}

/// The point x e^{i pi/4} where the Kelvin functions of x live.
inline Complex KelvinPoint(long double x) {
    return std::polar(x, kPi / 4.0L);
}

}  // namespace besselref
