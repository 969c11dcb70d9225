#include "numeric/cspacmplx.h"

#include <algorithm>

#include "numeric/ccmatrix.h"
#include "numeric/ccvector.h"
#include "numeric/progress.h"

int CSpaCmplx::SpatrixAddEntry(int row, int col, Complex value, int bMark) {
    Insert(row, col, value, InsertMode::Add, bMark);
    return 1;
}

int CSpaCmplx::SpatrixSetEntry(int row, int col, Complex value) {
    Insert(row, col, value, InsertMode::Set, 0);
    return 1;
}

CSpaCmplx::Complex CSpaCmplx::SpatrixGetFactorEntry(int row, int col, int bInternal) const {
    if (!FactorStorageBuilt())
        return {};
    const int e = FindFactorEntry(row, col, bInternal);
    return e >= 0 ? pFValue[e] : Complex{};
}

CSpaCmplx::Complex CSpaCmplx::SpatrixRowSum(int row) const {
    Complex sum{};
    for (int e = pRowHead[pOrder[row]]; e >= 0; e = pRowNext[e])
        sum += pValue[e];
    return sum;
}

int CSpaCmplx::SpatrixCopy(const CSpaCmplx& source) {
    if (source.nDimension != nDimension) {
        NumericMessage("Spatrix Dimension Mismatch in CSpaCmplx::SpatrixCopy()");
        return 0;
    }
    if (&source == this)
        return 1;
    if (source.nEntries <= nEntries) {
        std::copy(source.pValue.begin(), source.pValue.begin() + source.nEntries, pValue.begin());
        std::fill(pValue.begin() + source.nEntries, pValue.begin() + nEntries, Complex{});
        return 1;
    }
    pRowHead = source.pRowHead;
    pColHead = source.pColHead;
    pOrder = source.pOrder;
    pOrderInverse = source.pOrderInverse;
    SpatrixNewEntries(source.nEntries - nEntries);
    const auto m = static_cast<std::size_t>(source.nEntries);
    std::copy_n(source.pRowNext.begin(), m, pRowNext.begin());
    std::copy_n(source.pColNext.begin(), m, pColNext.begin());
    std::copy_n(source.pRowIndex.begin(), m, pRowIndex.begin());
    std::copy_n(source.pColIndex.begin(), m, pColIndex.begin());
    std::copy_n(source.pValue.begin(), m, pValue.begin());
    bColumnLinks = source.bColumnLinks;
    return 1;
}

int CSpaCmplx::SpatrixSolve(const CCVector& b, CCVector& x) {
    return SolveCore(b.entry, x.entry, true);
}

int CSpaCmplx::SpatrixSolveMatrix(CCMatrix& b) {
    CCVector column;
    column.Allocate(b.nrows);
    for (int i = 0; i < b.ncols; ++i) {
        b.GetColumn(column, i);
        if (!SpatrixSolve(column, column))
            return 0;
        b.SetColumn(column, i);
    }
    return 1;
}

int CSpaCmplx::SpatrixMultiply(const CCVector& x, CCVector& y) const {
    MultiplyCore(x.entry, y.entry);
    return 1;
}

int CSpaCmplx::SpatrixGetColVec(int icol, std::vector<Complex>& v, int bInternal) {
    if (icol < 0 || icol >= nDimension) {
        NumericMessage("invalid argument icol in CSpaCmplx::SpatrixGetColVec()");
        return 0;
    }
    if (static_cast<int>(v.size()) < nDimension)
        v.resize(static_cast<std::size_t>(nDimension));
    ColumnCore(icol, v.data(), bInternal);
    return 1;
}

int CSpaCmplx::SpatrixGetColVec(int icol, CCVector& v, int bInternal) {
    v.Allocate(nDimension);
    if (icol < 0 || icol >= nDimension) {
        NumericMessage("invalid argument icol in CSpaCmplx::SpatrixGetColVec()");
        return 0;
    }
    ColumnCore(icol, v.entry, bInternal);
    return 1;
}

int CSpaCmplx::SpatrixToDense(CCMatrix& m, int bInternal) const {
    m.Allocate(nDimension);
    ToDenseCore(m.entry, bInternal);
    return 1;
}

int CSpaCmplx::SpatrixFactorsToDense(CCMatrix& m) const {
    m.Allocate(nDimension);
    FactorsToDenseCore(m.entry);
    return 1;
}

int CSpaCmplx::SpatrixDrawPattern(const PixelBitmap& bm, double dZoom, double dLeft, double dTop, int bWhite,
                                  int bFactors, int bStorageOrder, int iHighlightRow) const {
    return DrawPatternCore(bm, dZoom, dLeft, dTop, bWhite, bFactors, bStorageOrder, iHighlightRow,
                           FactorStorageBuilt());
}

int CSpaCmplx::SpatrixSave(std::FILE* file) const {
    return SaveCore(file);
}

int CSpaCmplx::SpatrixLoad(std::FILE* file) {
    return LoadCore(file);
}
