#include "numeric/svd.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "numeric/rawarrays.h"

namespace {

using Complex = std::complex<double>;

// The decomposition below keeps the published one-based indexing through these accessors.
struct OneBased2D {
    double** p;
    double& operator()(int i, int j) const { return p[i - 1][j - 1]; }
};
struct OneBased1D {
    double* p;
    double& operator[](int i) const { return p[i - 1]; }
};

/// Applies the plane rotation (c, s) to columns p and q of rows 1..rows.
void RotateColumns(const OneBased2D& a, int p, int q, int rows, double c, double s) {
    for (int j = 1; j <= rows; j++) {
        const double y = a(j, p);
        const double z = a(j, q);
        a(j, p) = y * c + z * s;
        a(j, q) = z * c - y * s;
    }
}

int Decompose(double** aRaw, double* wRaw, double** vRaw, int m, int n, bool accumulate, int maxSweeps) {
    if (n <= 0)
        return 1;
    OneBased2D a{aRaw};
    OneBased2D v{vRaw};
    OneBased1D w{wRaw};
    std::vector<double> rv1Store(n);
    OneBased1D rv1{rv1Store.data()};
    int result = 1;
    int l = 0;
    int nm = 0;
    double c, f, h, s, x, y, z;
    double g = 0.0, scale = 0.0, anorm = 0.0;

    // Householder reduction to bidiagonal form.
    for (int i = 1; i <= n; i++) {
        l = i + 1;
        rv1[i] = scale * g;
        g = s = scale = 0.0;
        if (i <= m) {
            for (int k = i; k <= m; k++)
                scale += std::fabs(a(k, i));
            if (scale != 0.0) {
                for (int k = i; k <= m; k++) {
                    a(k, i) /= scale;
                    s += a(k, i) * a(k, i);
                }
                f = a(i, i);
                g = -SvdSign(std::sqrt(s), f);
                h = f * g - s;
                a(i, i) = f - g;
                for (int j = l; j <= n; j++) {
                    s = 0.0;
                    for (int k = i; k <= m; k++)
                        s += a(k, i) * a(k, j);
                    f = s / h;
                    for (int k = i; k <= m; k++)
                        a(k, j) += f * a(k, i);
                }
                for (int k = i; k <= m; k++)
                    a(k, i) *= scale;
            }
        }
        w[i] = scale * g;
        g = s = scale = 0.0;
        if (i <= m && i != n) {
            for (int k = l; k <= n; k++)
                scale += std::fabs(a(i, k));
            if (scale != 0.0) {
                for (int k = l; k <= n; k++) {
                    a(i, k) /= scale;
                    s += a(i, k) * a(i, k);
                }
                f = a(i, l);
                g = -SvdSign(std::sqrt(s), f);
                h = f * g - s;
                a(i, l) = f - g;
                for (int k = l; k <= n; k++)
                    rv1[k] = a(i, k) / h;
                for (int j = l; j <= m; j++) {
                    s = 0.0;
                    for (int k = l; k <= n; k++)
                        s += a(j, k) * a(i, k);
                    for (int k = l; k <= n; k++)
                        a(j, k) += s * rv1[k];
                }
                for (int k = l; k <= n; k++)
                    a(i, k) *= scale;
            }
        }
        anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
    }

    if (accumulate) {
        // Right-hand transformations.
        for (int i = n; i >= 1; i--) {
            if (i < n) {
                if (g != 0.0) {
                    for (int j = l; j <= n; j++)
                        v(j, i) = (a(i, j) / a(i, l)) / g;
                    for (int j = l; j <= n; j++) {
                        s = 0.0;
                        for (int k = l; k <= n; k++)
                            s += a(i, k) * v(k, j);
                        for (int k = l; k <= n; k++)
                            v(k, j) += s * v(k, i);
                    }
                }
                for (int j = l; j <= n; j++)
                    v(i, j) = v(j, i) = 0.0;
            }
            v(i, i) = 1.0;
            g = rv1[i];
            l = i;
        }
        // Left-hand transformations.
        for (int i = std::min(m, n); i >= 1; i--) {
            l = i + 1;
            g = w[i];
            for (int j = l; j <= n; j++)
                a(i, j) = 0.0;
            if (g != 0.0) {
                g = 1.0 / g;
                for (int j = l; j <= n; j++) {
                    s = 0.0;
                    for (int k = l; k <= m; k++)
                        s += a(k, i) * a(k, j);
                    f = (s / a(i, i)) * g;
                    for (int k = i; k <= m; k++)
                        a(k, j) += f * a(k, i);
                }
                for (int j = i; j <= m; j++)
                    a(j, i) *= g;
            } else {
                for (int j = i; j <= m; j++)
                    a(j, i) = 0.0;
            }
            ++a(i, i);
        }
    }

    // Diagonalisation of the bidiagonal form.
    for (int k = n; k >= 1; k--) {
        for (int its = 1; its <= maxSweeps; its++) {
            bool flag = true;
            for (l = k; l >= 1; l--) {
                nm = l - 1;
                if (std::fabs(rv1[l]) + anorm == anorm) {
                    flag = false;
                    break;
                }
                if (std::fabs(w[nm]) + anorm == anorm)
                    break;
            }
            if (flag) {
                c = 0.0;
                s = 1.0;
                for (int i = l; i <= k; i++) {
                    f = s * rv1[i];
                    rv1[i] = c * rv1[i];
                    if (std::fabs(f) + anorm == anorm)
                        break;
                    g = w[i];
                    h = SvdPythag(f, g);
                    w[i] = h;
                    h = 1.0 / h;
                    c = g * h;
                    s = -f * h;
                    if (accumulate)
                        RotateColumns(a, nm, i, m, c, s);
                }
            }
            z = w[k];
            if (l == k) {
                if (z < 0.0) {
                    w[k] = -z;
                    if (accumulate)
                        for (int j = 1; j <= n; j++)
                            v(j, k) = -v(j, k);
                }
                break;
            }
            if (its == maxSweeps)
                result = 0;
            x = w[l];
            nm = k - 1;
            y = w[nm];
            g = rv1[nm];
            h = rv1[k];
            f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = SvdPythag(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + SvdSign(g, f))) - h)) / x;
            c = s = 1.0;
            for (int j = l; j <= nm; j++) {
                const int i = j + 1;
                g = rv1[i];
                y = w[i];
                h = s * g;
                g = c * g;
                z = SvdPythag(f, h);
                rv1[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                if (accumulate)
                    RotateColumns(v, j, i, n, c, s);
                z = SvdPythag(f, h);
                w[j] = z;
                if (z != 0.0) {
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                if (accumulate)
                    RotateColumns(a, j, i, m, c, s);
            }
            rv1[l] = 0.0;
            rv1[k] = f;
            w[k] = x;
        }
    }
    return result;
}

