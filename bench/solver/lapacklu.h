#pragma once

// The reference of the whole-solve benchmarks: one LAPACK LU (dgetrf) of the solve's order, measured
// in the same run, so that a solve's figure in LUs holds on a busy machine.

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "common/parallelpolicy.h"

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void openblas_set_num_threads(int threads);
int openblas_get_num_threads();
}

namespace benchsolver {

/// Seconds of one dgetrf of a random matrix of order n with `threads` OpenBLAS threads.
inline double LapackLuSeconds(int n, int threads) {
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (double& v : a)
        v = u(random);
    std::vector<int> pivots(static_cast<std::size_t>(n));
    int info = 0;
    const int saved = openblas_get_num_threads();
    openblas_set_num_threads(threads);
    const auto start = std::chrono::steady_clock::now();
    dgetrf_(&n, &n, a.data(), &n, pivots.data(), &info);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    openblas_set_num_threads(saved);
    return seconds;
}

/// The best LU LAPACK gives of order n here: the fastest of one on 16, 8 and 4 threads (those the
/// machine has). OpenBLAS's threads wait for each other by spinning, so with every processor taken
/// one busy processor makes its LU many times slower (seen: 5 s on 16 threads where 8 took 0.26 s).
inline double BestLapackLuSeconds(int n) {
    const int all = parallel::MachineProcessors();
    double best = 1e300;
    for (int threads : {16, 8, 4})
        if (threads <= all)
            best = std::min(best, LapackLuSeconds(n, threads));
    return best < 1e300 ? best : LapackLuSeconds(n, 1);
}

}  // namespace benchsolver
