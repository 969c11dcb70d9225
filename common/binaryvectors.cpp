#include "common/binaryvectors.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "binary records are stored in the machine's byte order");
static_assert(sizeof(BinaryPoint) == 24, "a point record is three doubles without padding");

namespace {

/// A count that claims far more than the rest of the file holds is damage: it must not make the
/// reader allocate gigabytes. Claims up to this size are read as the format says.
constexpr std::uint64_t kTrustedBytes = 64u << 20;

long BytesLeft(std::FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end - here;
}

bool ReadCount(std::FILE* file, std::int32_t& count, std::size_t elementSize) {
    if (std::fread(&count, 1, 4, file) != 4 || count < 0)
        return false;
    const std::uint64_t claimed = static_cast<std::uint64_t>(count) * elementSize;
    if (claimed <= kTrustedBytes)
        return true;
    const long left = BytesLeft(file);
    return left >= 0 && claimed <= static_cast<std::uint64_t>(left);
}

bool WriteCount(std::FILE* file, std::size_t count) {
    const auto n = static_cast<std::int32_t>(count);
    return std::fwrite(&n, 1, 4, file) == 4;
}

}  // namespace

bool ReadDoubleVector(std::FILE* file, std::vector<double>& values) {
    std::int32_t count = 0;
    if (!ReadCount(file, count, 8))
        return false;
    values.assign(static_cast<std::size_t>(count), 0.0);
    for (auto& v : values)
        if (std::fread(&v, 1, 8, file) != 8)
            return false;
    return true;
}

bool ReadPointVector(std::FILE* file, std::vector<BinaryPoint>& points) {
    std::int32_t count = 0;
    if (!ReadCount(file, count, sizeof(BinaryPoint)))
        return false;
    points.assign(static_cast<std::size_t>(count), BinaryPoint{});
    const std::size_t bytes = points.size() * sizeof(BinaryPoint);
    return bytes == 0 || std::fread(points.data(), 1, bytes, file) == bytes;
}

bool ReadDoubleArrayExact(std::FILE* file, int size, double* values) {
    std::int32_t count = 0;
    if (std::fread(&count, 1, 4, file) != 4 || count < 0 || count != size)
        return false;
    std::vector<double> buffer(static_cast<std::size_t>(count));
    const std::size_t bytes = buffer.size() * 8;
    if (bytes != 0 && std::fread(buffer.data(), 1, bytes, file) != bytes)
        return false;
    std::memcpy(values, buffer.data(), bytes);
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
    if (std::fread(&count, 1, 4, file) != 4 || count < 0)
        return false;
    constexpr std::size_t kPiece = 64 * 1024;
    std::string bytes;
    std::size_t left = static_cast<std::size_t>(count);
    while (left > 0) {
        const std::size_t piece = std::min(left, kPiece);
        const std::size_t start = bytes.size();
        bytes.resize(start + piece);
        if (std::fread(bytes.data() + start, 1, piece, file) != piece)
            return false;
        left -= piece;
    }
    text = std::move(bytes);
    return true;
}

bool WriteBinaryString(std::FILE* file, std::string_view text) {
    return WriteCount(file, text.size()) &&
           (text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size());
}

bool ReadIntVector(std::FILE* file, std::vector<std::int32_t>& values) {
    std::int32_t count = 0;
    if (!ReadCount(file, count, 4))
        return false;
    std::vector<std::int32_t> read(static_cast<std::size_t>(count));
    const std::size_t bytes = read.size() * 4;
    if (bytes != 0 && std::fread(read.data(), 1, bytes, file) != bytes)
        return false;
    values = std::move(read);
    return true;
}

bool ReadStringVector(std::FILE* file, std::vector<std::string>& strings) {
    std::int32_t count = 0;
    if (!ReadCount(file, count, 4))
        return false;
    // Each string takes at least its length word; a string object costs more than that in memory,
    // so the count is held to the rest of the file whatever its size.
    const long left = BytesLeft(file);
    if (left < 0 || static_cast<std::uint64_t>(count) * 4 > static_cast<std::uint64_t>(left))
        return false;
    std::vector<std::string> read(static_cast<std::size_t>(count));
    for (std::string& s : read)
        if (!ReadBinaryString(file, s))
            return false;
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
