#pragma once

// Test-only reference integrals by adaptive Gauss-Kronrod quadrature (7-point Gauss inside
// 15-point Kronrod, bisection until the two agree), independent of the closed forms they check.

#include <algorithm>
#include <cmath>

#include "geometry/point3d.h"

namespace solvertest {

/// ∫ f over [a, b] to the relative tolerance `tol` or the absolute tolerance `absolute`.
template <typename F>
double AdaptiveIntegral(const F& f, double a, double b, double tol, int depth = 0, double absolute = 1e-300) {
    static constexpr double kNodes[8] = {
        0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
        0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
        0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
        0.207784955007898467600689403773245, 0.0};
    static constexpr double kKronrod[8] = {
        0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
        0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
        0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
        0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
    static constexpr double kGauss[4] = {
        0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
        0.381830050505118944950369775488975, 0.417959183673469387755102040816327};
    const double centre = 0.5 * (a + b);
    const double half = 0.5 * (b - a);
    const double fc = f(centre);
    double kronrod = kKronrod[7] * fc;
    double gauss = kGauss[3] * fc;
    for (int i = 0; i < 7; ++i) {
        const double sum = f(centre - half * kNodes[i]) + f(centre + half * kNodes[i]);
        kronrod += kKronrod[i] * sum;
        if (i % 2 == 1)
            gauss += kGauss[i / 2] * sum;
    }
    kronrod *= half;
    gauss *= half;
    if (depth >= 40 || std::fabs(kronrod - gauss) <= std::max(tol * std::fabs(kronrod), absolute))
        return kronrod;
    return AdaptiveIntegral(f, a, centre, tol, depth + 1, 0.5 * absolute) +
           AdaptiveIntegral(f, centre, b, tol, depth + 1, 0.5 * absolute);
}

/// ∫ f over [a, b] by `panels` equal panels of 8-point Gauss-Legendre, for integrands whose pieces
/// nearly cancel (where a relative tolerance cannot be met); f may return a real or a complex value.
template <typename F>
auto PanelGaussLegendre(const F& f, double a, double b, int panels) {
    static constexpr double kNodes[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                         0.9602898564975363};
    static constexpr double kWeights[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                           0.1012285362903763};
    const double h = (b - a) / panels;
    decltype(f(a)) sum{};
    for (int k = 0; k < panels; ++k) {
        const double mid = a + h * (k + 0.5);
        for (int i = 0; i < 4; ++i)
            sum += (f(mid - kNodes[i] * h / 2.0) + f(mid + kNodes[i] * h / 2.0)) * (kWeights[i] * h / 2.0);
    }
    return sum;
}

/// ∫∫ ds dt / sqrt(|X(s) - Y(t)|² + floor²) over the segments a1-a2 and b1-b2 (arc lengths).
inline double PairQuadrature(const Point3D& a1, const Point3D& a2, const Point3D& b1, const Point3D& b2,
                             double floor = 0.0, double tol = 1e-11) {
    const double la = a1.Distance(a2);
    const double lb = b1.Distance(b2);
    const Point3D ua = (a2 - a1) * (1.0 / la);
    const Point3D ub = (b2 - b1) * (1.0 / lb);
    const double floor2 = floor * floor;
    auto inner = [&](double s) {
        const Point3D x = a1 + ua * s;
        auto kernel = [&](double t) { return 1.0 / std::sqrt((x - (b1 + ub * t)).SquaredLength() + floor2); };
        return AdaptiveIntegral(kernel, 0.0, lb, tol);
    };
    return AdaptiveIntegral(inner, 0.0, la, tol);
}

/// ∫ ds / |X(s) - p| along the segment a1-a2.
inline double LineQuadrature(const Point3D& a1, const Point3D& a2, const Point3D& p, double tol = 1e-12) {
    const double la = a1.Distance(a2);
    const Point3D ua = (a2 - a1) * (1.0 / la);
    return AdaptiveIntegral([&](double s) { return 1.0 / (a1 + ua * s - p).Length(); }, 0.0, la, tol);
}

}  // namespace solvertest
