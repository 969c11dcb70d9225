#include "numeric/eigencomplexgeneral.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numeric/radixbalance.h"
#include "numeric/rawarrays.h"

namespace {

using Complex = std::complex<double>;

constexpr double kEpsilon = 9.53674e-13;

double Measure(double re, double im) {
    return std::fabs(re) + std::fabs(im);
}

/// (a + ib) / (c + id) formed directly as (numerator·conj(d)) / |d|².
void Divide(double ar, double ai, double br, double bi, double& cr, double& ci) {
    const double d = br * br + bi * bi;
    const double re = (ar * br + ai * bi) / d;
    const double im = (ai * br - ar * bi) / d;
    cr = re;
    ci = im;
}

/// The LR iteration shared by the values-only and the vector forms; z (one-based) is updated only
/// when given.
int LRIterate(double** hr, double** hi, int low, int igh, int n, Complex* w, Complex** z, int& ierr) {
    auto wr = [w](int i) -> double& { return reinterpret_cast<double(&)[2]>(w[i - 1])[0]; };
    auto wi = [w](int i) -> double& { return reinterpret_cast<double(&)[2]>(w[i - 1])[1]; };
    const bool vectors = z != nullptr;
    ierr = 0;
    for (int i = 1; i <= n; ++i) {
        if (i >= low && i <= igh)
            continue;
        wr(i) = hr[i][i];
        wi(i) = hi[i][i];
    }
    int en = igh;
    double tr = 0.0;
    double ti = 0.0;
    while (en >= low) {
        int its = 0;
        const int enm1 = en - 1;
        for (;;) {
            int l = en;
            for (; l > low; --l) {
                const double s = Measure(hr[l - 1][l - 1], hi[l - 1][l - 1]) + Measure(hr[l][l], hi[l][l]);
                if (Measure(hr[l][l - 1], hi[l][l - 1]) <= kEpsilon * s)
                    break;
            }
            if (l == en)
                break;  // a root found
            if (its == 30) {
                ierr = en;
                return 0;
            }
            double sr = 0.0;
            double si = 0.0;
            if (its == 10 || its == 20) {
                sr = std::fabs(hr[en][enm1]) + std::fabs(hr[enm1][en - 2]);
                si = std::fabs(hi[en][enm1]) + std::fabs(hi[enm1][en - 2]);
            } else {
                sr = hr[en][en];
                si = hi[en][en];
                double xr = hr[enm1][en] * hr[en][enm1] - hi[enm1][en] * hi[en][enm1];
                double xi = hr[enm1][en] * hi[en][enm1] + hi[enm1][en] * hr[en][enm1];
                if (xr != 0.0 || xi != 0.0) {
                    const double yr = (hr[enm1][enm1] - sr) / 2.0;
                    const double yi = (hi[enm1][enm1] - si) / 2.0;
                    Complex root = std::sqrt(Complex(yr * yr - yi * yi + xr, 2.0 * yr * yi + xi));
                    if (yr * root.real() + yi * root.imag() < 0.0)
                        root = -root;
                    Divide(xr, xi, yr + root.real(), yi + root.imag(), xr, xi);
                    sr -= xr;
                    si -= xi;
                }
            }
            for (int i = low; i <= en; ++i) {
                hr[i][i] -= sr;
                hi[i][i] -= si;
            }
            tr += sr;
            ti += si;
            ++its;
            // Two consecutive small subdiagonal elements.
            double xr = Measure(hr[enm1][enm1], hi[enm1][enm1]);
            double yr = Measure(hr[en][enm1], hi[en][enm1]);
            double zzr = Measure(hr[en][en], hi[en][en]);
            int m = enm1;
            for (; m > l; --m) {
                const double yi = yr;
                yr = Measure(hr[m][m - 1], hi[m][m - 1]);
                const double xi = zzr;
                zzr = xr;
                xr = Measure(hr[m - 1][m - 1], hi[m - 1][m - 1]);
                if (yr <= kEpsilon * zzr / yi * (zzr + xr + xi))
                    break;
            }
            const int last = vectors ? n : en;
            // Triangular decomposition H = L·R.
            for (int i = m + 1; i <= en; ++i) {
                const int im1 = i - 1;
                const double pxr = hr[im1][im1];
                const double pxi = hi[im1][im1];
                const double pyr = hr[i][im1];
                const double pyi = hi[i][im1];
                double qr = 0.0;
                double qi = 0.0;
                if (Measure(pxr, pxi) >= Measure(pyr, pyi)) {
                    Divide(pyr, pyi, pxr, pxi, qr, qi);
                    wr(i) = -1.0;
                } else {
                    for (int j = im1; j <= last; ++j) {
                        std::swap(hr[im1][j], hr[i][j]);
                        std::swap(hi[im1][j], hi[i][j]);
                    }
                    Divide(pxr, pxi, pyr, pyi, qr, qi);
                    wr(i) = 1.0;
                }
                hr[i][im1] = qr;
                hi[i][im1] = qi;
                for (int j = i; j <= last; ++j) {
                    const double r = hr[i][j] - qr * hr[im1][j] + qi * hi[im1][j];
                    const double s = hi[i][j] - qr * hi[im1][j] - qi * hr[im1][j];
                    hr[i][j] = r;
                    hi[i][j] = s;
                }
            }
            // Composition R·L = H.
            const int first = vectors ? 1 : l;
            for (int j = m + 1; j <= en; ++j) {
                const double cr = hr[j][j - 1];
                const double ci = hi[j][j - 1];
                hr[j][j - 1] = 0.0;
                hi[j][j - 1] = 0.0;
                if (wr(j) > 0.0) {
                    for (int i = first; i <= j; ++i) {
                        std::swap(hr[i][j - 1], hr[i][j]);
                        std::swap(hi[i][j - 1], hi[i][j]);
                    }
                    if (vectors)
                        for (int i = low; i <= igh; ++i)
                            std::swap(z[i][j - 1], z[i][j]);
                }
                for (int i = first; i <= j; ++i) {
                    hr[i][j - 1] += cr * hr[i][j] - ci * hi[i][j];
                    hi[i][j - 1] += cr * hi[i][j] + ci * hr[i][j];
                }
                if (vectors)
                    for (int i = low; i <= igh; ++i)
                        z[i][j - 1] += Complex(cr, ci) * z[i][j];
            }
        }
        hr[en][en] += tr;
        wr(en) = hr[en][en];
        hi[en][en] += ti;
        wi(en) = hi[en][en];
        en = enm1;
    }
    return 1;
}

}  // namespace

