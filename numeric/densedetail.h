#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>

#include "numeric/magnitude.h"
#include "numeric/progress.h"
#include "numeric/rawarrays.h"

// Storage rules shared by the dense matrix and vector classes. The templates work on any class with
// the members of those classes (entry, nrows, ncols, maxrows, maxcols, index, nindex, diag).

namespace numeric::detail {

inline double** NewArray2D(double*, int r, int c) {
    return NewRealArray2D(r, c);
}
inline Complex** NewArray2D(Complex*, int r, int c) {
    return NewComplexArray2D(r, c);
}
inline int** NewArray2D(int*, int r, int c) {
    return NewIntArray2D(r, c);
}
inline void FreeArray2D(double** a) {
    FreeRealArray2D(a);
}
inline void FreeArray2D(Complex** a) {
    FreeComplexArray2D(a);
}
inline void FreeArray2D(int** a) {
    FreeIntArray2D(a);
}

/// |v| (numeric/magnitude.h: the hypot form for complex entries).
inline double Modulus(double v) {
    return Magnitude(v);
}
inline double Modulus(const std::complex<double>& v) {
    return Magnitude(v);
}
/// -v, element by element.
inline double Flip(double v) {
    return -v;
}
inline std::complex<double> Flip(const std::complex<double>& v) {
    return {-v.real(), -v.imag()};
}

template <class T>
T** NewStorage(int r, int c) {
    return NewArray2D(static_cast<T*>(nullptr), r, c);
}

template <class T>
T* NewVector(int n) {
    return n > 0 ? new T[n]() : nullptr;
}

/// Shows a message filled printf-style.
template <class... Args>
void Message(const char* format, Args... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    NumericMessage(buffer);
}

/// Keeps a factor diagonal at exactly nrows elements while a matrix changes its row count.
template <class M>
void FollowDiagonal(M& m, int newRows) {
    if (!m.diag || newRows == m.nrows)
        return;
    using D = std::remove_pointer_t<decltype(m.diag)>;
    D* grown = NewVector<D>(newRows);
    for (int i = 0; i < std::min(m.nrows, newRows); ++i)
        grown[i] = m.diag[i];
    delete[] m.diag;
    m.diag = grown;
}

/// Releases m, then gives it the r x c storage s (capacities r x c).
template <class M, class T>
void AdoptStorage(M& m, T** s, int r, int c) {
    m.Release();
    m.entry = s;
    m.nrows = m.maxrows = r;
    m.ncols = m.maxcols = c;
}

template <class M>
void ReleaseMatrix(M& m) {
    using T = std::remove_pointer_t<std::remove_pointer_t<decltype(m.entry)>>;
    FreeArray2D(m.entry);
    m.entry = nullptr;
    if constexpr (requires { m.index; }) {
        delete[] m.index;
        m.index = nullptr;
        delete[] m.diag;
        m.diag = nullptr;
        m.nindex = 0;
    }
    (void)sizeof(T);
    m.nrows = m.ncols = m.maxrows = m.maxcols = 0;
}

template <class M>
void AllocateMatrix(M& m, int r, int c) {
    using T = std::remove_pointer_t<std::remove_pointer_t<decltype(m.entry)>>;
    m.Release();
    m.entry = NewStorage<T>(r, c);
    m.nrows = m.maxrows = r;
    m.ncols = m.maxcols = c;
}

template <class M>
void SetSizeMatrix(M& m, int r, int c) {
    if (m.entry && m.maxrows >= r && m.maxcols >= c) {
        if constexpr (requires { m.diag; })
            FollowDiagonal(m, r);
        m.nrows = r;
        m.ncols = c;
        return;
    }
    AllocateMatrix(m, r, c);
}

template <class M>
void ResizeMatrix(M& m, int r, int c) {
    using T = std::remove_pointer_t<std::remove_pointer_t<decltype(m.entry)>>;
    if (m.maxrows >= r && m.maxcols >= c && (m.entry || r == 0 || c == 0)) {
        if constexpr (requires { m.diag; })
            FollowDiagonal(m, r);
        m.nrows = r;
        m.ncols = c;
        return;
    }
    T** fresh = NewStorage<T>(r, c);
    const int keepRows = std::min(m.nrows, r);
    const int keepCols = std::min(m.ncols, c);
    for (int i = 0; i < keepRows; ++i)
        for (int j = 0; j < keepCols; ++j)
            fresh[i][j] = m.entry[i][j];
    AdoptStorage(m, fresh, r, c);
}

template <class M, class T>
void FillMatrix(M& m, T value) {
    for (int i = 0; i < m.nrows; ++i)
        for (int j = 0; j < m.ncols; ++j)
            m.entry[i][j] = value;
}

template <class V>
void ReleaseVector(V& v) {
    delete[] v.entry;
    v.entry = nullptr;
    v.nsize = v.maxsize = 0;
}

template <class V>
void AllocateVector(V& v, int n) {
    using T = std::remove_pointer_t<decltype(v.entry)>;
    v.Release();
    v.entry = NewVector<T>(n);
    v.nsize = v.maxsize = n;
}

template <class V>
void ResizeVector(V& v, int n) {
    using T = std::remove_pointer_t<decltype(v.entry)>;
    if (v.maxsize >= n) {
        v.nsize = n;
        return;
    }
    T* fresh = NewVector<T>(n);
    for (int i = 0; i < std::min(v.nsize, n); ++i)
        fresh[i] = v.entry[i];
    v.Release();
    v.entry = fresh;
    v.nsize = v.maxsize = n;
}

}  // namespace numeric::detail
