#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Binary array records: a little-endian signed 32-bit count, then that many elements (doubles
// as IEEE 754, points as three doubles x, y, z, int32 values, texts as bytes without a terminator,
// strings of a string vector as counted texts), no gaps. Readers return false for a short or
// damaged record, show nothing and leave the caller's vector, array or text as it was; a count is
// checked against the bytes the file still holds before anything is allocated.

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

/// A counted text. False for a negative count or a short record, text unchanged.
bool ReadBinaryString(std::FILE* file, std::string& text);
bool WriteBinaryString(std::FILE* file, std::string_view text);

/// Int and string vector records.
bool ReadIntVector(std::FILE* file, std::vector<std::int32_t>& values);
bool ReadStringVector(std::FILE* file, std::vector<std::string>& strings);
bool WriteIntVector(std::FILE* file, const std::vector<std::int32_t>& values);
bool WriteStringVector(std::FILE* file, const std::vector<std::string>& strings);
