#include "numeric/cvector.h"

#include <cmath>
#include <utility>

#include "numeric/densevectorops.h"

namespace nd = numeric::detail;
using nd::Message;

CVector::CVector(int n) {
    Allocate(n);
}

CVector::CVector(const CVector& other) {
    nd::CopyVector(*this, other);
}

CVector::~CVector() {
    Release();
}

CVector& CVector::operator=(const CVector& other) {
    return nd::AssignVector(*this, other);
}

void CVector::Release() {
    nd::ReleaseVector(*this);
}
void CVector::Allocate(int n) {
    nd::AllocateVector(*this, n);
}

void CVector::SetSize(int n) {
    if (nsize >= n && entry) {
        nsize = n;
        return;
    }
    Allocate(n);
}

void CVector::Resize(int n) {
    nd::ResizeVector(*this, n);
}
void CVector::Zero() {
    SetAll(0.0);
}

void CVector::SetAll(double value) {
    for (int i = 0; i < nsize; ++i)
        entry[i] = value;
}

void CVector::Ones() {
    SetAll(1.0);
}

void CVector::Set(const double* values, int n) {
    nd::SetVector(*this, values, n);
}
void CVector::Set(const std::vector<double>& values) {
    Set(values.data(), static_cast<int>(values.size()));
}

CVector& CVector::operator+(const CVector& w) const {
    return nd::SumVector(*this, w, "Size mismatch in CVector + CVector operator");
}

CVector& CVector::operator-(const CVector& w) const {
    return nd::DifferenceVector(*this, w, "Size mismatch in CVector - CVector operator");
}

double CVector::operator*(const CVector& w) const {
    return nd::Dot(*this, w, "Size mismatch in CVector * CVector operator");
}

CVector& CVector::operator*(double s) const {
    return nd::ScaledVector(*this, s);
}

CVector& operator*(double s, const CVector& v) {
    return v * s;
}

CVector& CVector::operator+=(const CVector& w) {
    return nd::AddToVector(*this, w, "Size mismatch in CVector += operator");
}

CVector& CVector::operator-=(const CVector& w) {
    return nd::SubtractFromVector(*this, w, "Size mismatch in CVector -= operator");
}

namespace {

/// Elementwise v (op) w into a zeroed pooled vector; a size mismatch shows its message and leaves
/// the zeros.
template <class Op>
CVector& ElementWise(const CVector& v, const CVector& w, Op op) {
    CVector& r = TempCVector(v.nsize);
    r.Zero();
    if (v.nsize != w.nsize) {
        Message("Size mismatch in CVector * CVector element operator");
        return r;
    }
    for (int i = 0; i < v.nsize; ++i)
        r.entry[i] = op(v.entry[i], w.entry[i]);
    return r;
}

}  // namespace

CVector& CVector::ElementMultiply(const CVector& w) const {
    return ElementWise(*this, w, [](double a, double b) { return a * b; });
}

CVector& CVector::ElementDivide(const CVector& w) const {
    return ElementWise(*this, w, [](double a, double b) { return a / b; });
}

int CVector::SetBlock(const CVector& source, int k) {
    return nd::SetVectorBlock(*this, source, k);
}

void CVector::Append(double value) {
    nd::AppendVector(*this, value);
}

int CVector::Permute(const int* index) {
    for (int i = nsize - 1; i >= 0; --i)
        std::swap(entry[i], entry[index[i]]);
    return 1;
}

void CVector::Negate() {
    nd::NegateVector(*this);
}

double CVector::Norm() const {
    double sum = 0.0;
    for (int i = 0; i < nsize; ++i)
        sum += entry[i] * entry[i];
    return std::sqrt(sum);
}

double CVector::Norm(int iOrder) const {
    return nd::VectorNorm(*this, iOrder);
}

int CVector::Search(double x, int& lo, int& hi) const {
    if (lo < 0 || hi < 0) {
        Message("ERROR:Search Function Called with negative index");
        Message("It is advisable to abort the program");
        return 0;
    }
    if (hi < lo)
        std::swap(lo, hi);
    if (!entry) {
        lo = hi = -1;
        return 0;
    }
    const double d = entry[lo];
    const double e = entry[hi];
    if (x == d) {
        hi = -1;
        return 1;
    }
    if (x == e) {
        lo = hi;
        hi = -1;
        return 1;
    }
    const bool increasing = e > d;
    if (increasing) {
        if (x < d) {
            lo = -1;
            hi = 0;
            return 0;
        }
        if (x > e) {
            lo = 0;
            hi = -1;
            return 0;
        }
    } else {
        if (x > d) {
            lo = 0;
            hi = -1;
            return 0;
        }
        if (x < e) {
            lo = -1;
            hi = 0;
            return 0;
        }
    }
    while (lo < hi - 1) {
        const int mid = (lo + hi) / 2;
        const double v = entry[mid];
        if (x == v) {
            lo = mid;
            hi = -1;
            return 1;
        }
        const bool below = increasing ? v > x : x > v;
        if (below)
            hi = mid;
        else
            lo = mid;
    }
    return 1;
}

double CVector::Sum() const {
    return nd::VectorSum(*this);
}

void CVector::Sort() {
    // Heap sort (one-based heap indices over the zero-based array).
    const int n = nsize;
    if (n < 2)
        return;
    double* ra = entry;
    auto at = [ra](int k) -> double& { return ra[k - 1]; };
    int l = (n >> 1) + 1;
    int ir = n;
    for (;;) {
        double rra;
        if (l > 1) {
            rra = at(--l);
        } else {
            rra = at(ir);
            at(ir) = at(1);
            if (--ir == 1) {
                at(1) = rra;
                break;
            }
        }
        int i = l;
        int j = l + l;
        while (j <= ir) {
            if (j < ir && at(j) < at(j + 1))
                j++;
            if (rra < at(j)) {
                at(i) = at(j);
                i = j;
                j <<= 1;
            } else {
                break;
            }
        }
        at(i) = rra;
    }
}
