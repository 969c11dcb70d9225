#pragma once

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "numeric/cholesky.h"
#include "numeric/densedetail.h"
#include "numeric/ludcmp.h"
#include "numeric/pseudoinverse.h"
#include "numeric/temppool.h"

// Member algorithms shared by CMatrix and CCMatrix; each class passes its own message texts.

namespace numeric::detail {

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
        for (int j = 0; j < source.maxcols; ++j)
            target.entry[i][j] = source.entry[i][j];
}

/// A·B into r (already sized nrows x b.ncols); terms summed from k = 0 upwards.
template <class R, class A, class B>
void Product(R** r, A** a, B** b, int rows, int inner, int cols) {
    for (int i = 0; i < rows; ++i) {
        const A* ai = a[i];
        for (int j = 0; j < cols; ++j) {
            R sum = R(ai[0] * b[0][j]);
            for (int k = 1; k < inner; ++k)
                sum += ai[k] * b[k][j];
            r[i][j] = sum;
        }
    }
}

template <class R, class A, class V>
void ProductVector(R* r, A** a, const V* v, int rows, int inner) {
    for (int i = 0; i < rows; ++i) {
        R sum = R(a[i][0] * v[0]);
        for (int k = 1; k < inner; ++k)
            sum += a[i][k] * v[k];
        r[i] = sum;
    }
}

/// A pooled temporary of the class of m.
inline CMatrix& Pooled(const CMatrix&, int r, int c) {
    return TempCMatrix(r, c);
}
inline CCMatrix& Pooled(const CCMatrix&, int r, int c) {
    return TempCCMatrix(r, c);
}

/// Copies other into fresh storage through f, then releases the operator temporaries.
template <class M, class S, class F>
M& AssignFrom(M& m, const S& other, F f) {
    m.Allocate(other.nrows, other.ncols);
    for (int i = 0; i < m.nrows; ++i)
        for (int j = 0; j < m.ncols; ++j)
            m.entry[i][j] = f(other.entry[i][j]);
    ReleaseTempsAfterAssignment();
    return m;
}

template <class M>
M& Assign(M& m, const M& other) {
    if (&m == &other)
        return m;
    return AssignFrom(m, other, [](const Elem<M>& v) { return v; });
}

template <class M>
void Identity(M& m, int n) {
    m.Allocate(n, n);
    for (int i = 0; i < n; ++i)
        m.entry[i][i] = Elem<M>(1.0);
}

/// Takes over `copy` (a rows x cols copy of the caller's array, null when that failed).
template <class M>
void SetStorage(M& m, Elem<M>** copy, int rows, int cols) {
    AdoptStorage(m, copy, copy ? rows : 0, copy ? cols : 0);
}

/// a·b into the pooled result; an inner size of 0 gives zeros and, when zeroText is given, its message.
template <class M>
M& TimesMatrix(const M& a, const M& b, const char* mismatch, const char* zeroText) {
    M& r = Pooled(a, a.nrows, b.ncols);
    if (a.ncols != b.nrows) {
        Message(mismatch);
        return r;
    }
    if (a.ncols == 0) {
        r.Zero();
        if (zeroText)
            Message(zeroText);
        return r;
    }
    Product(r.entry, a.entry, b.entry, a.nrows, a.ncols, b.ncols);
    return r;
}

/// a·v (n elements) into r; an inner size of 0 shows zeroText when given, else zeroes r.
template <class R, class M, class V>
R& TimesVector(R& r, const M& a, const V* v, int n, const char* mismatch, const char* zeroText) {
    if (a.ncols != n) {
        Message(mismatch);
        return r;
    }
    if (a.ncols == 0) {
        if (zeroText)
            Message(zeroText);
        else
            r.Zero();
        return r;
    }
    ProductVector(r.entry, a.entry, v, a.nrows, a.ncols);
    return r;
}

template <class M, class S>
M& Scaled(const M& a, S s) {
    M& r = Pooled(a, a.nrows, a.ncols);
    for (int i = 0; i < a.nrows; ++i)
        for (int j = 0; j < a.ncols; ++j)
            r.entry[i][j] = a.entry[i][j] * s;
    return r;
}

