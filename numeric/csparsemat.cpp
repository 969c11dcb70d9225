#include "numeric/csparsemat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/appglobals.h"
#include "numeric/cmatrix.h"
#include "numeric/crowlinkedmatrix.h"
#include "numeric/cvector.h"
#include "numeric/pixelbitmap.h"
#include "numeric/progress.h"
#include "numeric/rawarrays.h"

namespace {

bool StopRequested() {
    return g_bStopRequested.load(std::memory_order_relaxed) != 0;
}

/// Position of column c in compressed row i, -1 when absent.
int FindInRow(const std::vector<int>& starts, const std::vector<int>& columns, int i, int c) {
    const auto first = columns.begin() + starts[i];
    const auto last = columns.begin() + starts[i + 1];
    const auto it = std::lower_bound(first, last, c);
    return (it != last && *it == c) ? static_cast<int>(it - columns.begin()) : -1;
}

}  // namespace

int CSparseMat::SparseMatSetDimension(int n) {
    if (n < 0)
        n = 0;
    nDimension = n;
    const auto size = static_cast<std::size_t>(n);
    vCsrStart.assign(size + 1, 0);
    vFStart.assign(size + 1, 0);
    vDiagonal.assign(size, 0.0);
    vFDiagonal.assign(size, 0.0);
    vRowiseFirst.assign(size, -1);
    vPerm.resize(size);
    for (int i = 0; i < n; ++i)
        vPerm[i] = i;
    vWorkList.assign(size, 0);
    vWorkList2.assign(size, 0);
    vWorkValues.assign(size, 0.0);
    vCsrColumn.clear();
    vCsrValue.clear();
    vFColumn.clear();
    vFValue.clear();
    vRowiseNext.clear();
    vRowiseCol.clear();
    vRowiseValue.clear();
    return 1;
}

int CSparseMat::SparseMatSetUnitDiagonal(int n) {
    SparseMatSetDimension(n);
    std::fill(vDiagonal.begin(), vDiagonal.end(), 1.0);
    return 1;
}

int CSparseMat::SparseMatZero() {
    std::fill(vDiagonal.begin(), vDiagonal.end(), 0.0);
    std::fill(vFDiagonal.begin(), vFDiagonal.end(), 0.0);
    std::fill(vCsrValue.begin(), vCsrValue.end(), 0.0);
    std::fill(vFValue.begin(), vFValue.end(), 0.0);
    std::fill(vRowiseValue.begin(), vRowiseValue.end(), 0.0);
    return 1;
}

int CSparseMat::SparseMatAddEntry(int row, int col, double value) {
    if (row == col) {
        vDiagonal[row] += value;
        return 1;
    }
    int previous = -1;
    int e = vRowiseFirst[row];
    while (e >= 0 && vRowiseCol[e] <= col) {
        if (vRowiseCol[e] == col) {
            vRowiseValue[e] += value;
            return 1;
        }
        previous = e;
        e = vRowiseNext[e];
    }
    const int fresh = static_cast<int>(vRowiseValue.size());
    vRowiseNext.push_back(e);
    vRowiseCol.push_back(col);
    vRowiseValue.push_back(value);
    if (previous < 0)
        vRowiseFirst[row] = fresh;
    else
        vRowiseNext[previous] = fresh;
    return 1;
}

int CSparseMat::SparseMatIsEmptyRow(int row) const {
    return (std::fabs(vDiagonal[row]) <= dTolerance && vRowiseFirst[row] < 0) ? 1 : 0;
}

int CSparseMat::UpdateFromRowiseFirstNext() {
    vCsrColumn.resize(vRowiseValue.size());
    vCsrValue.resize(vRowiseValue.size());
    int next = 0;
    for (int j = 0; j < nDimension; ++j) {
        vCsrStart[j] = next;
        int previous = -1;
        for (int e = vRowiseFirst[j]; e >= 0; e = vRowiseNext[e]) {
            if (vRowiseCol[e] <= previous) {
                NumericMessage("Column numbers out of order in CSparseMat::UpdateFromRowiseFirstNext()");
                return 0;
            }
            previous = vRowiseCol[e];
            vCsrColumn[next] = vRowiseCol[e];
            vCsrValue[next] = vRowiseValue[e];
            ++next;
        }
    }
    vCsrStart[nDimension] = next;
    return 1;
}

