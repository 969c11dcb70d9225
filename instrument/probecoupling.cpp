#include "instrument/probecoupling.h"

#include <cmath>
#include <numbers>

#include "common/appdefaults.h"
#include "numeric/ccmatrix.h"
#include "numeric/ccvector.h"
#include "numeric/crout.h"
#include "numeric/rawarrays.h"

namespace {

/// A 3 x 3 raw complex array released on scope exit.
struct Array3 {
    Array3() : a(NewComplexSquareArray(3)) {}
    ~Array3() { FreeComplexArray2D(a); }
    Array3(const Array3&) = delete;
    Array3& operator=(const Array3&) = delete;
    Complex** a;
};

}  // namespace

int ProbeCouplingSolve(ProbeCouplingMatrix& z, double inputConductance) {
    double offDiagonal = 0.0, diagonal = 0.0;
    for (int r = 0; r < 3; ++r) {
        diagonal += std::norm(z[r][r]);
        for (int c = r + 1; c < 3; ++c) {
            const Complex mean = (z[r][c] + z[c][r]) / 2.0;
            z[r][c] = z[c][r] = mean;
            offDiagonal += 2.0 * std::norm(mean);
        }
    }
    if (1.5 * offDiagonal > diagonal)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (r != c)
                    z[r][c] = 0.0;

    Array3 zz, y, a;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            zz.a[r][c] = z[r][c];
    if (!ComplexCroutInvert(zz.a, y.a, 3))
        return 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a.a[r][c] = Complex(y.a[r][c].real() - (r == c ? inputConductance : 0.0), 0.0);
    if (!ComplexCroutFactor(a.a, 3))
        return 0;
    for (int t = 0; t < 3; ++t) {
        Complex row[3], solution[3];
        for (int c = 0; c < 3; ++c)
            row[c] = y.a[t][c];
        ComplexCroutSubstitute(a.a, solution, row, 3);
        for (int c = 0; c < 3; ++c)
            z[t][c] = solution[c];
    }
    return 1;
}

int NormalizeProbeCorrection(std::span<std::complex<double>> values, double binSpacing, int smooth) {
    const double fb = GetBaseFrequency();
    double power[5] = {};
    Complex moment[3] = {};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double f = static_cast<double>(i) * binSpacing;
        const double ratio = f / fb;
        if (std::fabs(ratio - std::round(ratio)) < 0.2)
            continue;
        double p = 1.0;
        for (double& s : power) {
            s += p;
            p *= f;
        }
        moment[0] += values[i];
        moment[1] += values[i] * f;
        moment[2] += values[i] * (f * f);
    }
    CCMatrix normal;
    normal.Allocate(3);
    CCVector a;
    a.Allocate(3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            normal.entry[r][c] = power[r + c];
        a.entry[r] = moment[r];
    }
    if (!normal.FactorQuiet() || !normal.Substitute(a))
        return 0;
    const Complex a0 = a.entry[0], a1 = a.entry[1], a2 = a.entry[2];
    const double d = std::abs(a0);
    const Complex rotation = d > 1e-8 ? d / a0 : Complex(1.0, 0.0);
    if (smooth == 1) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const double f = static_cast<double>(i) * binSpacing;
            values[i] = rotation * (a0 + a1 * f + a2 * (f * f));
        }
    } else if (d > 1e-8) {
        for (Complex& v : values)
            v *= rotation;
    }
    return 1;
}

double DrivenRodResistivity(double length, double diameter, double resistance) {
    return 2.0 * std::numbers::pi * length * resistance / (std::log(8.0 * length / diameter) - 1.0);
}
