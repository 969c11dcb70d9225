#include "common/complexmath.h"

#include <cmath>

void ComplexToPolar(DComplex z, double& magnitude, double& angleDegrees) {
    magnitude = std::abs(z);
    angleDegrees = magnitude > 0 ? std::arg(z) * 57.29577950560105 : 0.0;
}

void ComplexToPolarRadians(DComplex z, double& magnitude, double& angleRadians) {
    magnitude = std::abs(z);
    angleRadians = magnitude > 0 ? std::arg(z) : 0.0;
}

double ComplexArg(DComplex z) {
    return std::atan2(z.imag(), z.real());
}

DComplex ComplexSinh(DComplex z) {
    return (std::exp(z) - std::exp(-z)) / 2.0;
}

DComplex ComplexCsch(DComplex z) {
    if (z.real() > 0)
        return 2.0 * std::exp(-z) / (1.0 - std::exp(-2.0 * z));
    return 2.0 * std::exp(z) / (std::exp(2.0 * z) - 1.0);
}

DComplex ComplexCoth(DComplex z) {
    if (z.real() > 0)
        return (1.0 + std::exp(-2.0 * z)) / (1.0 - std::exp(-2.0 * z));
    return (std::exp(2.0 * z) + 1.0) / (std::exp(2.0 * z) - 1.0);
}