int CSparseMat::SparseMatCopy(const CSparseMat& source) {
    if (&source == this)
        return 1;
    SparseMatCopyInput(source);
    vFDiagonal = source.vFDiagonal;
    vCsrStart = source.vCsrStart;
    vCsrColumn = source.vCsrColumn;
    vCsrValue = source.vCsrValue;
    vFStart = source.vFStart;
    vFColumn = source.vFColumn;
    vFValue = source.vFValue;
    return 1;
}

int CSparseMat::SparseMatCopyInput(const CSparseMat& source) {
    if (&source == this)
        return 1;
    const bool resize = source.nDimension != nDimension || vCsrStart.size() != vDiagonal.size() + 1;
    if (resize)
        SparseMatSetDimension(source.nDimension);
    vDiagonal = source.vDiagonal;
    vRowiseFirst = source.vRowiseFirst;
    vRowiseNext = source.vRowiseNext;
    vRowiseCol = source.vRowiseCol;
    vRowiseValue = source.vRowiseValue;
    return 1;
}

int CSparseMat::SparseMatGrowMatrix(int size) {
    vCsrColumn.resize(static_cast<std::size_t>(size));
    vCsrValue.resize(static_cast<std::size_t>(size));
    return 1;
}

int CSparseMat::SparseMatGrowFactors(int size) {
    vFColumn.resize(static_cast<std::size_t>(size));
    vFValue.resize(static_cast<std::size_t>(size));
    return 1;
}

int CSparseMat::SparseMatSymbolicFactor(const char* text) {
    const int n = nDimension;
    if (vFColumn.size() < vCsrColumn.size())
        SparseMatGrowFactors(static_cast<int>(vCsrColumn.size()));
    nFills = 0;
    if (n == 0)
        return 1;
    vFStart[0] = vCsrStart[0];
    vFStart[1] = vCsrStart[1];
    std::copy(vCsrColumn.begin() + vCsrStart[0], vCsrColumn.begin() + vCsrStart[1],
              vFColumn.begin() + vFStart[0]);

    // The merged list is kept as a set of marks plus a min-heap of the columns below j still to be
    // merged: the same ascending closure as merging sorted lists, without quadratic list inserts.
    // Symmetric pruning: once a row c2 has c in its L part while c2 lies in U(c), every column of
    // U(c) beyond c2 is already in U(c2), so later rows merge U(c) only up to c2 (its position + 1
    // is kept in prunedEnd[c]). The pattern found is the same; the work shrinks to near the fill.
    std::vector<int> mark(static_cast<std::size_t>(n), -1);
    std::vector<int> prunedEnd(static_cast<std::size_t>(n), -1);
    std::vector<int> pending;
    std::vector<int> pattern;
    pending.reserve(static_cast<std::size_t>(n));
    pattern.reserve(static_cast<std::size_t>(n));
    const auto later = std::greater<int>();
    for (int j = 1; j < n; ++j) {
        if (text && !ReportProgress(j, n, text, 0))
            return 0;
        pattern.clear();
        pending.clear();
        for (int p = vCsrStart[j]; p < vCsrStart[j + 1]; ++p) {
            const int c = vCsrColumn[p];
            mark[c] = j;
            pattern.push_back(c);
            if (c < j)
                pending.push_back(c);
        }
        std::make_heap(pending.begin(), pending.end(), later);
        while (!pending.empty()) {
            std::pop_heap(pending.begin(), pending.end(), later);
            const int c = pending.back();
            pending.pop_back();
            const int end = prunedEnd[c] >= 0 ? prunedEnd[c] : vFStart[c + 1];
            for (int p = vFStart[c]; p < end; ++p) {
                const int f = vFColumn[p];
                if (f <= c || f == j || mark[f] == j)
                    continue;
                mark[f] = j;
                pattern.push_back(f);
                if (f < j) {
                    pending.push_back(f);
                    std::push_heap(pending.begin(), pending.end(), later);
                }
            }
        }
        std::sort(pattern.begin(), pattern.end());
        const int length = static_cast<int>(pattern.size());
        nFills += length;
        if (vFStart[j] + length > static_cast<int>(vFColumn.size()))
            SparseMatGrowFactors(vFStart[j] + length + 10 * n);
        vFStart[j + 1] = vFStart[j] + length;
        std::copy(pattern.begin(), pattern.end(), vFColumn.begin() + vFStart[j]);
        for (int t = 0; t < length && pattern[t] < j; ++t) {
            const int c = pattern[t];
            if (prunedEnd[c] >= 0)
                continue;
            const int at = FindInRow(vFStart, vFColumn, c, j);
            if (at >= 0)
                prunedEnd[c] = at + 1;
        }
        if (StopRequested())
            return 0;
    }
    return 1;
}

