#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

// Little-endian values in byte buffers, whatever the machine's own order: the binary files and the
// transfer images store 16-, 32- and 64-bit integers and IEEE 754 doubles this way. Reads and writes
// at an offset check it against the buffer first and report a value that does not fit as a failure,
// never touching a byte outside the buffer.

namespace common {

/// The kinds of values stored little-endian: fixed-width integers of 2, 4 or 8 bytes, and doubles.
template <class T>
concept LittleEndianValue =
    (std::integral<T> && (sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8)) || std::same_as<T, double>;

namespace littleendian_detail {

template <class T>
using Bits = std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;

template <LittleEndianValue T>
T Load(const std::uint8_t* p) {
    Bits<T> bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits |= static_cast<Bits<T>>(static_cast<Bits<T>>(p[i]) << (8 * i));
    return std::bit_cast<T>(bits);
}

template <LittleEndianValue T>
void Store(std::uint8_t* p, T value) {
    const auto bits = std::bit_cast<Bits<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

}  // namespace littleendian_detail

/// The value stored at bytes[offset]; none when its bytes do not all lie inside the buffer.
template <LittleEndianValue T>
std::optional<T> ReadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset = 0) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return std::nullopt;
    return littleendian_detail::Load<T>(bytes.data() + offset);
}

/// Stores `value` at bytes[offset]; false, the buffer unchanged, when it does not fit there.
template <LittleEndianValue T>
bool WriteLittleEndian(std::span<std::uint8_t> bytes, std::size_t offset, T value) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return false;
    littleendian_detail::Store(bytes.data() + offset, value);
    return true;
}

/// Adds `value` at the end of a growing buffer.
template <LittleEndianValue T>
void AppendLittleEndian(std::vector<std::uint8_t>& bytes, T value) {
    std::uint8_t stored[sizeof(T)];
    littleendian_detail::Store(stored, value);
    bytes.insert(bytes.end(), stored, stored + sizeof(T));
}

/// The same for a text buffer that is written to a file as it stands.
template <LittleEndianValue T>
void AppendLittleEndian(std::string& bytes, T value) {
    std::uint8_t stored[sizeof(T)];
    littleendian_detail::Store(stored, value);
    bytes.append(reinterpret_cast<const char*>(stored), sizeof(T));
}

}  // namespace common
