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

struct SquareArray {
    explicit SquareArray(int n) : a(NewRealSquareArray(n)) {}
    ~SquareArray() { FreeRealArray2D(a); }
    SquareArray(const SquareArray&) = delete;
    SquareArray& operator=(const SquareArray&) = delete;
    double** a;
};

using LevySums = ReductionSums;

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

/// Numerator over denominator; NaN in both parts for a zero or non-finite denominator.
Complex Quotient(double nr, double ni, double dr, double di) {
    if (!std::isfinite(dr) || !std::isfinite(di) || (dr == 0.0 && di == 0.0))
        return {kNaN, kNaN};
    const double d = dr * dr + di * di;
    return {(nr * dr + ni * di) / d, (ni * dr - nr * di) / d};
}

void Parts22(const RationalModel22Coefficients& c, double u, double& nr, double& ni, double& dr, double& di) {
    const double u2 = u * u;
    nr = c[0] - c[2] * u2, ni = c[1] * u, dr = 1.0 - c[4] * u2, di = c[3] * u;
}

void Parts42(const RationalModel42Coefficients& c, double u, double& nr, double& ni, double& dr, double& di) {
    const double u2 = u * u;
    nr = c[0] + u2 * (c[4] * u2 - c[2]), ni = u * (c[1] - c[3] * u2), dr = 1.0 - c[6] * u2, di = c[5] * u;
}

}  // namespace

ReductionSums SumReductionBins(std::span<const Complex> h, std::span<const int> flags, double x,
                               int firstBin) {
    // Only even powers of u enter S, A and Q, and only odd ones B (the normal equations pair
    // real with real and imaginary with imaginary parts). Scalars keep the sums in registers.
    double s0 = 0, s2 = 0, s4 = 0, s6 = 0, s8 = 0, a0 = 0, a2 = 0, a4 = 0, a6 = 0, a8 = 0;
    double b1 = 0, b3 = 0, b5 = 0, b7 = 0, q0 = 0, q2 = 0, q4 = 0, q6 = 0, q8 = 0;
    int n = 0;
    const std::size_t m = std::min(h.size(), flags.size());
    for (std::size_t i = static_cast<std::size_t>(std::max(firstBin, 0)); i < m; ++i) {
        if (flags[i] != 0)
            continue;
        const double u = static_cast<double>(i) * x, u2 = u * u, u4 = u2 * u2, u6 = u4 * u2, u8 = u4 * u4;
        const double a = h[i].real(), b = h[i].imag(), q = a * a + b * b;
        s0 += 1.0, s2 += u2, s4 += u4, s6 += u6, s8 += u8;
        a0 += a, a2 += a * u2, a4 += a * u4, a6 += a * u6, a8 += a * u8;
        b1 += b * u, b3 += b * (u2 * u), b5 += b * (u4 * u), b7 += b * (u6 * u);
        q0 += q, q2 += q * u2, q4 += q * u4, q6 += q * u6, q8 += q * u8;
        ++n;
    }
    ReductionSums s;
    s.n = n;
    s.S = {s0, 0, s2, 0, s4, 0, s6, 0, s8};
    s.A = {a0, 0, a2, 0, a4, 0, a6, 0, a8};
    s.B = {0, b1, 0, b3, 0, b5, 0, b7, 0};
    s.Q = {q0, 0, q2, 0, q4, 0, q6, 0, q8};
    return s;
}

int FitPolyModel3(const ReductionSums& s, PolyModel3Coefficients& c) {
    SquareArray a(3);
    double rhs[3];
    BuildLevySystem(s, 2, false, 0, a.a, rhs);
    return SolveCrout(a.a, rhs, 3, c.data());
}

int FitRationalModel22(const ReductionSums& s, RationalModel22Coefficients& c) {
    if (s.n < 5)
        return 0;
    SquareArray a(5);
    double rhs[5];
    BuildLevySystem(s, 2, true, 0, a.a, rhs);
    return SolveCrout(a.a, rhs, 5, c.data());
}

int FitRationalModel42(const ReductionSums& s, RationalModel42Coefficients& c) {
    c.fill(0.0);
    if (s.n < 7)
        return 0;
    SquareArray a(7);
    double rhs[7];
    BuildLevySystem(s, 4, true, 0, a.a, rhs);
    return SolveLu(a.a, rhs, 7, c.data());
}

int FitPolyModel3(std::span<const Complex> h, std::span<const int> flags, double x,
                  PolyModel3Coefficients& c) {
    return FitPolyModel3(SumReductionBins(h, flags, x), c);
}