int CSparseMat::SparseMatNumericFactor(const char* text) {
    const int n = nDimension;
    std::vector<double>& w = vWorkValues;
    std::fill(w.begin(), w.end(), 0.0);
    vFixedPivots.clear();
    if (n == 0)
        return 1;
    // First position right of the diagonal in each finished factor row.
    std::vector<int> upper(static_cast<std::size_t>(n), 0);
    if (dTolerance > std::fabs(vDiagonal[0])) {
        vDiagonal[0] = dTolerance;
        vFixedPivots.push_back(0);
    }
    vFDiagonal[0] = 1.0 / vDiagonal[0];
    for (int p = vCsrStart[0]; p < vCsrStart[1]; ++p)
        vFValue[p] = vCsrValue[p] * vFDiagonal[0];
    upper[0] = vFStart[0];
    double* wv = w.data();
    const int* fcol = vFColumn.data();
    double* fval = vFValue.data();
    for (int a = 1; a < n; ++a) {
        if (text && !ReportProgress(a, n, text, 0))
            return 0;
        for (int p = vCsrStart[a]; p < vCsrStart[a + 1]; ++p)
            wv[vCsrColumn[p]] = vCsrValue[p];
        wv[a] = vDiagonal[a];
        const int rowStart = vFStart[a];
        const int rowEnd = vFStart[a + 1];
        int p = rowStart;
        for (; p < rowEnd && fcol[p] < a; ++p) {
            const int c = fcol[p];
            const double g = wv[c];
            wv[c] = -g;
            if (g == 0.0)
                continue;
            const int end = vFStart[c + 1];
            for (int q = upper[c]; q < end; ++q)
                wv[fcol[q]] -= g * fval[q];
        }
        upper[a] = p;
        if (dTolerance > std::fabs(wv[a])) {
            wv[a] = dTolerance;
            vFixedPivots.push_back(a);
        }
        const double h = wv[a];
        wv[a] = 0.0;
        vFDiagonal[a] = 1.0 / h;
        const double r = 1.0 / h;
        for (int q = rowStart; q < rowEnd; ++q) {
            const int c = fcol[q];
            fval[q] = c > a ? wv[c] * r : wv[c];
            wv[c] = 0.0;
        }
    }
    return 1;
}

