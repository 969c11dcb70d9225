#include "instrument/complextable.h"

#include <algorithm>

std::complex<double> InterpolateComplexTable(double x, std::span<const double> f,
                                             std::span<const std::complex<double>> v) {
    const std::size_t n = std::min(f.size(), v.size());
    if (n == 0)
        return {1.0, 0.0};
    const bool ascending = f[0] < f[n - 1];
    if (ascending ? x < f[0] : x > f[0])
        return v[0];
    if (ascending ? x > f[n - 1] : x < f[n - 1])
        return v[n - 1];
    std::size_t lo = 0, hi = n - 1;
    while (lo + 1 < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (ascending ? x < f[mid] : x > f[mid])
            hi = mid;
        else
            lo = mid;
    }
    if (f[hi] == f[lo])
        return (v[lo] + v[hi]) / 2.0;
    return v[lo] + (v[hi] - v[lo]) * ((x - f[lo]) / (f[hi] - f[lo]));
}
