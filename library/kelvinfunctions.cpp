#include "library/kelvinfunctions.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPiOver4 = 0.7853981633974485;
constexpr double kPiOver8 = 0.3926990816987242;
constexpr double kInvSqrt2 = 0.7071067811865475;
constexpr double kEulerGamma = 0.5772156649015329;
constexpr double kMu0 = 1.2566370614359173e-6;

using Table = std::array<double, 9>;

// Coefficients from the highest power down to the constant term.
constexpr Table kBer = {5.16070465e-05,    -0.0048987125727,   0.25977730007,
                        -7.2422567278207,  93.8596692971726,   -470.9502795889968,
                        678.1684027663091, -156.2499999995701, 0.9999999999974};
constexpr Table kBei = {4.4913e-06,        -0.0005444243175,   0.0384288282734,
                        -1.4963342749742,  28.9690338786499,   -240.2807549442574,
                        678.1684027769807, -434.0277777777479, 24.9999999999998};
constexpr Table kKei = {1.54363047e-05,    -0.001806477786,    0.1222087382192,
                        -4.5187459132639,  81.95247716062,     -623.0136717405201,
                        1548.484519673099, -795.7175925924867, 24.9999999999993};
constexpr Table kKer = {1.2161109e-06,     -0.0001797627986,   0.0159380149705,
                        -0.8061529027876,  21.2123451660231,   -255.0971742710479,
                        1153.828185281456, -1412.850839120364, 234.375};
constexpr Table kF = {4.92e-08,     1.452e-07, 1.35e-08,     -1.6192e-06, -1.12207e-05,
                      -5.17869e-05, 7e-10,     0.0088388346, 1.0};
constexpr Table kG = {-2.43e-08,    7.5e-08,       5.929e-07,    1.6431e-06, -7.2e-09,
                      -5.18006e-05, -0.0007031241, -0.008838834, 0.0};
constexpr Table kDber = {-1.2506046e-06,     0.0001701453451,   -0.013724603619,
                         0.6234726348243,    -14.4845169498403, 150.1754718432278,
                         -565.1403356479486, 542.5347222222147, -62.4999999999999};
constexpr Table kDbei = {1.52269884e-05,    -0.0016331100837,   0.0999147064932,
                         -3.2919352108579,  52.1442608975905,   -336.3930569023651,
                         678.1684027747539, -260.4166666665533, 4.9999999999993};
constexpr Table kDkei = {5.23294314e-05,    -0.0054188558408,   0.3177418434686,
                         -9.9412403209725,  147.5144585913337,  -872.2191403672455,
                         1548.484519665204, -477.4305555551536, 4.9999999999975};
constexpr Table kDker = {4.3682053e-06,     -0.0005752042283,   0.0446263862145,
                         -1.9347669229237,  42.4246903131088,   -408.1554788292578,
                         1384.593822337245, -1130.280671296269, 93.7499999999998};
constexpr Table kDf = {-5.63e-08,   -1.671e-07, -1.47e-08,    1.978e-06, 1.44255e-05,
                       7.25024e-05, -8e-10,     -0.026516504, 1.0};
constexpr Table kDg = {-2.69e-08,   -8.83e-08,   -6.992e-07,   -2.0042e-06, 7.9e-09,
                       7.25179e-05, 0.001171874, 0.0265165034, 0.0};

double Horner(const Table& table, double v) {
    double sum = table[0];
    for (std::size_t i = 1; i < table.size(); ++i)
        sum = sum * v + table[i];
    return sum;
}

// Factors shared by the asymptotic branches (10 < a <= 1000).
struct Asymptotic {
    double e;      // exp(a / sqrt 2)
    double w;      // sqrt(2 pi a)
    double alpha;  // a / sqrt 2 - pi / 8
    double beta;   // a / sqrt 2 + pi / 8
    double t;      // 10 / a
};