int CSparseMat::SparseMatPivotFactor() {
    const int n = nDimension;
    for (int i = 0; i < n; ++i)
        vPerm[i] = i;
    std::vector<double>& w = vWorkValues;
    std::fill(w.begin(), w.end(), 0.0);
    nFills = 0;
    nPerms = 0;
    vFixedPivots.clear();
    vFDiagonal = vDiagonal;
    if (n == 0)
        return 1;
    for (int i = 0; i < n; ++i) {
        int a = vCsrStart[i];
        for (int p = vFStart[i]; p < vFStart[i + 1]; ++p) {
            if (a < vCsrStart[i + 1] && vFColumn[p] == vCsrColumn[a])
                vFValue[p] = vCsrValue[a++];
            else
                vFValue[p] = 0.0;
        }
    }
    if (dTolerance > std::fabs(vFDiagonal[0])) {
        int best = -1;
        double largest = dTolerance;
        for (int p = vFStart[0]; p < vFStart[1]; ++p)
            if (std::fabs(vFValue[p]) > largest) {
                largest = std::fabs(vFValue[p]);
                best = vFColumn[p];
            }
        if (best >= 0) {
            ++nPerms;
            SparseMatSwapFactorColumns(0, best);
            std::swap(vPerm[0], vPerm[best]);
        } else {
            vFDiagonal[0] = dTolerance;
            vFixedPivots.push_back(0);
            if (NumericDeveloperLayout())
                NumericStatusText("Numerical Singularity in SparseMatPivotFactor(111)");
        }
    }
    vFDiagonal[0] = 1.0 / vFDiagonal[0];
    for (int p = vFStart[0]; p < vFStart[1]; ++p)
        vFValue[p] *= vFDiagonal[0];

    std::vector<int> list;
    std::vector<char> inList(static_cast<std::size_t>(n), 0);
    list.reserve(static_cast<std::size_t>(n));
    char message[96];
    for (int t = 1; t < n; ++t) {
        std::snprintf(message, sizeof message, "Factoring (%d Perms, %d Fills)", nPerms, nFills);
        sMessage = message;
        if (!ReportProgress(t, n, sMessage.c_str(), 0)) {
            for (int c : list)
                inList[c] = 0;
            return 0;
        }
        list.clear();
        for (int p = vFStart[t]; p < vFStart[t + 1]; ++p) {
            w[vFColumn[p]] = vFValue[p];
            list.push_back(vFColumn[p]);
            inList[vFColumn[p]] = 1;
        }
        w[t] = vFDiagonal[t];
        double* wv = w.data();
        const int* fcol = vFColumn.data();
        const double* fval = vFValue.data();
        const int* fstart = vFStart.data();
        char* listed = inList.data();
        for (std::size_t l = 0; l < list.size(); ++l) {
            const int c = list[l];
            if (c > t)
                break;
            const double d = wv[c];
            if (d == 0.0)
                continue;
            wv[c] = -d;
            // Factor rows stay in ascending column order (interchanges keep them so): the U part
            // of row c starts after column c.
            const int end = fstart[c + 1];
            const int start = static_cast<int>(std::upper_bound(fcol + fstart[c], fcol + end, c) - fcol);
            for (int q = start; q < end; ++q) {
                const double v = fval[q];
                if (v == 0.0)
                    continue;
                const int f = fcol[q];
                wv[f] -= d * v;
                if (f != t && !listed[f]) {
                    listed[f] = 1;
                    list.insert(std::upper_bound(list.begin(), list.end(), f), f);
                }
            }
        }
        const int count = vFStart[t + 1] - vFStart[t];
        const int nf = static_cast<int>(list.size()) - count;
        if (nf > 0) {
            nFills += nf;
            const int oldEnd = vFStart[n];
            for (int r = t + 1; r <= n; ++r)
                vFStart[r] += nf;
            SparseMatGrowFactors(vFStart[n]);
            std::copy_backward(vFColumn.begin() + vFStart[t] + count, vFColumn.begin() + oldEnd,
                               vFColumn.begin() + vFStart[n]);
            std::copy_backward(vFValue.begin() + vFStart[t] + count, vFValue.begin() + oldEnd,
                               vFValue.begin() + vFStart[n]);
            std::copy(list.begin(), list.end(), vFColumn.begin() + vFStart[t]);
        }
        if (dTolerance > std::fabs(w[t])) {
            int best = -1;
            double largest = dTolerance;
            for (int p = vFStart[t]; p < vFStart[t + 1]; ++p) {
                const int m = vFColumn[p];
                if (m > t && std::fabs(w[m]) > largest) {
                    largest = std::fabs(w[m]);
                    best = m;
                }
            }
            if (best >= 0) {
                ++nPerms;
                SparseMatSwapFactorColumns(t, best);
                std::swap(w[t], w[best]);
                std::swap(vPerm[t], vPerm[best]);
            } else {
                w[t] = dTolerance;
                vFixedPivots.push_back(t);
                if (NumericDeveloperLayout())
                    NumericStatusText("Numerical Singularity in SparseMatPivotFactor(222)");
            }
        }
        const double h = w[t];
        w[t] = 0.0;
        vFDiagonal[t] = 1.0 / h;
        for (int p = vFStart[t]; p < vFStart[t + 1]; ++p) {
            const int c = vFColumn[p];
            vFValue[p] = c > t ? w[c] * vFDiagonal[t] : w[c];
            w[c] = 0.0;
        }
        for (int c : list) {
            inList[c] = 0;
            w[c] = 0.0;
        }
    }
    return 1;
}

