#include "common/binaryvectors.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "common/boundedread.h"

static_assert(std::endian::native == std::endian::little,
              "binary records are stored in the machine's byte order");
static_assert(sizeof(BinaryPoint) == 24, "a point record is three doubles without padding");

namespace {

bool ReadCount(std::FILE* file, std::int32_t& count) {
    return std::fread(&count, 1, 4, file) == 4 && count >= 0;
}

bool WriteCount(std::FILE* file, std::size_t count) {
    const auto n = static_cast<std::int32_t>(count);
    return std::fwrite(&n, 1, 4, file) == 4;
}

}  // namespace

bool ReadDoubleVector(std::FILE* file, std::vector<double>& values) {
    std::int32_t count = 0;
    return ReadCount(file, count) && ReadElements(file, static_cast<std::size_t>(count), values);
}

bool ReadPointVector(std::FILE* file, std::vector<BinaryPoint>& points) {
    std::int32_t count = 0;
    return ReadCount(file, count) && ReadElements(file, static_cast<std::size_t>(count), points);
}

bool ReadDoubleArrayExact(std::FILE* file, int size, double* values) {
    std::int32_t count = 0;
    std::vector<double> buffer;
    if (!ReadCount(file, count) || count != size ||
        !ReadElements(file, static_cast<std::size_t>(count), buffer))
        return false;
    std::copy(buffer.begin(), buffer.end(), values);
    return true;
}

bool WriteDoubleVector(std::FILE* file, const std::vector<double>& values) {
    bool ok = WriteCount(file, values.size());
    for (double v : values)
        ok = ok && std::fwrite(&v, 1, 8, file) == 8;
    return ok;
}

bool WritePointVector(std::FILE* file, const std::vector<BinaryPoint>& points) {
    const std::size_t bytes = points.size() * sizeof(BinaryPoint);
    return WriteCount(file, points.size()) &&
           (bytes == 0 || std::fwrite(points.data(), 1, bytes, file) == bytes);
}

bool WriteFixedDoubleArray(std::FILE* file, int size, const double* values) {
    const std::size_t bytes = static_cast<std::size_t>(size < 0 ? 0 : size) * 8;
    return WriteCount(file, bytes / 8) && (bytes == 0 || std::fwrite(values, 1, bytes, file) == bytes);
}

bool ReadBinaryString(std::FILE* file, std::string& text) {
    std::int32_t count = 0;
    return ReadCount(file, count) && ReadElements(file, static_cast<std::size_t>(count), text);
}

bool WriteBinaryString(std::FILE* file, std::string_view text) {
    return WriteCount(file, text.size()) &&
           (text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size());
}

bool ReadIntVector(std::FILE* file, std::vector<std::int32_t>& values) {
    std::int32_t count = 0;
    return ReadCount(file, count) && ReadElements(file, static_cast<std::size_t>(count), values);
}

bool ReadStringVector(std::FILE* file, std::vector<std::string>& strings) {
    std::int32_t count = 0;
    if (!ReadCount(file, count))
        return false;
    // Each string takes at least its length word; a string object costs more than that in memory,
    // so the strings are taken as they arrive rather than made up front for the count.
    const std::optional<std::uint64_t> left = BytesLeft(file);
    if (left && static_cast<std::uint64_t>(count) * 4 > *left)
        return false;
    std::vector<std::string> read;
    for (std::int32_t i = 0; i < count; ++i) {
        std::string text;
        if (!ReadBinaryString(file, text))
            return false;
        read.push_back(std::move(text));
    }
    strings = std::move(read);
    return true;
}

bool WriteIntVector(std::FILE* file, const std::vector<std::int32_t>& values) {
    const std::size_t bytes = values.size() * 4;
    return WriteCount(file, values.size()) &&
           (bytes == 0 || std::fwrite(values.data(), 1, bytes, file) == bytes);
}

bool WriteStringVector(std::FILE* file, const std::vector<std::string>& strings) {
    bool ok = WriteCount(file, strings.size());
    for (const std::string& s : strings)
        ok = ok && WriteBinaryString(file, s);
    return ok;
}
