#pragma once

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "numeric/densedetail.h"
#include "numeric/ludcmp.h"

// Member algorithms shared by CMatrix and CCMatrix; each class passes its own message texts.

namespace numeric::detail {

inline double Modulus(double v) { return std::fabs(v); }
inline double Modulus(const std::complex<double>& v) { return std::hypot(v.real(), v.imag()); }
inline double Flip(double v) { return -v; }
inline std::complex<double> Flip(const std::complex<double>& v) { return {-v.real(), -v.imag()}; }

template <class M>
using Elem = std::remove_pointer_t<std::remove_pointer_t<decltype(M::entry)>>;

template <class M>
void CopyMatrixStorage(M& target, const M& source) {
    target.entry = NewStorage<Elem<M>>(source.maxrows, source.maxcols);
    target.nrows = source.nrows;
    target.ncols = source.ncols;
    target.maxrows = source.maxrows;
    target.maxcols = source.maxcols;
    target.fixzero = source.fixzero;
    for (int i = 0; i < source.maxrows; ++i)
        for (int j = 0; j < source.maxcols; ++j) target.entry[i][j] = source.entry[i][j];
}

/// A·B into r (already sized nrows x b.ncols); terms summed from k = 0 upwards.
template <class R, class A, class B>
void Product(R** r, A** a, B** b, int rows, int inner, int cols) {
    for (int i = 0; i < rows; ++i) {
        const A* ai = a[i];
        for (int j = 0; j < cols; ++j) {
            R sum = R(ai[0] * b[0][j]);
            for (int k = 1; k < inner; ++k) sum += ai[k] * b[k][j];
            r[i][j] = sum;
        }
    }
}

template <class R, class A, class V>
void ProductVector(R* r, A** a, const V* v, int rows, int inner) {
    for (int i = 0; i < rows; ++i) {
        R sum = R(a[i][0] * v[0]);
        for (int k = 1; k < inner; ++k) sum += a[i][k] * v[k];
        r[i] = sum;
    }
}

struct BlockTexts {
    const char* getNegative;
    const char* getInconsistent;
    const char* getOutside;
    const char* setEmpty;
    const char* setNegative;
    const char* setNoFit;
    const char* set5Negative;
    const char* set5Inconsistent;
};

template <class M>
int GetBlock(const M& m, M& d, int row1, int col1, int row2, int col2, const BlockTexts& t) {
    if (row1 < 0 || col1 < 0) {
        Message(t.getNegative);
        return 0;
    }
    if (row1 >= row2 || col1 >= col2) {
        Message(t.getInconsistent);
        return 0;
    }
    if (row2 > m.nrows || col2 > m.ncols) {
        Message(t.getOutside, row2, col2, m.nrows, m.ncols);
        return 0;
    }
    d.Resize(row2 - row1, col2 - col1);
    for (int i = row1; i < row2; ++i)
        for (int j = col1; j < col2; ++j) d.entry[i - row1][j - col1] = m.entry[i][j];
    return 1;
}

template <class M>
int SetBlock(M& m, const M& s, int row, int col, const BlockTexts& t) {
    if (s.nrows <= 0 || s.ncols <= 0) {
        Message(t.setEmpty);
        return 0;
    }
    if (row < 0 || col < 0) {
        Message(t.setNegative);
        return 0;
    }
    if (row + s.nrows > m.nrows || col + s.ncols > m.ncols) {
        Message(t.setNoFit);
        return 0;
    }
    for (int i = 0; i < s.nrows; ++i)
        for (int j = 0; j < s.ncols; ++j) m.entry[row + i][col + j] = s.entry[i][j];
    return 1;
}

template <class M>
int SetBlock(M& m, const M& s, int row1, int col1, int row2, int col2, const BlockTexts& t) {
    if (row1 < 0 || col1 < 0) {
        Message(t.set5Negative);
        return 0;
    }
    if (!(row1 < row2 && col1 < col2 && row2 <= m.nrows && col2 <= m.ncols && s.nrows >= row2 - row1 &&
          s.ncols >= col2 - col1)) {
        Message(t.set5Inconsistent);
        return 0;
    }
    for (int i = row1; i < row2; ++i)
        for (int j = col1; j < col2; ++j) m.entry[i][j] = s.entry[i - row1][j - col1];
    return 1;
}

template <class M>
int RemoveRow(M& m, int row, const char* text) {
    if (row < 0 || row >= m.nrows) {
        Message(text);
        return 0;
    }
    for (int i = row; i + 1 < m.nrows; ++i)
        for (int j = 0; j < m.ncols; ++j) m.entry[i][j] = m.entry[i + 1][j];
    FollowDiagonal(m, m.nrows - 1);
    m.nrows -= 1;
    return 1;
}

template <class M>
int RemoveColumn(M& m, int col, const char* text) {
    if (col < 0 || col >= m.ncols) {
        Message(text);
        return 0;
    }
    for (int i = 0; i < m.nrows; ++i)
        for (int j = col; j + 1 < m.ncols; ++j) m.entry[i][j] = m.entry[i][j + 1];
    m.ncols -= 1;
    return 1;
}

template <class M>
int RemoveReference(M& m, const char* nonSquare, const char* trivial) {
    if (m.nrows != m.ncols) {
        Message(nonSquare);
        return 0;
    }
    if (m.nrows < 2) {
        Message(trivial);
        return 0;
    }
    const int n = m.nrows - 1;
    FollowDiagonal(m, n);
    m.nrows = m.ncols = n;
    auto** a = m.entry;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) a[i][j] = a[i][j] - a[i][n] - a[n][j] + a[n][n];
    return 1;
}

