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

CMatrix::CMatrix(int rows, int cols) {
    Allocate(rows, cols);
}

CMatrix::CMatrix(const CMatrix& other) {
    nd::CopyMatrixStorage(*this, other);
}

CMatrix::~CMatrix() {
    Release();
}

CMatrix& CMatrix::operator=(const CMatrix& other) {
    return nd::Assign(*this, other);
}

CMatrix& CMatrix::operator=(const CCMatrix& other) {
    return nd::AssignFrom(*this, other, [](const Complex& z) { return z.real(); });
}

void CMatrix::Release() {
    nd::ReleaseMatrix(*this);
}
void CMatrix::Allocate(int n) {
    nd::AllocateMatrix(*this, n, n);
}
void CMatrix::Allocate(int rows, int cols) {
    nd::AllocateMatrix(*this, rows, cols);
}
void CMatrix::SetSize(int n) {
    nd::SetSizeMatrix(*this, n, n);
}
void CMatrix::SetSize(int rows, int cols) {
    nd::SetSizeMatrix(*this, rows, cols);
}
void CMatrix::Resize(int n) {
    nd::ResizeMatrix(*this, n, n);
}
void CMatrix::Resize(int rows, int cols) {
    nd::ResizeMatrix(*this, rows, cols);
}
void CMatrix::Zero() {
    nd::FillMatrix(*this, 0.0);
}
void CMatrix::SetAll(double value) {
    nd::FillMatrix(*this, value);
}
void CMatrix::Ones() {
    nd::FillMatrix(*this, 1.0);
}

void CMatrix::Identity(int n) {
    nd::Identity(*this, n);
}

void CMatrix::Set(double** source, int rows, int cols) {
    nd::SetStorage(*this, CopyRealArray2D(rows, cols, source), rows, cols);
}

// Arithmetic.

CMatrix& CMatrix::operator*(const CMatrix& b) const {
    return nd::TimesMatrix(*this, b, "Size mismatch in CMatrix * operator",
                           "Zero Dimension in CMatrix * CMatrix");
}

CVector& CMatrix::operator*(const CVector& v) const {
    return nd::TimesVector(TempCVector(nrows), *this, v.entry, v.nsize,
                           "Size mismatch in CMatrix * CVector operator",
                           "Zero Dimension in CMatrix * CVector");
}

CVector& CMatrix::operator*(const std::vector<double>& v) const {
    return nd::TimesVector(TempCVector(nrows), *this, v.data(), static_cast<int>(v.size()),
                           "Size mismatch in CMatrix * CVector operator",
                           "Zero Dimension in CCMatrix * vector");
}

CCVector& CMatrix::operator*(const CCVector& v) const {
    return nd::TimesVector(TempCCVector(nrows), *this, v.entry, v.nsize,
                           "Size mismatch in CMatrix * CVector operator",
                           "Zero Dimension in CCMatrix * CCVector");
}

CMatrix& CMatrix::operator*(double s) const {
    return nd::Scaled(*this, s);
}

CMatrix& operator*(double s, const CMatrix& a) {
    return a * s;
}

CMatrix& CMatrix::operator+(const CMatrix& b) const {
    return nd::Sum(*this, b, "Size mismatch in CMatrix + operator");
}

CMatrix& CMatrix::operator-(const CMatrix& b) const {
    return nd::Difference(*this, b, "Size mismatch in CMatrix - operator");
}

CMatrix& CMatrix::operator-() const {
    CMatrix& r = TempCMatrix(nrows, ncols);
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j)
            r.entry[i][j] = -entry[i][j];
    return r;
}

CMatrix& CMatrix::operator|(const CMatrix& b) const {
    return nd::Concatenated(*this, b);
}

CMatrix& CMatrix::operator*=(const CMatrix& b) {
    if (ncols != b.nrows)
        return Message("Size mismatch in CMatrix *= operator"), *this;
    nd::MultiplyInPlace(*this, b);
    return *this;
}

CMatrix& CMatrix::operator+=(const CMatrix& b) {
    return nd::Accumulate(*this, b, "Size mismatch in CMatrix += operator", nd::AddTo{});
}

CMatrix& CMatrix::operator-=(const CMatrix& b) {
    return nd::Accumulate(*this, b, "Size mismatch in CMatrix -= operator", nd::SubtractFrom{});
}

int CMatrix::WeightMult(const CVector& w) {
    return nd::WeightColumnsBy(*this, w);
}
void CMatrix::WeightMult(const double* w) {
    nd::WeightColumns(*this, w);
}

// Structure.

int CMatrix::GetBlock(CMatrix& d, int row1, int col1, int row2, int col2) const {
    return nd::GetBlock(*this, d, row1, col1, row2, col2, kBlockTexts);
}
int CMatrix::SetBlock(const CMatrix& s, int row, int col) {
    return nd::SetBlock(*this, s, row, col, kBlockTexts);
}
int CMatrix::SetBlock(const CMatrix& s, int row1, int col1, int row2, int col2) {
    return nd::SetBlock(*this, s, row1, col1, row2, col2, kBlockTexts);
}

void CMatrix::GetRow(CVector& v, int row) const {
    nd::GetRow(*this, v, row);
}
void CMatrix::GetColumn(CVector& v, int col) const {
    nd::GetColumn(*this, v, col);
}
int CMatrix::SetRow(const CVector& v, int row) {
    return nd::SetRow(*this, v, row, "Inconsistent dimensions in CMatrix::SetRow()");
}
int CMatrix::SetColumn(const CVector& v, int col) {
    return nd::SetColumn(*this, v, col, "Inconsistent dimensions in CMatrix::SetColumn()");
}
void CMatrix::AppendRow(const CVector& v) {
    nd::AppendRow(*this, v);
}
void CMatrix::AppendColumn(const CVector& v) {
    nd::AppendColumn(*this, v);
}

int CMatrix::RemoveRow(int row) {
    return nd::RemoveRow(*this, row, "Argument out of range in CMatrix::RemoveRow");
}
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
void CMatrix::Transpose() {
    nd::Transpose(*this);
}
void CMatrix::Negate() {
    nd::Negate(*this);
}
int CMatrix::MakeSymmetric() {
    return nd::MakeSymmetric(*this);
}

int CMatrix::SVD(CVector& w, CMatrix& v) {
    w.Allocate(ncols);
    v.Allocate(ncols);
    return SvdDecompose(entry, w.entry, v.entry, nrows, ncols);
}

// Norms and tests.

double CMatrix::Norm() const {
    return nd::ColumnNorm(*this, "NULL entry pointer in CMatrix::Norm()");
}

double CMatrix::Trace() const {
    return nd::Trace(*this);
}

int CMatrix::IsIdentity() const {
    return nd::IsIdentity(*this);
}
