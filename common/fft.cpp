#include "common/fft.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kMaxOrder = 30;

/// Twiddle factors of every stage of one size, concatenated: for the stage of half-size n the n
/// factors w_j, made by the recurrence w := w (cos theta + j sin theta) from 1 with
/// theta = 3.141592654 / n, so that the results equal those of the running recurrence exactly.
/// Stored as pairs (wr, wr) and (-wi, wi), so that one product t = w b takes two packed
/// multiplications and one addition that round exactly as the scalar formula
/// (wr br - wi bi, wr bi + wi br). The bit-reversal exchanges of the size are kept too.
struct Twiddles {
    std::vector<double> re;  // wr, wr per factor
    std::vector<double> im;  // -wi, wi per factor
    std::vector<std::pair<std::uint32_t, std::uint32_t>> swaps;
};

const Twiddles& TwiddlesFor(int m) {
    static std::array<std::once_flag, kMaxOrder + 1> once;
    static std::array<Twiddles, kMaxOrder + 1> tables;
    std::call_once(once[m], [m] {
        const std::size_t size = std::size_t{1} << m;
        Twiddles& t = tables[m];
        t.re.reserve(2 * size);
        t.im.reserve(2 * size);
        for (std::size_t n = 2; n < size; n <<= 1) {
            const double theta = 3.141592654 / static_cast<double>(n);
            const double c = std::cos(theta);
            const double s = std::sin(theta);
            double wr = 1.0, wi = 0.0;
            for (std::size_t j = 0; j < n; ++j) {
                t.re.push_back(wr);
                t.re.push_back(wr);
                t.im.push_back(-wi);
                t.im.push_back(wi);
                const double nr = wr * c - wi * s;
                wi = wr * s + wi * c;
                wr = nr;
            }
        }
        // Bit-reversal permutation with a 1-based running index.
        std::size_t j = 1;
        for (std::size_t i = 1; i < size; ++i) {
            if (i < j)
                t.swaps.emplace_back(static_cast<std::uint32_t>(i - 1), static_cast<std::uint32_t>(j - 1));
            std::size_t h = size >> 1;
            while (h < j) {
                j -= h;
                h >>= 1;
            }
            j += h;
        }
    });
    return tables[m];
}

}  // namespace

void FastFourierTransform(DComplex* data, int m) {
    if (m < 1 || m > kMaxOrder || data == nullptr)
        return;
    const std::size_t size = std::size_t{1} << m;
    double* a = reinterpret_cast<double*>(data);  // re, im pairs: the layout std::complex guarantees
    const Twiddles& t = TwiddlesFor(m);

    for (const auto& [p, q] : t.swaps)
        std::swap(data[p], data[q]);

    // First stage: (x, y) -> (x + y, x - y).
    for (std::size_t p = 0; p < size; p += 2) {
        double* x = a + 2 * p;
        const double xr = x[0], xi = x[1], yr = x[2], yi = x[3];
        x[0] = xr + yr;
        x[1] = xi + yi;
        x[2] = xr - yr;
        x[3] = xi - yi;
    }

    std::size_t offset = 0;
    for (std::size_t n = 2; n < size; n <<= 1) {
        const double* wre = t.re.data() + 2 * offset;
        const double* wim = t.im.data() + 2 * offset;
        for (std::size_t q0 = 0; q0 < size; q0 += 2 * n) {
            double* lo = a + 2 * q0;
            double* hi = a + 2 * (q0 + n);
            for (std::size_t k = 0; k < n; ++k) {
#if defined(__SSE2__)
                const __m128d b = _mm_loadu_pd(hi + 2 * k);
                const __m128d swapped = _mm_shuffle_pd(b, b, 1);
                const __m128d product = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(wre + 2 * k), b),
                                                   _mm_mul_pd(_mm_loadu_pd(wim + 2 * k), swapped));
                const __m128d x = _mm_loadu_pd(lo + 2 * k);
                _mm_storeu_pd(hi + 2 * k, _mm_sub_pd(x, product));
                _mm_storeu_pd(lo + 2 * k, _mm_add_pd(x, product));
#else
                const double br = hi[2 * k], bi = hi[2 * k + 1];
                const double tr = wre[2 * k] * br + wim[2 * k] * bi;
                const double ti = wre[2 * k + 1] * bi + wim[2 * k + 1] * br;
                const double ar = lo[2 * k], ai = lo[2 * k + 1];
                hi[2 * k] = ar - tr;
                hi[2 * k + 1] = ai - ti;
                lo[2 * k] = ar + tr;
                lo[2 * k + 1] = ai + ti;
#endif
            }
        }
        offset += n;
    }
}
