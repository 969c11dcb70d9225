#pragma once

#include <complex>
#include <cstdio>
#include <vector>

#include "numeric/linkedsparse.h"

class CCMatrix;
class CCVector;
struct PixelBitmap;

/// Complex twin of CSpatrix (numeric/cspatrix.h): the same storage, ordering, pivot rules,
/// factorisations and file image on double-precision complex values; magnitudes are moduli. Entry
/// operations ignore a row or column outside the matrix and return 1.
class CSpaCmplx : public numeric::detail::LinkedSparse<std::complex<double>> {
public:
    using Complex = std::complex<double>;

    CSpaCmplx() : LinkedSparse("CSpaCmplx") {}

    int SpatrixAddEntry(int row, int col, Complex value, int bMark);
    int SpatrixSetEntry(int row, int col, Complex value);
    /// The factor storage's value in stored form; 0 when absent or before any factorisation.
    Complex SpatrixGetFactorEntry(int row, int col, int bInternal) const;
    /// Sum of the entries of an external row.
    Complex SpatrixRowSum(int row) const;
    void SpatrixSwapFactorColumns(int i, int j) { SpatrixSwapFactorColumnsSigned(i, j); }

    int SpatrixDrawPattern(const PixelBitmap& bm, double dZoom, double dLeft, double dTop, int bWhite,
                           int bFactors, int bStorageOrder, int iHighlightRow) const;
};
