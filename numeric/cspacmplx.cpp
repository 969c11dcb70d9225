#include "numeric/cspacmplx.h"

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

int CSpaCmplx::SpatrixDrawPattern(const PixelBitmap& bm, double dZoom, double dLeft, double dTop, int bWhite,
                                  int bFactors, int bStorageOrder, int iHighlightRow) const {
    return DrawPatternCore(bm, dZoom, dLeft, dTop, bWhite, bFactors, bStorageOrder, iHighlightRow,
                           FactorStorageBuilt());
}
