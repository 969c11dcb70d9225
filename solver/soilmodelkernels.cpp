// Transfer resistances (V / I in ohms) of surface electrode arrangements over the layered soil, for
// the forward models of the soil interpretation. Each kernel has an image-series form (soil models
// 0 to 2) and a complex-image form (soil model 3).

#include <cmath>
#include <limits>
#include <numbers>

#include "solver/layeredsurfacepotential.h"
#include "solver/soilmodel.h"

double SoilModel::WennerSoilKernel(double a) const {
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

double SoilModel::SchlumbergerSoilKernel(double s, double L) const {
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

double SoilModel::FourProbeSoilKernel(double r1, double r2, double r3, double r4) const {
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

constexpr double kNoSoil = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// The surface kernels of a soil of complex images are the Hankel transforms of the layered soil
// itself: the images are fitted over a finite range of λ and lose the far field where the layers
// differ much in thickness, while the probe arrangements span up to hundreds of metres. They stay
// undefined, like the images, while the soil is not set up.

double SoilModel::SurfacePotentialComplex(double r) const {
    return ImageRecord(0, 0) == nullptr && !bKernelsOnly ? kNoSoil : LayeredSurfacePotential(vSoilLayers, r);
}

double SoilModel::WennerSoilKernelComplex(double a) const {
    return 2.0 * (SurfacePotentialComplex(a) - SurfacePotentialComplex(2.0 * a));
}

double SoilModel::SchlumbergerSoilKernelComplex(double s, double L) const {
    return 2.0 * (SurfacePotentialComplex((L - s) / 2.0) - SurfacePotentialComplex((L + s) / 2.0));
}

double SoilModel::FourProbeSoilKernelComplex(double r1, double r2, double r3, double r4) const {
    return SurfacePotentialComplex(r1) - SurfacePotentialComplex(r2) - SurfacePotentialComplex(r3) +
           SurfacePotentialComplex(r4);
}
