#include "instrument/reductionflags.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

/// The element at `index` of the ascending order of the values, NaN ranked above every number
/// (so that a damaged value cannot break the ordering). Reorders the values.
double OrderStatistic(std::vector<double>& values, std::size_t index) {
    const auto numbers =
        std::partition(values.begin(), values.end(), [](double v) { return !std::isnan(v); });
    const auto count = static_cast<std::size_t>(numbers - values.begin());
    if (index >= count)
        return std::numeric_limits<double>::quiet_NaN();
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), numbers);
    return values[index];
}

}  // namespace

int FlagLowMagnitudeSamples(std::span<const double> values, std::span<int> flags, double threshold) {
    const std::size_t m = std::min(values.size(), flags.size());
    if (m == 0)
        return 0;
    std::vector<double> sorted(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(m));
    const double percentile = OrderStatistic(sorted, m / 10);
    const double t = std::max(threshold, std::min(0.99, percentile));
    for (std::size_t i = 0; i < m; ++i)
        if (t > values[i])
            flags[i] = 1;
    return static_cast<int>(m);
}

void FlagSampleJumps(std::span<const std::complex<double>> values, std::span<int> flags) {
    const std::size_t m = std::min(values.size(), flags.size());
    if (m < 2)
        return;
    std::vector<double> jumps(m);
    for (std::size_t i = 1; i < m; ++i)
        jumps[i] = std::norm(values[i] - values[i - 1]);
    std::vector<double> sorted(jumps.begin() + 1, jumps.end());
    // Rank floor(19 M / 20) counted from 1; it never passes the M - 1 jumps.
    const double t = OrderStatistic(sorted, 19 * m / 20 - 1);
    for (std::size_t i = 1; i < m; ++i)
        if (jumps[i] > t)
            flags[i] = 1;
}

void FlagHarmonicBins(std::span<int> flags, double halfWidth, double binSpacing, double baseFrequency) {
    const auto m = static_cast<long>(flags.size());
    if (m == 0)
        return;
    if (binSpacing > 0 && baseFrequency > 0 && std::isfinite(halfWidth)) {
        const double count = std::trunc(static_cast<double>(m) * binSpacing / baseFrequency + 2.0);
        for (long h = 1; static_cast<double>(h) < count; h += 2) {
            const double centre = static_cast<double>(h) * baseFrequency;
            const long lo = std::lround((centre - halfWidth) / binSpacing);
            const long hi = std::lround((centre + halfWidth) / binSpacing);
            for (long i = std::max(lo, 0L); i <= std::min(hi, m - 1); ++i)
                flags[static_cast<std::size_t>(i)] = 1;
        }
    }
    flags[0] = 1;
}

void WidenSampleFlags(std::span<int> flags, int width) {
    // Bins flagged here are marked apart until the end, so that they do not spread in turn.
    constexpr int kWidened = -1;
    const auto m = static_cast<long>(flags.size());
    for (long i = 0; i < m; ++i) {
        const int flag = flags[static_cast<std::size_t>(i)];
        if (flag == 0 || flag == kWidened)
            continue;
        for (long j = std::max(0L, i - width); j <= std::min(m - 1, i + width); ++j)
            if (flags[static_cast<std::size_t>(j)] == 0)
                flags[static_cast<std::size_t>(j)] = kWidened;
    }
    for (int& flag : flags)
        if (flag == kWidened)
            flag = 1;
}

int CountUnflagged(std::span<const int> flags) {
    return static_cast<int>(std::count(flags.begin(), flags.end(), 0));
}