double** Embed(Complex** a, int m, int n) {
    double** e = NewRealArray2D(2 * m, 2 * n);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            e[i][j] = a[i][j].real();
            e[i][n + j] = a[i][j].imag();
            e[m + i][j] = -a[i][j].imag();
            e[m + i][n + j] = a[i][j].real();
        }
    return e;
}

// Every singular value of the complex matrix occurs twice among the 2n real values of the
// embedding. For the values alone the sorted list is taken at every second position.
/// Positions 0..count-1 ordered by ascending w2, ties kept in position order.
std::vector<int> AscendingOrder(const double* w2, int count) {
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [w2](int a, int b) { return w2[a] < w2[b]; });
    return order;
}

std::vector<int> PickValues(const double* w2, int n) {
    const std::vector<int> order = AscendingOrder(w2, 2 * n);
    std::vector<int> picked(n);
    for (int j = 0; j < n; ++j)
        picked[j] = order[2 * j];
    return picked;
}

// For the full decomposition the real columns come in pairs (c, J·c) that stand for one complex
// singular vector. Columns are taken in the order of their values and kept only when their complex
// right vector is orthogonal to those already kept, so a repeated value still gives orthonormal
// complex vectors.
std::vector<int> PickVectors(const double* w2, double** v2, int n) {
    const std::vector<int> order = AscendingOrder(w2, 2 * n);
    auto vectorOf = [&](int c) {
        std::vector<Complex> z(n);
        for (int k = 0; k < n; ++k)
            z[k] = Complex(v2[k][c], v2[n + k][c]);
        return z;
    };
    std::vector<int> picked;
    std::vector<std::vector<Complex>> kept;
    for (int c : order) {
        if (static_cast<int>(picked.size()) == n)
            break;
        const std::vector<Complex> z = vectorOf(c);
        bool independent = true;
        for (const auto& y : kept) {
            Complex dot(0.0, 0.0);
            for (int k = 0; k < n; ++k)
                dot += std::conj(y[k]) * z[k];
            if (std::abs(dot) >= 0.5) {
                independent = false;
                break;
            }
        }
        if (!independent)
            continue;
        picked.push_back(c);
        kept.push_back(z);
    }
    for (int i = 0; static_cast<int>(picked.size()) < n && i < 2 * n; ++i)
        picked.push_back(order[i]);
    std::vector<int> byValue(picked.begin(), picked.begin() + n);
    return byValue;
}

}  // namespace

