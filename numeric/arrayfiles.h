#pragma once

#include <complex>
#include <cstdio>

// Counted arrays on an open binary file: a little-endian int32 count, then that many int32, double
// or complex (real, imaginary) elements, no padding. The functions neither open, seek nor close the
// file. Readers accept counts of 1 to kMaxArrayFileCount.

inline constexpr int kMaxArrayFileCount = 10000000;

/// Reads one counted array into a fresh array new[] block stored in `values` (the block it held is
/// released). Returns the count; 0 when the count is missing or out of range or the file ends
/// inside the block, and then `values` is untouched. A count beyond what the file still holds is
/// refused before anything is allocated.
int ReadIntArray(std::FILE* file, int*& values);
int ReadDoubleArray(std::FILE* file, double*& values);
int ReadComplexArray(std::FILE* file, std::complex<double>*& values);

/// Writes the count and count elements; false when the file did not take every byte.
bool WriteIntArray(std::FILE* file, const int* values, int count);
bool WriteDoubleArray(std::FILE* file, const double* values, int count);
bool WriteComplexArray(std::FILE* file, const std::complex<double>* values, int count);

/// In-place heapsort of the first n keys, ascending. Equal keys land in a fixed, input-dependent order.
void SortInts(int* keys, int n);
/// The same, permuting `partners` with the keys (the sinking step prefers the right child on ties).
void SortIntPairs(int* keys, int* partners, int n);