/// Elementwise a (op) b into the pooled result; a size mismatch shows its message.
template <class M, class Op>
M& Combined(const M& a, const M& b, const char* name, const char* mismatch, Op op) {
    M& r = Pooled(a, a.nrows, a.ncols);
    if (name)
        r.name = name;
    if (a.nrows != b.nrows || a.ncols != b.ncols) {
        Message(mismatch);
        return r;
    }
    for (int i = 0; i < a.nrows; ++i)
        for (int j = 0; j < a.ncols; ++j)
            r.entry[i][j] = op(a.entry[i][j], b.entry[i][j]);
    return r;
}

template <class M>
M& Sum(const M& a, const M& b, const char* mismatch) {
    return Combined(a, b, "result", mismatch, [](const Elem<M>& x, const Elem<M>& y) { return x + y; });
}

template <class M>
M& Difference(const M& a, const M& b, const char* mismatch) {
    return Combined(a, b, nullptr, mismatch, [](const Elem<M>& x, const Elem<M>& y) { return x - y; });
}

/// Side-by-side concatenation into the pooled result.
template <class M>
M& Concatenated(const M& a, const M& b) {
    M& r = Pooled(a, a.nrows, a.ncols + b.ncols);
    r.name = "result";
    if (a.nrows != b.nrows) {
        Message("Operator (|). Operand dimensions are incompatible");
        return r;
    }
    for (int i = 0; i < a.nrows; ++i) {
        for (int j = 0; j < a.ncols; ++j)
            r.entry[i][j] = a.entry[i][j];
        for (int j = 0; j < b.ncols; ++j)
            r.entry[i][a.ncols + j] = b.entry[i][j];
    }
    return r;
}

/// a = a·b in fresh storage; the caller has checked a.ncols == b.nrows.
template <class M, class B>
void MultiplyInPlace(M& a, const B& b) {
    Elem<M>** product = NewStorage<Elem<M>>(a.nrows, b.ncols);
    if (a.ncols > 0)
        Product(product, a.entry, b.entry, a.nrows, a.ncols, b.ncols);
    FreeArray2D(a.entry);
    a.entry = product;
    a.ncols = b.ncols;
    a.maxrows = product ? a.nrows : 0;
    a.maxcols = product ? a.ncols : 0;
}

/// x += y; a real y changes only the real part of a complex x.
struct AddTo {
    template <class T>
    void operator()(T& x, const T& y) const {
        x += y;
    }
    void operator()(std::complex<double>& x, double y) const { x.real(x.real() + y); }
};

/// x -= y; a real y changes only the real part of a complex x.
struct SubtractFrom {
    template <class T>
    void operator()(T& x, const T& y) const {
        x -= y;
    }
    void operator()(std::complex<double>& x, double y) const { x.real(x.real() - y); }
};

/// op(a[i][j], b[i][j]) for every element; a size mismatch shows its message and changes nothing.
template <class M, class B, class Op>
M& Accumulate(M& a, const B& b, const char* mismatch, Op op) {
    if (a.nrows != b.nrows || a.ncols != b.ncols) {
        Message(mismatch);
        return a;
    }
    for (int i = 0; i < a.nrows; ++i)
        for (int j = 0; j < a.ncols; ++j)
            op(a.entry[i][j], b.entry[i][j]);
    return a;
}

/// Multiplies column j by w[j].
template <class M, class W>
void WeightColumns(M& m, const W* w) {
    for (int i = 0; i < m.nrows; ++i)
        for (int j = 0; j < m.ncols; ++j)
            m.entry[i][j] *= w[j];
}

/// Multiplies column j by w.entry[j]; 1, or 0 after a size message.
template <class M, class V>
int WeightColumnsBy(M& m, const V& w) {
    if (m.ncols != w.nsize) {
        Message("Size mismatch in WeightMult() ncols=%d, nsize=%d", m.ncols, w.nsize);
        return 0;
    }
    WeightColumns(m, w.entry);
    return 1;
}

template <class M>
Elem<M> Trace(const M& m) {
    if (!m.entry)
        return Message("NULL entry pointer in CMatrix::Norm()"), Elem<M>(0.0);
    if (m.nrows != m.ncols)
        return Message("Non square matrix in CMatrix::Trace()"), Elem<M>(0.0);
    Elem<M> sum = Elem<M>(0.0);
    for (int i = 0; i < m.nrows; ++i)
        sum += m.entry[i][i];
    return sum;
}

// Rows and columns to and from vectors of the same element type.

