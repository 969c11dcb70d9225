#include "common/signalroutines.h"

#include <cmath>
#include <vector>

#include "common/fft.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

/// Whole periods spanned by the samples: n samples at the angle step w, or n = 0 when too short.
struct Periods {
    int n = 0;
    double w = 0;
};

Periods WholePeriods(int count, double dt, double freq) {
    const int periods = static_cast<int>((count - 2) * dt * freq);
    if (periods < 1)
        return {};
    const int n = static_cast<int>(periods / (dt * freq) + 0.5);
    if (n + 1 < 10 || n > count - 1)
        return {};
    return {n, kTwoPi * freq * dt};
}

/// Trapezoid correlations of x[0..n] with cos(i w) and sin(i w).
void Correlate(const double* x, int n, double w, double& c, double& s) {
    c = 0.5 * (x[0] + std::cos(n * w) * x[n]);
    s = 0.5 * std::sin(n * w) * x[n];
    for (int i = 1; i < n; ++i) {
        c += std::cos(i * w) * x[i];
        s += std::sin(i * w) * x[i];
    }
}

}  // namespace

double ToneAmplitude(const double* x, int count, double dt, double freq) {
    const Periods p = WholePeriods(count, dt, freq);
    if (p.n == 0)
        return 0.0;
    double c, s;
    Correlate(x, p.n, p.w, c, s);
    return std::hypot(2 * c / p.n, 2 * s / p.n);
}

double TrapezoidMean(const double* x, int count) {
    if (count < 2)
        return count == 1 ? x[0] : 0.0;
    double sum = 0.5 * (x[0] + x[count - 1]);
    for (int i = 1; i < count - 1; ++i)
        sum += x[i];
    return sum / (count - 1);
}

bool HarmonicRmsByDft(const double* x, int count, double rate, double freq, double* out, int outCount,
                      int periods) {
    if (x == nullptr || rate <= 0 || freq <= 0)
        return false;
    const double d = periods * rate / freq;
    const int n = static_cast<int>(d);
    const double f = d - n;
    if (n < 1 || n + 1 >= count)
        return false;
    const double g = 0.5 * x[n] * (1 + f);
    const double fEnd = 0.5 * (x[0] + f * (f * x[n + 1] + (1 - f) * x[n]));
    for (int k = 1; k < outCount; ++k) {
        const double h = k * kTwoPi * freq / rate;
        double c = std::cos(n * h) * g + fEnd;
        double s = std::sin(n * h) * g;
        for (int i = 1; i < n; ++i) {
            c += std::cos(i * h) * x[i];
            s += std::sin(i * h) * x[i];
        }
        out[k] = (std::sqrt(2.0) / d) * std::sqrt(c * c + s * s);
    }
    double sum = g + fEnd;
    for (int i = 1; i < n; ++i)
        sum += x[i];
    if (outCount > 0)
        out[0] = std::fabs(sum) / d;
    return true;
}

bool HarmonicRmsByFft(const double* x, int count, double rate, double freq, double* out, int outCount) {
    if (x == nullptr || rate <= 0 || freq <= 0 || count * freq / rate < 2)
        return false;
    int m = static_cast<int>(std::log2(static_cast<double>(count)) + 0.5);
    if ((1 << m) > count)
        --m;
    if (m < 1)
        return false;
    const int size = 1 << m;
    std::vector<DComplex> bins(static_cast<std::size_t>(size));
    for (int j = 0; j < size; ++j)
        bins[j] = {x[j] * (1 - std::cos(kTwoPi * j / size)) / (2.0 * size), 0.0};
    FastFourierTransform(bins.data(), m);
    for (int j = 0; j < size; ++j)
        bins[j] = std::conj(bins[j]) * ((j % 2 == 0) ? 2.0 : -2.0);
    const double width = rate / size;
    const int b = static_cast<int>(0.5 * freq / width);
    DComplex dc = bins[0];
    for (int i = 1; i < b; ++i)
        dc += bins[i] + bins[size - i];
    if (outCount > 0)
        out[0] = 0.5 * std::abs(dc);
    for (int k = 1; k < outCount; ++k) {
        const int c = static_cast<int>(k * freq / width + 0.5);
        if (c - b < 0 || c + b >= size) {
            out[k] = 0;
            continue;
        }
        DComplex sum = 0;
        for (int i = c - b; i <= c + b; ++i)
            sum += bins[i];
        out[k] = 0.707106781 * std::abs(sum);
    }
    return true;
}

double SineFitResidualRatio(const double* x, int count, double dt, double freq) {
    const Periods p = WholePeriods(count, dt, freq);
    if (p.n == 0)
        return 0.0;
    const int n = p.n;
    double sum = 0.5 * (x[0] + x[n]);
    for (int i = 1; i < n; ++i)
        sum += x[i];
    const double mean = sum / n;
    double c, s;
    Correlate(x, n, p.w, c, s);
    const double amplitude = std::hypot(2 * c / n, 2 * s / n);
    const double phase = std::atan2(-2 * s / n, 2 * c / n);
    double g = 0, h = 0;
    for (int i = 0; i <= n; ++i) {
        const double weight = (i == 0 || i == n) ? 0.5 : 1.0;
        const double r = x[i] - mean - amplitude * std::cos(i * p.w + phase);
        g += weight * r * r;
        h += weight * (x[i] - mean) * (x[i] - mean);
    }
    return std::sqrt(g / h);
}

