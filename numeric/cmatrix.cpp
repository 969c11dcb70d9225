#include "numeric/cmatrix.h"

#include <cmath>

#include "numeric/ccmatrix.h"
#include "numeric/ccvector.h"
#include "numeric/cvector.h"
#include "numeric/densematrixops.h"
#include "numeric/svd.h"
#include "numeric/temppool.h"

namespace nd = numeric::detail;
using nd::Message;
using Complex = std::complex<double>;

namespace {
const nd::BlockTexts kBlockTexts{
    "Negative arguments row1,col1 in CMatrix::GetBlock",
    "Inconsistent arguments row1,row2,col1,col2 in CMatrix::GetBlock",
    "CMatrix::GetBlock - Arguments row2=%d col2=%d. Source matrix dimensions: %d,%d",
    "Empty Matrix in Argument of CMatrix::SetBlock",
    "Negative arguments row,col in CMatrix::SetBlock",
    "Argument matrix does not fit in CMatrix::SetBlock",
    "Negative arguments row1,col1 in CMatrix::GetBlock",
    "Inconsistent arguments row1,row2,col1,col2 in CMatrix::GetBlock",
};
}  // namespace

CMatrix::CMatrix(int rows, int cols) { Allocate(rows, cols); }

CMatrix::CMatrix(const CMatrix& other) { nd::CopyMatrixStorage(*this, other); }

CMatrix::~CMatrix() { Release(); }

CMatrix& CMatrix::operator=(const CMatrix& other) {
    if (this == &other) return *this;
    Allocate(other.nrows, other.ncols);
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) entry[i][j] = other.entry[i][j];
    ReleaseTempsAfterAssignment();
    return *this;
}

CMatrix& CMatrix::operator=(const CCMatrix& other) {
    Allocate(other.nrows, other.ncols);
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) entry[i][j] = other.entry[i][j].real();
    ReleaseTempsAfterAssignment();
    return *this;
}

void CMatrix::Release() { nd::ReleaseMatrix(*this); }
void CMatrix::Allocate(int n) { nd::AllocateMatrix(*this, n, n); }
void CMatrix::Allocate(int rows, int cols) { nd::AllocateMatrix(*this, rows, cols); }
void CMatrix::SetSize(int n) { nd::SetSizeMatrix(*this, n, n); }
void CMatrix::SetSize(int rows, int cols) { nd::SetSizeMatrix(*this, rows, cols); }
void CMatrix::Resize(int n) { nd::ResizeMatrix(*this, n, n); }
void CMatrix::Resize(int rows, int cols) { nd::ResizeMatrix(*this, rows, cols); }
void CMatrix::Zero() { nd::FillMatrix(*this, 0.0); }
void CMatrix::SetAll(double value) { nd::FillMatrix(*this, value); }
void CMatrix::Ones() { nd::FillMatrix(*this, 1.0); }

void CMatrix::Identity(int n) {
    Allocate(n, n);
    for (int i = 0; i < n; ++i) entry[i][i] = 1.0;
}

void CMatrix::Set(double** source, int rows, int cols) {
    Release();
    entry = CopyRealArray2D(rows, cols, source);
    nrows = maxrows = entry ? rows : 0;
    ncols = maxcols = entry ? cols : 0;
}

// Arithmetic.

CMatrix& CMatrix::operator*(const CMatrix& b) const {
    CMatrix& r = TempCMatrix(nrows, b.ncols);
    if (ncols != b.nrows) {
        Message("Size mismatch in CMatrix * operator");
        return r;
    }
    if (ncols == 0) {
        r.Zero();
        Message("Zero Dimension in CMatrix * CMatrix");
        return r;
    }
    nd::Product(r.entry, entry, b.entry, nrows, ncols, b.ncols);
    return r;
}

