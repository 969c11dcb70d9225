#pragma once

#include <complex>
#include <cstddef>
#include <functional>
#include <limits>

// Blocked factorisations on a contiguous n x n work copy. The column steps (pivot search, pivot tests
// and repairs, progress and stop polling) run in plain code, one column at a time and in ascending
// order; the block updates between them are BLAS products and triangular solves. Where LAPACK's
// rules are the kernel's own (the real pivoted LU with scaled rows, the real Cholesky), LAPACK
// factors and the column steps take over only for what its rules do not cover (a pivot to repair,
// a factor that is not positive). The BLAS threads follow the project's parallel policy
// (common/parallelpolicy.h): as many as the order pays for and the machine has idle, one inside
// parallel work; the hooks always run on the calling thread, in order.

namespace numeric::detail {

/// Controls a right-looking LU factorisation M = L·U (unit lower L) of the work matrix M.
template <class T>
struct LuPlan {
    /// Partial pivoting on the scaled figure of merit scale[i]·|M(i,k)| (later row wins a tie).
    bool pivoting = false;
    /// Row scales (pivoting only); the scale of the pivot row moves with the exchange.
    double* scale = nullptr;
    /// Receives the exchanged row of every step (pivoting only).
    int* index = nullptr;
    /// Sign of the row permutation, flipped by every exchange.
    double parity = 1.0;
    /// The multipliers are divided by the pivot (else multiplied by its reciprocal).
    bool divideByPivot = false;
    /// Called before step k; false ends the factorisation with 0 (stop).
    std::function<bool(int)> beginStep;
    /// Called with the pivot of step k, which it may repair; false ends with 0.
    std::function<bool(int, T&)> checkPivot;
    /// When set, called with ranges [begin, end) of rows whose factors are final, on any thread and
    /// possibly several at once; on success every row has been passed exactly once.
    std::function<void(int, int)> rowsFinished;
};

/// Factors the n x n matrix M held at m with leading dimension ld: M(i,j) = m[i·ld + j] when
/// rowMajor, else m[i + j·ld]. Row exchanges swap whole rows. Returns 1, or 0 when a hook ended it.
template <class T>
int FactorLuBlocked(T* m, int n, int ld, bool rowMajor, LuPlan<T>& plan);

/// Controls a Cholesky factorisation M = L·Lᵀ (no conjugation) of the lower triangle of M.
template <class T>
struct CholeskyPlan {
    /// Called before row i; false ends with 0 (stop).
    std::function<bool(int)> beginStep;
    /// When set, writes the matrix's own lower triangle of the leading w x w block into the work
    /// matrix again (a caller that still holds the matrix elsewhere); else that block is copied
    /// aside before LAPACK factors it, for the column steps to start again from should LAPACK find
    /// it not positive.
    std::function<void(int w)> reloadLeadingBlock;
};

/// Factors the lower triangle of the n x n matrix at m in place: M(i,j) = m[i·ld + j] when rowMajor
/// (LAPACK's upper factorisation of the column-major reading, the faster one), else m[i + j·ld]. The
/// diagonal receives the diagonal of L; the upper triangle is not touched. Returns 1, or 0 at the
/// first pivot s with s <= 0 (complex: real part <= 0) or on a stop; the columns before the one
/// where it ended are then complete on every row.
template <class T>
int FactorCholeskyBlocked(T* m, int n, int ld, bool rowMajor, CholeskyPlan<T>& plan);

/// Contiguous n x n work matrix for the factorisations; large ones are backed by huge pages where the
/// system offers them, and each thread keeps its last buffer (up to 128 MB) for the next call. The
/// constructor throws std::bad_alloc when the memory cannot be had (or exceeds the machine's).
template <class T>
class WorkMatrix {
public:
    explicit WorkMatrix(int n);
    ~WorkMatrix();
    WorkMatrix(const WorkMatrix&) = delete;
    WorkMatrix& operator=(const WorkMatrix&) = delete;
    T* data() const { return m_data; }

private:
    T* m_data = nullptr;
    std::size_t m_bytes = 0;
    std::size_t m_used = 0;
};

/// From this order on the real pivoted LU and the real Cholesky go through LAPACK.
inline constexpr int kLapackMinimumOrder = 128;

/// LU with partial pivoting on the scaled figure of merit scale[i]·|A(i,k)| of the leading n x n block
/// of the row arrays a (scale, written here: the reciprocal of each row's largest magnitude; the later
/// row is not favoured on an exact tie), by LAPACK on the scaled column-major copy c (n x n, the
/// caller's memory). beginStep(k) is called for every step, a panel's steps before the panel. Returns
/// 1 with the factors in a (as FactorLuBlocked leaves them), the exchanges in index and parity flipped
/// once per exchange; 0 on a stop, and -1 when a row is all zero or a pivot's modulus falls below
/// minimumPivot or is not finite (the caller's rules repair both): after 0 or -1, a, index and parity
/// are untouched.
int FactorScaledLuByLapack(double* const* a, int n, double* c, double* scale, int* index, double& parity,
                           const std::function<bool(int)>& beginStep, double minimumPivot);

/// Runs body(begin, end) over [0, count) split into contiguous ranges on the process-wide workers
/// when the count is large; small counts run inline on the caller's thread.
void ParallelRanges(int count, const std::function<void(int, int)>& body);

/// Copies the leading n x n block of a raw array into a row-major buffer and back.
template <class T>
void CopyToDense(T** a, int n, T* m);
template <class T>
void CopyFromDense(const T* m, int n, T** a);

}  // namespace numeric::detail
