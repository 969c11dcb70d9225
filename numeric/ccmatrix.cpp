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

CCMatrix::CCMatrix(int rows, int cols) {
    Allocate(rows, cols);
}

CCMatrix::CCMatrix(const CCMatrix& other) {
    nd::CopyMatrixStorage(*this, other);
}

CCMatrix::~CCMatrix() {
    Release();
}

CCMatrix& CCMatrix::operator=(const CCMatrix& other) {
    return nd::Assign(*this, other);
}

CCMatrix& CCMatrix::operator=(const CMatrix& other) {
    return nd::AssignFrom(*this, other, [](double x) { return Complex(x, 0.0); });
}

CCMatrix& CCMatrix::operator=(const CCVector& other) {
    Allocate(other.nsize, 1);
    for (int i = 0; i < nrows; ++i)
        entry[i][0] = other.entry[i];
    ReleaseTempsAfterAssignment();
    return *this;
}

CCMatrix& CCMatrix::operator=(const CVector& other) {
    Allocate(other.nsize, 1);
    for (int i = 0; i < nrows; ++i)
        entry[i][0] = Complex(other.entry[i], 0.0);
    ReleaseTempsAfterAssignment();
    return *this;
}

void CCMatrix::Release() {
    nd::ReleaseMatrix(*this);
}
void CCMatrix::Allocate(int n) {
    nd::AllocateMatrix(*this, n, n);
}
void CCMatrix::Allocate(int rows, int cols) {
    nd::AllocateMatrix(*this, rows, cols);
}
void CCMatrix::SetSize(int n) {
    nd::SetSizeMatrix(*this, n, n);
}
void CCMatrix::SetSize(int rows, int cols) {
    nd::SetSizeMatrix(*this, rows, cols);
}
void CCMatrix::Resize(int n) {
    nd::ResizeMatrix(*this, n, n);
}
void CCMatrix::Resize(int rows, int cols) {
    nd::ResizeMatrix(*this, rows, cols);
}
void CCMatrix::Zero() {
    nd::FillMatrix(*this, Complex(0.0, 0.0));
}

void CCMatrix::Identity(int n) {
    nd::Identity(*this, n);
}

void CCMatrix::SetDiagonal(const Complex* values, int n) {
    Allocate(n, n);
    for (int i = 0; i < n; ++i)
        entry[i][i] = values[i];
}

void CCMatrix::Set(Complex** source, int rows, int cols) {
    nd::SetStorage(*this, CopyComplexArray2D(rows, cols, source), rows, cols);
}

void CCMatrix::SetReal(double** source, int rows, int cols) {
    nd::SetStorage(*this, RealToComplexArray2D(rows, cols, source), rows, cols);
}

// Arithmetic.

CCMatrix& CCMatrix::operator*(const CCMatrix& b) const {
    return nd::TimesMatrix(*this, b, "Size mismatch in CMatrix * CMatrix operator", nullptr);
}

CCVector& CCMatrix::operator*(const CCVector& v) const {
    return nd::TimesVector(TempCCVector(nrows), *this, v.entry, v.nsize,
                           "Size mismatch in CMatrix * CCVector operator", nullptr);
}

CCVector& CCMatrix::operator*(const CVector& v) const {
    return nd::TimesVector(TempCCVector(nrows), *this, v.entry, v.nsize,
                           "Size mismatch in CMatrix * CCVector operator", nullptr);
}

CCMatrix& CCMatrix::operator*(Complex s) const {
    return nd::Scaled(*this, s);
}

CCMatrix& operator*(Complex s, const CCMatrix& a) {
    return a * s;
}

CCMatrix& CCMatrix::operator+(const CCMatrix& b) const {
    return nd::Sum(*this, b, "Size mismatch in CMatrix + CMatrix operator");
}

CCMatrix& CCMatrix::operator-(const CCMatrix& b) const {
    return nd::Difference(*this, b, "Size mismatch in CMatrix - CMatrix operator");
}

CCMatrix& CCMatrix::operator|(const CCMatrix& b) const {
    return nd::Concatenated(*this, b);
}

CCMatrix& CCMatrix::operator*=(const CCMatrix& b) {
    if (ncols != b.nrows)
        return Message("Size mismatch in CCMatrix *= operator"), *this;
    nd::MultiplyInPlace(*this, b);
    return *this;
}

