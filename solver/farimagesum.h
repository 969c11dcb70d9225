#pragma once

#include <complex>

#include "solver/imageterm.h"

/// The complex height of the image by `term` (type 1..4) of a point at height z (metres, z up).
inline std::complex<double> ImageHeight(const ImageTerm& term, double z) {
    const std::complex<double> d = term.cDepth;
    switch (term.iType) {
        case 1:
            return z + d;
        case 2:
            return -z + d;
        case 3:
            return -z - d;
        default:
            return z - d;
    }
}

/// A run of the complex images of one segment seen from one observation point, laid out as arrays
/// so that the loop that adds the far ones as points runs on vector registers. Images move the
/// segment in depth only, so each centre differs from the observation point by the real horizontal
/// distance of the two and a complex height difference a + ib.
struct FarImageChunk {
    static constexpr int kSize = 32;
    int count = 0;
    double a[kSize];   ///< Re(centre height) - observation height, metres
    double b[kSize];   ///< Im(centre height), metres
    double ar[kSize];  ///< amplitude
    double ai[kSize];
    /// Set by SumFarImages: |R|⁴ of each image and the limit's fourth power.
    double modulus2[kSize];
    double limit4 = 0.0;

    /// Image k lies within the limit (after SumFarImages).
    bool Near(int k) const { return !(modulus2[k] > limit4); }
};

/// Loads the images of up to FarImageChunk::kSize terms from [begin, end) of a segment with ends at
/// heights z1 and z2 seen from height z. A term of a type outside 1..4 ends the images of a pair:
/// loading stops before it and sets `ended`. Returns the count loaded.
int LoadFarImageChunk(const ImageTerm* begin, const ImageTerm* end, double z1, double z2, double z,
                      FarImageChunk& chunk, bool& ended);

/// Σ Re(A / R) over the chunk's images whose centre distance R = sqrt(h2 + (a + ib)²) (principal
/// root, h2 the squared horizontal distance) exceeds `limit`, the images as points; marks the others
/// near.
double SumFarImages(FarImageChunk& chunk, double h2, double limit);

/// For each of the n copies of a segment q shifted in depth by (dz1[t], dz2[t]) at its two ends, seen
/// from a segment p: its centre distance d = sqrt(h2 + (zp - (zq + (dz1 + dz2) / 2))²) (h2 the squared
/// horizontal distance of the centres, zp and zq their heights) and value[t] = product / d when d
/// exceeds `limit` (the copy as a point), else NaN (the copy is near and needs its integral).
void FarCopyValues(const double* dz1, const double* dz2, int n, double h2, double zp, double zq, double limit,
                   double product, double* value);