template <class M>
int RowColumnExchange(M& m, const std::vector<int>& index, const char* nonSquare, const char* badSize,
                      const char* badIndex) {
    if (m.nrows != m.ncols) {
        Message(nonSquare);
        return 0;
    }
    const int n = m.nrows;
    if (static_cast<int>(index.size()) < n) {
        Message(badSize);
        return 0;
    }
    for (int i = 0; i < n; ++i)
        if (index[i] < 0 || index[i] >= n) {
            Message(badIndex);
            return 0;
        }
    auto** b = NewStorage<Elem<M>>(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) b[index[i]][index[j]] = m.entry[i][j];
    const auto fixzero = m.fixzero;
    m.Release();
    m.fixzero = fixzero;
    m.entry = b;
    m.nrows = m.ncols = m.maxrows = m.maxcols = n;
    return 1;
}

template <class M>
void Transpose(M& m) {
    if (m.nrows == m.ncols) {
        for (int i = 0; i < m.nrows; ++i)
            for (int j = i + 1; j < m.ncols; ++j) std::swap(m.entry[i][j], m.entry[j][i]);
        return;
    }
    const int r = m.ncols, c = m.nrows;
    auto** b = NewStorage<Elem<M>>(r, c);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) b[i][j] = m.entry[j][i];
    m.Release();
    m.entry = b;
    m.nrows = m.maxrows = r;
    m.ncols = m.maxcols = c;
}

template <class M>
void Negate(M& m) {
    for (int i = 0; i < m.nrows; ++i)
        for (int j = 0; j < m.ncols; ++j) m.entry[i][j] = Flip(m.entry[i][j]);
}

template <class M>
int MakeSymmetric(M& m) {
    if (m.nrows != m.ncols) return 0;
    for (int i = 0; i < m.nrows; ++i)
        for (int j = i + 1; j < m.ncols; ++j) {
            const auto mean = (m.entry[i][j] + m.entry[j][i]) * 0.5;
            m.entry[i][j] = m.entry[j][i] = mean;
        }
    return 1;
}

template <class M>
double ColumnNorm(const M& m, const char* nullText) {
    if (!m.entry) {
        Message(nullText);
        return 0.0;
    }
    double best = 0.0;
    for (int j = 0; j < m.ncols; ++j) {
        double sum = 0.0;
        for (int i = 0; i < m.nrows; ++i) {
            const double a = Modulus(m.entry[i][j]);
            sum += a * a;
        }
        best = std::max(best, std::sqrt(sum));
    }
    return best;
}

template <class M>
int IsIdentity(const M& m) {
    if (m.nrows != m.ncols) return 0;
    const int n = m.nrows;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        if (Modulus(Elem<M>(1.0) - m.entry[i][i]) > 1e-4) return 0;
        for (int j = i + 1; j < n; ++j) sum += Modulus(m.entry[i][j]) + Modulus(m.entry[j][i]);
    }
    if (n == 0) return 1;
    return sum / (static_cast<double>(n) * n) > 1e-4 ? 0 : 1;
}

// LU members.

struct FactorTexts {
    const char* nullEntry;
    const char* nonSquare;
    const char* singular;
};

inline bool Stopped() { return g_bStopRequested.load(std::memory_order_relaxed) != 0; }

/// Factors the leading order x order block; quiet suppresses every message.
template <class M>
int FactorBlock(M& m, int order, bool quiet, const char* singular) {
    delete[] m.index;
    m.nindex = order;
    m.index = NewVector<int>(order);
    if (Ludcmp(m.entry, order, m.index, m.zerorows, m.fixzero) != 0.0) return 1;
    if (!quiet && !Stopped()) Message(singular);
    m.nindex = 0;
    delete[] m.index;
    m.index = nullptr;
    return 0;
}