Asymptotic MakeAsymptotic(double a) {
    const double s = a * kInvSqrt2;
    return {std::exp(s), std::sqrt(kTwoPi * a), s - kPiOver8, s + kPiOver8, 10.0 / a};
}

}  // namespace

void KelvinBerBei(double x, double& ber, double& bei, double& ker, double& kei, int& code) {
    const double a = std::fabs(x);
    code = kKelvinOk;
    if (a > 1000.0) {
        ber = bei = 0.0;
        code = kKelvinOutOfRange;
        ker = kei = x > 0.0 ? 0.0 : KELVIN_BIG;
    } else if (a > 10.0) {
        const Asymptotic s = MakeAsymptotic(a);
        const double f = Horner(kF, s.t), g = Horner(kG, s.t);
        const double ca = std::cos(s.alpha), sa = std::sin(s.alpha);
        ber = (ca * f - sa * g) * s.e / s.w;
        bei = (ca * g + sa * f) * s.e / s.w;
        if (x < 0.0) {
            code = kKelvinNegativeArgument;
            ker = kei = KELVIN_BIG;
        } else {
            const double fm = Horner(kF, -s.t), gm = Horner(kG, -s.t);
            const double cb = std::cos(s.beta), sb = std::sin(s.beta);
            ker = std::numbers::pi * (cb * fm + sb * gm) / (s.w * s.e);
            kei = std::numbers::pi * (cb * gm - sb * fm) / (s.w * s.e);
        }
    } else if (a > 0.0) {
        const double r = (a / 10.0) * (a / 10.0);
        const double q = r * r;
        ber = Horner(kBer, q);
        bei = r * Horner(kBei, q);
        if (x < 0.0) {
            code = kKelvinNegativeArgument;
            ker = kei = KELVIN_BIG;
        } else {
            const double l = std::log(x / 2.0) + kEulerGamma;
            kei = r * Horner(kKei, q) - l * bei - kPiOver4 * ber;
            ker = kPiOver4 * bei - l * ber - q * Horner(kKer, q);
        }
    } else {
        ber = 1.0;
        bei = 0.0;
        ker = KELVIN_BIG;
        kei = -kPiOver4;
    }
}

void KelvinDerivatives(double x, double& dber, double& dbei, double& dker, double& dkei, int& code) {
    double ber = 0.0, bei = 0.0, ker = 0.0, kei = 0.0;
    code = kKelvinOk;
    KelvinBerBei(x, ber, bei, ker, kei, code);
    const double a = std::fabs(x);
    if (a > 1000.0) {
        dber = dbei = 0.0;
        code = kKelvinOutOfRange;
        dker = dkei = x > 0.0 ? 0.0 : KELVIN_BIG;
    } else if (a > 10.0) {
        const Asymptotic s = MakeAsymptotic(a);
        const double df = Horner(kDf, s.t), dg = Horner(kDg, s.t);
        const double cb = std::cos(s.beta), sb = std::sin(s.beta);
        dber = (cb * df - sb * dg) * s.e / s.w;
        dbei = (sb * df + cb * dg) * s.e / s.w;
        if (x < 0.0) {
            code = kKelvinNegativeArgument;
            dber = -dber;
            dbei = -dbei;
            dker = dkei = KELVIN_BIG;
        } else {
            const double dfm = Horner(kDf, -s.t), dgm = Horner(kDg, -s.t);
            const double ca = std::cos(s.alpha), sa = std::sin(s.alpha);
            dkei = -std::numbers::pi * (ca * dgm - sa * dfm) / (s.w * s.e);
            dker = -std::numbers::pi * (sa * dgm + ca * dfm) / (s.w * s.e);
        }
    } else if (a > 0.0) {
        const double c = a / 10.0;
        const double c3 = c * c * c;
        const double cc = c3 * c;
        dber = c3 * Horner(kDber, cc);
        dbei = c * Horner(kDbei, cc);
        if (x < 0.0) {
            code = kKelvinNegativeArgument;
            dber = -dber;
            dbei = -dbei;
            dker = dkei = KELVIN_BIG;
        } else {
            const double l = std::log(x / 2.0) + kEulerGamma;
            dkei = c * Horner(kDkei, cc) - l * dbei - bei / x - kPiOver4 * dber;
            dker = kPiOver4 * dbei - (l * dber + c3 * Horner(kDker, cc) + ber / x);
        }
    } else {
        dber = dbei = dkei = 0.0;
        dker = -KELVIN_BIG;
    }
}