CVector& CMatrix::operator*(const CVector& v) const {
    CVector& r = TempCVector(nrows);
    if (ncols != v.nsize) {
        Message("Size mismatch in CMatrix * CVector operator");
        return r;
    }
    if (ncols == 0) {
        Message("Zero Dimension in CMatrix * CVector");
        return r;
    }
    nd::ProductVector(r.entry, entry, v.entry, nrows, ncols);
    return r;
}

CVector& CMatrix::operator*(const std::vector<double>& v) const {
    CVector& r = TempCVector(nrows);
    if (ncols != static_cast<int>(v.size())) {
        Message("Size mismatch in CMatrix * CVector operator");
        return r;
    }
    if (ncols == 0) {
        Message("Zero Dimension in CCMatrix * vector");
        return r;
    }
    nd::ProductVector(r.entry, entry, v.data(), nrows, ncols);
    return r;
}

CCVector& CMatrix::operator*(const CCVector& v) const {
    CCVector& r = TempCCVector(nrows);
    if (ncols != v.nsize) {
        Message("Size mismatch in CMatrix * CVector operator");
        return r;
    }
    if (ncols == 0) {
        Message("Zero Dimension in CCMatrix * CCVector");
        return r;
    }
    nd::ProductVector(r.entry, entry, v.entry, nrows, ncols);
    return r;
}

CMatrix& CMatrix::operator*(double s) const {
    CMatrix& r = TempCMatrix(nrows, ncols);
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) r.entry[i][j] = entry[i][j] * s;
    return r;
}

CMatrix& operator*(double s, const CMatrix& a) { return a * s; }

CMatrix& CMatrix::operator+(const CMatrix& b) const {
    CMatrix& r = TempCMatrix(nrows, ncols);
    r.name = "result";
    if (nrows != b.nrows || ncols != b.ncols) {
        Message("Size mismatch in CMatrix + operator");
        return r;
    }
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) r.entry[i][j] = entry[i][j] + b.entry[i][j];
    return r;
}

CMatrix& CMatrix::operator-(const CMatrix& b) const {
    CMatrix& r = TempCMatrix(nrows, ncols);
    if (nrows != b.nrows || ncols != b.ncols) {
        Message("Size mismatch in CMatrix - operator");
        return r;
    }
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) r.entry[i][j] = entry[i][j] - b.entry[i][j];
    return r;
}

CMatrix& CMatrix::operator-() const {
    CMatrix& r = TempCMatrix(nrows, ncols);
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) r.entry[i][j] = -entry[i][j];
    return r;
}

CMatrix& CMatrix::operator|(const CMatrix& b) const {
    CMatrix& r = TempCMatrix(nrows, ncols + b.ncols);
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

CMatrix& CMatrix::operator*=(const CMatrix& b) {
    if (ncols != b.nrows) {
        Message("Size mismatch in CMatrix *= operator");
        return *this;
    }
    double** product = NewRealArray2D(nrows, b.ncols);
    if (ncols > 0) nd::Product(product, entry, b.entry, nrows, ncols, b.ncols);
    FreeRealArray2D(entry);
    entry = product;
    ncols = b.ncols;
    maxrows = entry ? nrows : 0;
    maxcols = entry ? ncols : 0;
    return *this;
}

CMatrix& CMatrix::operator+=(const CMatrix& b) {
    if (nrows != b.nrows || ncols != b.ncols) {
        Message("Size mismatch in CMatrix += operator");
        return *this;
    }
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) entry[i][j] += b.entry[i][j];
    return *this;
}

CMatrix& CMatrix::operator-=(const CMatrix& b) {
    if (nrows != b.nrows || ncols != b.ncols) {
        Message("Size mismatch in CMatrix -= operator");
        return *this;
    }
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) entry[i][j] -= b.entry[i][j];
    return *this;
}

int CMatrix::WeightMult(const CVector& w) {
    if (ncols != w.nsize) {
        Message("Size mismatch in WeightMult() ncols=%d, nsize=%d", ncols, w.nsize);
        return 0;
    }
    WeightMult(w.entry);
    return 1;
}

void CMatrix::WeightMult(const double* w) {
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) entry[i][j] *= w[j];
}

