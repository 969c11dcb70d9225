// The complex-image soil of three or more layers (soil model 3).
//
// Stand-in until the complex images of layered soil land: no images are built, and the kernels of
// soil model 3 answer 0 ohms.

#include "solver/m139slvr.h"

int M139Slvr::InitComplexImageSoil(int /*rangeSearch*/) {
    return 1;
}

double M139Slvr::WennerSoilKernelComplex(double /*a*/) const {
    return 0.0;
}

double M139Slvr::SchlumbergerSoilKernelComplex(double /*s*/, double /*L*/) const {
    return 0.0;
}

double M139Slvr::FourProbeSoilKernelComplex(double /*r1*/, double /*r2*/, double /*r3*/,
                                            double /*r4*/) const {
    return 0.0;
}
