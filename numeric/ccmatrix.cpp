#include "numeric/ccmatrix.h"

#include <cmath>

#include "numeric/ccvector.h"
#include "numeric/cmatrix.h"
#include "numeric/cvector.h"
#include "numeric/densematrixops.h"
#include "numeric/temppool.h"

namespace nd = numeric::detail;
using nd::Message;
using Complex = std::complex<double>;

namespace {
const nd::BlockTexts kBlockTexts{
    "Negative arguments row1,col1 in CCMatrix::GetBlock",
    "Inconsistent arguments row1,row2,col1,col2 in CCMatrix::GetBlock",
    "CCMatrix::GetBlock - Arguments row2=%d col2=%d. Source matrix dimensions: %d,%d",
    "Empty Matrix in Argument of CCMatrix::SetBlock",
    "Negative arguments row,col in CCMatrix::SetBlock",
    "Argument matrix does not fit in CCMatrix::SetBlock",
    "Negative arguments row1,col1 in CCMatrix::SetBlock",
    "Inconsistent arguments row1,row2,col1,col2 in CCMatrix::SetBlock",
};
}  // namespace

CCMatrix::CCMatrix(int rows, int cols) { Allocate(rows, cols); }

CCMatrix::CCMatrix(const CCMatrix& other) { nd::CopyMatrixStorage(*this, other); }

CCMatrix::~CCMatrix() { Release(); }

CCMatrix& CCMatrix::operator=(const CCMatrix& other) {
    if (this == &other) return *this;
    Allocate(other.nrows, other.ncols);
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) entry[i][j] = other.entry[i][j];
    ReleaseTempsAfterAssignment();
    return *this;
}

CCMatrix& CCMatrix::operator=(const CMatrix& other) {
    Allocate(other.nrows, other.ncols);
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) entry[i][j] = Complex(other.entry[i][j], 0.0);
    ReleaseTempsAfterAssignment();
    return *this;
}

CCMatrix& CCMatrix::operator=(const CCVector& other) {
    Allocate(other.nsize, 1);
    for (int i = 0; i < nrows; ++i) entry[i][0] = other.entry[i];
    ReleaseTempsAfterAssignment();
    return *this;
}

CCMatrix& CCMatrix::operator=(const CVector& other) {
    Allocate(other.nsize, 1);
    for (int i = 0; i < nrows; ++i) entry[i][0] = Complex(other.entry[i], 0.0);
    ReleaseTempsAfterAssignment();
    return *this;
}

void CCMatrix::Release() { nd::ReleaseMatrix(*this); }
void CCMatrix::Allocate(int n) { nd::AllocateMatrix(*this, n, n); }
void CCMatrix::Allocate(int rows, int cols) { nd::AllocateMatrix(*this, rows, cols); }
void CCMatrix::SetSize(int n) { nd::SetSizeMatrix(*this, n, n); }
void CCMatrix::SetSize(int rows, int cols) { nd::SetSizeMatrix(*this, rows, cols); }
void CCMatrix::Resize(int n) { nd::ResizeMatrix(*this, n, n); }
void CCMatrix::Resize(int rows, int cols) { nd::ResizeMatrix(*this, rows, cols); }
void CCMatrix::Zero() { nd::FillMatrix(*this, Complex(0.0, 0.0)); }

void CCMatrix::Identity(int n) {
    Allocate(n, n);
    for (int i = 0; i < n; ++i) entry[i][i] = Complex(1.0, 0.0);
}

void CCMatrix::SetDiagonal(const Complex* values, int n) {
    Allocate(n, n);
    for (int i = 0; i < n; ++i) entry[i][i] = values[i];
}

void CCMatrix::Set(Complex** source, int rows, int cols) {
    Release();
    entry = CopyComplexArray2D(rows, cols, source);
    nrows = maxrows = entry ? rows : 0;
    ncols = maxcols = entry ? cols : 0;
}