int CSparseMat::SparseMatSwapColumns(std::vector<int>& starts, std::vector<int>& columns,
                                     std::vector<double>& diagonal, std::vector<double>& values, int n, int a,
                                     int b) {
    if (a == b)
        return 1;
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    const auto remove = [&](int i, int p) {
        std::copy(columns.begin() + p + 1, columns.begin() + starts[n], columns.begin() + p);
        std::copy(values.begin() + p + 1, values.begin() + starts[n], values.begin() + p);
        for (int r = i + 1; r <= n; ++r)
            --starts[r];
    };
    const auto insert = [&](int i, int column, double value) {
        if (starts[n] >= static_cast<int>(columns.size())) {
            columns.resize(static_cast<std::size_t>(starts[n]) + 1);
            values.resize(static_cast<std::size_t>(starts[n]) + 1);
        }
        int p = starts[i];
        while (p < starts[i + 1] && columns[p] < column)
            ++p;
        std::copy_backward(columns.begin() + p, columns.begin() + starts[n], columns.begin() + starts[n] + 1);
        std::copy_backward(values.begin() + p, values.begin() + starts[n], values.begin() + starts[n] + 1);
        columns[p] = column;
        values[p] = value;
        for (int r = i + 1; r <= n; ++r)
            ++starts[r];
    };
    for (int i = 0; i < n; ++i) {
        const int pl = FindInRow(starts, columns, i, lo);
        const int ph = FindInRow(starts, columns, i, hi);
        if (pl >= 0 && ph >= 0) {
            std::swap(values[pl], values[ph]);
        } else if (pl >= 0 && i != hi) {
            const double v = values[pl];
            int q = pl;
            while (q + 1 < starts[i + 1] && columns[q + 1] <= hi) {
                columns[q] = columns[q + 1];
                values[q] = values[q + 1];
                ++q;
            }
            columns[q] = hi;
            values[q] = v;
        } else if (ph >= 0 && i != lo) {
            const double v = values[ph];
            int q = ph;
            while (q > starts[i] && columns[q - 1] >= lo) {
                columns[q] = columns[q - 1];
                values[q] = values[q - 1];
                --q;
            }
            columns[q] = lo;
            values[q] = v;
        } else if (pl >= 0 || ph >= 0) {  // the entry and the diagonal exchange places
            const int p = pl >= 0 ? pl : ph;
            if (diagonal[i] != 0.0) {
                std::swap(values[p], diagonal[i]);
            } else {
                diagonal[i] = values[p];
                remove(i, p);
            }
        } else if (i == lo && diagonal[i] != 0.0) {
            insert(i, hi, diagonal[i]);
            diagonal[i] = 0.0;
        } else if (i == hi && diagonal[i] != 0.0) {
            insert(i, lo, diagonal[i]);
            diagonal[i] = 0.0;
        }
    }
    return 1;
}

int CSparseMat::SparseMatSwapMatrixColumns(int a, int b) {
    return SparseMatSwapColumns(vCsrStart, vCsrColumn, vDiagonal, vCsrValue, nDimension, a, b);
}

int CSparseMat::SparseMatSwapFactorColumns(int a, int b) {
    return SparseMatSwapColumns(vFStart, vFColumn, vFDiagonal, vFValue, nDimension, a, b);
}

void CSparseMat::SubstituteInPlace(double* x) {
    const int n = nDimension;
    if (n == 0)
        return;
    x[0] *= vFDiagonal[0];
    vWorkList[0] = vFStart[0];
    for (int i = 0; i < n; ++i) {
        int p = vFStart[i];
        const int end = vFStart[i + 1];
        double s = x[i];
        for (; p < end && vFColumn[p] < i; ++p)
            s += vFValue[p] * x[vFColumn[p]];
        while (p < end && vFColumn[p] <= i)
            ++p;
        vWorkList[i] = p;
        if (i > 0)
            x[i] = s * vFDiagonal[i];
    }
    for (int i = n - 2; i >= 0; --i) {
        double s = x[i];
        for (int p = vWorkList[i]; p < vFStart[i + 1]; ++p)
            s -= x[vFColumn[p]] * vFValue[p];
        x[i] = s;
    }
}

int CSparseMat::SparseMatSolvePermuted(CVector& x) {
    std::copy(x.entry, x.entry + nDimension, vWorkValues.begin());
    SubstituteInPlace(vWorkValues.data());
    for (int k = 0; k < nDimension; ++k)
        x.entry[vPerm[k]] = vWorkValues[k];
    std::fill(vWorkValues.begin(), vWorkValues.end(), 0.0);
    return 1;
}

int CSparseMat::SparseMatSolve(CVector& x) {
    SubstituteInPlace(x.entry);
    return 1;
}

int CSparseMat::SparseMatSolve(std::vector<double>& x) {
    SubstituteInPlace(x.data());
    return 1;
}

int CSparseMat::SparseMatSolve(std::vector<double>& x, const std::vector<double>& b) {
    std::copy(b.begin(), b.begin() + nDimension, x.begin());
    SubstituteInPlace(x.data());
    return 1;
}

