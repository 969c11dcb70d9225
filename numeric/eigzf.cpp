#include "numeric/eigzf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "numeric/progress.h"
#include "numeric/qzcore.h"

namespace {

using Complex = std::complex<double>;
using numeric::detail::QZPhase;
using numeric::detail::QZSettings;
using numeric::detail::QZTolerances;

constexpr double kEpsilon = 9.536739753457368e-07;
constexpr double kAdHocShift = 1.1605000495910645;
constexpr int kWarningJob = 66;
constexpr int kWarningLdz = 67;
constexpr int kNoConvergence = 128;

/// One-based view of a column-major matrix with leading dimension ld.
struct Columns {
    double* p;
    int ld;
    double& operator()(int i, int j) { return p[(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * ld]; }
};

QZSettings Settings(bool reportReduction) {
    QZSettings s;
    s.ep = kEpsilon;
    s.adHocShift = kAdHocShift;
    if (reportReduction)
        s.progress = [](QZPhase phase, int step, int count) {
            return phase != QZPhase::ReduceA || ReportProgress(step, count, "eqzqf", 0) != 0;
        };
    return s;
}

/// Performance index of complex columns z (leading dimension ldz complex numbers).
double IndexOf(Columns a, Columns b, int n, const Complex* alpha, const double* beta, const Complex* z,
               int ldz) {
    double anorm = 0.0;
    double bnorm = 0.0;
    for (int i = 1; i <= n; ++i) {
        double ra = 0.0;
        double rb = 0.0;
        for (int j = 1; j <= n; ++j) {
            ra += std::fabs(a(i, j));
            rb += std::fabs(b(i, j));
        }
        anorm = std::max(anorm, ra);
        bnorm = std::max(bnorm, rb);
    }
    if (anorm == 0.0)
        anorm = 1.0;
    if (bnorm == 0.0)
        bnorm = 1.0;
    double index = 0.0;
    for (int j = 1; j <= n; ++j) {
        const Complex* column = z + static_cast<std::ptrdiff_t>(j - 1) * ldz;
        double sum = 0.0;
        double largest = 0.0;
        for (int k = 1; k <= n; ++k) {
            sum += std::abs(column[k - 1]);
            Complex az{};
            Complex bz{};
            for (int m = 1; m <= n; ++m) {
                az += a(k, m) * column[m - 1];
                bz += b(k, m) * column[m - 1];
            }
            largest = std::max(largest, std::abs(beta[j - 1] * az - alpha[j - 1] * bz));
        }
        const double d = (std::fabs(beta[j - 1]) * anorm + std::abs(alpha[j - 1]) * bnorm) * sum;
        if (d != 0.0)
            index = std::max(index, largest / d);
    }
    return index / kEpsilon;
}

}  // namespace

int eqzqf_(double* a, int* lda, double* b, int* ldb, int* n, double* z, int* ldz) {
    Columns va{a, *lda}, vb{b, *ldb}, vz{z, *ldz};
    return numeric::detail::QZReduce(va, vb, *n, *ldz >= *n ? &vz : nullptr, Settings(true)) ? 1 : 0;
}

int eqztf_(double* a, int* lda, double* b, int* ldb, int* n, double* tolA, double* tolB, double* z, int* ldz,
           int* ierr) {
    Columns va{a, *lda}, vb{b, *ldb}, vz{z, *ldz};
    QZTolerances tol;
    int en = 0;
    numeric::detail::QZIterateCore(va, vb, *n, tol, *ldz >= *n ? &vz : nullptr, en, Settings(false));
    *tolA = tol.a;
    *tolB = tol.b;
    *ierr = en ? kNoConvergence + en : 0;
    return 1;
}

int eqzvf_(double* a, int* lda, double* b, int* ldb, int* n, double* tolA, double* tolB, double* alphaRe,
           double* alphaIm, double* beta, double* z, int* ldz) {
    Columns va{a, *lda}, vb{b, *ldb}, vz{z, *ldz};
    numeric::detail::QZValuesVectorsCore(va, vb, *n, QZTolerances{*tolA, *tolB}, alphaRe, alphaIm, beta,
                                         *ldz >= *n ? &vz : nullptr, Settings(false));
    return 1;
}

int eigzf_(double* a, int* lda, double* b, int* ldb, int* n, int* job, double* alpha, double* beta, double* z,
           int* ldz, double* work, int* ierr) {
    const int order = *n;
    int mode = *job;
    int warning = 0;
    *ierr = 0;
    if (mode < 0 || mode > 3) {
        warning = kWarningJob;
        mode = 1;
    }
    if (mode >= 1 && *ldz < order) {
        warning = kWarningLdz;
        mode = 0;
    }
    auto* alphaC = reinterpret_cast<Complex*>(alpha);
    auto* zc = reinterpret_cast<Complex*>(z);
    if (mode == 3) {
        work[0] = IndexOf(Columns{a, *lda}, Columns{b, *ldb}, order, alphaC, beta, zc, *ldz);
        *ierr = warning;
        NumericStatusText("DONE");
        return 1;
    }
    const std::size_t nn = static_cast<std::size_t>(order) * order;
    if (mode == 2)
        for (int j = 1; j <= order; ++j)
            for (int i = 1; i <= order; ++i) {
                work[(i - 1) + (j - 1) * order] = Columns{a, *lda}(i, j);
                work[nn + (i - 1) + (j - 1) * order] = Columns{b, *ldb}(i, j);
            }
    // Without eigenvectors the steps get a leading dimension below n, so that z is never touched.
    int stepsLdz = mode >= 1 ? order : 0;
    NumericStatusText("Calling (1) eqzqf_...");
    if (!eqzqf_(a, lda, b, ldb, n, z, &stepsLdz))
        return 0;
    double tolA = 0.0;
    double tolB = 0.0;
    int code = 0;
    NumericStatusText("Calling (2) eqztf_...");
    eqztf_(a, lda, b, ldb, n, &tolA, &tolB, z, &stepsLdz, &code);
    NumericStatusText("Calling (3) eqzvf_...");
    std::vector<double> re(static_cast<std::size_t>(std::max(order, 1)));
    std::vector<double> im(re.size());
    eqzvf_(a, lda, b, ldb, n, &tolA, &tolB, re.data(), im.data(), beta, z, &stepsLdz);
    NumericStatusText("Completing (0) eigzf_...");
    if (mode == 2)
        for (int j = 1; j <= order; ++j)
            for (int i = 1; i <= order; ++i) {
                Columns{a, *lda}(i, j) = work[(i - 1) + (j - 1) * order];
                Columns{b, *ldb}(i, j) = work[nn + (i - 1) + (j - 1) * order];
            }
    for (int j = 0; j < order; ++j)
        alphaC[j] = Complex(re[j], im[j]);
    if (mode >= 1) {
        // Real transformation (leading dimension n) to complex columns (leading dimension ldz).
        const std::vector<double> real(z, z + nn);
        const auto x = [&](int i, int j) { return real[(i - 1) + static_cast<std::size_t>(j - 1) * order]; };
        for (int j = order; j >= 1; --j) {
            Complex* column = zc + static_cast<std::ptrdiff_t>(j - 1) * *ldz;
            if (im[j - 1] != 0.0 && j >= 2) {
                Complex* previous = zc + static_cast<std::ptrdiff_t>(j - 2) * *ldz;
                for (int i = 1; i <= order; ++i) {
                    previous[i - 1] = Complex(x(i, j - 1), x(i, j));
                    column[i - 1] = Complex(x(i, j - 1), -x(i, j));
                }
                --j;
            } else {
                for (int i = 1; i <= order; ++i)
                    column[i - 1] = Complex(x(i, j), 0.0);
            }
        }
    }
    if (mode >= 2) {
        work[0] = 1000.0;
        if (code == 0)
            work[0] = IndexOf(Columns{a, *lda}, Columns{b, *ldb}, order, alphaC, beta, zc, *ldz);
    }
    *ierr = std::max(code, warning);
    NumericStatusText("DONE");
    return 1;
}

int GeneralizedEigenvalues(double** a, double** b, int n, Complex* alpha, double* beta) {
    const std::size_t nn = static_cast<std::size_t>(std::max(n, 1)) * std::max(n, 1);
    std::vector<Complex> alphaWork(static_cast<std::size_t>(std::max(n, 1)));
    std::vector<double> work(2 * nn);
    std::vector<double> ac(nn);
    std::vector<double> bc(nn);
    std::vector<double> z(2 * nn);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            ac[i + static_cast<std::size_t>(j) * n] = a[i][j];
            bc[i + static_cast<std::size_t>(j) * n] = b[i][j];
        }
    NumericStatusText("Computing Eigenvalues...");
    int order = n;
    int job = 2;
    int ierr = 0;
    if (!eigzf_(ac.data(), &order, bc.data(), &order, &order, &job,
                reinterpret_cast<double*>(alphaWork.data()), beta, z.data(), &order, work.data(), &ierr))
        return -1;
    NumericStatusText("Eigenvalues Completed");
    char text[64];
    std::snprintf(text, sizeof text, "PI = %.10f", work[0]);
    NumericMessage(text);  // through the user-interaction service, so that workers may call it
    std::copy_n(alphaWork.begin(), n, alpha);
    return ierr;
}