template <class M, class V>
void GetRow(const M& m, V& v, int row) {
    if (v.nsize < m.ncols)
        v.Allocate(m.ncols);
    for (int j = 0; j < m.ncols; ++j)
        v.entry[j] = m.entry[row][j];
}

template <class M, class V>
void GetColumn(const M& m, V& v, int col) {
    if (v.nsize < m.nrows)
        v.Allocate(m.nrows);
    for (int i = 0; i < m.nrows; ++i)
        v.entry[i] = m.entry[i][col];
}

template <class M, class V>
int SetRow(M& m, const V& v, int row, const char* text) {
    if (v.nsize < m.ncols)
        return Message(text), 0;
    for (int j = 0; j < m.ncols; ++j)
        m.entry[row][j] = v.entry[j];
    return 1;
}

template <class M, class V>
int SetColumn(M& m, const V& v, int col, const char* text) {
    if (v.nsize < m.nrows)
        return Message(text), 0;
    for (int i = 0; i < m.nrows; ++i)
        m.entry[i][col] = v.entry[i];
    return 1;
}

template <class M, class V>
void AppendRow(M& m, const V& v) {
    m.Resize(m.nrows + 1, v.nsize);
    for (int j = 0; j < v.nsize; ++j)
        m.entry[m.nrows - 1][j] = v.entry[j];
}

template <class M, class V>
void AppendColumn(M& m, const V& v) {
    m.Resize(v.nsize, m.ncols + 1);
    for (int i = 0; i < v.nsize; ++i)
        m.entry[i][m.ncols - 1] = v.entry[i];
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
        for (int j = col1; j < col2; ++j)
            d.entry[i - row1][j - col1] = m.entry[i][j];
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
        for (int j = 0; j < s.ncols; ++j)
            m.entry[row + i][col + j] = s.entry[i][j];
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
        for (int j = col1; j < col2; ++j)
            m.entry[i][j] = s.entry[i - row1][j - col1];
    return 1;
}

template <class M>
int RemoveRow(M& m, int row, const char* text) {
    if (row < 0 || row >= m.nrows) {
        Message(text);
        return 0;
    }
    for (int i = row; i + 1 < m.nrows; ++i)
        for (int j = 0; j < m.ncols; ++j)
            m.entry[i][j] = m.entry[i + 1][j];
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
        for (int j = col; j + 1 < m.ncols; ++j)
            m.entry[i][j] = m.entry[i][j + 1];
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
        for (int j = 0; j < n; ++j)
            a[i][j] = a[i][j] - a[i][n] - a[n][j] + a[n][n];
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
        for (int j = 0; j < n; ++j)
            b[index[i]][index[j]] = m.entry[i][j];
    const auto fixzero = m.fixzero;
    AdoptStorage(m, b, n, n);
    m.fixzero = fixzero;
    return 1;
}

template <class M>
void Transpose(M& m) {
    if (m.nrows == m.ncols) {
        for (int i = 0; i < m.nrows; ++i)
            for (int j = i + 1; j < m.ncols; ++j)
                std::swap(m.entry[i][j], m.entry[j][i]);
        return;
    }
    const int r = m.ncols, c = m.nrows;
    auto** b = NewStorage<Elem<M>>(r, c);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j)
            b[i][j] = m.entry[j][i];
    AdoptStorage(m, b, r, c);
}

template <class M>
void Negate(M& m) {
    for (int i = 0; i < m.nrows; ++i)
        for (int j = 0; j < m.ncols; ++j)
            m.entry[i][j] = Flip(m.entry[i][j]);
}

template <class M>
int MakeSymmetric(M& m) {
    if (m.nrows != m.ncols)
        return 0;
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
    if (m.nrows != m.ncols)
        return 0;
    const int n = m.nrows;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        if (Modulus(Elem<M>(1.0) - m.entry[i][i]) > 1e-4)
            return 0;
        for (int j = i + 1; j < n; ++j)
            sum += Modulus(m.entry[i][j]) + Modulus(m.entry[j][i]);
    }
    if (n == 0)
        return 1;
    return sum / (static_cast<double>(n) * n) > 1e-4 ? 0 : 1;
}

// LU members.

struct FactorTexts {
    const char* nullEntry;
    const char* nonSquare;
    const char* singular;
};