template <class M>
int Factor(M& m, const FactorTexts& t) {
    if (!m.entry) {
        Message(t.nullEntry);
        return 0;
    }
    if (m.nrows != m.ncols) {
        Message(t.nonSquare);
        return 0;
    }
    return FactorBlock(m, m.nrows, false, t.singular);
}

template <class M>
int FactorSub(M& m, int nsub, const char* nullEntry, const char* dims, const char* singular) {
    if (!m.entry) {
        Message(nullEntry);
        return 0;
    }
    if (m.nrows < nsub || m.ncols < nsub || nsub < 0) {
        Message(dims);
        return 0;
    }
    return FactorBlock(m, nsub, false, singular);
}

template <class M>
int FactorQuiet(M& m) {
    if (!m.entry || m.nrows != m.ncols) return 0;
    return FactorBlock(m, m.nrows, true, nullptr);
}

struct SubstituteTexts {
    const char* nullEntry;
    const char* nullIndex;
    const char* nonSquare;
    const char* dims;
};

template <class M>
int SolveVector(M& m, Elem<M>* b, int order) {
    return Lubksb(m.entry, order, m.index, b);
}

template <class M, class V>
int SubstituteVector(M& m, V& b, const SubstituteTexts& t) {
    if (!m.entry) return Message(t.nullEntry), 0;
    if (!m.index) return Message(t.nullIndex), 0;
    if (m.nrows != m.ncols) return Message(t.nonSquare), 0;
    if (b.nsize < m.nrows || m.nrows != m.nindex) return Message(t.dims), 0;
    return Lubksb(m.entry, m.nrows, m.index, b.entry);
}

template <class M, class V>
int SubstituteVectorSub(M& m, V& b, int nsub, const char* nullEntry, const char* nullIndex, const char* dims,
                        const char* nsubText) {
    if (!m.entry) return Message(nullEntry), 0;
    if (!m.index) return Message(nullIndex), 0;
    if (m.nrows < nsub || m.ncols < nsub || nsub < 0) return Message(dims), 0;
    if (b.nsize < nsub || nsub != m.nindex) return Message(nsubText), 0;
    return Lubksb(m.entry, nsub, m.index, b.entry);
}

/// Solves column `col` of x (first order elements) into column `col` of y with a work vector.
template <class M>
int SolveColumns(M& m, M* x, M& y, int columns, int order, const char* numericalError) {
    std::unique_ptr<Elem<M>[]> work(new Elem<M>[order > 0 ? order : 1]());
    const M& source = x ? *x : y;
    for (int c = 0; c < columns; ++c) {
        for (int i = 0; i < order; ++i) work[i] = source.entry[i][c];
        if (!Lubksb(m.entry, order, m.index, work.get())) {
            if (!Stopped()) Message(numericalError);
            return 0;
        }
        for (int i = 0; i < order; ++i) y.entry[i][c] = work[i];
    }
    return 1;
}

struct InvertTexts {
    const char* nullEntry;
    const char* nonSquare;
    const char* singular;
    const char* progress;  // null: no progress per row
};

template <class M>
int Invert(M& m, bool report, const InvertTexts& t) {
    using T = Elem<M>;
    if (!m.entry) return Message(t.nullEntry), 0;
    if (m.nrows != m.ncols) return Message(t.nonSquare), 0;
    const int n = m.nrows;
    std::unique_ptr<int[]> index(new int[n > 0 ? n : 1]());
    T** tr = NewStorage<T>(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) tr[i][j] = m.entry[j][i];
    if (Ludcmp(tr, n, index.get(), m.zerorows, m.fixzero) == 0.0) {
        if (report && !Stopped()) Message(t.singular);
        FreeArray2D(tr);
        return 0;
    }
    int result = 1;
    for (int i = 0; i < n; ++i) {
        if (t.progress && !ReportProgress(i, n, t.progress, 0)) {
            result = 0;
            break;
        }
        T* row = m.entry[i];
        for (int j = 0; j < n; ++j) row[j] = T(i == j ? 1.0 : 0.0);
        result = Lubksb(tr, n, index.get(), row);
        if (!result) break;
    }
    FreeArray2D(tr);
    return result;
}

template <class M>
Elem<M> Determinant(M& m) {
    using T = Elem<M>;
    const int n = m.nrows;
    T** copy = NewStorage<T>(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) copy[i][j] = m.entry[i][j];
    std::unique_ptr<int[]> index(new int[n > 0 ? n : 1]());
    const double d = Ludcmp(copy, n, index.get(), m.zerorows, 0);
    T det = T(d);
    if (d == 0.0) {
        det = T(0.0);
    } else {
        for (int i = 0; i < n; ++i) det *= copy[i][i];
    }
    FreeArray2D(copy);
    return det;
}

}  // namespace numeric::detail
