#include "numeric/eigenrealgeneralized.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/generalizedindex.h"
#include "numeric/progress.h"
#include "numeric/qzcore.h"
#include "numeric/rawarrays.h"

std::atomic<int> g_QZStep{0};
std::atomic<int> g_QZSteps{0};

namespace {

using Complex = std::complex<double>;
using numeric::detail::QZPhase;
using numeric::detail::QZSettings;
using numeric::detail::QZTolerances;

constexpr double kEpsilon = 9.53674e-7;

/// One-based view of a raw array shifted by ToOneBased.
struct OneBased {
    double** p;
    double& operator()(int i, int j) { return p[i][j]; }
};

bool Report(const char* text) {
    return ReportProgress(g_QZStep++, g_QZSteps, text, 0) != 0;
}

QZSettings Settings() {
    QZSettings s;
    s.ep = kEpsilon;
    s.adHocShift = 1.1605;
    s.progress = [](QZPhase phase, int, int) {
        switch (phase) {
            case QZPhase::TriangulariseB:
                return Report("Eigenanalysis (part 1)");
            case QZPhase::ReduceA:
                return Report("Eigenanalysis (part 2)");
            case QZPhase::Sweep:
            case QZPhase::Deflation:
                return Report("Eigenanalysis (part 3)");
            case QZPhase::ComplexQuotient:
                return Report("Eigenanalysis (part 4)");
        }
        return true;
    };
    return s;
}

}  // namespace

bool QZHessenberg(double** a, double** b, int n, double** work) {
    OneBased va{a}, vb{b}, vz{work};
    // The Hessenberg phase reports once per column of A, not per reflection.
    QZSettings s = Settings();
    int lastColumn = -1;
    s.progress = [&lastColumn, n](QZPhase phase, int step, int count) {
        if (phase == QZPhase::TriangulariseB)
            return Report("Eigenanalysis (part 1)");
        if (step != 1)
            return true;
        const int column = n - 1 - count;
        if (column == lastColumn)
            return true;
        lastColumn = column;
        return Report("Eigenanalysis (part 2)");
    };
    return numeric::detail::QZReduce(va, vb, n, work ? &vz : nullptr, s);
}

bool QZIterate(double** a, double** b, int n, double& tolA, double& tolB, double** work, int& ierr) {
    OneBased va{a}, vb{b}, vz{work};
    QZTolerances tol;
    const bool ok = numeric::detail::QZIterateCore(va, vb, n, tol, work ? &vz : nullptr, ierr, Settings());
    tolA = tol.a;
    tolB = tol.b;
    return ok;
}

bool QZValuesVectors(double** a, double** b, int n, double tolA, double tolB, double* alfr, double* alfi,
                     double* beta, double** work) {
    OneBased va{a}, vb{b}, vz{work};
    return numeric::detail::QZValuesVectorsCore(va, vb, n, QZTolerances{tolA, tolB}, alfr, alfi, beta,
                                                work ? &vz : nullptr, Settings());
}

int EigenRealGeneralized(double** a, double** b, int n, int keep, Complex* alpha, double* beta, Complex** z,
                         double* pi) {
    NumericStatusText("Starting Eigenvalue Analysis...");
    g_QZStep = 0;
    g_QZSteps = z ? (pi ? 6 * n : 4 * n) : 2 * n;
    const bool withIndex = z && pi;
    if (withIndex) {
        *pi = 1000.0;
        keep = 1;
    }
    keep &= 0xff;
    double** savedA = keep ? CopyRealArray2D(n, n, a) : nullptr;
    double** savedB = keep ? CopyRealArray2D(n, n, b) : nullptr;
    std::vector<double> alfr(static_cast<std::size_t>(std::max(n, 1)), 0.0);
    std::vector<double> alfi(alfr.size(), 0.0);
    double** work = (z && n > 0) ? NewRealArray2D(n, n) : nullptr;
    const auto restore = [&] {
        if (!keep)
            return;
        for (int i = 0; i < n; ++i) {
            std::copy_n(savedA[i], n, a[i]);
            std::copy_n(savedB[i], n, b[i]);
        }
    };
    const auto release = [&] {
        FreeRealArray2D(savedA);
        FreeRealArray2D(savedB);
        FreeRealArray2D(work);
        NumericStatusText("Eigenvalue Analysis Completed");
    };
    if (n <= 0) {
        release();
        return 0;
    }
    ToOneBased(a);
    ToOneBased(b);
    if (work)
        ToOneBased(work);
    double tolA = 0.0;
    double tolB = 0.0;
    int ierr = 0;
    const bool finished = QZHessenberg(a, b, n, work) && QZIterate(a, b, n, tolA, tolB, work, ierr) &&
                          QZValuesVectors(a, b, n, tolA, tolB, alfr.data(), alfi.data(), beta, work);
    ToZeroBased(a);
    ToZeroBased(b);
    if (work)
        ToZeroBased(work);
    restore();
    if (!finished) {
        release();
        return -1;
    }
    for (int j = 0; j < n; ++j)
        alpha[j] = Complex(alfr[j], alfi[j]);
    if (z) {
        for (int j = 0; j < n; ++j) {
            if (alfi[j] != 0.0 && j + 1 < n) {
                for (int i = 0; i < n; ++i) {
                    z[i][j] = Complex(work[i][j], work[i][j + 1]);
                    z[i][j + 1] = Complex(work[i][j], -work[i][j + 1]);
                }
                ++j;
            } else {
                for (int i = 0; i < n; ++i)
                    z[i][j] = Complex(work[i][j], 0.0);
            }
        }
    }
    if (withIndex) {
        const auto progress = [] { return Report("Eigenanalysis (PI)"); };
        if (!GeneralizedPerformanceIndex(a, b, n, alpha, beta, z, *pi, progress)) {
            release();
            return -1;
        }
    }
    release();
    return ierr;
}