int CSparseMat::SparseMatSolve(CMatrix& x, const CRowLinkedMatrix& b) {
    if (b.nrows != nDimension) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "Inconsistent Dimensions in CSparseMat::SparseMatSolve (d=%d, r=%d, c=%d)", nDimension,
                      b.nrows, b.ncols);
        sMessage = text;
        NumericMessage(text);
        return 0;
    }
    CRowLinkedMatrix columns;
    columns.Copy(b);
    x.Allocate(b.nrows, b.ncols);
    CVector column;
    for (int i = 0; i < b.ncols; ++i) {
        columns.GetColumn(column, i);
        SubstituteInPlace(column.entry);
        x.SetColumn(column, i);
    }
    return 1;
}

int CSparseMat::SparseMatMultiply(const std::vector<double>& x, std::vector<double>& y) const {
    for (int i = 0; i < nDimension; ++i) {
        double s = vDiagonal[i] * x[i];
        for (int p = vCsrStart[i]; p < vCsrStart[i + 1]; ++p)
            s += vCsrValue[p] * x[vCsrColumn[p]];
        y[i] = s;
    }
    return 1;
}

int CSparseMat::SparseMatMultiply(const CVector& x, CVector& y) const {
    for (int i = 0; i < nDimension; ++i) {
        double s = vDiagonal[i] * x.entry[i];
        for (int p = vCsrStart[i]; p < vCsrStart[i + 1]; ++p)
            s += vCsrValue[p] * x.entry[vCsrColumn[p]];
        y.entry[i] = s;
    }
    return 1;
}

int CSparseMat::SparseMatMultiplyInput(const CVector& x, CVector& y) const {
    for (int i = 0; i < nDimension; ++i) {
        double s = vDiagonal[i] * x.entry[i];
        for (int e = vRowiseFirst[i]; e >= 0; e = vRowiseNext[e])
            s += vRowiseValue[e] * x.entry[vRowiseCol[e]];
        y.entry[i] = s;
    }
    return 1;
}

double CSparseMat::SparseMatGetEntry(int row, int col) const {
    if (row == col)
        return vDiagonal[row];
    for (int p = vCsrStart[row]; p < vCsrStart[row + 1]; ++p)
        if (vCsrColumn[p] == col)
            return vCsrValue[p];
    return 0.0;
}

double CSparseMat::SparseMatGetFactorEntry(int row, int col) const {
    if (row == col)
        return vFDiagonal[row];
    for (int p = vFStart[row]; p < vFStart[row + 1]; ++p)
        if (vFColumn[p] == col)
            return vFValue[p];
    return 0.0;
}

int CSparseMat::SparseMatGetColVec(int icol, std::vector<double>& v) {
    if (static_cast<int>(v.size()) < nDimension)
        v.resize(static_cast<std::size_t>(nDimension));
    std::fill(v.begin(), v.begin() + nDimension, 0.0);
    if (icol < 0 || icol >= nDimension) {
        NumericMessage("invalid argument icol in CSparseMat::SparseMatGetColVec()");
        return 0;
    }
    v[icol] = vDiagonal[icol];
    for (int i = 0; i < nDimension; ++i)
        for (int p = vCsrStart[i]; p < vCsrStart[i + 1]; ++p)
            if (vCsrColumn[p] == icol) {
                v[i] = vCsrValue[p];
                break;
            }
    return 1;
}

double** CSparseMat::SparseMatToArray() const {
    double** a = NewRealSquareArray(nDimension);
    for (int i = 0; i < nDimension; ++i) {
        for (int p = vCsrStart[i]; p < vCsrStart[i + 1]; ++p)
            a[i][vCsrColumn[p]] = vCsrValue[p];
        a[i][i] = vDiagonal[i];
    }
    return a;
}

int CSparseMat::SparseMatToDense(CMatrix& m) const {
    m.Allocate(nDimension);
    for (int i = 0; i < nDimension; ++i) {
        for (int p = vCsrStart[i]; p < vCsrStart[i + 1]; ++p)
            m.entry[i][vCsrColumn[p]] = vCsrValue[p];
        m.entry[i][i] = vDiagonal[i];
    }
    return 1;
}

int CSparseMat::SparseMatFactorsToDense(CMatrix& m) const {
    m.Allocate(nDimension);
    for (int i = 0; i < nDimension; ++i) {
        for (int p = vFStart[i]; p < vFStart[i + 1]; ++p)
            m.entry[i][vFColumn[p]] = vFValue[p];
        m.entry[i][i] = vFDiagonal[i];
    }
    return 1;
}

