#include "common/lowfrequencyfits.h"

#include <cmath>
#include <limits>

bool FitResistanceInductance(const DComplex* h, const int* flags, double dw, int count, double out[2]) {
    double realSum = 0, used = 0, slopeSum = 0, weightSum = 0;
    for (int i = 0; i < count; ++i) {
        if (flags[i] != 0)
            continue;
        const double w = i * dw;
        realSum += h[i].real();
        used += 1;
        slopeSum += h[i].imag() * w;
        weightSum += w * w;
    }
    // The normal equations are diagonal: each unknown is one quotient.
    if (used == 0 || weightSum == 0)
        return false;
    out[0] = realSum / used;
    out[1] = slopeSum / weightSum;
    return true;
}

void NormalizeLowFrequencyPhase(DComplex* values, const int* flags, double df, int count) {
    if (df <= 0)
        return;
    const int low = std::min(count, static_cast<int>(30 / df));
    DComplex sum = 0;
    double used = 0.5;  // the count starts at one half, as the reduction has always done
    for (int i = 0; i < low; ++i) {
        if (flags[i] != 0)
            continue;
        sum += values[i];
        used += 1;
    }
    const DComplex mean = sum / used;
    const double magnitude = std::abs(mean);
    if (!(magnitude > 0))
        return;
    const DComplex u = mean / magnitude;
    const DComplex u2 = u * u;
    if (!(u2.imag() < 0))
        return;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < count; ++i) {
        const DComplex divisor = std::pow(u2, 1 + i * df / 120);
        if (!std::isfinite(divisor.real()) || !std::isfinite(divisor.imag()) || divisor == 0.0)
            values[i] = {nan, nan};
        else
            values[i] /= divisor;
    }
}
