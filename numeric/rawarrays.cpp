#include "numeric/rawarrays.h"

#include <cstdint>
#include <cstring>

#include "geometry/point3d.h"

namespace {

// Header block of a two-dimensional array: slot 0 holds the row count, slots 1..nrows the row
// pointers; the handle points at slot 1. Each row is allocated with one extra leading element and
// its pointer points past it.

template <class T>
void StoreCount(T** slot, std::intptr_t count) {
    std::memcpy(static_cast<void*>(slot), &count, sizeof count);
}

template <class T>
std::intptr_t LoadCount(T* const* slot) {
    std::intptr_t count;
    std::memcpy(&count, static_cast<const void*>(slot), sizeof count);
    return count;
}

template <class T>
T* NewRow(int ncols) {
    T* row = new T[static_cast<std::size_t>(ncols) + 1]();
    return row + 1;
}

template <class T>
void FreeRow(T* row) {
    if (row)
        delete[](row - 1);
}

template <class T>
T** NewHeader(int nrows) {
    T** block = new T*[static_cast<std::size_t>(nrows) + 1]();
    StoreCount(block, nrows);
    return block + 1;
}

template <class T>
T** New2D(int nrows, int ncols) {
    if (nrows <= 0 || ncols <= 0)
        return nullptr;
    T** a = NewHeader<T>(nrows);
    for (int i = 0; i < nrows; ++i)
        a[i] = NewRow<T>(ncols);
    return a;
}

template <class T>
void Free2D(T** a) {
    if (!a)
        return;
    const auto nrows = LoadCount(a - 1);
    for (std::intptr_t i = 0; i < nrows; ++i)
        FreeRow(a[i]);
    delete[](a - 1);
}

template <class T>
void ShiftToOneBased(T**& a) {
    if (!a)
        return;
    const auto nrows = LoadCount(a - 1);
    for (std::intptr_t i = 0; i < nrows; ++i)
        a[i] -= 1;
    a -= 1;
}

template <class T>
void ShiftToZeroBased(T**& a) {
    if (!a)
        return;
    a += 1;
    const auto nrows = LoadCount(a - 1);
    for (std::intptr_t i = 0; i < nrows; ++i)
        a[i] += 1;
}

}  // namespace

double* NewRealArray1D(int n) {
    return n > 0 ? new double[n]() : nullptr;
}
int* NewIntArray1D(int n) {
    return n > 0 ? new int[n]() : nullptr;
}
Complex* NewComplexArray1D(int n) {
    return n > 0 ? new Complex[n]() : nullptr;
}

double** NewRealArray2D(int nrows, int ncols) {
    return New2D<double>(nrows, ncols);
}
double** NewRealSquareArray(int n) {
    return New2D<double>(n, n);
}

double** CopyRealArray2D(int nrows, int ncols, double** source) {
    double** a = New2D<double>(nrows, ncols);
    for (int i = 0; a && i < nrows; ++i)
        std::memcpy(a[i], source[i], sizeof(double) * ncols);
    return a;
}

double** TransposeRealSquareArray(int n, double** source) {
    double** a = New2D<double>(n, n);
    for (int i = 0; a && i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[i][j] = source[j][i];
    return a;
}

Complex** NewComplexArray2D(int nrows, int ncols) {
    return New2D<Complex>(nrows, ncols);
}
Complex** NewComplexSquareArray(int n) {
    return New2D<Complex>(n, n);
}

Complex** RealToComplexArray2D(int nrows, int ncols, double** source) {
    Complex** a = New2D<Complex>(nrows, ncols);
    for (int i = 0; a && i < nrows; ++i)
        for (int j = 0; j < ncols; ++j)
            a[i][j] = Complex(source[i][j], 0.0);
    return a;
}

Complex** CopyComplexArray2D(int nrows, int ncols, Complex** source) {
    Complex** a = New2D<Complex>(nrows, ncols);
    for (int i = 0; a && i < nrows; ++i)
        for (int j = 0; j < ncols; ++j)
            a[i][j] = source[i][j];
    return a;
}

Complex** TransposeComplexSquareArray(int n, Complex** source) {
    Complex** a = New2D<Complex>(n, n);
    for (int i = 0; a && i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[i][j] = source[j][i];
    return a;
}

int** NewIntArray2D(int nrows, int ncols) {
    return New2D<int>(nrows, ncols);
}
int** NewIntSquareArray(int n) {
    return New2D<int>(n, n);
}
Point3D** NewPoint3DArray2D(int nrows, int ncols) {
    return New2D<Point3D>(nrows, ncols);
}
Point3D** NewPoint3DSquareArray(int n) {
    return New2D<Point3D>(n, n);
}
std::string** NewStringArray2D(int nrows, int ncols) {
    return New2D<std::string>(nrows, ncols);
}

double*** NewRealArray3D(int p, int q, int r) {
    p = p < 0 ? 0 : p;
    q = q < 0 ? 0 : q;
    r = r < 0 ? 0 : r;
    // Header: slot 0 holds p, slot 1 q, then p first-level pointers.
    double*** block = new double**[static_cast<std::size_t>(p) + 2]();
    StoreCount(block, p);
    StoreCount(block + 1, q);
    double*** a = block + 2;
    for (int i = 0; i < p; ++i) {
        a[i] = new double*[q > 0 ? q : 1]();
        for (int j = 0; j < q; ++j)
            a[i][j] = new double[r > 0 ? r : 1]();
    }
    return a;
}

double*** NewRealCubeArray(int n) {
    return NewRealArray3D(n, n, n);
}

void FreeRealArray1D(double* a) {
    delete[] a;
}
void FreeIntArray1D(int* a) {
    delete[] a;
}
void FreeComplexArray1D(Complex* a) {
    delete[] a;
}
void FreePoint3DArray1D(Point3D* a) {
    delete[] a;
}
void FreeStringArray1D(std::string* a) {
    delete[] a;
}
void FreeRealArray2D(double** a) {
    Free2D(a);
}
void FreeIntArray2D(int** a) {
    Free2D(a);
}
void FreeComplexArray2D(Complex** a) {
    Free2D(a);
}
void FreePoint3DArray2D(Point3D** a) {
    Free2D(a);
}
void FreeStringArray2D(std::string** a) {
    Free2D(a);
}

void FreeRealArray3D(double*** a) {
    if (!a)
        return;
    const auto p = LoadCount(a - 2);
    const auto q = LoadCount(a - 1);
    for (std::intptr_t i = 0; i < p; ++i) {
        for (std::intptr_t j = 0; j < q; ++j)
            delete[] a[i][j];
        delete[] a[i];
    }
    delete[](a - 2);
}

int RawArrayRows(const void* handle) {
    if (!handle)
        return 0;
    const auto* slots = static_cast<void* const*>(handle);
    std::intptr_t count;
    std::memcpy(&count, static_cast<const void*>(slots - 1), sizeof count);
    return static_cast<int>(count);
}

void ToOneBased(double**& a) {
    ShiftToOneBased(a);
}
void ToOneBased(Complex**& a) {
    ShiftToOneBased(a);
}
void ToZeroBased(double**& a) {
    ShiftToZeroBased(a);
}
void ToZeroBased(Complex**& a) {
    ShiftToZeroBased(a);
}
