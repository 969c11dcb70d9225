#include "sparsetestsupport.h"

#include <algorithm>
#include <cmath>

extern "C" {
void openblas_set_num_threads(int threads);
int openblas_get_num_threads(void);
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b, const int* ldb,
            int* info);
}

namespace sparse_test {

namespace {
/// The oracle's systems are small: one LAPACK thread, so that a loaded machine does not make the
/// library's worker threads spin for seconds.
class SingleThreaded {
public:
    SingleThreaded() : previous_(openblas_get_num_threads()) { openblas_set_num_threads(1); }
    ~SingleThreaded() { openblas_set_num_threads(previous_); }
    SingleThreaded(const SingleThreaded&) = delete;
    SingleThreaded& operator=(const SingleThreaded&) = delete;

private:
    int previous_;
};
}  // namespace

std::vector<double> DenseSolve(const DenseSystem<double>& s, const std::vector<double>& b, bool transpose) {
    const int n = s.n;
    std::vector<double> cm(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            cm[static_cast<std::size_t>(j) * n + i] = transpose ? s.at(j, i) : s.at(i, j);
    std::vector<int> pivots(static_cast<std::size_t>(n));
    std::vector<double> x = b;
    const SingleThreaded oneThread;
    int info = 0;
    const int one = 1;
    dgesv_(&n, &one, cm.data(), &n, pivots.data(), x.data(), &n, &info);
    return x;
}

std::vector<Complex> DenseSolve(const DenseSystem<Complex>& s, const std::vector<Complex>& b) {
    const int n = s.n;
    std::vector<Complex> cm(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            cm[static_cast<std::size_t>(j) * n + i] = s.at(i, j);
    std::vector<int> pivots(static_cast<std::size_t>(n));
    std::vector<Complex> x = b;
    const SingleThreaded oneThread;
    int info = 0;
    const int one = 1;
    zgesv_(&n, &one, cm.data(), &n, pivots.data(), x.data(), &n, &info);
    return x;
}

template <class V, class Make>
DenseSystem<V> Random(int n, int perRow, double diagonal, unsigned seed, Make make) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> column(0, n - 1);
    DenseSystem<V> s;
    s.n = n;
    s.a.assign(static_cast<std::size_t>(n) * n, V{});
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < perRow; ++k) {
            const int j = column(random);
            if (j != i)
                s.at(i, j) = make(random);
        }
        s.at(i, i) = diagonal == 0.0 ? V{} : make(random) * diagonal;
        if (diagonal == 0.0)
            s.at(i, (i + 1) % n) = make(random) * 2.0;  // a cycle keeps it regular
    }
    return s;
}

DenseSystem<double> RandomSparse(int n, int perRow, double diagonal, unsigned seed) {
    return Random<double>(n, perRow, diagonal, seed, [](std::mt19937& r) {
        return std::uniform_real_distribution<double>(0.5, 1.5)(r) * (r() % 2 ? 1.0 : -1.0);
    });
}

DenseSystem<Complex> RandomSparseComplex(int n, int perRow, double diagonal, unsigned seed) {
    return Random<Complex>(n, perRow, diagonal, seed, [](std::mt19937& r) {
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        return Complex(u(r) + (u(r) > 0 ? 0.5 : -0.5), u(r));
    });
}

double MaxDifference(const std::vector<double>& a, const std::vector<double>& b) {
    double m = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        m = std::max(m, std::fabs(a[i] - b[i]));
    return m;
}

double MaxDifference(const std::vector<Complex>& a, const std::vector<Complex>& b) {
    double m = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        m = std::max(m, std::abs(a[i] - b[i]));
    return m;
}

}  // namespace sparse_test