inline bool Stopped() {
    return g_bStopRequested.load(std::memory_order_relaxed) != 0;
}

/// Factors the leading order x order block; quiet suppresses every message.
template <class M>
int FactorBlock(M& m, int order, bool quiet, const char* singular) {
    delete[] m.index;
    m.nindex = order;
    m.index = NewVector<int>(order);
    if (Ludcmp(m.entry, order, m.index, m.zerorows, m.fixzero) != 0.0)
        return 1;
    if (!quiet && !Stopped())
        Message(singular);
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
    if (!m.entry || m.nrows != m.ncols)
        return 0;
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
    if (!m.entry)
        return Message(t.nullEntry), 0;
    if (!m.index)
        return Message(t.nullIndex), 0;
    if (m.nrows != m.ncols)
        return Message(t.nonSquare), 0;
    if (b.nsize < m.nrows || m.nrows != m.nindex)
        return Message(t.dims), 0;
    return Lubksb(m.entry, m.nrows, m.index, b.entry);
}

template <class M, class V>
int SubstituteVectorSub(M& m, V& b, int nsub, const char* nullEntry, const char* nullIndex, const char* dims,
                        const char* nsubText) {
    if (!m.entry)
        return Message(nullEntry), 0;
    if (!m.index)
        return Message(nullIndex), 0;
    if (m.nrows < nsub || m.ncols < nsub || nsub < 0)
        return Message(dims), 0;
    if (b.nsize < nsub || nsub != m.nindex)
        return Message(nsubText), 0;
    return Lubksb(m.entry, nsub, m.index, b.entry);
}

/// Solves column `col` of x (first order elements) into column `col` of y with a work vector.
template <class M>
int SolveColumns(M& m, M* x, M& y, int columns, int order, const char* numericalError) {
    std::unique_ptr<Elem<M>[]> work(new Elem<M>[order > 0 ? order : 1]());
    const M& source = x ? *x : y;
    for (int c = 0; c < columns; ++c) {
        for (int i = 0; i < order; ++i)
            work[i] = source.entry[i][c];
        if (!Lubksb(m.entry, order, m.index, work.get())) {
            if (!Stopped())
                Message(numericalError);
            return 0;
        }
        for (int i = 0; i < order; ++i)
            y.entry[i][c] = work[i];
    }
    return 1;
}

/// Solves every column of b in place with the factors of Factor().
template <class M>
int SubstituteColumns(M& m, M& b, const SubstituteTexts& t, const char* numericalError) {
    if (!m.entry)
        return Message(t.nullEntry), 0;
    if (!m.index)
        return Message(t.nullIndex), 0;
    if (m.nrows != m.ncols)
        return Message(t.nonSquare), 0;
    if (b.nrows < m.nrows || m.nrows != m.nindex)
        return Message(t.dims), 0;
    return SolveColumns(m, static_cast<M*>(nullptr), b, b.ncols, m.nrows, numericalError);
}

struct PairSubstituteTexts {
    const char* nullEntry;
    const char* nullIndex;
    const char* nonSquare;
    const char* dims;  // of the leading block, with nsub
    const char* indexDims;
    const char* xDims;
    const char* yDims;
    const char* numericalError;
};

/// Solves the columns of x into the columns of y.
template <class M>
int SubstitutePair(M& m, const M& x, M& y, const PairSubstituteTexts& t) {
    if (!m.entry)
        return Message(t.nullEntry), 0;
    if (!m.index)
        return Message(t.nullIndex), 0;
    if (m.nrows != m.ncols)
        return Message(t.nonSquare), 0;
    if (m.nrows != m.nindex)
        return Message(t.indexDims), 0;
    if (x.nrows < m.nrows)
        return Message(t.xDims), 0;
    if (y.nrows < m.nrows || y.ncols < x.ncols)
        return Message(t.yDims), 0;
    return SolveColumns(m, const_cast<M*>(&x), y, x.ncols, m.nrows, t.numericalError);
}