void CCMatrix::SetReal(double** source, int rows, int cols) {
    Release();
    entry = RealToComplexArray2D(rows, cols, source);
    nrows = maxrows = entry ? rows : 0;
    ncols = maxcols = entry ? cols : 0;
}

// Arithmetic.

CCMatrix& CCMatrix::operator*(const CCMatrix& b) const {
    CCMatrix& r = TempCCMatrix(nrows, b.ncols);
    if (ncols != b.nrows) {
        Message("Size mismatch in CMatrix * CMatrix operator");
        return r;
    }
    if (ncols == 0)
        r.Zero();
    else
        nd::Product(r.entry, entry, b.entry, nrows, ncols, b.ncols);
    return r;
}

CCVector& CCMatrix::operator*(const CCVector& v) const {
    CCVector& r = TempCCVector(nrows);
    if (ncols != v.nsize) {
        Message("Size mismatch in CMatrix * CCVector operator");
        return r;
    }
    if (ncols == 0)
        r.Zero();
    else
        nd::ProductVector(r.entry, entry, v.entry, nrows, ncols);
    return r;
}

CCVector& CCMatrix::operator*(const CVector& v) const {
    CCVector& r = TempCCVector(nrows);
    if (ncols != v.nsize) {
        Message("Size mismatch in CMatrix * CCVector operator");
        return r;
    }
    if (ncols == 0)
        r.Zero();
    else
        nd::ProductVector(r.entry, entry, v.entry, nrows, ncols);
    return r;
}

CCMatrix& CCMatrix::operator*(Complex s) const {
    CCMatrix& r = TempCCMatrix(nrows, ncols);
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) r.entry[i][j] = entry[i][j] * s;
    return r;
}

CCMatrix& operator*(Complex s, const CCMatrix& a) { return a * s; }

CCMatrix& CCMatrix::operator+(const CCMatrix& b) const {
    CCMatrix& r = TempCCMatrix(nrows, ncols);
    r.name = "result";
    if (nrows != b.nrows || ncols != b.ncols) {
        Message("Size mismatch in CMatrix + CMatrix operator");
        return r;
    }
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) r.entry[i][j] = entry[i][j] + b.entry[i][j];
    return r;
}

CCMatrix& CCMatrix::operator-(const CCMatrix& b) const {
    CCMatrix& r = TempCCMatrix(nrows, ncols);
    if (nrows != b.nrows || ncols != b.ncols) {
        Message("Size mismatch in CMatrix - CMatrix operator");
        return r;
    }
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) r.entry[i][j] = entry[i][j] - b.entry[i][j];
    return r;
}

CCMatrix& CCMatrix::operator|(const CCMatrix& b) const {
    CCMatrix& r = TempCCMatrix(nrows, ncols + b.ncols);
    r.name = "result";
    if (nrows != b.nrows) {
        Message("Operator (|). Operand dimensions are incompatible");
        return r;
    }
    for (int i = 0; i < nrows; ++i) {
        for (int j = 0; j < ncols; ++j) r.entry[i][j] = entry[i][j];
        for (int j = 0; j < b.ncols; ++j) r.entry[i][ncols + j] = b.entry[i][j];
    }
    return r;
}

namespace {
template <class B>
void MultiplyInPlace(CCMatrix& a, const B& b) {
    Complex** product = NewComplexArray2D(a.nrows, b.ncols);
    if (a.ncols > 0) nd::Product(product, a.entry, b.entry, a.nrows, a.ncols, b.ncols);
    FreeComplexArray2D(a.entry);
    a.entry = product;
    a.ncols = b.ncols;
    a.maxrows = product ? a.nrows : 0;
    a.maxcols = product ? a.ncols : 0;
}
}  // namespace

CCMatrix& CCMatrix::operator*=(const CCMatrix& b) {
    if (ncols != b.nrows) return Message("Size mismatch in CCMatrix *= operator"), *this;
    MultiplyInPlace(*this, b);
    return *this;
}

