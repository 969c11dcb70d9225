#include "common/mathlib.h"

#include <algorithm>
#include <cmath>

#include "common/messagebox.h"

void RoundToStep(double& value, double step) {
    const double rounded = static_cast<double>(static_cast<long long>(std::fabs(value) / step + 0.5)) * step;
    value = value < 0 ? -rounded : rounded;
}

int Sign(double x) {
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}
int SignInt(int x) {
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

int IntLog2(int n) {
    if (n <= 0) {
        KyrMessageBox("Error:Value of argument must be positive integer in log2 function. -1 returned");
        return -1;
    }
    int count = 0;
    while (n > 1)
        n /= 2, ++count;
    return count;
}

double LogBase(int base, double x) {
    if (base <= 0 || x <= 0) {
        KyrMessageBox("Error:Values of base and argument must be positive in log function. -1 returned");
        return -1;
    }
    return std::log(x) / std::log(static_cast<double>(base));
}

double Ran1(long& seed) {
    constexpr long kA = 16807, kM = 2147483647, kQ = 127773, kR = 2836;
    constexpr int kTable = 32;
    constexpr long kDiv = 1 + (kM - 1) / kTable;
    constexpr double kScale = 4.656612875245797e-10;
    constexpr double kMax = 0.9999999999999997;
    static long s_last = 0;
    static long s_table[kTable];
    auto step = [&](long& s) {
        const long k = s / kQ;
        s = kA * (s - k * kQ) - kR * k;
        if (s < 0)
            s += kM;
    };
    if (seed <= 0 || s_last == 0) {
        seed = seed < 0 ? -seed : 1;
        for (int j = kTable + 7; j >= 0; --j) {
            step(seed);
            if (j < kTable)
                s_table[j] = seed;
        }
        s_last = s_table[0];
    }
    step(seed);
    const int j = static_cast<int>(s_last / kDiv);
    s_last = s_table[j];
    s_table[j] = seed;
    return std::min(kScale * static_cast<double>(s_last), kMax);
}

void RotatePoint(double angle, double x, double y, double* xOut, double* yOut) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    *xOut = x * c - y * s;
    *yOut = x * s + y * c;
}
