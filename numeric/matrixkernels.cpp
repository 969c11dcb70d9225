#include "numeric/matrixkernels.h"

#include <cmath>

#include "numeric/progress.h"

int AddDiagonalToWeakRows(double** a, int n, double x) {
    int changed = 0;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += a[i][j];
        if (x > std::fabs(sum)) {
            a[i][i] += x;
            changed = 1;
        }
    }
    return changed;
}

int SwapOneVariable(double** a, int k, int n) {
    const double p = a[k][k];
    if (std::fabs(p) < 1e-8) {
        NumericMessage("Zero DSiagonal in SwapOneVariable");
        return 0;
    }
    const double r = 1.0 / p;
    for (int i = 0; i < n; ++i) {
        if (i == k)
            continue;
        const double f = a[i][k] * r;
        a[i][k] = f;
        for (int j = 0; j < n; ++j)
            if (j != k)
                a[i][j] -= f * a[k][j];
    }
    for (int j = 0; j < n; ++j)
        if (j != k)
            a[k][j] = -r * a[k][j];
    a[k][k] = r;
    return 1;
}

int LuDualSubstitute(double** a, int n, double* b) {
    for (int i = 0; i < n; ++i) {
        if (g_bStopRequested.load(std::memory_order_relaxed))
            return 0;
        double v = b[i];
        for (int k = 0; k < i; ++k)
            v -= a[k][i] * b[k];
        b[i] = v / a[i][i];
    }
    for (int i = n - 1; i >= 0; --i) {
        if (g_bStopRequested.load(std::memory_order_relaxed))
            return 0;
        double v = b[i];
        for (int k = i + 1; k < n; ++k)
            v -= a[k][i] * b[k];
        b[i] = v;
    }
    return 1;
}