int ComplexBalance(double** ar, double** ai, int n, int& low, int& igh, double* scaleBase) {
    auto scale = [scaleBase](int i) -> double& { return scaleBase[i]; };
    int k = 1;
    int l = n;
    auto exchange = [&](int j, int m) {
        scale(m) = j;
        if (j == m)
            return;
        for (int i = 1; i <= l; ++i) {
            std::swap(ar[i][j], ar[i][m]);
            std::swap(ai[i][j], ai[i][m]);
        }
        for (int i = k; i <= n; ++i) {
            std::swap(ar[j][i], ar[m][i]);
            std::swap(ai[j][i], ai[m][i]);
        }
    };
    const auto nonzero = [&](int i, int j) { return ar[i][j] != 0.0 || ai[i][j] != 0.0; };
    bool found = true;
    while (found && l >= 1) {
        found = false;
        for (int j = l; j >= 1; --j) {
            bool isolated = true;
            for (int i = 1; i <= l && isolated; ++i)
                if (i != j && nonzero(j, i))
                    isolated = false;
            if (!isolated)
                continue;
            exchange(j, l);
            if (l == 1) {
                low = k;
                igh = l;
                return 1;
            }
            --l;
            found = true;
            break;
        }
    }
    found = true;
    while (found) {
        found = false;
        for (int j = k; j <= l; ++j) {
            bool isolated = true;
            for (int i = k; i <= l && isolated; ++i)
                if (i != j && nonzero(i, j))
                    isolated = false;
            if (!isolated)
                continue;
            exchange(j, k);
            ++k;
            found = true;
            break;
        }
    }
    for (int i = k; i <= l; ++i)
        scale(i) = 1.0;
    bool noconv = true;
    while (noconv) {
        noconv = false;
        for (int i = k; i <= l; ++i) {
            double c = 0.0;
            double r = 0.0;
            for (int j = k; j <= l; ++j) {
                if (j == i)
                    continue;
                c += Measure(ar[j][i], ai[j][i]);
                r += Measure(ar[i][j], ai[i][j]);
            }
            // A sum that is not a number ends the balancing; an infinite one would never settle
            // in the power-of-16 loops below, so it ends it as well.
            if (std::isnan(c) || std::isnan(r) || std::isinf(c) || std::isinf(r)) {
                low = k;
                igh = l;
                return 1;
            }
            if (c == 0.0 || r == 0.0)
                continue;
            const double f = RadixBalanceFactor(c, r);
            if (f == 1.0)
                continue;
            const double g = 1.0 / f;
            scale(i) *= f;
            noconv = true;
            for (int j = k; j <= n; ++j) {
                ar[i][j] *= g;
                ai[i][j] *= g;
            }
            for (int j = 1; j <= l; ++j) {
                ar[j][i] *= f;
                ai[j][i] *= f;
            }
        }
    }
    low = k;
    igh = l;
    return 1;
}

