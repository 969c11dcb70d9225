#pragma once

#include <array>
#include <complex>
#include <span>

#include "common/signalroutines.h"

// Low-order models in frequency fitted to one probe's transfer spectrum by least squares. Bin i lies
// at u = i x; s = j u. Values H and flags (0 usable) have the same length M; only unflagged bins
// take part. A fit returns 1 on success and writes its coefficients only then (the rational 4/2
// fit zeroes them first). Rational fits use Levy's linearised criterion: they minimise the sum of
// |N(s) - H D(s)|^2, which is linear in the coefficients.

using Complex = std::complex<double>;

/// H(s) = c0 + c1 s + c2 s^2: c0, c1, c2.
using PolyModel3Coefficients = std::array<double, 3>;
/// H(s) = (p0 + p1 s + p2 s^2) / (1 + q1 s + q2 s^2): p0, p1, p2, q1, q2.
using RationalModel22Coefficients = std::array<double, 5>;
/// H(s) = (p0 + p1 s + ... + p4 s^4) / (1 + q1 s + q2 s^2): p0 .. p4, q1, q2.
using RationalModel42Coefficients = std::array<double, 7>;
/// H(w) = p0 + j p1 + p2 (j w) + p3 (j w)^2: p0 .. p3.
using PolyModel4Coefficients = std::array<double, 4>;

/// The sums over the usable bins that the normal equations of every model are made of (only the
/// powers that occur): S[k] = sum u^k, A[k] = sum Re(H) u^k, B[k] = sum Im(H) u^k,
/// Q[k] = sum |H|^2 u^k. One pass serves all the fits of a spectrum.
struct ReductionSums {
    static constexpr int kPowers = 9;
    int n = 0;  ///< usable bins
    std::array<double, kPowers> S{}, A{}, B{}, Q{};
};
/// The sums over the unflagged bins from `firstBin` on, at u = i x.
ReductionSums SumReductionBins(std::span<const Complex> h, std::span<const int> flags, double x,
                               int firstBin = 0);

// The fits from sums made at u = i x.
int FitPolyModel3(const ReductionSums& sums, PolyModel3Coefficients& c);
int FitRationalModel22(const ReductionSums& sums, RationalModel22Coefficients& c);
int FitRationalModel42(const ReductionSums& sums, RationalModel42Coefficients& c);

/// Crout solve of the 3 x 3 normal equations (no pivoting); 0 on a pivot below 1e-20 or a stop.
int FitPolyModel3(std::span<const Complex> h, std::span<const int> flags, double x,
                  PolyModel3Coefficients& c);
/// Needs at least 5 unflagged bins; Crout solve of the 5 x 5 normal equations.
int FitRationalModel22(std::span<const Complex> h, std::span<const int> flags, double x,
                       RationalModel22Coefficients& c);
/// Needs at least 7 unflagged bins; LU solve with partial pivoting of the 7 x 7 normal equations.
int FitRationalModel42(std::span<const Complex> h, std::span<const int> flags, double x,
                       RationalModel42Coefficients& c);

Complex EvalPolyModel3(const PolyModel3Coefficients& c, double u);
/// NaN in both parts when the denominator is 0 or not finite.
Complex EvalRationalModel22(const RationalModel22Coefficients& c, double u);
Complex EvalRationalModel42(const RationalModel42Coefficients& c, double u);

/// sqrt(sum |H - model|^2 / sum |H|^2) over the unflagged bins; NaN when a model value is NaN.
double PolyModel3Residual(std::span<const Complex> h, std::span<const int> flags, double x,
                          const PolyModel3Coefficients& c);
double RationalModel22Residual(std::span<const Complex> h, std::span<const int> flags, double x,
                               const RationalModel22Coefficients& c);
/// As the others, but +infinity when p0 <= 0: the model must be positive at zero frequency.
double RationalModel42Residual(std::span<const Complex> h, std::span<const int> flags, double x,
                               const RationalModel42Coefficients& c);

/// The residuals of the three models in one pass over the bins, each as its own function gives
/// it; a model passed as nullptr keeps +infinity.
struct ReductionResiduals {
    double poly, rational22, rational42;
};
ReductionResiduals ReductionModelResiduals(std::span<const Complex> h, std::span<const int> flags, double x,
                                           const PolyModel3Coefficients* poly,
                                           const RationalModel22Coefficients* rational22,
                                           const RationalModel42Coefficients* rational42);

/// Least squares of the impedance model (resistance, offset reactance, inductance, and a w^2 term)
/// at w = i x; Crout solve of its 4 x 4 normal equations.
int FitPolyModel4(std::span<const Complex> h, std::span<const int> flags, double x,
                  PolyModel4Coefficients& p);
Complex EvalPolyModel4(const PolyModel4Coefficients& p, double w);
/// Relative residual of the FitPolyModel4 model; 1 when there are no bins or sum |H|^2 is 0.
double PolyModel3ResidualComplex(std::span<const Complex> h, std::span<const int> flags, double x,
                                 const PolyModel4Coefficients& p);

/// Levy fit of the model H(s) = (c0 + ... + c4 s^4) / (s (1 + d1 s + d2 s^2)) at w = i dw over the
/// bins 1 .. M - 1 (bin 0 is its pole); needs at least 7 of them unflagged.
int FitRationalModel42Variant(std::span<const Complex> h, std::span<const int> flags, double dw,
                              RationalModel& model);
