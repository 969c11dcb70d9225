#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Binary array records: a little-endian signed 32-bit count, then that many elements (doubles
// as IEEE 754, points as three doubles x, y, z, int32 values, texts as bytes without a terminator,
// strings of a string vector as counted texts), no gaps. Readers return false for a short or
// damaged record and show nothing.

struct BinaryPoint {
    double x = 0, y = 0, z = 0;
};

bool ReadDoubleVector(std::FILE* file, std::vector<double>& values);
bool ReadPointVector(std::FILE* file, std::vector<BinaryPoint>& points);
/// Accepts only a stored count equal to `size`; the array is unchanged otherwise.
bool ReadDoubleArrayExact(std::FILE* file, int size, double* values);
/// Writers return false when the file did not take every byte.
bool WriteDoubleVector(std::FILE* file, const std::vector<double>& values);
bool WritePointVector(std::FILE* file, const std::vector<BinaryPoint>& points);
bool WriteFixedDoubleArray(std::FILE* file, int size, const double* values);

/// A counted text: the bytes are read piece by piece, so a damaged count cannot make the reader
/// allocate more than the file holds. False for a negative count or a short record, text unchanged.
bool ReadBinaryString(std::FILE* file, std::string& text);
bool WriteBinaryString(std::FILE* file, std::string_view text);

/// Int and string vector records. The readers take a record over only when all of it was read: a
/// negative count or length, or one beyond the rest of the file, gives false and leaves the
/// vector as it was.
bool ReadIntVector(std::FILE* file, std::vector<std::int32_t>& values);
bool ReadStringVector(std::FILE* file, std::vector<std::string>& strings);
bool WriteIntVector(std::FILE* file, const std::vector<std::int32_t>& values);
bool WriteStringVector(std::FILE* file, const std::vector<std::string>& strings);