void ComplexHessenberg(double** ar, double** ai, int low, int igh, int n, double* interchange) {
    for (int m = low + 1; m <= igh - 1; ++m) {
        const int mm1 = m - 1;
        double xr = 0.0;
        double xi = 0.0;
        int i = m;
        for (int j = m; j <= igh; ++j) {
            if (Measure(ar[j][mm1], ai[j][mm1]) <= Measure(xr, xi))
                continue;
            xr = ar[j][mm1];
            xi = ai[j][mm1];
            i = j;
        }
        interchange[m] = i;
        if (i != m) {
            for (int j = mm1; j <= n; ++j) {
                std::swap(ar[i][j], ar[m][j]);
                std::swap(ai[i][j], ai[m][j]);
            }
            for (int j = 1; j <= igh; ++j) {
                std::swap(ar[j][i], ar[j][m]);
                std::swap(ai[j][i], ai[j][m]);
            }
        }
        if (xr == 0.0 && xi == 0.0)
            continue;
        for (int r = m + 1; r <= igh; ++r) {
            double yr = ar[r][mm1];
            double yi = ai[r][mm1];
            if (yr == 0.0 && yi == 0.0)
                continue;
            Divide(yr, yi, xr, xi, yr, yi);
            ar[r][mm1] = yr;
            ai[r][mm1] = yi;
            for (int j = m; j <= n; ++j) {
                ar[r][j] = ar[r][j] - yr * ar[m][j] + yi * ai[m][j];
                ai[r][j] = ai[r][j] - yr * ai[m][j] - yi * ar[m][j];
            }
            for (int j = 1; j <= igh; ++j) {
                ar[j][m] = ar[j][m] + yr * ar[j][r] - yi * ai[j][r];
                ai[j][m] = ai[j][m] + yr * ai[j][r] + yi * ar[j][r];
            }
        }
    }
}

int ComplexLR(double** ar, double** ai, int low, int igh, int n, Complex* w, int& ierr) {
    return LRIterate(ar, ai, low, igh, n, w, nullptr, ierr);
}