void KelvinFunctionsOrder1(double x, double& ber1, double& bei1, double& ker1, double& kei1, int& code) {
    code = kKelvinOk;
    if (x == 0.0) {
        ber1 = bei1 = 0.0;
        ker1 = kei1 = -KELVIN_BIG;
        return;
    }
    if (std::fabs(x) > 1000.0) {
        ber1 = bei1 = ker1 = kei1 = 0.0;
        code = kKelvinOutOfRange;
        if (x < 0.0)
            ker1 = kei1 = KELVIN_BIG;
        return;
    }
    double dber = 0.0, dbei = 0.0, dker = 0.0, dkei = 0.0;
    KelvinDerivatives(x, dber, dbei, dker, dkei, code);
    ber1 = (dber - dbei) * kInvSqrt2;
    bei1 = (dber + dbei) * kInvSqrt2;
    if (x < 0.0) {
        ker1 = kei1 = KELVIN_BIG;
        code = kKelvinNegativeArgument;
    } else {
        ker1 = (dker - dkei) * kInvSqrt2;
        kei1 = (dker + dkei) * kInvSqrt2;
    }
}

double ConductorInternalResistance(double frequency, double conductivity, double radius) {
    if (conductivity <= 0.0 || radius <= 0.0)
        return 0.0;
    const double dc = 1.0 / (std::numbers::pi * radius * radius * conductivity);
    if (frequency <= 0.0)
        return dc;
    const double k = std::sqrt(frequency * kTwoPi * kMu0 * conductivity);
    const double x = k * radius;
    if (x > 1000.0)
        return k * kInvSqrt2 / (kTwoPi * radius * conductivity);

    double ber = 0.0, bei = 0.0, ker = 0.0, kei = 0.0, ber1 = 0.0, bei1 = 0.0, ker1 = 0.0, kei1 = 0.0;
    int code = 0;
    KelvinBerBei(x, ber, bei, ker, kei, code);
    KelvinFunctionsOrder1(x, ber1, bei1, ker1, kei1, code);
    const double phi = std::atan2(bei1, ber1) - std::atan2(bei, ber) - kPiOver4;
    return k / (kTwoPi * radius * conductivity) * std::hypot(ber, bei) / std::hypot(ber1, bei1) *
           std::sin(phi);
}

double KelvinIntegral(double x, int& code) {
    constexpr double kUpper = 9.0;
    constexpr int kIntervals = 24;
    if (x < 1e-10) {
        code = 1;
        return 1e20;
    }
    if (x > 8.9) {
        code = 2;
        return 0.0;
    }
    code = kKelvinOk;
    auto integrand = [&code](double t) {
        double ber, bei, ker, kei;
        int kelvinCode = kKelvinOk;
        KelvinBerBei(t, ber, bei, ker, kei, kelvinCode);
        if (kelvinCode != kKelvinOk)
            code = kelvinCode;
        return std::sqrt(ker * ker + kei * kei) / t;
    };
    const double ratio = kUpper / x;
    double sum = 0.0;
    double lo = x, flo = integrand(lo);
    for (int k = 1; k <= kIntervals; ++k) {
        const double hi = x * std::pow(ratio, static_cast<double>(k) / kIntervals);
        const double fhi = integrand(hi);
        sum += (hi - lo) / 6.0 * (flo + 4.0 * integrand(0.5 * (lo + hi)) + fhi);
        lo = hi;
        flo = fhi;
    }
    return sum;
}
