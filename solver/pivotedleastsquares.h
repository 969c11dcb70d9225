#pragma once

#include <vector>

/// Least-squares solution x of A·x ≈ b for the rows × cols array A (row-major, rows >= cols), by
/// Householder QR with column pivoting: columns are taken largest remaining norm first, and a column
/// whose remaining norm falls below `tolerance` times the largest column norm is left out with
/// x = 0 (it adds nothing the columns taken before cannot give). A and b are destroyed. Returns the
/// number of columns taken.
int PivotedLeastSquares(std::vector<double>& a, std::vector<double>& b, int rows, int cols, double tolerance,
                        std::vector<double>& x);