double SvdPythag(double a, double b) {
    const double absa = std::fabs(a);
    const double absb = std::fabs(b);
    if (b == 0.0)
        return absa;
    if (a == 0.0)
        return absb;
    if (absa > absb) {
        const double r = absb / absa;
        return absa * std::sqrt(1.0 + r * r);
    }
    const double r = absa / absb;
    return absb * std::sqrt(1.0 + r * r);
}

double SvdSign(double a, double b) {
    return b >= 0.0 ? a : -a;
}

int SvdDecompose(double** a, double* w, double** v, int m, int n) {
    return Decompose(a, w, v, m, n, true, 60);
}

int SvdValues(double** a, double* w, int m, int n) {
    return Decompose(a, w, nullptr, m, n, false, 30);
}

int SvdBackSubstitute(double** u, const double* w, double** v, int m, int n, const double* b, double* x) {
    std::vector<double> t(n > 0 ? n : 1);
    for (int j = 0; j < n; ++j) {
        double s = 0.0;
        if (w[j] != 0.0) {
            for (int i = 0; i < m; ++i)
                s += u[i][j] * b[i];
            s /= w[j];
        }
        t[j] = s;
    }
    for (int k = 0; k < n; ++k) {
        double s = 0.0;
        for (int j = 0; j < n; ++j)
            s += v[k][j] * t[j];
        x[k] = s;
    }
    return 1;
}

int SvdBackSubstituteMatrix(double** u, const double* w, double** v, int m, int n, double** b, double** x,
                            int c) {
    std::vector<double> column(m > 0 ? m : 1), solution(n > 0 ? n : 1);
    for (int col = 0; col < c; ++col) {
        for (int i = 0; i < m; ++i)
            column[i] = b[i][col];
        SvdBackSubstitute(u, w, v, m, n, column.data(), solution.data());
        for (int k = 0; k < n; ++k)
            x[k][col] = solution[k];
    }
    return 1;
}

double SvdConditionNumber(double** a, int m, int n) {
    double** copy = CopyRealArray2D(m, n, a);
    std::vector<double> w(n > 0 ? n : 1);
    const int ok = SvdValues(copy, w.data(), m, n);
    FreeRealArray2D(copy);
    if (!ok || n <= 0)
        return 0.0;
    const double largest = *std::max_element(w.begin(), w.begin() + n);
    const double smallest = *std::min_element(w.begin(), w.begin() + n);
    return smallest > 0.0 ? largest / smallest : 0.0;
}

int ComplexSvdValues(Complex** a, double* w, int m, int n) {
    double** e = Embed(a, m, n);
    std::vector<double> w2(2 * n > 0 ? 2 * n : 1);
    const int ok = SvdValues(e, w2.data(), 2 * m, 2 * n);
    if (ok) {
        const std::vector<int> picked = PickValues(w2.data(), n);
        for (int j = 0; j < n; ++j)
            w[j] = w2[picked[j]];
    }
    FreeRealArray2D(e);
    return ok;
}

int ComplexSvdDecompose(Complex** a, double* w, Complex** vh, Complex** u, int m, int n) {
    double** e = Embed(a, m, n);
    std::vector<double> w2(2 * n > 0 ? 2 * n : 1);
    double** v2 = NewRealSquareArray(2 * n);
    const int ok = SvdDecompose(e, w2.data(), v2, 2 * m, 2 * n);
    if (ok) {
        const std::vector<int> picked = PickVectors(w2.data(), v2, n);
        for (int j = 0; j < n; ++j) {
            const int c = picked[j];
            w[j] = w2[c];
            for (int k = 0; k < m; ++k)
                u[k][j] = Complex(e[k][c], -e[m + k][c]);
            for (int k = 0; k < n; ++k)
                vh[j][k] = Complex(v2[k][c], v2[n + k][c]);
        }
    }
    FreeRealArray2D(v2);
    FreeRealArray2D(e);
    return ok;
}

double ComplexSvdConditionNumber(Complex** a, int m, int n) {
    std::vector<double> w(n > 0 ? n : 1);
    if (!ComplexSvdValues(a, w.data(), m, n) || n <= 0)
        return -1.0;
    const double largest = *std::max_element(w.begin(), w.begin() + n);
    const double smallest = *std::min_element(w.begin(), w.begin() + n);
    return smallest > 0.0 ? largest / smallest : -1.0;
}
