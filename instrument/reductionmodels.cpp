#include "instrument/reductionmodels.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "numeric/crout.h"
#include "numeric/ludcmp.h"
#include "numeric/rawarrays.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kMaxPower = 9;

struct SquareArray {
    explicit SquareArray(int n) : a(NewRealSquareArray(n)) {}
    ~SquareArray() { FreeRealArray2D(a); }
    SquareArray(const SquareArray&) = delete;
    SquareArray& operator=(const SquareArray&) = delete;
    double** a;
};

/// Sums over the usable bins from `first` on: S[k] = sum u^k, A[k] = sum Re(H) u^k,
/// B[k] = sum Im(H) u^k, Q[k] = sum |H|^2 u^k, for k < kMaxPower.
struct LevySums {
    int n = 0;
    std::array<double, kMaxPower> S{}, A{}, B{}, Q{};
};

LevySums Accumulate(std::span<const Complex> h, std::span<const int> flags, double x, std::size_t first) {
    LevySums s;
    const std::size_t m = std::min(h.size(), flags.size());
    for (std::size_t i = first; i < m; ++i) {
        if (flags[i] != 0)
            continue;
        const double u = static_cast<double>(i) * x;
        const double a = h[i].real(), b = h[i].imag(), q = a * a + b * b;
        double p = 1.0;
        for (int k = 0; k < kMaxPower; ++k) {
            s.S[k] += p;
            s.A[k] += a * p;
            s.B[k] += b * p;
            s.Q[k] += q * p;
            p *= u;
        }
        ++s.n;
    }
    return s;
}

/// Real and imaginary part of j^m.
double ReJ(int m) {
    switch (((m % 4) + 4) % 4) {
        case 0:
            return 1.0;
        case 2:
            return -1.0;
        default:
            return 0.0;
    }
}
double ImJ(int m) {
    switch (((m % 4) + 4) % 4) {
        case 1:
            return 1.0;
        case 3:
            return -1.0;
        default:
            return 0.0;
    }
}

/// Re(j^m H) summed with the weight u^e.
double ReJH(const LevySums& s, int m, int e) {
    return ReJ(m) * s.A[e] - ImJ(m) * s.B[e];
}

/// Normal equations of the Levy criterion for the unknowns p0 .. p_np, then q1, q2 (when
/// `denominator`): the columns are s^k for p_k and -H s^(r+o) for q_r, the right-hand side H s^o.
/// Entry (a, b) is the sum of Re(conj(column a) column b) over the bins, written with the sums.
/// (The polynomial and the 2/2 system come out as the textbook rows, some with both sides negated.)
void BuildLevySystem(const LevySums& s, int np, bool denominator, int o, double** a, double* rhs) {
    const int nq = denominator ? 2 : 0;
    for (int k = 0; k <= np; ++k) {
        for (int l = 0; l <= np; ++l)
            a[k][l] = ReJ(l - k) * s.S[k + l];
        for (int r = 1; r <= nq; ++r) {
            const double v = -ReJH(s, r + o - k, k + r + o);
            a[k][np + r] = v;
            a[np + r][k] = v;
        }
        rhs[k] = ReJH(s, o - k, k + o);
    }
    for (int r = 1; r <= nq; ++r) {
        for (int t = 1; t <= nq; ++t)
            a[np + r][np + t] = ReJ(t - r) * s.Q[r + t + 2 * o];
        rhs[np + r] = -ReJ(-r) * s.Q[r + 2 * o];
    }
}

/// Solves the system in place by Crout (no pivoting); the solution goes to x on success.
int SolveCrout(double** a, double* rhs, int n, double* x) {
    if (!CroutFactor(a, n, nullptr))
        return 0;
    std::vector<double> solution(static_cast<std::size_t>(n));
    CroutSubstitute(a, solution.data(), rhs, n);
    std::copy(solution.begin(), solution.end(), x);
    return 1;
}

/// Solves by LU with partial pivoting; the solution goes to x when both steps succeed.
int SolveLu(double** a, double* rhs, int n, double* x) {
    std::vector<int> index(static_cast<std::size_t>(n));
    if (Ludcmp(a, n, index.data()) == 0.0)
        return 0;
    if (!Lubksb(a, n, index.data(), rhs))
        return 0;
    std::copy(rhs, rhs + n, x);
    return 1;
}

/// Horner evaluation of the real polynomial c[0] + c[1] s + ... at s = j u.
template <std::size_t N>
Complex Horner(const double* c, double u) {
    const Complex s(0.0, u);
    Complex v(c[N - 1], 0.0);
    for (std::size_t k = N - 1; k-- > 0;)
        v = v * s + c[k];
    return v;
}

/// Numerator over denominator; NaN in both parts for a zero or non-finite denominator.
Complex Quotient(Complex n, Complex d) {
    if (!std::isfinite(d.real()) || !std::isfinite(d.imag()) || (d.real() == 0.0 && d.imag() == 0.0))
        return {kNaN, kNaN};
    return n / d;
}

template <class Model>
double Residual(std::span<const Complex> h, std::span<const int> flags, double x, Model model) {
    double misfit = 0.0, norm = 0.0;
    const std::size_t m = std::min(h.size(), flags.size());
    for (std::size_t i = 0; i < m; ++i) {
        if (flags[i] != 0)
            continue;
        misfit += std::norm(h[i] - model(static_cast<double>(i) * x));
        norm += std::norm(h[i]);
    }
    return std::sqrt(misfit / norm);
}

}  // namespace

