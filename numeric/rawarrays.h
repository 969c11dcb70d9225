#pragma once

#include <complex>
#include <string>

struct Point3D;

// Raw numeric arrays. A two-dimensional handle `a` addresses a[i][j] from 0; the row count sits in
// the slot just before the row pointers, so an array can be released without knowing its column
// count. Rows are separate allocations. Every allocator returns zero-filled storage and a null
// handle when a dimension is 0; every release routine ignores a null handle. Each row carries one
// hidden leading element and the header one hidden slot, so that the one-based view made by
// ToOneBased never points before an allocation.

using Complex = std::complex<double>;

double* NewRealArray1D(int n);
int* NewIntArray1D(int n);
Complex* NewComplexArray1D(int n);

double** NewRealArray2D(int nrows, int ncols);
double** NewRealSquareArray(int n);
/// Copies the leading nrows x ncols block of source.
double** CopyRealArray2D(int nrows, int ncols, double** source);
/// Element [i][j] = source[j][i].
double** TransposeRealSquareArray(int n, double** source);
Complex** NewComplexArray2D(int nrows, int ncols);
Complex** NewComplexSquareArray(int n);
/// Real parts from source, imaginary parts 0.
Complex** RealToComplexArray2D(int nrows, int ncols, double** source);
Complex** CopyComplexArray2D(int nrows, int ncols, Complex** source);
Complex** TransposeComplexSquareArray(int n, Complex** source);
int** NewIntArray2D(int nrows, int ncols);
int** NewIntSquareArray(int n);
Point3D** NewPoint3DArray2D(int nrows, int ncols);
Point3D** NewPoint3DSquareArray(int n);
std::string** NewStringArray2D(int nrows, int ncols);
/// n x n x n doubles; the header keeps n twice.
double*** NewRealCubeArray(int n);
/// p x q x r doubles; a zero dimension still gives a header (and no elements).
double*** NewRealArray3D(int p, int q, int r);

void FreeRealArray1D(double* a);
void FreeIntArray1D(int* a);
void FreeComplexArray1D(Complex* a);
void FreePoint3DArray1D(Point3D* a);
void FreeStringArray1D(std::string* a);
void FreeRealArray2D(double** a);
void FreeIntArray2D(int** a);
void FreeComplexArray2D(Complex** a);
void FreePoint3DArray2D(Point3D** a);
void FreeStringArray2D(std::string** a);
void FreeRealArray3D(double*** a);

/// Row count stored before the row pointers of a zero-based two-dimensional handle.
int RawArrayRows(const void* handle);

/// Shifts a zero-based handle so that a[1][1] is the former a[0][0]; index 0 must not be used.
void ToOneBased(double**& a);
void ToOneBased(Complex**& a);
/// Undoes ToOneBased.
void ToZeroBased(double**& a);
void ToZeroBased(Complex**& a);
