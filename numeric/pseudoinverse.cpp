#include "numeric/pseudoinverse.h"

#include <memory>

#include "numeric/densedetail.h"
#include "numeric/ludcmp.h"

namespace {

using Complex = std::complex<double>;

double Conj(double v) {
    return v;
}
Complex Conj(const Complex& v) {
    return std::conj(v);
}
bool Stopped() {
    return g_bStopRequested.load(std::memory_order_relaxed) != 0;
}

template <class T>
int PseudoInverseImpl(T** a, const double* w, T** p, int m, int n) {
    if (m < n)
        return 0;
    std::unique_ptr<int[]> index(new int[n > 0 ? n : 1]());
    T** b = numeric::detail::NewStorage<T>(m, n);
    T** normal = numeric::detail::NewStorage<T>(n, n);
    auto release = [&] {
        numeric::detail::FreeArray2D(b);
        numeric::detail::FreeArray2D(normal);
    };
    for (int j = 0; j < n; ++j) {
        if (Stopped())
            return release(), 0;
        for (int k = 0; k < m; ++k)
            b[k][j] = w ? w[k] * Conj(a[k][j]) : Conj(a[k][j]);
    }
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
            if (Stopped())
                return release(), 0;
            T sum = b[0][j] * a[0][k];
            for (int l = 1; l < m; ++l)
                sum += b[l][j] * a[l][k];
            normal[j][k] = sum;
        }
    if (Ludcmp(normal, n, index.get()) == 0.0)
        return release(), 0;
    for (int j = 0; j < m; ++j) {
        // Row j of B holds column j of Aᴴ·W; it is solved in place.
        if (!Lubksb(normal, n, index.get(), b[j]))
            return release(), 0;
        for (int k = 0; k < n; ++k)
            p[k][j] = b[j][k];
    }
    release();
    return 1;
}

}  // namespace

int PseudoInverse(double** a, const double* w, double** p, int m, int n) {
    return PseudoInverseImpl(a, w, p, m, n);
}
int PseudoInverse(Complex** a, const double* w, Complex** p, int m, int n) {
    return PseudoInverseImpl(a, w, p, m, n);
}
