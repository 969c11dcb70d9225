#pragma once

#include <algorithm>
#include <cmath>
#include <complex>

#include "numeric/densedetail.h"
#include "numeric/temppool.h"

// Member algorithms shared by CVector and CCVector; each class passes its own message texts.

namespace numeric::detail {

/// A pooled temporary of the class of v.
inline CVector& Pooled(const CVector&, int n) {
    return TempCVector(n);
}
inline CCVector& Pooled(const CCVector&, int n) {
    return TempCCVector(n);
}

/// Copies the elements of other into fresh storage.
template <class V>
void CopyVector(V& v, const V& other) {
    v.Allocate(other.nsize);
    for (int i = 0; i < v.nsize; ++i)
        v.entry[i] = other.entry[i];
}

/// Copies, then releases the operator temporaries; self-assignment is a no-op.
template <class V>
V& AssignVector(V& v, const V& other) {
    if (&v == &other)
        return v;
    CopyVector(v, other);
    ReleaseTempsAfterAssignment();
    return v;
}

template <class V, class T>
void SetVector(V& v, const T* values, int n) {
    v.Allocate(n);
    for (int i = 0; i < n; ++i)
        v.entry[i] = values[i];
}

/// Elementwise a (op) b into the pooled result, named "result"; a size mismatch shows its message.
template <class V, class Op>
V& CombinedVector(const V& a, const V& b, const char* mismatch, Op op) {
    V& r = Pooled(a, a.nsize);
    r.name = "result";
    if (a.nsize != b.nsize) {
        Message(mismatch);
        return r;
    }
    for (int i = 0; i < a.nsize; ++i)
        r.entry[i] = op(a.entry[i], b.entry[i]);
    return r;
}

template <class V>
V& SumVector(const V& a, const V& b, const char* mismatch) {
    using T = std::remove_pointer_t<decltype(a.entry)>;
    return CombinedVector(a, b, mismatch, [](const T& x, const T& y) { return x + y; });
}

template <class V>
V& DifferenceVector(const V& a, const V& b, const char* mismatch) {
    using T = std::remove_pointer_t<decltype(a.entry)>;
    return CombinedVector(a, b, mismatch, [](const T& x, const T& y) { return x - y; });
}

/// Unconjugated dot product summed from element 0 upwards; 0 after the mismatch message.
template <class V>
auto Dot(const V& a, const V& b, const char* mismatch) {
    using T = std::remove_pointer_t<decltype(a.entry)>;
    if (a.nsize != b.nsize) {
        Message(mismatch);
        return T(0.0);
    }
    T sum = T(0.0);
    for (int i = 0; i < a.nsize; ++i)
        sum += a.entry[i] * b.entry[i];
    return sum;
}

template <class V, class S>
V& ScaledVector(const V& a, S s) {
    V& r = Pooled(a, a.nsize);
    for (int i = 0; i < a.nsize; ++i)
        r.entry[i] = a.entry[i] * s;
    return r;
}

template <class V>
V& AddToVector(V& a, const V& b, const char* mismatch) {
    if (a.nsize != b.nsize) {
        Message(mismatch);
        return a;
    }
    for (int i = 0; i < a.nsize; ++i)
        a.entry[i] += b.entry[i];
    return a;
}

template <class V>
V& SubtractFromVector(V& a, const V& b, const char* mismatch) {
    if (a.nsize != b.nsize) {
        Message(mismatch);
        return a;
    }
    for (int i = 0; i < a.nsize; ++i)
        a.entry[i] -= b.entry[i];
    return a;
}

/// Copies source into v from element k on.
template <class V>
int SetVectorBlock(V& v, const V& source, int k) {
    if (source.nsize <= 0) {
        Message("Empty Vector in Argument of CVector::SetBlock");
        return 0;
    }
    if (k < 0) {
        Message("Negative argument k in CVector::SetBlock");
        return 0;
    }
    if (k + source.nsize > v.nsize) {
        Message("Argument vector does not fit in CVector::SetBlock");
        return 0;
    }
    for (int i = 0; i < source.nsize; ++i)
        v.entry[k + i] = source.entry[i];
    return 1;
}

template <class V, class T>
void AppendVector(V& v, T value) {
    v.Resize(v.nsize + 1);
    v.entry[v.nsize - 1] = value;
}

template <class V>
void NegateVector(V& v) {
    for (int i = 0; i < v.nsize; ++i)
        v.entry[i] = Flip(v.entry[i]);
}

/// 0: largest modulus, 1: mean modulus, 2: mean squared modulus.
template <class V>
double VectorNorm(const V& v, int iOrder) {
    if (iOrder < 0 || iOrder > 2) {
        Message("Invalid Argument iOrder in CCVector::Norm()");
        return 0.0;
    }
    if (v.nsize <= 0)
        return 0.0;
    double result = 0.0;
    for (int i = 0; i < v.nsize; ++i) {
        const double a = Modulus(v.entry[i]);
        if (iOrder == 0)
            result = std::max(result, a);
        else
            result += iOrder == 1 ? a : a * a;
    }
    return iOrder == 0 ? result : result / v.nsize;
}

template <class V>
auto VectorSum(const V& v) {
    using T = std::remove_pointer_t<decltype(v.entry)>;
    T sum = T(0.0);
    for (int i = 0; i < v.nsize; ++i)
        sum += v.entry[i];
    return sum;
}

}  // namespace numeric::detail