CCMatrix& CCMatrix::operator*=(const CMatrix& b) {
    if (ncols != b.nrows) return Message("Size mismatch in CCMatrix *= operator"), *this;
    MultiplyInPlace(*this, b);
    return *this;
}

CCMatrix& CCMatrix::operator+=(const CCMatrix& b) {
    if (nrows != b.nrows || ncols != b.ncols) return Message("Size mismatch in CCMatrix += operator"), *this;
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) entry[i][j] += b.entry[i][j];
    return *this;
}

CCMatrix& CCMatrix::operator+=(const CMatrix& b) {
    if (nrows != b.nrows || ncols != b.ncols) return Message("Size mismatch in CCMatrix += operator"), *this;
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) entry[i][j].real(entry[i][j].real() + b.entry[i][j]);
    return *this;
}

CCMatrix& CCMatrix::operator-=(const CCMatrix& b) {
    if (nrows != b.nrows || ncols != b.ncols) return Message("Size mismatch in CCMatrix -= operator"), *this;
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) entry[i][j] -= b.entry[i][j];
    return *this;
}

CCMatrix& CCMatrix::operator-=(const CMatrix& b) {
    if (nrows != b.nrows || ncols != b.ncols) return Message("Size mismatch in CCMatrix -= operator"), *this;
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) entry[i][j].real(entry[i][j].real() - b.entry[i][j]);
    return *this;
}

CCMatrix& CCMatrix::operator*=(double s) {
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) entry[i][j] = Complex(entry[i][j].real() * s, entry[i][j].imag() * s);
    return *this;
}

CCMatrix& CCMatrix::operator*=(Complex s) {
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) entry[i][j] *= s;
    return *this;
}

int CCMatrix::WeightMult(const CCVector& w) {
    if (ncols != w.nsize) {
        Message("Size mismatch in WeightMult() ncols=%d, nsize=%d", ncols, w.nsize);
        return 0;
    }
    WeightMult(w.entry);
    return 1;
}

void CCMatrix::WeightMult(const Complex* w) {
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) entry[i][j] *= w[j];
}

// Structure.

int CCMatrix::GetBlock(CCMatrix& d, int row1, int col1, int row2, int col2) const {
    return nd::GetBlock(*this, d, row1, col1, row2, col2, kBlockTexts);
}
int CCMatrix::SetBlock(const CCMatrix& s, int row, int col) { return nd::SetBlock(*this, s, row, col, kBlockTexts); }
int CCMatrix::SetBlock(const CCMatrix& s, int row1, int col1, int row2, int col2) {
    return nd::SetBlock(*this, s, row1, col1, row2, col2, kBlockTexts);
}

void CCMatrix::GetRow(CCVector& v, int row) const {
    if (v.nsize < ncols) v.Allocate(ncols);
    for (int j = 0; j < ncols; ++j) v.entry[j] = entry[row][j];
}

void CCMatrix::GetColumn(CCVector& v, int col) const {
    if (v.nsize < nrows) v.Allocate(nrows);
    for (int i = 0; i < nrows; ++i) v.entry[i] = entry[i][col];
}

int CCMatrix::SetRow(const CCVector& v, int row) {
    if (v.nsize < ncols) return Message("Inconsistent dimensions in CCMatrix::SetRow()"), 0;
    for (int j = 0; j < ncols; ++j) entry[row][j] = v.entry[j];
    return 1;
}

int CCMatrix::SetColumn(const CCVector& v, int col) {
    if (v.nsize < nrows) return Message("Inconsistent dimensions in CCMatrix::SetColumn()"), 0;
    for (int i = 0; i < nrows; ++i) entry[i][col] = v.entry[i];
    return 1;
}

void CCMatrix::AppendRow(const CCVector& v) {
    Resize(nrows + 1, v.nsize);
    for (int j = 0; j < v.nsize; ++j) entry[nrows - 1][j] = v.entry[j];
}