double WeightedHarmonicRatio(const double* x, int count, double dt, double freq) {
    static constexpr double kWeights[30] = {0.5,  10,   30,   105,  225,  400,  650,  950,  1320, 1790,
                                            2260, 2760, 3360, 3830, 4350, 4690, 5100, 5400, 5630, 5860,
                                            6050, 6230, 6370, 6650, 6680, 6790, 6970, 7060, 7320, 7570};
    const Periods p = WholePeriods(count, dt, freq);
    if (p.n == 0)
        return 0.0;
    const int k = std::min(30, static_cast<int>(1 / (dt * freq) + 0.5) / 2);
    if (k < 1)
        return std::nan("");
    double weighted = 0, total = 0;
    for (int h = 1; h <= k; ++h) {
        double c, s;
        Correlate(x, p.n, h * p.w, c, s);
        const double power = c * c + s * s;
        weighted += kWeights[h - 1] * power;
        total += power;
    }
    return std::sqrt(weighted / total);
}

DComplex FundamentalPhasor(const double* x, int count, double rate, double freq) {
    if (freq <= 0 || rate <= 0)
        return 0.0;
    const double c = 2 * rate / freq;
    const int n = static_cast<int>(c);
    const double f = c - n;
    if (n < 1 || n + 1 >= count)
        return 0.0;
    const double w = 6.283185308 * freq / rate;
    double e = 0.5 * x[0];
    double s = 0;
    for (int i = 1; i < n; ++i) {
        e += std::cos(i * w) * x[i];
        s += std::sin(i * w) * x[i];
    }
    const double g = ((1 - f / 2) * f + 0.5) * x[n];
    const double tail = 0.5 * f * f * x[n + 1];
    const double scale = std::sqrt(2.0) / c;
    return {scale * (std::cos(n * w) * g + e + std::cos(c * w) * tail),
            -scale * (std::sin(n * w) * g + s + std::sin(c * w) * tail)};
}

namespace {

/// The first edge in the direction `sign` (-1 falling, +1 rising) measured from 5 % to 95 %.
double EdgeTime(const double* x, int count, double dt, int sign) {
    auto moves = [sign](double from, double to) { return sign < 0 ? to < from : to > from; };
    int i = 1;
    while (i < count && !moves(x[i - 1], x[i]))
        ++i;
    if (i >= count)
        return -1;
    const double a = x[i - 1];
    int last = i;
    while (last + 1 < count && !moves(x[last + 1], x[last]))
        ++last;  // monotone stretch
    int j;
    double b;
    if (last + 1 < count)
        j = last + 1, b = x[last];
    else
        j = count - 1, b = x[count - 1];
    const double c = 0.05 * (a - b) * -sign;  // positive: 5 % of the step
    int k = i;
    for (int q = i; q < j; ++q) {
        if (sign < 0 ? x[q] < a - c : x[q] > a + c) {
            k = q;
            break;
        }
    }
    int l = j;
    for (int q = j; q > k; --q) {
        if (sign < 0 ? x[q] > b + c : x[q] < b - c) {
            l = q;
            break;
        }
    }
    return (l - k + 1) * dt;
}

}  // namespace

double FallTime(const double* x, int count, double dt) {
    return EdgeTime(x, count, dt, -1);
}
double RiseTime(const double* x, int count, double dt) {
    return EdgeTime(x, count, dt, +1);
}

DComplex RationalModelValue(const RationalModel& model, double w) {
    const DComplex s(0.0, w);
    const DComplex numerator = (((model.c4 * s + model.c3) * s + model.c2) * s + model.c1) * s + model.c0;
    const DComplex denominator = s * ((model.d2 * s + model.d1) * s + 1.0);
    if (!std::isfinite(denominator.real()) || !std::isfinite(denominator.imag()) || denominator == 0.0)
        return {std::nan(""), std::nan("")};
    return numerator / denominator;
}

double RationalModelMisfit(const DComplex* z, const int* mask, double dw, int count,
                           const RationalModel& model) {
    double misfit = 0, norm = 0;
    for (int i = 0; i < count; ++i) {
        if (mask[i] != 0)
            continue;
        misfit += std::norm(z[i] - RationalModelValue(model, i * dw));
        norm += std::norm(z[i]);
    }
    return std::sqrt(misfit / norm);
}

void SymmetricalComponents(ThreePhaseSet& set) {
    const DComplex a(-0.5, 0.866025404);
    const DComplex a2 = a * a;
    const DComplex v1 = (set.a + a * set.b + a2 * set.c) / 3.0;
    const DComplex v2 = (set.a + a2 * set.b + a * set.c) / 3.0;
    const DComplex v0 = (set.a + set.b + set.c) / 3.0;
    set = {v1, v2, v0};
}

double TrapezoidRms(const double* s, int n) {
    if (n < 2)
        return 0.0;
    double sum = (s[0] * s[0] + s[n - 1] * s[n - 1]) / 2;
    for (int i = 1; i < n - 1; ++i)
        sum += s[i] * s[i];
    return std::sqrt(sum / (n - 1));
}