int CSparseMat::SparseMatDrawPattern(const PixelBitmap& bm, double dZoom, double dLeft, double dTop,
                                     int bWhite, int bFactors) const {
    if (!bm.bmBits || (bm.bmBitsPixel != 24 && bm.bmBitsPixel != 32) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return 0;
    const int bytes = bm.bmBitsPixel / 8;
    const int width = bm.bmWidth;
    const int height = bm.bmHeight;
    std::fill(bm.bmBits, bm.bmBits + static_cast<std::size_t>(height) * bm.bmWidthBytes, std::uint8_t{192});
    const int n = nDimension;
    if (n <= 0)
        return 1;
    const double h = height * dZoom / n;
    const double w = width * dZoom / n;
    const auto pixel = [&](int x, int y) {
        return bm.bmBits + static_cast<std::size_t>(y) * bm.bmWidthBytes + x * bytes;
    };
    {
        const int y0 = std::max(0, static_cast<int>(dTop));
        const int y1 = static_cast<int>(std::min<double>(height, n * h + dTop));
        const int x0 = std::max(0, static_cast<int>(dLeft));
        const int x1 = static_cast<int>(std::min<double>(width, n * w + dLeft));
        const std::uint8_t back = bWhite ? 255 : 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                std::uint8_t* p = pixel(x, y);
                p[0] = p[1] = p[2] = back;
            }
    }
    double largest = 0.0;
    for (double v : vDiagonal)
        largest = std::max(largest, std::fabs(v));
    for (int p = 0; p < StoredEntries(); ++p)
        largest = std::max(largest, std::fabs(vCsrValue[p]));
    double largestFactor = 0.0;
    for (double v : vFDiagonal)
        largestFactor = std::max(largestFactor, std::fabs(v));
    if (bFactors)
        for (int p = 0; p < vFStart[n] && p < static_cast<int>(vFValue.size()); ++p)
            largestFactor = std::max(largestFactor, std::fabs(vFValue[p]));
    // Intensity on a logarithmic scale; values far below the largest (beyond the byte range on the
    // white background) are drawn at full strength, like the largest on the black one.
    const auto intensity = [&](double v, double top) {
        if (v == 0.0 || top == 0.0)
            return -1;
        const double level = bWhite ? -10.0 * std::log10(v / top) : 10.0 * std::log10(v / top) + 255.0;
        const int i = static_cast<int>(level);
        return i < 0 ? -1 : std::min(i, 255);
    };
    for (int i = 0; i < n; ++i) {
        const int band0 = static_cast<int>(i * h + dTop);
        int band1 = static_cast<int>((i + 1) * h + dTop);
        if (band0 == band1)
            ++band1;
        if (band1 <= 0)
            continue;
        if (band0 >= height)
            break;
        const int y0 = std::max(band0, 0);
        const int y1 = std::min(band1, height);
        const auto paint = [&](int x0, int x1, int value, int b0, int b1) {
            x0 = std::max(x0, 0);
            x1 = std::min(x1, width);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    pixel(x, y)[b0] = static_cast<std::uint8_t>(value);
                    pixel(x, y)[b1] = static_cast<std::uint8_t>(value);
                }
        };
        const auto cell = [&](int column, double v, double top, int b0, int b1) {
            const int level = intensity(std::fabs(v), top);
            if (level < 0)
                return;
            int x0 = static_cast<int>(column * w + dLeft);
            int x1 = static_cast<int>((column + 1) * w + dLeft);
            if (x0 == x1)
                ++x1;
            paint(x0, x1, level, b0, b1);
        };
        if (bFactors)
            for (int p = vFStart[i]; p < vFStart[i + 1]; ++p)
                cell(vFColumn[p], vFValue[p], largestFactor, 0, 1);
        for (int p = vCsrStart[i]; p < vCsrStart[i + 1]; ++p)
            cell(vCsrColumn[p], vCsrValue[p], largest, 1, 2);
        const int d0 = static_cast<int>(i * w + dLeft);
        const int d1 = static_cast<int>((i + 1) * w + dLeft);
        if (bFactors && vFDiagonal[i] != 0.0)
            paint(d0, d1, 127, 0, 1);
        if (vDiagonal[i] != 0.0)
            paint(d0, d1, 127, 1, 2);
    }
    return 1;
}
