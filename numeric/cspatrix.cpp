#include "numeric/cspatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "numeric/cmatrix.h"
#include "numeric/cvector.h"
#include "numeric/progress.h"

namespace {
constexpr double kHugeEntry = 1e10;
}

void CSpatrix::SpatrixReserve(int capacity) {
    if (nEntryCapacity < capacity) {
        nEntryCapacity = capacity;
        const auto cap = static_cast<std::size_t>(capacity);
        pRowNext.resize(cap);
        pColNext.resize(cap);
        pRowIndex.resize(cap);
        pColIndex.resize(cap);
        pValue.resize(cap);
    }
    if (nFactorCapacity < capacity) {
        nFactorCapacity = capacity;
        const auto cap = static_cast<std::size_t>(capacity);
        // The factor entries in use are kept, so that a valid factorisation stays valid.
        pFRowNext.resize(cap);
        pFColNext.resize(cap);
        pFRowIndex.resize(cap);
        pFColIndex.resize(cap);
        pFValue.resize(cap);
    }
}

int CSpatrix::SpatrixAddEntry(int row, int col, double value, int bMark) {
    return Insert(row, col, value, InsertMode::Add, bMark);
}

int CSpatrix::SpatrixAddEntryCached(int& cache, int row, int col, double value, int bMark) {
    if (cache >= 0 && cache < nEntries && row >= 0 && row < nDimension && col >= 0 && col < nDimension &&
        pColIndex[cache] == pOrder[col] && pRowIndex[cache] == pOrder[row]) {
        pValue[cache] += value;
        return 1;
    }
    cache = SpatrixAddEntry(row, col, value, bMark);
    return 1;
}

int CSpatrix::SpatrixSetEntry(int row, int col, double value) {
    return Insert(row, col, value, InsertMode::Set, 0) >= 0 ? 1 : 0;
}

double CSpatrix::SpatrixGetFactorEntry(int row, int col, int bInternal) const {
    if (!FactorStorageBuilt())
        return std::numeric_limits<double>::infinity();
    const int e = FindFactorEntry(row, col, bInternal);
    return e >= 0 ? pFValue[e] : 0.0;
}

int CSpatrix::SpatrixSetFromTriplets(int n, std::vector<SpatrixTriplet>& triplets) {
    if (n < 0)
        return 0;
    for (const auto& t : triplets)
        if (t.iRow < 0 || t.iRow >= n || t.iCol < 0 || t.iCol >= n)
            return 0;
    SpatrixSetDimension(n);
    const int m = static_cast<int>(triplets.size());
    nEntries = nEntryCapacity = m;
    const auto size = static_cast<std::size_t>(m);
    pRowNext.assign(size, -1);
    pColNext.assign(size, -1);
    pRowIndex.assign(size, -1);
    pColIndex.assign(size, 0);
    pValue.assign(size, 0.0);
    std::sort(triplets.begin(), triplets.end(), [](const SpatrixTriplet& a, const SpatrixTriplet& b) {
        return a.iRow != b.iRow ? a.iRow < b.iRow : a.iCol < b.iCol;
    });
    int e = -1;
    int lastRow = -1;
    int lastCol = -1;
    for (const auto& t : triplets) {
        if (t.iRow == lastRow && t.iCol == lastCol) {
            pValue[e] += t.value;
            continue;
        }
        if (t.iRow == lastRow) {
            pRowNext[e] = e + 1;
        } else {
            if (e >= 0)
                pRowNext[e] = -1;
            pRowHead[t.iRow] = e + 1;
        }
        ++e;
        pColIndex[e] = t.iCol;
        pRowIndex[e] = t.iRow;
        pValue[e] = t.value;
        lastRow = t.iRow;
        lastCol = t.iCol;
    }
    if (e >= 0)
        pRowNext[e] = -1;
    bColumnLinks = 0;
    bLUPointersProcessed = 0;
    return 1;
}

