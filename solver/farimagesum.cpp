// The far images of a pair as points, in a loop without branches or calls that the compiler runs on
// vector registers (this file is compiled without errno and floating-point traps, either of which
// keeps the loop scalar).

#include "solver/farimagesum.h"

#include <cmath>
#include <limits>

int LoadFarImageChunk(const ImageTerm* begin, const ImageTerm* end, double z1, double z2, double z,
                      FarImageChunk& chunk, bool& ended) {
    // The centre of the image by a term of type t is s1·zc + s2·d for the segment's centre height
    // zc and the term's complex depth d, with the signs of ImageHeight.
    static constexpr double kHeightSign[5] = {0.0, 1.0, -1.0, -1.0, 1.0};
    static constexpr double kDepthSign[5] = {0.0, 1.0, 1.0, -1.0, -1.0};
    const double zc = 0.5 * (z1 + z2);
    int k = 0;
    ended = false;
    for (const ImageTerm* term = begin; term != end && k < FarImageChunk::kSize; ++term, ++k) {
        const int type = term->iType;
        if (type < 1 || type > 4) {
            ended = true;
            break;
        }
        const double s2 = kDepthSign[type];
        chunk.a[k] = (kHeightSign[type] * zc + s2 * term->cDepth.real()) - z;
        chunk.b[k] = s2 * term->cDepth.imag();
        chunk.ar[k] = term->cAmplitude.real();
        chunk.ai[k] = term->cAmplitude.imag();
    }
    chunk.count = k;
    return k;
}

namespace {

// The loops, inlined into one version for every processor and, on x86-64, one for processors with
// AVX2 (four values per instruction). Each lane does the same operations in the same order in both,
// so both give the same results. The version is chosen at the call, not by the loader (whose
// early resolvers the sanitizers do not survive).
[[gnu::always_inline]] inline double SumFarImagesLoop(FarImageChunk& chunk, double h2, double limit) {
    const double limit2 = limit * limit;
    const double limit4 = limit2 * limit2;
    chunk.limit4 = limit4;
    const int n = chunk.count;
    double value[FarImageChunk::kSize];
    for (int k = 0; k < n; ++k) {
        // w = R² = h2 + (a + ib)²; the image is far when |w|² > limit⁴ (|R| > limit).
        const double a = chunk.a[k];
        const double b = chunk.b[k];
        const double wr = h2 + (a * a - b * b);
        const double wi = a * b + b * a;
        const double m2 = wr * wr + wi * wi;
        // Re(A / sqrt w) = Re(A · conj(sqrt w)) / |w| with the principal root from the real root of
        // p = |w| + |Re w| (neither part cancels): for Re w >= 0, sqrt w = (s, wi / s) / √2 with
        // s = √p, so Re(A / sqrt w) = (Ar·p + Ai·wi) / (√(2p)·|w|); for Re w < 0 the parts trade
        // places, the imaginary one taking the sign of wi.
        const double m = std::sqrt(m2);
        const double p = m + std::fabs(wr);
        const double right = chunk.ar[k] * p + chunk.ai[k] * wi;
        const double left = chunk.ar[k] * std::fabs(wi) + chunk.ai[k] * std::copysign(p, wi);
        const double quotient = (wr >= 0.0 ? right : left) / (std::sqrt(p + p) * m);
        value[k] = m2 > limit4 ? quotient : 0.0;
        chunk.modulus2[k] = m2;
    }
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        s0 += value[k];
        s1 += value[k + 1];
        s2 += value[k + 2];
        s3 += value[k + 3];
    }
    for (; k < n; ++k)
        s0 += value[k];
    return (s0 + s1) + (s2 + s3);
}

[[gnu::always_inline]] inline void FarCopyValuesLoop(const double* dz1, const double* dz2, int n, double h2,
                                                     double zp, double zq, double limit, double product,
                                                     double* value) {
    const double near = std::numeric_limits<double>::quiet_NaN();
    for (int t = 0; t < n; ++t) {
        const double dz = zp - (zq + (dz1[t] + dz2[t]) / 2.0);
        const double d = std::sqrt(h2 + dz * dz);
        const double quotient = product / d;
        value[t] = d > limit ? quotient : near;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define WINKYR_FAR_IMAGES_AVX2 1

[[gnu::target("avx2")]] double SumFarImagesAvx2(FarImageChunk& chunk, double h2, double limit) {
    return SumFarImagesLoop(chunk, h2, limit);
}

[[gnu::target("avx2")]] void FarCopyValuesAvx2(const double* dz1, const double* dz2, int n, double h2,
                                               double zp, double zq, double limit, double product,
                                               double* value) {
    FarCopyValuesLoop(dz1, dz2, n, h2, zp, zq, limit, product, value);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

double SumFarImages(FarImageChunk& chunk, double h2, double limit) {
#ifdef WINKYR_FAR_IMAGES_AVX2
    if (HasAvx2())
        return SumFarImagesAvx2(chunk, h2, limit);
#endif
    return SumFarImagesLoop(chunk, h2, limit);
}

void FarCopyValues(const double* dz1, const double* dz2, int n, double h2, double zp, double zq, double limit,
                   double product, double* value) {
#ifdef WINKYR_FAR_IMAGES_AVX2
    if (HasAvx2()) {
        FarCopyValuesAvx2(dz1, dz2, n, h2, zp, zq, limit, product, value);
        return;
    }
#endif
    FarCopyValuesLoop(dz1, dz2, n, h2, zp, zq, limit, product, value);
}