/// As SubstitutePair on the leading nsub x nsub block (factored by Factor(nsub)).
template <class M>
int SubstitutePair(M& m, const M& x, M& y, int nsub, const PairSubstituteTexts& t) {
    if (!m.entry)
        return Message(t.nullEntry), 0;
    if (!m.index)
        return Message(t.nullIndex), 0;
    if (m.nrows < nsub || m.ncols < nsub || nsub < 0)
        return Message(t.dims), 0;
    if (nsub != m.nindex)
        return Message(t.indexDims), 0;
    if (x.nrows < nsub)
        return Message(t.xDims), 0;
    if (y.nrows < nsub)
        return Message(t.yDims), 0;
    return SolveColumns(m, const_cast<M*>(&x), y, std::min(x.ncols, y.ncols), nsub, t.numericalError);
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
    if (!m.entry)
        return Message(t.nullEntry), 0;
    if (m.nrows != m.ncols)
        return Message(t.nonSquare), 0;
    const int n = m.nrows;
    std::unique_ptr<int[]> index(new int[n > 0 ? n : 1]());
    T** tr = NewStorage<T>(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            tr[i][j] = m.entry[j][i];
    if (Ludcmp(tr, n, index.get(), m.zerorows, m.fixzero) == 0.0) {
        if (report && !Stopped())
            Message(t.singular);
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
        for (int j = 0; j < n; ++j)
            row[j] = T(i == j ? 1.0 : 0.0);
        result = Lubksb(tr, n, index.get(), row);
        if (!result)
            break;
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
        for (int j = 0; j < n; ++j)
            copy[i][j] = m.entry[i][j];
    std::unique_ptr<int[]> index(new int[n > 0 ? n : 1]());
    const double d = Ludcmp(copy, n, index.get(), m.zerorows, 0);
    T det = T(d);
    if (d == 0.0) {
        det = T(0.0);
    } else {
        for (int i = 0; i < n; ++i)
            det *= copy[i][i];
    }
    FreeArray2D(copy);
    return det;
}

// Cholesky members.

struct CholeskyTexts {
    const char* factorNull;
    const char* factorNonSquare;
    const char* factorFailed;
    const char* invertNull;
    const char* invertNonSquare;
    const char* invertNotDefinite;
    const char* substituteNull;
    const char* substituteNonSquare;
    const char* substituteDims;
    const char* substituteNoDiag;
};

template <class M>
int ChFactor(M& m, const CholeskyTexts& t) {
    if (!m.entry)
        return Message(t.factorNull), 0;
    if (m.nrows != m.ncols)
        return Message(t.factorNonSquare), 0;
    if (!m.diag)
        m.diag = NewVector<Elem<M>>(m.nrows);
    if (CholeskyFactor(m.entry, m.diag, m.nrows, nullptr))
        return 1;
    if (!Stopped())
        Message(t.factorFailed);
    return 0;
}

/// Inverts through the class's own ChFactor(); the inverse is made symmetric from its lower half.
template <class M>
int ChInvert(M& m, const CholeskyTexts& t) {
    if (!m.entry)
        return Message(t.invertNull), 0;
    if (m.nrows != m.ncols)
        return Message(t.invertNonSquare), 0;
    if (!m.ChFactor())
        return Message(t.invertNotDefinite), 0;
    if (!CholeskyInvert(m.entry, m.diag, m.nrows, nullptr))
        return 0;
    for (int i = 1; i < m.nrows; ++i)
        for (int j = 0; j < i; ++j)
            m.entry[j][i] = m.entry[i][j];
    return 1;
}

template <class M, class V>
int ChSubstitute(M& m, V& b, const CholeskyTexts& t) {
    if (!m.entry)
        return Message(t.substituteNull), 0;
    if (m.nrows != m.ncols)
        return Message(t.substituteNonSquare), 0;
    if (m.nrows != b.nsize)
        return Message(t.substituteDims), 0;
    if (!m.diag)
        return Message(t.substituteNoDiag), 0;
    return CholeskySubstituteInPlace(m.entry, m.diag, m.nrows, b.entry);
}

/// Replaces m (nrows x ncols) by its weighted pseudo-inverse (ncols x nrows); weights may be null.
template <class M>
int PsInvert(M& m, const double* weights, bool report, const char* singular) {
    Elem<M>** p = NewStorage<Elem<M>>(m.ncols, m.nrows);
    if (!PseudoInverse(m.entry, weights, p, m.nrows, m.ncols)) {
        if (report && !Stopped())
            Message(singular);
        FreeArray2D(p);
        return 0;
    }
    AdoptStorage(m, p, m.ncols, m.nrows);
    return 1;
}

}  // namespace numeric::detail
