#include "common/fft.h"

#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

constexpr int kMaxOrder = 30;

/// Twiddle factors of every stage of one size, concatenated: for the stage of half-size n the n
/// factors w_j, made by the recurrence w := w (cos theta + j sin theta) from 1 with
/// theta = 3.141592654 / n, so that the results equal those of the running recurrence exactly.
struct Twiddles {
    std::vector<double> re;
    std::vector<double> im;
};

const Twiddles& TwiddlesFor(int m) {
    static std::array<std::once_flag, kMaxOrder + 1> once;
    static std::array<Twiddles, kMaxOrder + 1> tables;
    std::call_once(once[m], [m] {
        const std::size_t size = std::size_t{1} << m;
        Twiddles& t = tables[m];
        t.re.reserve(size);
        t.im.reserve(size);
        for (std::size_t n = 2; n < size; n <<= 1) {
            const double theta = 3.141592654 / static_cast<double>(n);
            const double c = std::cos(theta);
            const double s = std::sin(theta);
            double wr = 1.0, wi = 0.0;
            for (std::size_t j = 0; j < n; ++j) {
                t.re.push_back(wr);
                t.im.push_back(wi);
                const double nr = wr * c - wi * s;
                wi = wr * s + wi * c;
                wr = nr;
            }
        }
    });
    return tables[m];
}

}  // namespace

void FastFourierTransform(DComplex* data, int m) {
    if (m < 1 || m > kMaxOrder || data == nullptr) return;
    const std::size_t size = std::size_t{1} << m;
    double* a = reinterpret_cast<double*>(data);  // re, im pairs: the layout std::complex guarantees

    // Bit-reversal permutation with a 1-based running index.
    std::size_t j = 1;
    for (std::size_t i = 1; i < size; ++i) {
        if (i < j) {
            std::swap(a[2 * (i - 1)], a[2 * (j - 1)]);
            std::swap(a[2 * (i - 1) + 1], a[2 * (j - 1) + 1]);
        }
        std::size_t h = size >> 1;
        while (h < j) {
            j -= h;
            h >>= 1;
        }
        j += h;
    }

    // First stage: (x, y) -> (x + y, x - y).
    for (std::size_t p = 0; p < size; p += 2) {
        double* x = a + 2 * p;
        const double xr = x[0], xi = x[1], yr = x[2], yi = x[3];
        x[0] = xr + yr;
        x[1] = xi + yi;
        x[2] = xr - yr;
        x[3] = xi - yi;
    }

    const Twiddles& t = TwiddlesFor(m);
    std::size_t offset = 0;
    for (std::size_t n = 2; n < size; n <<= 1) {
        const double* wre = t.re.data() + offset;
        const double* wim = t.im.data() + offset;
        for (std::size_t q0 = 0; q0 < size; q0 += 2 * n) {
            double* lo = a + 2 * q0;
            double* hi = a + 2 * (q0 + n);
            for (std::size_t k = 0; k < n; ++k) {
                const double br = hi[2 * k], bi = hi[2 * k + 1];
                const double tr = wre[k] * br - wim[k] * bi;
                const double ti = wre[k] * bi + wim[k] * br;
                const double ar = lo[2 * k], ai = lo[2 * k + 1];
                hi[2 * k] = ar - tr;
                hi[2 * k + 1] = ai - ti;
                lo[2 * k] = ar + tr;
                lo[2 * k + 1] = ai + ti;
            }
        }
        offset += n;
    }
}