CCMatrix& CCMatrix::operator*=(const CMatrix& b) {
    if (ncols != b.nrows)
        return Message("Size mismatch in CCMatrix *= operator"), *this;
    nd::MultiplyInPlace(*this, b);
    return *this;
}

CCMatrix& CCMatrix::operator+=(const CCMatrix& b) {
    return nd::Accumulate(*this, b, "Size mismatch in CCMatrix += operator", nd::AddTo{});
}

CCMatrix& CCMatrix::operator+=(const CMatrix& b) {
    return nd::Accumulate(*this, b, "Size mismatch in CCMatrix += operator", nd::AddTo{});
}

CCMatrix& CCMatrix::operator-=(const CCMatrix& b) {
    return nd::Accumulate(*this, b, "Size mismatch in CCMatrix -= operator", nd::SubtractFrom{});
}

CCMatrix& CCMatrix::operator-=(const CMatrix& b) {
    return nd::Accumulate(*this, b, "Size mismatch in CCMatrix -= operator", nd::SubtractFrom{});
}

CCMatrix& CCMatrix::operator*=(double s) {
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j)
            entry[i][j] = Complex(entry[i][j].real() * s, entry[i][j].imag() * s);
    return *this;
}

CCMatrix& CCMatrix::operator*=(Complex s) {
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j)
            entry[i][j] *= s;
    return *this;
}

int CCMatrix::WeightMult(const CCVector& w) {
    return nd::WeightColumnsBy(*this, w);
}
void CCMatrix::WeightMult(const Complex* w) {
    nd::WeightColumns(*this, w);
}

// Structure.

int CCMatrix::GetBlock(CCMatrix& d, int row1, int col1, int row2, int col2) const {
    return nd::GetBlock(*this, d, row1, col1, row2, col2, kBlockTexts);
}
int CCMatrix::SetBlock(const CCMatrix& s, int row, int col) {
    return nd::SetBlock(*this, s, row, col, kBlockTexts);
}
int CCMatrix::SetBlock(const CCMatrix& s, int row1, int col1, int row2, int col2) {
    return nd::SetBlock(*this, s, row1, col1, row2, col2, kBlockTexts);
}

void CCMatrix::GetRow(CCVector& v, int row) const {
    nd::GetRow(*this, v, row);
}
void CCMatrix::GetColumn(CCVector& v, int col) const {
    nd::GetColumn(*this, v, col);
}
int CCMatrix::SetRow(const CCVector& v, int row) {
    return nd::SetRow(*this, v, row, "Inconsistent dimensions in CCMatrix::SetRow()");
}
int CCMatrix::SetColumn(const CCVector& v, int col) {
    return nd::SetColumn(*this, v, col, "Inconsistent dimensions in CCMatrix::SetColumn()");
}
void CCMatrix::AppendRow(const CCVector& v) {
    nd::AppendRow(*this, v);
}
void CCMatrix::AppendColumn(const CCVector& v) {
    nd::AppendColumn(*this, v);
}

int CCMatrix::RemoveRow(int row) {
    return nd::RemoveRow(*this, row, "Argument out of range in CCMatrix::RemoveRow");
}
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
void CCMatrix::Transpose() {
    nd::Transpose(*this);
}
void CCMatrix::Negate() {
    nd::Negate(*this);
}
int CCMatrix::MakeSymmetric() {
    return nd::MakeSymmetric(*this);
}

namespace {
template <class F>
CMatrix& MapToReal(const CCMatrix& a, F f) {
    CMatrix& r = TempCMatrix(a.nrows, a.ncols);
    for (int i = 0; i < a.nrows; ++i)
        for (int j = 0; j < a.ncols; ++j)
            r.entry[i][j] = f(a.entry[i][j]);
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
        for (int j = 0; j < ncols; ++j)
            entry[i][j] = std::conj(entry[i][j]);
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

double CCMatrix::Norm() const {
    return nd::ColumnNorm(*this, "NULL entry pointer in CCMatrix::Norm()");
}

Complex CCMatrix::Trace() const {
    return nd::Trace(*this);
}

int CCMatrix::IsIdentity() const {
    return nd::IsIdentity(*this);
}

int CCMatrix::IsReal() const {
    double re = 0.0, im = 0.0;
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) {
            re = std::max(re, std::fabs(entry[i][j].real()));
            im = std::max(im, std::fabs(entry[i][j].imag()));
        }
    return re >= 1000.0 * im ? 1 : 0;
}