int CSpatrix::SpatrixAddTriplets(int n, std::vector<SpatrixTriplet>& triplets) {
    if (n != nDimension)
        return 0;
    SpatrixZeroValues();
    for (auto& t : triplets) {
        if (t.iRow < 0 || t.iRow >= n || t.iCol < 0 || t.iCol >= n)
            return 0;
        t.iRow = pOrder[t.iRow];
        t.iCol = pOrder[t.iCol];
    }
    std::sort(triplets.begin(), triplets.end(), [](const SpatrixTriplet& a, const SpatrixTriplet& b) {
        return a.iRow != b.iRow ? a.iRow < b.iRow : a.iCol < b.iCol;
    });
    int previousRow = -1;
    int e = -1;
    for (const auto& t : triplets) {
        if (t.iRow != previousRow) {
            e = pRowHead[t.iRow];
            previousRow = t.iRow;
        }
        while (e >= 0 && pColIndex[e] != t.iCol)
            e = pRowNext[e];
        if (e < 0)
            return 0;
        pValue[e] += t.value;
    }
    return 1;
}

void CSpatrix::SpatrixSolve(const std::vector<double>& b, std::vector<double>& x) {
    SolveCore(b.data(), x.data(), false);
}

int CSpatrix::SpatrixSolveSparse(const std::vector<std::pair<int, double>>& b, CVector& x) {
    return SolveSparseCore(b, x.entry);
}

int CSpatrix::SpatrixSolveTranspose(const CVector& b, CVector& x) {
    return SolveTransposeCore(b.entry, x.entry, nullptr);
}

int CSpatrix::SpatrixSolveTransposeSparse(const std::vector<std::pair<int, double>>& b, CVector& x) {
    return SolveTransposeCore(nullptr, x.entry, &b);
}

int CSpatrix::SpatrixMultiply(const std::vector<double>& x, std::vector<double>& y) const {
    MultiplyCore(x.data(), y.data());
    return 1;
}

int CSpatrix::SpatrixMultiplyTranspose(const std::vector<double>& x, std::vector<double>& y) {
    MultiplyTransposeCore(x.data(), y.data());
    return 1;
}

int CSpatrix::SpatrixMultiplyTranspose(const CVector& x, CVector& y) {
    MultiplyTransposeCore(x.entry, y.entry);
    return 1;
}

int CSpatrix::SpatrixCheck() {
    const int n = nDimension;
    int invalid = 0;
    int huge = 0;
    int zeroRows = 0;
    int zeroColumns = 0;
    std::vector<double> columnLargest(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        double rowLargest = 0.0;
        for (int e = pRowHead[i]; e >= 0; e = pRowNext[e]) {
            const double v = pValue[e];
            if (std::isnan(v)) {
                ++invalid;
                continue;
            }
            const double m = std::fabs(v);
            if (m > kHugeEntry) {
                ++huge;
                continue;
            }
            rowLargest = std::max(rowLargest, m);
            double& column = columnLargest[pOrderInverse[pColIndex[e]]];
            column = std::max(column, m);
        }
        if (rowLargest < dPivotThreshold)
            ++zeroRows;
    }
    for (double m : columnLargest)
        if (m < dPivotThreshold)
            ++zeroColumns;
    if (invalid == 0 && huge == 0 && zeroRows == 0 && zeroColumns == 0)
        return 1;
    char text[160];
    std::snprintf(text, sizeof text,
                  "%d Invalid Entries\r\n%d Huge Entries\r\n%d Zero Rows\r\n%d Zero Columns", invalid, huge,
                  zeroRows, zeroColumns);
    NumericMessage(text);
    return 0;
}

int CSpatrix::SpatrixDrawPattern(const PixelBitmap& bm, double dZoom, double dLeft, double dTop, int bWhite,
                                 int bFactors, int bStorageOrder, int iHighlightRow) const {
    return DrawPatternCore(bm, dZoom, dLeft, dTop, bWhite, bFactors, bStorageOrder, iHighlightRow,
                           bLUPointersProcessed == 1);
}
