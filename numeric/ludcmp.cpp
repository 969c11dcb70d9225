#include "numeric/ludcmp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>

#include "numeric/blockedfactor.h"
#include "numeric/progress.h"

namespace {

using Complex = std::complex<double>;

constexpr double kTinyPivot = 1e-10;
constexpr const char* kFactoringText = "Factoring Matrix";

double Magnitude(double v) {
    return std::fabs(v);
}
double Magnitude(const Complex& v) {
    return std::abs(v);
}
double SquaredMagnitude(double v) {
    return v * v;
}
double SquaredMagnitude(const Complex& v) {
    return v.real() * v.real() + v.imag() * v.imag();
}

bool StopRequested() {
    return g_bStopRequested.load(std::memory_order_relaxed) != 0;
}

template <class T>
double LudcmpImpl(T** a, int n, int* index, std::vector<int>* zerorows, int fixzero,
                  const char* singularText) {
    if (zerorows)
        zerorows->clear();
    if (n <= 0)
        return 1.0;
    // Without memory for the work copy the factorisation fails like a singular one, array untouched.
    std::unique_ptr<double[]> scale;
    std::optional<numeric::detail::WorkMatrix<T>> work;
    try {
        work.emplace(n);
        scale.reset(new double[static_cast<std::size_t>(n)]);
    } catch (const std::bad_alloc&) {
        return 0.0;
    }
    T* m = work->data();
    auto beginStep = [n](int j) { return ReportProgress(j, n, kFactoringText, 0) != 0; };
    // LAPACK makes its own scaled copy in the work matrix; an all-zero row or a pivot to repair
    // leaves the block untouched for the column steps below.
    auto byLapack = [&]() -> std::optional<double> {
        if constexpr (std::is_same_v<T, double>) {
            if (n >= numeric::detail::kLapackMinimumOrder) {
                double parity = 1.0;
                const int done = numeric::detail::FactorScaledLuByLapack(a, n, m, scale.get(), index, parity,
                                                                         beginStep, kTinyPivot);
                if (done >= 0)
                    return done ? parity : 0.0;
            }
        }
        return std::nullopt;
    };
    if (StopRequested())
        return 0.0;
    if (const auto done = byLapack())
        return *done;
    // One pass finds the largest magnitude of every row and copies the block into the work matrix.
    numeric::detail::ParallelRanges(n, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const T* row = a[i];
            T* target = m + static_cast<std::size_t>(i) * n;
            // The largest squared modulus, rooted once: the same as the largest modulus.
            double largest = 0.0;
            for (int j = 0; j < n; ++j) {
                target[j] = row[j];
                largest = std::max(largest, SquaredMagnitude(row[j]));
            }
            scale[i] = std::sqrt(largest);
        }
    });
    bool repairedRow = false;
    for (int i = 0; i < n; ++i) {
        if (StopRequested())
            return 0.0;
        if (scale[i] == 0.0) {
            // An all-zero row: repaired with a unit diagonal when asked, else the factorisation fails
            // with the array untouched.
            if (zerorows && fixzero) {
                a[i][i] = T(1.0);
                m[static_cast<std::size_t>(i) * n + i] = T(1.0);
                scale[i] = 1.0;
                repairedRow = true;
                continue;
            }
            if (zerorows)
                zerorows->push_back(i);
            return 0.0;
        }
        scale[i] = 1.0 / scale[i];
    }
    // With its zero rows repaired the block may go to LAPACK after all.
    if (repairedRow)
        if (const auto done = byLapack())
            return *done;

    numeric::detail::LuPlan<T> plan;
    plan.pivoting = true;
    plan.scale = scale.get();
    plan.index = index;
    plan.beginStep = beginStep;
    plan.checkPivot = [&](int j, T& pivot) {
        if (Magnitude(pivot) < kTinyPivot) {
            pivot = T(kTinyPivot);
            if (zerorows)
                zerorows->push_back(j);
            if (NumericDeveloperLayout())
                NumericStatusText(singularText);
        }
        return true;
    };
    // Rows are copied back as soon as they are final, while other rows are still being factored.
    plan.rowsFinished = [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            std::memcpy(static_cast<void*>(a[i]), m + static_cast<std::size_t>(i) * n, sizeof(T) * n);
    };
    const int ok = numeric::detail::FactorLuBlocked(m, n, n, true, plan);
    // After a stop the array is left partly transformed.
    if (!ok)
        numeric::detail::CopyFromDense(m, n, a);
    return ok ? plan.parity : 0.0;
}

bool IsZero(double v) {
    return v == 0.0;
}
bool IsZero(const Complex& v) {
    return v.real() == 0.0 && v.imag() == 0.0;
}

template <class T>
int LubksbImpl(T** a, int n, const int* index, T* b) {
    int start = -1;
    for (int i = 0; i < n; ++i) {
        if (StopRequested())
            return 0;
        const int ip = index[i];
        T v = b[ip];
        b[ip] = b[i];
        if (start >= 0) {
            const T* row = a[i];
            for (int k = start; k < i; ++k)
                v -= row[k] * b[k];
        } else if (!IsZero(v)) {
            start = i;
        }
        b[i] = v;
    }
    for (int i = n - 1; i >= 0; --i) {
        if (StopRequested())
            return 0;
        const T* row = a[i];
        T v = b[i];
        for (int k = i + 1; k < n; ++k)
            v -= row[k] * b[k];
        b[i] = v / row[i];
    }
    return 1;
}

}  // namespace

double Ludcmp(double** a, int n, int* index) {
    return LudcmpImpl(a, n, index, nullptr, 0, "Numerical Singularity in Real Ludcmp()");
}
double Ludcmp(double** a, int n, int* index, std::vector<int>& zerorows, int fixzero) {
    return LudcmpImpl(a, n, index, &zerorows, fixzero, "Numerical Singularity in Real Ludcmp()");
}
double Ludcmp(Complex** a, int n, int* index) {
    return LudcmpImpl(a, n, index, nullptr, 0, "Numerical Singularity in Complex Ludcmp()");
}
double Ludcmp(Complex** a, int n, int* index, std::vector<int>& zerorows, int fixzero) {
    return LudcmpImpl(a, n, index, &zerorows, fixzero, "Numerical Singularity in Complex Ludcmp(i)");
}

int Lubksb(double** a, int n, const int* index, double* b) {
    return LubksbImpl(a, n, index, b);
}
int Lubksb(Complex** a, int n, const int* index, Complex* b) {
    return LubksbImpl(a, n, index, b);
}
