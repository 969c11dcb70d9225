#include "numeric/quadtermrecord.h"

#include <cmath>

namespace {
constexpr double kDoubleEpsilon = 2.220446049250313e-16;
}

QuadTermRecord* DenseToTermList(double** a, int nrows, int ncols, int* count) {
    if (!a)
        return nullptr;
    *count = 0;
    if (nrows <= 0)
        return nullptr;
    int found = 0;
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j)
            if (std::fabs(a[i][j]) > kDoubleEpsilon)
                ++found;
    *count = found;
    if (found == 0)
        return nullptr;
    auto* terms = new QuadTermRecord[found];
    int t = 0;
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j)
            if (std::fabs(a[i][j]) > kDoubleEpsilon) {
                terms[t].i = i;
                terms[t].j = j;
                terms[t].k = -1;
                terms[t].coefficient = a[i][j];
                ++t;
            }
    return terms;
}
