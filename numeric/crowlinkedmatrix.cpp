#include "numeric/crowlinkedmatrix.h"

#include <cmath>

#include "numeric/cmatrix.h"
#include "numeric/cvector.h"
#include "numeric/progress.h"

int CRowLinkedMatrix::Init(int rows, int cols) {
    nrows = rows;
    ncols = cols;
    vRowHead.assign(static_cast<std::size_t>(rows), -1);
    vColHead.assign(static_cast<std::size_t>(cols), -1);
    vRowNext.clear();
    vColNext.clear();
    vColIndex.clear();
    vRowIndex.clear();
    vValue.clear();
    return 1;
}

int CRowLinkedMatrix::AddEntry(int row, int col, double value) {
    if (value == 0.0)
        return 1;
    int previous = -1;
    int e = vRowHead[row];
    while (e >= 0 && vColIndex[e] <= col) {
        if (vColIndex[e] == col) {
            vValue[e] += value;
            return 1;
        }
        previous = e;
        e = vRowNext[e];
    }
    const int fresh = static_cast<int>(vValue.size());
    bColumnLinks = 0;
    vRowNext.push_back(e);
    vColIndex.push_back(col);
    vValue.push_back(value);
    if (previous < 0)
        vRowHead[row] = fresh;
    else
        vRowNext[previous] = fresh;
    return 1;
}

int CRowLinkedMatrix::BuildColumnLinks() {
    if (bColumnLinks)
        return 1;
    const auto m = vValue.size();
    vColNext.assign(m, -1);
    vRowIndex.assign(m, -1);
    vColHead.assign(static_cast<std::size_t>(ncols), -1);
    std::vector<int> tail(static_cast<std::size_t>(ncols), -1);
    for (int i = 0; i < nrows; ++i)
        for (int e = vRowHead[i]; e >= 0; e = vRowNext[e]) {
            vColNext[e] = -1;
            vRowIndex[e] = i;
            const int c = vColIndex[e];
            if (tail[c] < 0)
                vColHead[c] = e;
            else
                vColNext[tail[c]] = e;
            tail[c] = e;
        }
    bColumnLinks = 1;
    return 1;
}

int CRowLinkedMatrix::GetRow(CVector& out, int row) const {
    out.Allocate(ncols);
    for (int e = vRowHead[row]; e >= 0; e = vRowNext[e])
        out.entry[vColIndex[e]] = vValue[e];
    return 1;
}

int CRowLinkedMatrix::GetColumn(CVector& out, int col) {
    BuildColumnLinks();
    out.Allocate(nrows);
    for (int e = vColHead[col]; e >= 0; e = vColNext[e])
        out.entry[vRowIndex[e]] = vValue[e];
    return 1;
}

int CRowLinkedMatrix::Multiply(const CMatrix& b, CMatrix& c) const {
    c.Allocate(nrows, b.ncols);
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < b.ncols; ++j) {
            double sum = 0.0;
            for (int e = vRowHead[i]; e >= 0; e = vRowNext[e])
                sum += b.entry[vColIndex[e]][j] * vValue[e];
            c.entry[i][j] = sum;
        }
    return 1;
}

int CRowLinkedMatrix::Multiply(const CVector& x, CVector& y) const {
    y.Allocate(nrows);
    for (int i = 0; i < nrows; ++i) {
        double sum = 0.0;
        for (int e = vRowHead[i]; e >= 0; e = vRowNext[e])
            sum += x.entry[vColIndex[e]] * vValue[e];
        y.entry[i] = sum;
    }
    return 1;
}

int CRowLinkedMatrix::ToDense(CMatrix& d) {
    d.Allocate(nrows, ncols);
    for (int i = 0; i < nrows; ++i)
        for (int e = vRowHead[i]; e >= 0; e = vRowNext[e])
            d.entry[i][vColIndex[e]] = vValue[e];
    BuildColumnLinks();
    for (int c = 0; c < ncols; ++c)
        for (int e = vColHead[c]; e >= 0; e = vColNext[e])
            if (std::fabs(d.entry[vRowIndex[e]][c] - vValue[e]) > 1e-10) {
                NumericMessage("Oops?");
                return 0;
            }
    return 1;
}

int CRowLinkedMatrix::Copy(const CRowLinkedMatrix& other) {
    if (&other == this)
        return 1;
    nrows = other.nrows;
    ncols = other.ncols;
    vRowHead = other.vRowHead;
    vRowNext = other.vRowNext;
    vColHead = other.vColHead;
    vColNext = other.vColNext;
    vColIndex = other.vColIndex;
    vRowIndex = other.vRowIndex;
    vValue = other.vValue;
    bColumnLinks = other.bColumnLinks;
    return 1;
}
