#include "numeric/eigenrealgeneral.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/progress.h"
#include "numeric/radixbalance.h"
#include "numeric/rawarrays.h"

std::atomic<int> g_EigenStep{0};
std::atomic<int> g_EigenSteps{0};

namespace {

using Complex = std::complex<double>;

// The only tolerance of the QR stage.
constexpr double kMachineEpsilon = 9.53674e-13;

bool Report(const char* text) {
    const int step = g_EigenStep.fetch_add(1);
    return ReportProgress(step, g_EigenSteps.load(), text, 0) != 0;
}

double Sign(double a, double b) {
    return b >= 0.0 ? std::fabs(a) : -std::fabs(a);
}

// One-based column-major view of the work matrix.
struct Work {
    double* p;
    int ld;
    double& operator()(int i, int j) const { return p[static_cast<std::size_t>(j - 1) * ld + (i - 1)]; }
};

void ComplexDivide(double ar, double ai, double br, double bi, double& cr, double& ci) {
    const Complex c = Complex(ar, ai) / Complex(br, bi);
    cr = c.real();
    ci = c.imag();
}

}  // namespace

bool RealBalance(double** a, int n, double* scaleBase, int& low, int& igh) {
    auto scale = [scaleBase](int i) -> double& { return scaleBase[i - 1]; };
    if (!Report("Eigenanalysis (part 1)"))
        return false;
    int k = 1;
    int l = n;
    auto exchange = [&](int j, int m) {
        scale(m) = j;
        if (j == m)
            return;
        for (int i = 1; i <= l; ++i)
            std::swap(a[i][j], a[i][m]);
        for (int i = k; i <= n; ++i)
            std::swap(a[j][i], a[m][i]);
    };
    // Rows isolating an eigenvalue are pushed down.
    bool found = true;
    while (found && l >= 1) {
        found = false;
        for (int j = l; j >= 1; --j) {
            bool isolated = true;
            for (int i = 1; i <= l; ++i)
                if (i != j && a[j][i] != 0.0) {
                    isolated = false;
                    break;
                }
            if (!isolated)
                continue;
            exchange(j, l);
            if (!Report("Eigenanalysis (part 1)"))
                return false;
            if (l == 1) {
                low = k;
                igh = l;
                return true;
            }
            --l;
            found = true;
            break;
        }
    }
    // Columns isolating an eigenvalue are pushed left.
    found = true;
    while (found) {
        found = false;
        for (int j = k; j <= l; ++j) {
            bool isolated = true;
            for (int i = k; i <= l; ++i)
                if (i != j && a[i][j] != 0.0) {
                    isolated = false;
                    break;
                }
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
    // Iterative norm reduction by powers of the radix.
    bool noconv = true;
    while (noconv) {
        noconv = false;
        for (int i = k; i <= l; ++i) {
            double c = 0.0, r = 0.0;
            for (int j = k; j <= l; ++j) {
                if (j == i)
                    continue;
                c += std::fabs(a[j][i]);
                r += std::fabs(a[i][j]);
            }
            // Zero sums (underflow) and infinite or NaN sums leave the row alone, so the sweeps end.
            if (c == 0.0 || r == 0.0 || !std::isfinite(c) || !std::isfinite(r))
                continue;
            const double f = RadixBalanceFactor(c, r);
            if (f == 1.0)
                continue;
            const double g = 1.0 / f;
            scale(i) *= f;
            noconv = true;
            for (int j = k; j <= n; ++j)
                a[i][j] *= g;
            for (int j = 1; j <= l; ++j)
                a[j][i] *= f;
        }
    }
    low = k;
    igh = l;
    return true;
}

bool RealHessenberg(double** a, double* ortBase, int n, int low, int igh) {
    auto ort = [ortBase](int i) -> double& { return ortBase[i - 1]; };
    const int la = igh - 1;
    const int kp1 = low + 1;
    for (int m = kp1; m <= la; ++m) {
        if (!Report("Eigenanalysis (part 2)"))
            return false;
        double h = 0.0;
        ort(m) = 0.0;
        double scale = 0.0;
        for (int i = m; i <= igh; ++i)
            scale += std::fabs(a[i][m - 1]);
        if (scale == 0.0)
            continue;
        for (int i = igh; i >= m; --i) {
            ort(i) = a[i][m - 1] / scale;
            h += ort(i) * ort(i);
        }
        const double g = -Sign(std::sqrt(h), ort(m));
        h -= ort(m) * g;
        ort(m) -= g;
        for (int j = m; j <= n; ++j) {
            double f = 0.0;
            for (int i = igh; i >= m; --i)
                f += ort(i) * a[i][j];
            f /= h;
            for (int i = m; i <= igh; ++i)
                a[i][j] -= f * ort(i);
        }
        for (int i = 1; i <= igh; ++i) {
            double f = 0.0;
            for (int j = igh; j >= m; --j)
                f += ort(j) * a[i][j];
            f /= h;
            for (int j = m; j <= igh; ++j)
                a[i][j] -= f * ort(j);
        }
        ort(m) *= scale;
        a[m][m - 1] = scale * g;
    }
    return true;
}

bool RealHessenbergAccumulate(double* work, double** a, double* ortBase, int n, int low, int igh) {
    auto ort = [ortBase](int i) -> double& { return ortBase[i - 1]; };
    const Work z{work, n};
    const int kl = igh - low - 1;
    for (int mm = 1; mm <= kl; ++mm) {
        if (!Report("Eigenanalysis (part 3)"))
            return false;
        const int mp = igh - mm;
        if (a[mp][mp - 1] == 0.0)
            continue;
        for (int i = mp + 1; i <= igh; ++i)
            ort(i) = a[i][mp - 1];
        for (int j = mp; j <= igh; ++j) {
            double g = 0.0;
            for (int i = mp; i <= igh; ++i)
                g += ort(i) * z(i, j);
            // Double division avoids a possible underflow.
            g = (g / ort(mp)) / a[mp][mp - 1];
            for (int i = mp; i <= igh; ++i)
                z(i, j) += g * ort(i);
        }
    }
    return true;
}

bool RealSchurQR(double** h, Complex* wBase, double* work, int n, int low, int igh, int ld, int& ierr) {
    const bool vectors = ld >= n;
    const Work z{work, ld};
    std::vector<double> wrStore(n + 1, 0.0), wiStore(n + 1, 0.0);
    double* wr = wrStore.data();
    double* wi = wiStore.data();
    auto publish = [&] {
        for (int i = 1; i <= n; ++i)
            wBase[i - 1] = Complex(wr[i], wi[i]);
    };
    ierr = 0;
    double norm = 0.0;
    int k = 1;
    for (int i = 1; i <= n; ++i) {
        for (int j = k; j <= n; ++j)
            norm += std::fabs(h[i][j]);
        k = i;
        if (i >= low && i <= igh)
            continue;
        wr[i] = h[i][i];
        wi[i] = 0.0;
    }
    int en = igh;
    double t = 0.0;
    double p = 0.0, q = 0.0, r = 0.0, s = 0.0, w = 0.0, x = 0.0, y = 0.0, zz = 0.0;
    if (!Report("Eigenanalysis (part 4)")) {
        ierr = en >= low ? en : 0;
        publish();
        return false;
    }
    while (en >= low) {
        int its = 0;
        int na = en - 1;
        int enm2 = na - 1;
        for (;;) {
            // Look for a single small subdiagonal element.
            int l;
            for (l = en; l > low; --l) {
                s = std::fabs(h[l - 1][l - 1]) + std::fabs(h[l][l]);
                if (s == 0.0)
                    s = norm;
                if (std::fabs(h[l][l - 1]) <= kMachineEpsilon * s)
                    break;
            }
            x = h[en][en];
            if (l == en) {
                // One root found.
                h[en][en] = x + t;
                wr[en] = h[en][en];
                wi[en] = 0.0;
                en = na;
                break;
            }
            y = h[na][na];
            w = h[en][na] * h[na][en];
            if (l == na) {
                // Two roots found.
                p = (y - x) / 2.0;
                q = p * p + w;
                zz = std::sqrt(std::fabs(q));
                h[en][en] = x + t;
                x = h[en][en];
                h[na][na] = y + t;
                if (q >= 0.0) {
                    zz = p + Sign(zz, p);
                    wr[na] = x + zz;
                    wr[en] = wr[na];
                    if (zz != 0.0)
                        wr[en] = x - w / zz;
                    wi[na] = 0.0;
                    wi[en] = 0.0;
                    x = h[en][na];
                    s = std::fabs(x) + std::fabs(zz);
                    p = x / s;
                    q = zz / s;
                    r = std::sqrt(p * p + q * q);
                    p /= r;
                    q /= r;
                    for (int j = na; j <= n; ++j) {
                        zz = h[na][j];
                        h[na][j] = q * zz + p * h[en][j];
                        h[en][j] = q * h[en][j] - p * zz;
                    }
                    for (int i = 1; i <= en; ++i) {
                        zz = h[i][na];
                        h[i][na] = q * zz + p * h[i][en];
                        h[i][en] = q * h[i][en] - p * zz;
                    }
                    if (vectors) {
                        for (int i = low; i <= igh; ++i) {
                            zz = z(i, na);
                            z(i, na) = q * zz + p * z(i, en);
                            z(i, en) = q * z(i, en) - p * zz;
                        }
                    }
                } else {
                    wr[na] = x + p;
                    wr[en] = x + p;
                    wi[na] = zz;
                    wi[en] = -zz;
                }
                en = enm2;
                break;
            }
            if (its == 30) {
                // No convergence to eigenvalue en.
                ierr = en;
                for (int i = 1; i <= en; ++i)
                    wr[i] = wi[i] = 0.0;
                if (vectors)
                    std::fill(work, work + static_cast<std::size_t>(n) * n, 0.0);
                publish();
                return true;
            }
            if (its == 10 || its == 20) {
                // Exceptional shift.
                t += x;
                for (int i = low; i <= en; ++i)
                    h[i][i] -= x;
                s = std::fabs(h[en][na]) + std::fabs(h[na][enm2]);
                x = 0.75 * s;
                y = x;
                w = -0.4375 * s * s;
            }
            ++its;
            // Look for two consecutive small subdiagonal elements.
            int m;
            for (m = enm2; m >= l; --m) {
                zz = h[m][m];
                r = x - zz;
                s = y - zz;
                p = (r * s - w) / h[m + 1][m] + h[m][m + 1];
                q = h[m + 1][m + 1] - zz - r - s;
                r = h[m + 2][m + 1];
                s = std::fabs(p) + std::fabs(q) + std::fabs(r);
                p /= s;
                q /= s;
                r /= s;
                if (m == l)
                    break;
                if (std::fabs(h[m][m - 1]) * (std::fabs(q) + std::fabs(r)) <=
                    kMachineEpsilon * std::fabs(p) *
                        (std::fabs(h[m - 1][m - 1]) + std::fabs(zz) + std::fabs(h[m + 1][m + 1])))
                    break;
            }
            const int mp2 = m + 2;
            for (int i = mp2; i <= en; ++i) {
                h[i][i - 2] = 0.0;
                if (i != mp2)
                    h[i][i - 3] = 0.0;
            }
            // Double QR step on rows l..en and columns m..en.
            for (int kk = m; kk <= na; ++kk) {
                const bool notlas = kk != na;
                if (kk != m) {
                    p = h[kk][kk - 1];
                    q = h[kk + 1][kk - 1];
                    r = notlas ? h[kk + 2][kk - 1] : 0.0;
                    x = std::fabs(p) + std::fabs(q) + std::fabs(r);
                    if (x == 0.0)
                        continue;
                    p /= x;
                    q /= x;
                    r /= x;
                }
                s = Sign(std::sqrt(p * p + q * q + r * r), p);
                if (kk != m)
                    h[kk][kk - 1] = -s * x;
                else if (l != m)
                    h[kk][kk - 1] = -h[kk][kk - 1];
                p += s;
                x = p / s;
                y = q / s;
                zz = r / s;
                q /= p;
                r /= p;
                for (int j = kk; j <= n; ++j) {
                    p = h[kk][j] + q * h[kk + 1][j];
                    if (notlas) {
                        p += r * h[kk + 2][j];
                        h[kk + 2][j] -= p * zz;
                    }
                    h[kk + 1][j] -= p * y;
                    h[kk][j] -= p * x;
                }
                const int jmax = std::min(en, kk + 3);
                for (int i = 1; i <= jmax; ++i) {
                    p = x * h[i][kk] + y * h[i][kk + 1];
                    if (notlas) {
                        p += zz * h[i][kk + 2];
                        h[i][kk + 2] -= p * r;
                    }
                    h[i][kk + 1] -= p * q;
                    h[i][kk] -= p;
                }
                if (vectors) {
                    for (int i = low; i <= igh; ++i) {
                        p = x * z(i, kk) + y * z(i, kk + 1);
                        if (notlas) {
                            p += zz * z(i, kk + 2);
                            z(i, kk + 2) -= p * r;
                        }
                        z(i, kk + 1) -= p * q;
                        z(i, kk) -= p;
                    }
                }
            }
        }
        if (!Report("Eigenanalysis (part 4)")) {
            ierr = en >= low ? en : 0;
            publish();
            return false;
        }
    }
    publish();
    if (!vectors || norm == 0.0)
        return true;

    // Back-substitution for the vectors of the upper triangular form.
    for (int en2 = n; en2 >= 1; --en2) {
        p = wr[en2];
        q = wi[en2];
        const int na = en2 - 1;
        if (q == 0.0) {
            int m = en2;
            h[en2][en2] = 1.0;
            for (int i = en2 - 1; i >= 1; --i) {
                w = h[i][i] - p;
                r = 0.0;
                for (int j = m; j <= en2; ++j)
                    r += h[i][j] * h[j][en2];
                if (wi[i] < 0.0) {
                    zz = w;
                    s = r;
                    continue;
                }
                m = i;
                if (wi[i] == 0.0) {
                    t = w;
                    if (t == 0.0)
                        t = kMachineEpsilon * norm;
                    h[i][en2] = -r / t;
                    continue;
                }
                x = h[i][i + 1];
                y = h[i + 1][i];
                q = (wr[i] - p) * (wr[i] - p) + wi[i] * wi[i];
                t = (x * s - zz * r) / q;
                h[i][en2] = t;
                if (std::fabs(x) > std::fabs(zz))
                    h[i + 1][en2] = (-r - w * t) / x;
                else
                    h[i + 1][en2] = (-s - y * t) / zz;
            }
        } else if (q < 0.0) {
            int m = na;
            if (std::fabs(h[en2][na]) > std::fabs(h[na][en2])) {
                h[na][na] = q / h[en2][na];
                h[na][en2] = -(h[en2][en2] - p) / h[en2][na];
            } else {
                ComplexDivide(0.0, -h[na][en2], h[na][na] - p, q, h[na][na], h[na][en2]);
            }
            h[en2][na] = 0.0;
            h[en2][en2] = 1.0;
            double ra, sa, vr, vi;
            for (int i = na - 1; i >= 1; --i) {
                w = h[i][i] - p;
                ra = 0.0;
                sa = 0.0;
                for (int j = m; j <= en2; ++j) {
                    ra += h[i][j] * h[j][na];
                    sa += h[i][j] * h[j][en2];
                }
                if (wi[i] < 0.0) {
                    zz = w;
                    r = ra;
                    s = sa;
                    continue;
                }
                m = i;
                if (wi[i] == 0.0) {
                    ComplexDivide(-ra, -sa, w, q, h[i][na], h[i][en2]);
                    continue;
                }
                x = h[i][i + 1];
                y = h[i + 1][i];
                vr = (wr[i] - p) * (wr[i] - p) + wi[i] * wi[i] - q * q;
                vi = (wr[i] - p) * 2.0 * q;
                if (vr == 0.0 && vi == 0.0)
                    vr = kMachineEpsilon * norm *
                         (std::fabs(w) + std::fabs(q) + std::fabs(x) + std::fabs(y) + std::fabs(zz));
                ComplexDivide(x * r - zz * ra + q * sa, x * s - zz * sa - q * ra, vr, vi, h[i][na],
                              h[i][en2]);
                if (std::fabs(x) > std::fabs(zz) + std::fabs(q)) {
                    h[i + 1][na] = (-ra - w * h[i][na] + q * h[i][en2]) / x;
                    h[i + 1][en2] = (-sa - w * h[i][en2] - q * h[i][na]) / x;
                } else {
                    ComplexDivide(-r - y * h[i][na], -s - y * h[i][en2], zz, q, h[i + 1][na], h[i + 1][en2]);
                }
            }
        }
    }
    // Vectors of isolated roots.
    for (int i = 1; i <= n; ++i) {
        if (i >= low && i <= igh)
            continue;
        for (int j = i; j <= n; ++j)
            z(i, j) = h[i][j];
    }
    // Multiply by the transformation matrix.
    for (int j = n; j >= low; --j) {
        const int m = std::min(j, igh);
        for (int i = low; i <= igh; ++i) {
            zz = 0.0;
            for (int kk = low; kk <= m; ++kk)
                zz += z(i, kk) * h[kk][j];
            z(i, j) = zz;
        }
    }
    return true;
}

bool RealBalanceBack(double* work, const double* scaleBase, int n, int low, int igh) {
    auto scale = [scaleBase](int i) { return scaleBase[i - 1]; };
    const Work z{work, n};
    if (igh != low) {
        for (int i = low; i <= igh; ++i) {
            const double s = scale(i);
            for (int j = 1; j <= n; ++j)
                z(i, j) *= s;
        }
    }
    if (!Report("Eigenanalysis (part 5)"))
        return false;
    for (int ii = 1; ii <= n; ++ii) {
        int i = ii;
        if (i >= low && i <= igh)
            continue;
        if (i < low)
            i = low - ii;
        const int k = static_cast<int>(scale(i));
        if (k == i)
            continue;
        for (int j = 1; j <= n; ++j)
            std::swap(z(i, j), z(k, j));
    }
    return true;
}

int EigenRealGeneral(double** a, Complex* w, Complex** z, int n) {
    g_EigenStep = 0;
    g_EigenSteps = z ? 5 * n : 3 * n;
    if (n <= 0)
        return 0;
    std::vector<double> scale(n), ort(n);
    std::vector<double> work(z ? 2 * static_cast<std::size_t>(n) * n : 1, 0.0);
    const int ld = z ? n : 1;
    ToOneBased(a);
    if (z)
        ToOneBased(z);
    int low = 1, igh = n;
    int result = n;
    do {
        if (!RealBalance(a, n, scale.data(), low, igh))
            break;
        if (!RealHessenberg(a, ort.data(), n, low, igh))
            break;
        if (z) {
            for (int i = 0; i < n; ++i)
                work[static_cast<std::size_t>(i) * n + i] = 1.0;
            if (!RealHessenbergAccumulate(work.data(), a, ort.data(), n, low, igh))
                break;
        }
        int ierr = 0;
        const bool finished = RealSchurQR(a, w, work.data(), n, low, igh, ld, ierr);
        result = ierr;
        if (!finished)
            break;
        if (z && ierr == 0 && !RealBalanceBack(work.data(), scale.data(), n, low, igh))
            break;
        if (z) {
            // Real columns to complex eigenvectors: a pair (w[j-1], w[j]) keeps its real part in
            // column j-1 and its imaginary part in column j.
            const Work v{work.data(), n};
            for (int j = n; j >= 1; --j) {
                if (w[j - 1].imag() < 0.0 && j >= 2) {
                    for (int i = 1; i <= n; ++i) {
                        const double re = v(i, j - 1), im = v(i, j);
                        z[i][j] = Complex(re, -im);
                        z[i][j - 1] = Complex(re, im);
                    }
                    --j;
                } else {
                    for (int i = 1; i <= n; ++i)
                        z[i][j] = Complex(v(i, j), 0.0);
                }
            }
            for (int j = 1; j <= n; ++j) {
                int largest = 0;
                double best = 0.0;
                for (int i = 1; i <= n; ++i) {
                    const double m2 = std::norm(z[i][j]);
                    if (m2 > best) {
                        best = m2;
                        largest = i;
                    }
                }
                if (largest == 0)
                    continue;
                const Complex factor = Complex(1.0, 0.0) / z[largest][j];
                for (int i = 1; i <= n; ++i)
                    z[i][j] = i == largest ? Complex(1.0, 0.0) : z[i][j] * factor;
            }
        }
    } while (false);
    ToZeroBased(a);
    if (z)
        ToZeroBased(z);
    return result;
}

double EigenPerformanceIndex(double** a, const Complex* w, Complex** z, int n) {
    double anorm = 0.0;
    for (int j = 0; j < n; ++j) {
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += std::fabs(a[i][j]);
        anorm = std::max(anorm, sum);
    }
    if (anorm == 0.0 || n <= 0)
        anorm = 1.0;
    double worst = 0.0;
    for (int j = 0; j < n; ++j) {
        double norm = 0.0;
        for (int i = 0; i < n; ++i) {
            Complex r = -w[j] * z[i][j];
            for (int k = 0; k < n; ++k)
                r += a[i][k] * z[k][j];
            norm += std::abs(r);
        }
        worst = std::max(worst, norm);
    }
    return worst / (anorm * 10.0 * std::max(n, 1) * kMachineEpsilon);
}
