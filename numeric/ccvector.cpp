#include "numeric/ccvector.h"

#include <cmath>

#include "numeric/cvector.h"
#include "numeric/densedetail.h"
#include "numeric/temppool.h"

using numeric::detail::Message;
using Complex = std::complex<double>;

CCVector::CCVector(int n) { Allocate(n); }

CCVector::CCVector(const CCVector& other) {
    Allocate(other.nsize);
    for (int i = 0; i < nsize; ++i) entry[i] = other.entry[i];
}

CCVector::~CCVector() { Release(); }

CCVector& CCVector::operator=(const CCVector& other) {
    if (this == &other) return *this;
    Allocate(other.nsize);
    for (int i = 0; i < nsize; ++i) entry[i] = other.entry[i];
    ReleaseTempsAfterAssignment();
    return *this;
}

void CCVector::Release() { numeric::detail::ReleaseVector(*this); }
void CCVector::Allocate(int n) { numeric::detail::AllocateVector(*this, n); }

void CCVector::SetSize(int n) {
    if (maxsize >= n && (entry || n == 0)) {
        nsize = n;
        return;
    }
    Allocate(n);
}

void CCVector::Resize(int n) { numeric::detail::ResizeVector(*this, n); }

void CCVector::Zero() {
    for (int i = 0; i < nsize; ++i) entry[i] = Complex(0.0, 0.0);
}

void CCVector::Set(const Complex* values, int n) {
    Allocate(n);
    for (int i = 0; i < n; ++i) entry[i] = values[i];
}

CCVector& CCVector::operator+(const CCVector& w) const {
    CCVector& r = TempCCVector(nsize);
    r.name = "result";
    if (nsize != w.nsize) {
        Message("Size mismatch in CCVector + CCVector operator");
        return r;
    }
    for (int i = 0; i < nsize; ++i) r.entry[i] = entry[i] + w.entry[i];
    return r;
}

CCVector& CCVector::operator-(const CCVector& w) const {
    CCVector& r = TempCCVector(nsize);
    r.name = "result";
    if (nsize != w.nsize) {
        Message("Size mismatch in CCVector - CCVector operator");
        return r;
    }
    for (int i = 0; i < nsize; ++i) r.entry[i] = entry[i] - w.entry[i];
    return r;
}

Complex CCVector::operator*(const CCVector& w) const {
    if (nsize != w.nsize) {
        Message("Size mismatch in CCVector * CCVector operator");
        return Complex(0.0, 0.0);
    }
    Complex sum(0.0, 0.0);
    for (int i = 0; i < nsize; ++i) sum += entry[i] * w.entry[i];
    return sum;
}

CCVector& CCVector::operator*(Complex s) const {
    CCVector& r = TempCCVector(nsize);
    for (int i = 0; i < nsize; ++i) r.entry[i] = entry[i] * s;
    return r;
}

CCVector& operator*(Complex s, const CCVector& v) { return v * s; }

CCVector& CCVector::operator+=(const CCVector& w) {
    if (nsize != w.nsize) {
        Message("Size mismatch in CCVector += operator");
        return *this;
    }
    for (int i = 0; i < nsize; ++i) entry[i] += w.entry[i];
    return *this;
}

CCVector& CCVector::operator-=(const CCVector& w) {
    if (nsize != w.nsize) {
        Message("Size mismatch in CCVector -= operator");
        return *this;
    }
    for (int i = 0; i < nsize; ++i) entry[i] -= w.entry[i];
    return *this;
}

int CCVector::SetBlock(const CCVector& source, int k) {
    if (source.nsize <= 0) {
        Message("Empty Vector in Argument of CVector::SetBlock");
        return 0;
    }
    if (k < 0) {
        Message("Negative argument k in CVector::SetBlock");
        return 0;
    }
    if (k + source.nsize > nsize) {
        Message("Argument vector does not fit in CVector::SetBlock");
        return 0;
    }
    for (int i = 0; i < source.nsize; ++i) entry[k + i] = source.entry[i];
    return 1;
}

void CCVector::Append(Complex value) {
    Resize(nsize + 1);
    entry[nsize - 1] = value;
}

void CCVector::Negate() {
    for (int i = 0; i < nsize; ++i) entry[i] = Complex(-entry[i].real(), -entry[i].imag());
}

double CCVector::Norm(int iOrder) const {
    if (iOrder < 0 || iOrder > 2) {
        Message("Invalid Argument iOrder in CCVector::Norm()");
        return 0.0;
    }
    if (nsize <= 0) return 0.0;
    double result = 0.0;
    for (int i = 0; i < nsize; ++i) {
        const double a = std::hypot(entry[i].real(), entry[i].imag());
        if (iOrder == 0)
            result = std::max(result, a);
        else
            result += iOrder == 1 ? a : a * a;
    }
    return iOrder == 0 ? result : result / nsize;
}

Complex CCVector::Sum() const {
    Complex sum(0.0, 0.0);
    for (int i = 0; i < nsize; ++i) sum += entry[i];
    return sum;
}

CVector& CCVector::ConvertToReal() const {
    CVector& r = TempCVector(2 * nsize);
    for (int i = 0; i < nsize; ++i) {
        r.entry[2 * i] = entry[i].real();
        r.entry[2 * i + 1] = entry[i].imag();
    }
    return r;
}