int FitPolyModel3(std::span<const Complex> h, std::span<const int> flags, double x,
                  PolyModel3Coefficients& c) {
    const LevySums s = Accumulate(h, flags, x, 0);
    SquareArray a(3);
    double rhs[3];
    BuildLevySystem(s, 2, false, 0, a.a, rhs);
    return SolveCrout(a.a, rhs, 3, c.data());
}

int FitRationalModel22(std::span<const Complex> h, std::span<const int> flags, double x,
                       RationalModel22Coefficients& c) {
    const LevySums s = Accumulate(h, flags, x, 0);
    if (s.n < 5)
        return 0;
    SquareArray a(5);
    double rhs[5];
    BuildLevySystem(s, 2, true, 0, a.a, rhs);
    return SolveCrout(a.a, rhs, 5, c.data());
}

int FitRationalModel42(std::span<const Complex> h, std::span<const int> flags, double x,
                       RationalModel42Coefficients& c) {
    c.fill(0.0);
    const LevySums s = Accumulate(h, flags, x, 0);
    if (s.n < 7)
        return 0;
    SquareArray a(7);
    double rhs[7];
    BuildLevySystem(s, 4, true, 0, a.a, rhs);
    return SolveLu(a.a, rhs, 7, c.data());
}

Complex EvalPolyModel3(const PolyModel3Coefficients& c, double u) {
    return {c[0] - c[2] * u * u, c[1] * u};
}

Complex EvalRationalModel22(const RationalModel22Coefficients& c, double u) {
    const double denominator[3] = {1.0, c[3], c[4]};
    return Quotient(Horner<3>(c.data(), u), Horner<3>(denominator, u));
}

Complex EvalRationalModel42(const RationalModel42Coefficients& c, double u) {
    const double denominator[3] = {1.0, c[5], c[6]};
    return Quotient(Horner<5>(c.data(), u), Horner<3>(denominator, u));
}

double PolyModel3Residual(std::span<const Complex> h, std::span<const int> flags, double x,
                          const PolyModel3Coefficients& c) {
    return Residual(h, flags, x, [&](double u) { return EvalPolyModel3(c, u); });
}

double RationalModel22Residual(std::span<const Complex> h, std::span<const int> flags, double x,
                               const RationalModel22Coefficients& c) {
    return Residual(h, flags, x, [&](double u) { return EvalRationalModel22(c, u); });
}

double RationalModel42Residual(std::span<const Complex> h, std::span<const int> flags, double x,
                               const RationalModel42Coefficients& c) {
    if (c[0] <= 0.0)
        return kInfinity;
    return Residual(h, flags, x, [&](double u) { return EvalRationalModel42(c, u); });
}

int FitPolyModel4(std::span<const Complex> h, std::span<const int> flags, double x,
                  PolyModel4Coefficients& p) {
    double n = 0, w1 = 0, w2 = 0, w4 = 0, a0 = 0, a2 = 0, b0 = 0, b1 = 0;
    const std::size_t m = std::min(h.size(), flags.size());
    for (std::size_t i = 0; i < m; ++i) {
        if (flags[i] != 0)
            continue;
        const double w = static_cast<double>(i) * x, ww = w * w;
        n += 1;
        w1 += w;
        w2 += ww;
        w4 += ww * ww;
        a0 += h[i].real();
        a2 += h[i].real() * ww;
        b0 += h[i].imag();
        b1 += h[i].imag() * w;
    }
    SquareArray a(4);
    const double rows[4][4] = {{n, 0, 0, -w2}, {0, n, w1, 0}, {0, w1, w2, 0}, {w2, 0, 0, -w4}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            a.a[r][c] = rows[r][c];
    double rhs[4] = {a0, b0, b1, a2};
    return SolveCrout(a.a, rhs, 4, p.data());
}

Complex EvalPolyModel4(const PolyModel4Coefficients& p, double w) {
    return {p[0] - p[3] * w * w, p[1] + p[2] * w};
}

double PolyModel3ResidualComplex(std::span<const Complex> h, std::span<const int> flags, double x,
                                 const PolyModel4Coefficients& p) {
    double misfit = 0.0, norm = 0.0;
    const std::size_t m = std::min(h.size(), flags.size());
    for (std::size_t i = 0; i < m; ++i) {
        if (flags[i] != 0)
            continue;
        misfit += std::norm(h[i] - EvalPolyModel4(p, static_cast<double>(i) * x));
        norm += std::norm(h[i]);
    }
    if (m == 0 || norm == 0.0)
        return 1.0;
    return std::sqrt(misfit / norm);
}

int FitRationalModel42Variant(std::span<const Complex> h, std::span<const int> flags, double dw,
                              RationalModel& model) {
    const LevySums s = Accumulate(h, flags, dw, 1);
    if (s.n < 7)
        return 0;
    SquareArray a(7);
    double rhs[7];
    double c[7];
    BuildLevySystem(s, 4, true, 1, a.a, rhs);
    if (!SolveLu(a.a, rhs, 7, c))
        return 0;
    model = {c[0], c[1], c[2], c[3], c[4], c[5], c[6]};
    return 1;
}