// Structure.

int CMatrix::GetBlock(CMatrix& d, int row1, int col1, int row2, int col2) const {
    return nd::GetBlock(*this, d, row1, col1, row2, col2, kBlockTexts);
}
int CMatrix::SetBlock(const CMatrix& s, int row, int col) { return nd::SetBlock(*this, s, row, col, kBlockTexts); }
int CMatrix::SetBlock(const CMatrix& s, int row1, int col1, int row2, int col2) {
    return nd::SetBlock(*this, s, row1, col1, row2, col2, kBlockTexts);
}

void CMatrix::GetRow(CVector& v, int row) const {
    if (v.nsize < ncols) v.Allocate(ncols);
    for (int j = 0; j < ncols; ++j) v.entry[j] = entry[row][j];
}

void CMatrix::GetColumn(CVector& v, int col) const {
    if (v.nsize < nrows) v.Allocate(nrows);
    for (int i = 0; i < nrows; ++i) v.entry[i] = entry[i][col];
}

int CMatrix::SetRow(const CVector& v, int row) {
    if (v.nsize < ncols) {
        Message("Inconsistent dimensions in CMatrix::SetRow()");
        return 0;
    }
    for (int j = 0; j < ncols; ++j) entry[row][j] = v.entry[j];
    return 1;
}

int CMatrix::SetColumn(const CVector& v, int col) {
    if (v.nsize < nrows) {
        Message("Inconsistent dimensions in CMatrix::SetColumn()");
        return 0;
    }
    for (int i = 0; i < nrows; ++i) entry[i][col] = v.entry[i];
    return 1;
}

void CMatrix::AppendRow(const CVector& v) {
    Resize(nrows + 1, v.nsize);
    for (int j = 0; j < v.nsize; ++j) entry[nrows - 1][j] = v.entry[j];
}

void CMatrix::AppendColumn(const CVector& v) {
    Resize(v.nsize, ncols + 1);
    for (int i = 0; i < v.nsize; ++i) entry[i][ncols - 1] = v.entry[i];
}

int CMatrix::RemoveRow(int row) { return nd::RemoveRow(*this, row, "Argument out of range in CMatrix::RemoveRow"); }
int CMatrix::RemoveColumn(int col) {
    return nd::RemoveColumn(*this, col, "Argument out of range in CMatrix::RemoveColumn");
}
int CMatrix::RemoveReference() {
    return nd::RemoveReference(*this, "Non-square matrix in CMatrix::RemoveReference",
                               "Trivial Matrix (1x1) in CMatrix::RemoveReference");
}
int CMatrix::RowColumnExchange(const std::vector<int>& idx) {
    return nd::RowColumnExchange(*this, idx, "Non-square matrix in CMatrix::RowColumnExchange",
                                 "Invalid index vector size in CMatrix::RowColumnExchange",
                                 "Invalid index vector in CMatrix::RowColumnExchange");
}
void CMatrix::Transpose() { nd::Transpose(*this); }
void CMatrix::Negate() { nd::Negate(*this); }
int CMatrix::MakeSymmetric() { return nd::MakeSymmetric(*this); }

int CMatrix::SVD(CVector& w, CMatrix& v) {
    w.Allocate(ncols);
    v.Allocate(ncols);
    return SvdDecompose(entry, w.entry, v.entry, nrows, ncols);
}

// Norms and tests.

double CMatrix::Norm() const { return nd::ColumnNorm(*this, "NULL entry pointer in CMatrix::Norm()"); }

double CMatrix::Trace() const {
    if (!entry) {
        Message("NULL entry pointer in CMatrix::Norm()");
        return 0.0;
    }
    if (nrows != ncols) {
        Message("Non square matrix in CMatrix::Trace()");
        return 0.0;
    }
    double sum = 0.0;
    for (int i = 0; i < nrows; ++i) sum += entry[i][i];
    return sum;
}

int CMatrix::IsIdentity() const { return nd::IsIdentity(*this); }
