#include "instrument/realtransform.h"

#include <vector>

#include "common/fft.h"

void RealTransform(const double* x, int order, std::size_t bins, std::complex<double>* out) {
    const std::size_t n = std::size_t{1} << order, half = n / 2;
    thread_local std::vector<std::complex<double>> z, twiddle;
    z.resize(half);
    for (std::size_t i = 0; i < half; ++i)
        z[i] = {x[2 * i], x[2 * i + 1]};
    FastFourierTransform(z.data(), order - 1);
    if (twiddle.size() != half) {
        // The transform's own value of pi, so that both halves turn alike.
        twiddle.resize(half);
        for (std::size_t k = 0; k < half; ++k)
            twiddle[k] = std::polar(1.0, 3.141592654 * static_cast<double>(k) / static_cast<double>(half));
    }
    auto at = [&](std::size_t k) {
        if (k == half)
            return std::complex<double>(z[0].real() - z[0].imag(), 0.0);  // E(0) - O(0)
        const std::complex<double> a = z[k], b = std::conj(z[(half - k) & (half - 1)]);
        const std::complex<double> even = 0.5 * (a + b), odd = 0.5 * (a - b);
        const std::complex<double> o(odd.imag(), -odd.real());  // odd / j
        return even + twiddle[k] * o;
    };
    for (std::size_t k = 0; k < bins; ++k)
        out[k] = k <= half ? at(k) : std::conj(at(n - k));
}
