#pragma once

#include <complex>

/// The system's double-precision complex number: real part, then imaginary part.
using DComplex = std::complex<double>;

inline DComplex MakeComplex(double re, double im) {
    return {re, im};
}

/// Magnitude and angle in degrees (factor 180 / 3.141592654); angle 0 for a zero magnitude.
void ComplexToPolar(DComplex z, double& magnitude, double& angleDegrees);
void ComplexToPolarRadians(DComplex z, double& magnitude, double& angleRadians);
/// The phase angle atan2(im, re) in radians.
double ComplexArg(DComplex z);
DComplex ComplexSinh(DComplex z);
DComplex ComplexCsch(DComplex z);
DComplex ComplexCoth(DComplex z);
