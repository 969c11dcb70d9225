#pragma once

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "numeric/linkedsparse.h"

class CMatrix;
class CVector;
struct PixelBitmap;

/// One (row, column, value) element of a triplet list, indices from 0.
struct SpatrixTriplet {
    std::int32_t iRow = 0;
    std::int32_t iCol = 0;
    double value = 0.0;
};

/// Square sparse matrix of doubles with its own LU factorisation: entries threaded into sorted row
/// lists, one-time ordering of the rows by entry count, pivots chosen in each row by one of five
/// rules, and refactoring of new values on the same pattern (whole, or from `krow` on). Rows and
/// columns taken by the entry operations are external numbers unless bInternal is non-zero.
class CSpatrix : public numeric::detail::LinkedSparse<double> {
public:
    CSpatrix() : LinkedSparse("CSpatrix") {}

    /// Grows the matrix and factor entry arrays to at least `capacity`, keeping the entries in use.
    void SpatrixReserve(int capacity);
    /// Adds value at (row, col), inserting the entry when absent; its number, -1 outside the matrix.
    int SpatrixAddEntry(int row, int col, double value, int bMark);
    /// As SpatrixAddEntry, through an entry number remembered by the caller; it is used only when
    /// it still names the entry at (row, col). Returns 1.
    int SpatrixAddEntryCached(int& cache, int row, int col, double value, int bMark);
    int SpatrixSetEntry(int row, int col, double value);
    /// The factor storage's value in stored form; +infinity while no factor storage exists.
    double SpatrixGetFactorEntry(int row, int col, int bInternal) const;
    /// Replaces the whole matrix by the triplets (duplicates summed); 0, matrix unchanged, when one
    /// lies outside 0..n-1. Sorts `triplets` in place.
    int SpatrixSetFromTriplets(int n, std::vector<SpatrixTriplet>& triplets);
    /// Refills the values of the existing pattern; 0 when n differs, a triplet lies outside the
    /// matrix or names a position that is not an entry. Rewrites `triplets` in internal numbers.
    int SpatrixAddTriplets(int n, std::vector<SpatrixTriplet>& triplets);
    /// Interchanges two factor columns (positions); returns the new permutation sign.
    int SpatrixSwapFactorColumns(int i, int j) { return SpatrixSwapFactorColumnsSigned(i, j); }

    // The dense-vector solve and product of the base, beside the overloads below.
    using LinkedSparse::SpatrixMultiply;
    using LinkedSparse::SpatrixSolve;

    void SpatrixSolve(const std::vector<double>& b, std::vector<double>& x);
    int SpatrixSolveSparse(const std::vector<std::pair<int, double>>& b, CVector& x);
    int SpatrixSolveTranspose(const CVector& b, CVector& x);
    int SpatrixSolveTransposeSparse(const std::vector<std::pair<int, double>>& b, CVector& x);
    int SpatrixMultiply(const std::vector<double>& x, std::vector<double>& y) const;
    int SpatrixMultiplyTranspose(const std::vector<double>& x, std::vector<double>& y);
    int SpatrixMultiplyTranspose(const CVector& x, CVector& y);
    /// 1 when no entry is NaN or above 1e10 and no row or column is below dPivotThreshold; else a
    /// message with the four counts and 0.
    int SpatrixCheck();
    int SpatrixDrawPattern(const PixelBitmap& bm, double dZoom, double dLeft, double dTop, int bWhite,
                           int bFactors, int bStorageOrder, int iHighlightRow) const;
};
