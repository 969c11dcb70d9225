#include "solver/pivotedleastsquares.h"

#include <algorithm>
#include <cmath>
#include <numeric>

int PivotedLeastSquares(std::vector<double>& a, std::vector<double>& b, int rows, int cols, double tolerance,
                        std::vector<double>& x) {
    x.assign(static_cast<std::size_t>(cols), 0.0);
    if (rows <= 0 || cols <= 0)
        return 0;
    auto at = [&a, cols](int r, int c) -> double& {
        return a[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)];
    };
    std::vector<int> order(static_cast<std::size_t>(cols));
    std::iota(order.begin(), order.end(), 0);
    // Remaining column norms are recomputed at every step: the downdating formula loses the small
    // ones that decide the rank.
    auto remainingNorm = [&](int c, int from) {
        double sum = 0.0;
        for (int r = from; r < rows; ++r)
            sum += at(r, c) * at(r, c);
        return std::sqrt(sum);
    };
    double largest = 0.0;
    for (int c = 0; c < cols; ++c)
        largest = std::max(largest, remainingNorm(c, 0));
    if (!(largest > 0.0))
        return 0;
    const int steps = std::min(rows, cols);
    std::vector<double> diagonal(static_cast<std::size_t>(steps));
    int rank = 0;
    for (int k = 0; k < steps; ++k) {
        int best = k;
        double bestNorm = -1.0;
        for (int c = k; c < cols; ++c) {
            const double norm = remainingNorm(order[static_cast<std::size_t>(c)], k);
            if (norm > bestNorm) {
                bestNorm = norm;
                best = c;
            }
        }
        if (!(bestNorm > tolerance * largest))
            break;
        std::swap(order[static_cast<std::size_t>(k)], order[static_cast<std::size_t>(best)]);
        const int pivot = order[static_cast<std::size_t>(k)];
        // Householder reflection taking column `pivot` below row k onto row k.
        const double alpha = at(k, pivot) > 0.0 ? -bestNorm : bestNorm;
        at(k, pivot) -= alpha;
        double vv = 0.0;
        for (int r = k; r < rows; ++r)
            vv += at(r, pivot) * at(r, pivot);
        auto reflect = [&](auto&& element) {
            double dot = 0.0;
            for (int r = k; r < rows; ++r)
                dot += at(r, pivot) * element(r);
            const double f = 2.0 * dot / vv;
            for (int r = k; r < rows; ++r)
                element(r) -= f * at(r, pivot);
        };
        for (int c = k + 1; c < cols; ++c) {
            const int column = order[static_cast<std::size_t>(c)];
            reflect([&](int r) -> double& { return at(r, column); });
        }
        reflect([&](int r) -> double& { return b[static_cast<std::size_t>(r)]; });
        diagonal[static_cast<std::size_t>(k)] = alpha;
        rank = k + 1;
    }
    // Back substitution in the taken columns; R's off-diagonal entries sit above the diagonal.
    for (int k = rank - 1; k >= 0; --k) {
        double sum = b[static_cast<std::size_t>(k)];
        for (int c = k + 1; c < rank; ++c)
            sum -= at(k, order[static_cast<std::size_t>(c)]) *
                   x[static_cast<std::size_t>(order[static_cast<std::size_t>(c)])];
        x[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] =
            sum / diagonal[static_cast<std::size_t>(k)];
    }
    return rank;
}