void CCMatrix::AppendColumn(const CCVector& v) {
    Resize(v.nsize, ncols + 1);
    for (int i = 0; i < v.nsize; ++i) entry[i][ncols - 1] = v.entry[i];
}

int CCMatrix::RemoveRow(int row) { return nd::RemoveRow(*this, row, "Argument out of range in CCMatrix::RemoveRow"); }
int CCMatrix::RemoveColumn(int col) {
    return nd::RemoveColumn(*this, col, "Argument out of range in CCMatrix::RemoveColumn");
}
int CCMatrix::RemoveReference() {
    return nd::RemoveReference(*this, "Non-square matrix in CCMatrix::RemoveReference",
                               "Trivial Matrix (1x1) in CCMatrix::RemoveReference");
}
int CCMatrix::RowColumnExchange(const std::vector<int>& idx) {
    return nd::RowColumnExchange(*this, idx, "Non-square matrix in CCMatrix::RowColumnExchange",
                                 "Invalid index vector size in CCMatrix::RowColumnExchange",
                                 "Invalid index vector in CCMatrix::RowColumnExchange");
}
void CCMatrix::Transpose() { nd::Transpose(*this); }
void CCMatrix::Negate() { nd::Negate(*this); }
int CCMatrix::MakeSymmetric() { return nd::MakeSymmetric(*this); }

namespace {
template <class F>
CMatrix& MapToReal(const CCMatrix& a, F f) {
    CMatrix& r = TempCMatrix(a.nrows, a.ncols);
    for (int i = 0; i < a.nrows; ++i)
        for (int j = 0; j < a.ncols; ++j) r.entry[i][j] = f(a.entry[i][j]);
    return r;
}
}  // namespace

CMatrix& CCMatrix::Magnitude() const {
    return MapToReal(*this, [](const Complex& z) { return std::hypot(z.real(), z.imag()); });
}
CMatrix& CCMatrix::Phase() const {
    return MapToReal(*this, [](const Complex& z) { return std::atan2(z.imag(), z.real()); });
}
CMatrix& CCMatrix::Imag() const {
    return MapToReal(*this, [](const Complex& z) { return z.imag(); });
}
CMatrix& CCMatrix::Real() const {
    return MapToReal(*this, [](const Complex& z) { return z.real(); });
}

void CCMatrix::Conjugate() {
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) entry[i][j] = std::conj(entry[i][j]);
}

CMatrix& CCMatrix::ConvertToReal() const {
    CMatrix& r = TempCMatrix(2 * nrows, 2 * ncols);
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) {
            const Complex z = entry[i][j];
            r.entry[2 * i][2 * j] = z.real();
            r.entry[2 * i][2 * j + 1] = -z.imag();
            r.entry[2 * i + 1][2 * j] = z.imag();
            r.entry[2 * i + 1][2 * j + 1] = z.real();
        }
    return r;
}

// Norms and tests.

double CCMatrix::Norm() const { return nd::ColumnNorm(*this, "NULL entry pointer in CCMatrix::Norm()"); }

Complex CCMatrix::Trace() const {
    if (!entry) return Message("NULL entry pointer in CMatrix::Norm()"), Complex(0.0, 0.0);
    if (nrows != ncols) return Message("Non square matrix in CMatrix::Trace()"), Complex(0.0, 0.0);
    Complex sum(0.0, 0.0);
    for (int i = 0; i < nrows; ++i) sum += entry[i][i];
    return sum;
}

int CCMatrix::IsIdentity() const { return nd::IsIdentity(*this); }

int CCMatrix::IsReal() const {
    double re = 0.0, im = 0.0;
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) {
            re = std::max(re, std::fabs(entry[i][j].real()));
            im = std::max(im, std::fabs(entry[i][j].imag()));
        }
    return re >= 1000.0 * im ? 1 : 0;
}
