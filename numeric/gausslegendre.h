#pragma once

namespace numeric {

/// Nodes x[0..n) and weights w[0..n) of the n-point Gauss-Legendre rule on [-1, 1] (n >= 1), by
/// Newton's method on the Legendre polynomial P_n; the nodes descend from near 1.
void GaussLegendre(int n, double* x, double* w);

}  // namespace numeric