int FitRationalModel22(std::span<const Complex> h, std::span<const int> flags, double x,
                       RationalModel22Coefficients& c) {
    return FitRationalModel22(SumReductionBins(h, flags, x), c);
}

int FitRationalModel42(std::span<const Complex> h, std::span<const int> flags, double x,
                       RationalModel42Coefficients& c) {
    return FitRationalModel42(SumReductionBins(h, flags, x), c);
}

Complex EvalPolyModel3(const PolyModel3Coefficients& c, double u) {
    return {c[0] - c[2] * u * u, c[1] * u};
}

// The polynomials in s = j u split into their real (even) and imaginary (odd) parts.
Complex EvalRationalModel22(const RationalModel22Coefficients& c, double u) {
    double nr, ni, dr, di;
    Parts22(c, u, nr, ni, dr, di);
    return Quotient(nr, ni, dr, di);
}

Complex EvalRationalModel42(const RationalModel42Coefficients& c, double u) {
    double nr, ni, dr, di;
    Parts42(c, u, nr, ni, dr, di);
    return Quotient(nr, ni, dr, di);
}

double PolyModel3Residual(std::span<const Complex> h, std::span<const int> flags, double x,
                          const PolyModel3Coefficients& c) {
    return ReductionModelResiduals(h, flags, x, &c, nullptr, nullptr).poly;
}

double RationalModel22Residual(std::span<const Complex> h, std::span<const int> flags, double x,
                               const RationalModel22Coefficients& c) {
    return ReductionModelResiduals(h, flags, x, nullptr, &c, nullptr).rational22;
}

double RationalModel42Residual(std::span<const Complex> h, std::span<const int> flags, double x,
                               const RationalModel42Coefficients& c) {
    return ReductionModelResiduals(h, flags, x, nullptr, nullptr, &c).rational42;
}

ReductionResiduals ReductionModelResiduals(std::span<const Complex> h, std::span<const int> flags, double x,
                                           const PolyModel3Coefficients* poly,
                                           const RationalModel22Coefficients* rational22,
                                           const RationalModel42Coefficients* rational42) {
    if (rational42 != nullptr && (*rational42)[0] <= 0.0)
        rational42 = nullptr;  // +infinity: the model must be positive at zero frequency
    const PolyModel3Coefficients c = poly != nullptr ? *poly : PolyModel3Coefficients{};
    const RationalModel22Coefficients p = rational22 != nullptr ? *rational22 : RationalModel22Coefficients{};
    const RationalModel42Coefficients q = rational42 != nullptr ? *rational42 : RationalModel42Coefficients{};
    // |H - N / D|^2 = |H D - N|^2 / |D|^2. A zero denominator makes the residual NaN; so does a
    // non-finite one, through the arithmetic itself (infinity over infinity, or NaN).
    double norm = 0.0, misfitPoly = 0.0, misfit22 = 0.0, misfit42 = 0.0;
    bool pole22 = false, pole42 = false;
    const std::size_t m = std::min(h.size(), flags.size());
    for (std::size_t i = 0; i < m; ++i) {
        if (flags[i] != 0)
            continue;
        const double u = static_cast<double>(i) * x, u2 = u * u, a = h[i].real(), b = h[i].imag();
        norm += a * a + b * b;
        {
            const double er = a - (c[0] - c[2] * u2), ei = b - c[1] * u;
            misfitPoly += er * er + ei * ei;
        }
        {
            const double nr = p[0] - p[2] * u2, ni = p[1] * u, dr = 1.0 - p[4] * u2, di = p[3] * u;
            const double er = a * dr - b * di - nr, ei = a * di + b * dr - ni, d = dr * dr + di * di;
            pole22 |= d == 0.0;
            misfit22 += (er * er + ei * ei) / d;
        }
        if (rational42 != nullptr) {
            const double nr = q[0] + u2 * (q[4] * u2 - q[2]), ni = u * (q[1] - q[3] * u2);
            const double dr = 1.0 - q[6] * u2, di = q[5] * u;
            const double er = a * dr - b * di - nr, ei = a * di + b * dr - ni, d = dr * dr + di * di;
            pole42 |= d == 0.0;
            misfit42 += (er * er + ei * ei) / d;
        }
    }
    auto residual = [norm](bool fitted, bool pole, double misfit) {
        return !fitted ? kInfinity : pole ? kNaN : std::sqrt(misfit / norm);
    };
    return {residual(poly != nullptr, false, misfitPoly), residual(rational22 != nullptr, pole22, misfit22),
            residual(rational42 != nullptr, pole42, misfit42)};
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
    const ReductionSums s = SumReductionBins(h, flags, dw, 1);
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
