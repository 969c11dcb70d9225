#pragma once

// Shared by the sparse-matrix tests: LAPACK's dense LU (test-only) as the oracle of every sparse
// solve, and small random sparse systems with printed seeds.

#include <complex>
#include <random>
#include <vector>

extern "C" {
void zgesv_(const int* n, const int* nrhs, std::complex<double>* a, const int* lda, int* ipiv,
            std::complex<double>* b, const int* ldb, int* info);
}

namespace sparse_test {

using Complex = std::complex<double>;

/// Dense row-major system with a sparse pattern.
template <class V>
struct DenseSystem {
    int n = 0;
    std::vector<V> a;  // row-major
    V& at(int i, int j) { return a[static_cast<std::size_t>(i) * n + j]; }
    V at(int i, int j) const { return a[static_cast<std::size_t>(i) * n + j]; }
};

/// x = A⁻¹ b by LAPACK's LU with partial pivoting.
std::vector<double> DenseSolve(const DenseSystem<double>& s, const std::vector<double>& b,
                               bool transpose = false);
std::vector<Complex> DenseSolve(const DenseSystem<Complex>& s, const std::vector<Complex>& b);

/// Random sparse n x n matrix: `perRow` off-diagonal entries per row, diagonal `diagonal` times a
/// random factor (0 gives a zero diagonal, so that the factorisation has to pivot off it).
DenseSystem<double> RandomSparse(int n, int perRow, double diagonal, unsigned seed);
DenseSystem<Complex> RandomSparseComplex(int n, int perRow, double diagonal, unsigned seed);

double MaxDifference(const std::vector<double>& a, const std::vector<double>& b);
double MaxDifference(const std::vector<Complex>& a, const std::vector<Complex>& b);

}  // namespace sparse_test
