// Transfer resistances (V / I in ohms) of surface electrode arrangements over the layered soil, for
// the forward models of the soil interpretation. Each kernel has an image-series form (soil models
// 0 to 2) and a complex-image form (soil model 3).

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include "solver/m139slvr.h"

double M139Slvr::WennerSoilKernel(double a) const {
    if (iSoilModel == 3)
        return WennerSoilKernelComplex(a);
    const double a2 = a * a;
    double sum = 0.5 / a;
    for (int i = 0; i < nImageTerms - 1; ++i) {
        const double d2 = dImageDepth[i] * dImageDepth[i];
        sum += 2.0 * dImageWeight[i] * (1.0 / std::sqrt(d2 + a2) - 1.0 / std::sqrt(d2 + 4.0 * a2));
    }
    return dRho1 / std::numbers::pi * sum;
}

double M139Slvr::SchlumbergerSoilKernel(double s, double L) const {
    if (iSoilModel == 3)
        return SchlumbergerSoilKernelComplex(s, L);
    const double d1 = ((L - s) / 2.0) * ((L - s) / 2.0);
    const double d2 = ((s + L) / 2.0) * ((s + L) / 2.0);
    double sum = 4.0 * s / (L * L - s * s);
    for (int i = 0; i < nImageTerms - 1; ++i) {
        const double depth2 = dImageDepth[i] * dImageDepth[i];
        sum += 2.0 * dImageWeight[i] * (1.0 / std::sqrt(depth2 + d1) - 1.0 / std::sqrt(depth2 + d2));
    }
    return dRho1 / std::numbers::pi * sum;
}

double M139Slvr::FourProbeSoilKernel(double r1, double r2, double r3, double r4) const {
    if (iSoilModel == 3)
        return FourProbeSoilKernelComplex(r1, r2, r3, r4);
    double sum = 0.5 * (1.0 / r1 - 1.0 / r2 - 1.0 / r3 + 1.0 / r4);
    for (int i = 0; i < nImageTerms - 1; ++i) {
        const double d2 = dImageDepth[i] * dImageDepth[i];
        sum += dImageWeight[i] * (1.0 / std::sqrt(d2 + r1 * r1) + 1.0 / std::sqrt(d2 + r4 * r4) -
                                  1.0 / std::sqrt(d2 + r2 * r2) - 1.0 / std::sqrt(d2 + r3 * r3));
    }
    return dRho1 / std::numbers::pi * sum;
}

namespace {

/// Sum over the surface images of the top layer of Re(A / sqrt(D² + r²)) for each squared distance
/// r², weighted by the signs.
template <std::size_t N>
double SurfaceImageSum(const ComplexImageRecord& record, const std::array<double, N>& squares,
                       const std::array<double, N>& signs) {
    double sum = 0.0;
    for (const ImageTerm& term : record.vTerms) {
        const std::complex<double> d2 = term.cDepth * term.cDepth;
        for (std::size_t i = 0; i < N; ++i)
            sum += signs[i] * (term.cAmplitude / std::sqrt(d2 + squares[i])).real();
    }
    return sum;
}

constexpr double kNoSoil = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double M139Slvr::WennerSoilKernelComplex(double a) const {
    const ComplexImageRecord* record = ImageRecord(0, 0);
    if (record == nullptr)
        return kNoSoil;
    const double sum = 0.5 / a + SurfaceImageSum<2>(*record, {a * a, 4.0 * a * a}, {1.0, -1.0});
    return sum / (2.0 * std::numbers::pi * record->dSrcConductivity);
}

double M139Slvr::SchlumbergerSoilKernelComplex(double s, double L) const {
    const ComplexImageRecord* record = ImageRecord(0, 0);
    if (record == nullptr)
        return kNoSoil;
    const double d1 = ((L - s) / 2.0) * ((L - s) / 2.0);
    const double d2 = ((s + L) / 2.0) * ((s + L) / 2.0);
    const double sum = 4.0 * s / (L * L - s * s) + SurfaceImageSum<2>(*record, {d1, d2}, {1.0, -1.0});
    return sum / (2.0 * std::numbers::pi * record->dSrcConductivity);
}

double M139Slvr::FourProbeSoilKernelComplex(double r1, double r2, double r3, double r4) const {
    const ComplexImageRecord* record = ImageRecord(0, 0);
    if (record == nullptr)
        return kNoSoil;
    const double sum =
        (1.0 / r1 - 1.0 / r2 - 1.0 / r3 + 1.0 / r4) +
        SurfaceImageSum<4>(*record, {r1 * r1, r4 * r4, r2 * r2, r3 * r3}, {1.0, 1.0, -1.0, -1.0});
    return sum / (4.0 * std::numbers::pi * record->dSrcConductivity);
}