int ComplexLRVectors(double** hr, double** hi, int low, int igh, int n, Complex* w, Complex** z,
                     const double* interchange, int& ierr) {
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            z[i][j] = i == j ? Complex(1.0, 0.0) : Complex{};
    // The transformation of the Hessenberg reduction: multipliers below the subdiagonal and the
    // row interchanges.
    for (int i = igh - 1; i >= low + 1; --i) {
        for (int k = i + 1; k <= igh; ++k)
            z[k][i] = Complex(hr[k][i - 1], hi[k][i - 1]);
        const int j = static_cast<int>(interchange[i]);
        if (i == j)
            continue;
        for (int k = i; k <= igh; ++k) {
            z[i][k] = z[j][k];
            z[j][k] = Complex{};
        }
        z[j][i] = Complex(1.0, 0.0);
    }
    if (!LRIterate(hr, hi, low, igh, n, w, z, ierr))
        return 0;
    if (n == 1)
        return 1;
    double norm = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = i; j <= n; ++j)
            norm += i == j ? Measure(w[i - 1].real(), w[i - 1].imag()) : Measure(hr[i][j], hi[i][j]);
    if (norm == 0.0)
        return 1;
    // Back-substitution for the eigenvectors of the triangular form.
    for (int en = n; en >= 2; --en) {
        const Complex x = w[en - 1];
        hr[en][en] = 1.0;
        hi[en][en] = 0.0;
        for (int i = en - 1; i >= 1; --i) {
            double zzr = 0.0;
            double zzi = 0.0;
            for (int j = i + 1; j <= en; ++j) {
                zzr += hr[i][j] * hr[j][en] - hi[i][j] * hi[j][en];
                zzi += hr[i][j] * hi[j][en] + hi[i][j] * hr[j][en];
            }
            double yr = x.real() - w[i - 1].real();
            const double yi = x.imag() - w[i - 1].imag();
            if (yr == 0.0 && yi == 0.0)
                yr = kEpsilon * norm;
            Divide(zzr, zzi, yr, yi, hr[i][en], hi[i][en]);
        }
    }
    for (int i = 1; i <= n - 1; ++i) {
        if (i >= low && i <= igh)
            continue;
        for (int j = i + 1; j <= n; ++j)
            z[i][j] = Complex(hr[i][j], hi[i][j]);
    }
    // Vectors of the original matrix. Column `low` needs no product: its triangular vector is the
    // unit vector (for low = 1 the diagonal still holds the eigenvalue, which would only rescale
    // the column, or zero it for a zero eigenvalue).
    for (int j = n; j >= low + 1; --j) {
        const int m = std::min(j, igh);
        for (int i = low; i <= igh; ++i) {
            Complex sum{};
            for (int k = low; k <= m; ++k)
                sum += z[i][k] * Complex(hr[k][j], hi[k][j]);
            z[i][j] = sum;
        }
    }
    return 1;
}

void ComplexBalanceBack(Complex** z, int n, int low, int igh, int columns, const double* scale) {
    if (igh != low)
        for (int i = low; i <= igh; ++i)
            for (int j = 1; j <= columns; ++j)
                z[i][j] *= scale[i];
    for (int ii = 1; ii <= n; ++ii) {
        int i = ii;
        if (i >= low && i <= igh)
            continue;
        if (i < low)
            i = low - ii;
        const int k = static_cast<int>(scale[i]);
        if (k == i)
            continue;
        for (int j = 1; j <= columns; ++j)
            std::swap(z[i][j], z[k][j]);
    }
}

int EigenComplexGeneral(Complex** a, Complex* w, Complex** z, int n) {
    if (n <= 0)
        return 0;
    double** ar = NewRealArray2D(n, n);
    double** ai = NewRealArray2D(n, n);
    // Addressed from 1: element 0 is not used.
    double* scale = NewRealArray1D(n + 1);
    double* interchange = NewRealArray1D(n + 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            ar[i][j] = a[i][j].real();
            ai[i][j] = a[i][j].imag();
        }
    ToOneBased(ar);
    ToOneBased(ai);
    if (z)
        ToOneBased(z);
    int low = 1;
    int igh = n;
    ComplexBalance(ar, ai, n, low, igh, scale);
    ComplexHessenberg(ar, ai, low, igh, n, interchange);
    int ierr = 0;
    if (z) {
        if (ComplexLRVectors(ar, ai, low, igh, n, w, z, interchange, ierr))
            ComplexBalanceBack(z, n, low, igh, n, scale);
    } else {
        ComplexLR(ar, ai, low, igh, n, w, ierr);
    }
    ToZeroBased(ar);
    ToZeroBased(ai);
    if (z)
        ToZeroBased(z);
    FreeRealArray2D(ar);
    FreeRealArray2D(ai);
    FreeRealArray1D(scale);
    FreeRealArray1D(interchange);
    return ierr;
}

double ComplexEigenPerformanceIndex(Complex** a, const Complex* w, Complex** z, int n) {
    double anorm = 0.0;
    for (int j = 0; j < n; ++j) {
        double column = 0.0;
        for (int i = 0; i < n; ++i)
            column += std::abs(a[i][j]);
        anorm = std::max(anorm, column);
    }
    if (anorm == 0.0 || n <= 0)
        anorm = 1.0;
    double worst = 0.0;
    for (int j = 0; j < n; ++j) {
        double norm = 0.0;
        for (int i = 0; i < n; ++i) {
            Complex r{};
            for (int k = 0; k < n; ++k)
                r += a[i][k] * z[k][j];
            norm += std::abs(r - w[j] * z[i][j]);
        }
        worst = std::max(worst, norm);
    }
    return worst / (anorm * 10.0 * n * kEpsilon);
}
