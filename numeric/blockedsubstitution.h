#pragma once

// Forward and back substitution with Crout factors held in rows (L with its diagonal on and below
// the diagonal, U with a unit diagonal above it), for the solver's large systems. A row's sum is a
// chain of dependent additions, one element per adder latency: an order-8000 solve took 0.09 s so.
// Here the rows are taken in blocks, and once a block's unknowns are known, their terms are taken
// off every row still to come four rows at a time, four chains side by side (0.057 s at order 8000
// on one thread, about what the memory gives one processor). On the workers the rounds, one per
// block, were no faster beside a busy load, and on a quiet machine the three solves of a solution
// are a small part of it, so the substitution stays on the calling thread.
//
// Each row sums its terms one after another in an order fixed by n alone: the forward pass in the
// order of the plain loop (the same values to the bit), the back pass block by block from the last
// one, its own block last.

#include <complex>

namespace numeric::detail {

/// From this order on CroutSubstitute goes by blocks.
inline constexpr int kBlockedSubstitutionMinimumOrder = 512;

/// Solves L·U·x = b for the factors of the leading n x n block of a; b's entries before `first` are
/// zero (the forward pass starts there). x and b may not overlap.
void SubstituteByBlocks(double* const* a, double* x, const double* b, int n, int first);
void SubstituteByBlocks(std::complex<double>* const* a, std::complex<double>* x,
                        const std::complex<double>* b, int n, int first);

}  // namespace numeric::detail
