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
    int SpatrixCopy(const CSpaCmplx& source);
    void SpatrixSwapFactorColumns(int i, int j) { SpatrixSwapFactorColumnsSigned(i, j); }

    int SpatrixSolve(const CCVector& b, CCVector& x);
    int SpatrixSolveMatrix(CCMatrix& b);
    int SpatrixMultiply(const CCVector& x, CCVector& y) const;
    int SpatrixGetColVec(int icol, std::vector<Complex>& v, int bInternal);
    int SpatrixGetColVec(int icol, CCVector& v, int bInternal);
    int SpatrixToDense(CCMatrix& m, int bInternal) const;
    int SpatrixFactorsToDense(CCMatrix& m) const;
    int SpatrixDrawPattern(const PixelBitmap& bm, double dZoom, double dLeft, double dTop, int bWhite,
                           int bFactors, int bStorageOrder, int iHighlightRow) const;
    int SpatrixSave(std::FILE* file) const;
    /// Reads a file image; 0 for a short, damaged or inconsistent one, and the matrix is then unchanged.
    int SpatrixLoad(std::FILE* file);
};
