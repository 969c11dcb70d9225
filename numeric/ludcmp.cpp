#include "numeric/ludcmp.h"

#include <cmath>
#include <memory>

#include "numeric/blockedfactor.h"
#include "numeric/progress.h"

namespace {

using Complex = std::complex<double>;

constexpr double kTinyPivot = 1e-10;
constexpr const char* kFactoringText = "Factoring Matrix";

double Magnitude(double v) { return std::fabs(v); }
double Magnitude(const Complex& v) { return std::abs(v); }

bool StopRequested() { return g_bStopRequested.load(std::memory_order_relaxed) != 0; }

template <class T>
double LudcmpImpl(T** a, int n, int* index, std::vector<int>* zerorows, int fixzero, const char* singularText) {
    if (zerorows) zerorows->clear();
    if (n <= 0) return 1.0;
    auto scale = std::make_unique<double[]>(n);
    for (int i = 0; i < n; ++i) {
        if (StopRequested()) return 0.0;
        double largest = 0.0;
        for (int j = 0; j < n; ++j) largest = std::max(largest, Magnitude(a[i][j]));
        if (largest == 0.0) {
            if (zerorows && fixzero) {
                a[i][i] = T(1.0);
                scale[i] = 1.0;
                continue;
            }
            if (zerorows) zerorows->push_back(i);
            return 0.0;
        }
        scale[i] = 1.0 / largest;
    }

    std::unique_ptr<T[]> work(new T[static_cast<std::size_t>(n) * n]);
    numeric::detail::CopyToDense(a, n, work.get());
    numeric::detail::LuPlan<T> plan;
    plan.pivoting = true;
    plan.scale = scale.get();
    plan.index = index;
    plan.beginStep = [n](int j) { return ReportProgress(j, n, kFactoringText, 0) != 0; };
    plan.checkPivot = [&](int j, T& pivot) {
        if (Magnitude(pivot) < kTinyPivot) {
            pivot = T(kTinyPivot);
            if (zerorows) zerorows->push_back(j);
            if (NumericDeveloperLayout()) NumericStatusText(singularText);
        }
        return true;
    };
    const int ok = numeric::detail::FactorLuBlocked(work.get(), n, n, true, plan);
    numeric::detail::CopyFromDense(work.get(), n, a);
    return ok ? plan.parity : 0.0;
}

bool IsZero(double v) { return v == 0.0; }
bool IsZero(const Complex& v) { return v.real() == 0.0 && v.imag() == 0.0; }

template <class T>
int LubksbImpl(T** a, int n, const int* index, T* b) {
    int start = -1;
    for (int i = 0; i < n; ++i) {
        if (StopRequested()) return 0;
        const int ip = index[i];
        T v = b[ip];
        b[ip] = b[i];
        if (start >= 0) {
            const T* row = a[i];
            for (int k = start; k < i; ++k) v -= row[k] * b[k];
        } else if (!IsZero(v)) {
            start = i;
        }
        b[i] = v;
    }
    for (int i = n - 1; i >= 0; --i) {
        if (StopRequested()) return 0;
        const T* row = a[i];
        T v = b[i];
        for (int k = i + 1; k < n; ++k) v -= row[k] * b[k];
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

int Lubksb(double** a, int n, const int* index, double* b) { return LubksbImpl(a, n, index, b); }
int Lubksb(Complex** a, int n, const int* index, Complex* b) { return LubksbImpl(a, n, index, b); }
