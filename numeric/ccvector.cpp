#include "numeric/ccvector.h"

#include <cmath>

#include "numeric/cvector.h"
#include "numeric/densevectorops.h"

namespace nd = numeric::detail;
using nd::Message;
using Complex = std::complex<double>;

CCVector::CCVector(int n) {
    Allocate(n);
}

CCVector::CCVector(const CCVector& other) {
    nd::CopyVector(*this, other);
}

CCVector::~CCVector() {
    Release();
}

CCVector& CCVector::operator=(const CCVector& other) {
    return nd::AssignVector(*this, other);
}

void CCVector::Release() {
    nd::ReleaseVector(*this);
}
void CCVector::Allocate(int n) {
    nd::AllocateVector(*this, n);
}

void CCVector::SetSize(int n) {
    if (maxsize >= n && (entry || n == 0)) {
        nsize = n;
        return;
    }
    Allocate(n);
}

void CCVector::Resize(int n) {
    nd::ResizeVector(*this, n);
}

void CCVector::Zero() {
    for (int i = 0; i < nsize; ++i)
        entry[i] = Complex(0.0, 0.0);
}

void CCVector::Set(const Complex* values, int n) {
    nd::SetVector(*this, values, n);
}

CCVector& CCVector::operator+(const CCVector& w) const {
    return nd::SumVector(*this, w, "Size mismatch in CCVector + CCVector operator");
}

CCVector& CCVector::operator-(const CCVector& w) const {
    return nd::DifferenceVector(*this, w, "Size mismatch in CCVector - CCVector operator");
}

Complex CCVector::operator*(const CCVector& w) const {
    return nd::Dot(*this, w, "Size mismatch in CCVector * CCVector operator");
}

CCVector& CCVector::operator*(Complex s) const {
    return nd::ScaledVector(*this, s);
}

CCVector& operator*(Complex s, const CCVector& v) {
    return v * s;
}

CCVector& CCVector::operator+=(const CCVector& w) {
    return nd::AddToVector(*this, w, "Size mismatch in CCVector += operator");
}

CCVector& CCVector::operator-=(const CCVector& w) {
    return nd::SubtractFromVector(*this, w, "Size mismatch in CCVector -= operator");
}

int CCVector::SetBlock(const CCVector& source, int k) {
    return nd::SetVectorBlock(*this, source, k);
}

void CCVector::Append(Complex value) {
    nd::AppendVector(*this, value);
}

void CCVector::Negate() {
    nd::NegateVector(*this);
}

double CCVector::Norm(int iOrder) const {
    return nd::VectorNorm(*this, iOrder);
}

Complex CCVector::Sum() const {
    return nd::VectorSum(*this);
}

CVector& CCVector::ConvertToReal() const {
    CVector& r = TempCVector(2 * nsize);
    for (int i = 0; i < nsize; ++i) {
        r.entry[2 * i] = entry[i].real();
        r.entry[2 * i + 1] = entry[i].imag();
    }
    return r;
}
