#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

// Whole numbers taken from doubles: counts, codes, flags, colours and indices that files store as
// real values, and the parameters decoded from them. A plain cast of a double beyond the target's
// range (a damaged file's 1e308, nan or -2^31 - 1) is undefined behaviour, and adding 0.5 before
// the cast rounds negative values the wrong way (-1.5 became -1, and -1 written back read as 0);
// every such conversion goes through here instead.

namespace common {

/// The whole number nearest to `value` (halves away from zero: 2.5 gives 3, -1.5 gives -2) when
/// `value` is finite and that number lies within [lowest, highest]; empty otherwise. For readers,
/// which refuse what does not fit.
std::optional<int> WholeNumber(double value, int lowest = std::numeric_limits<int>::min(),
                               int highest = std::numeric_limits<int>::max());

/// WholeNumber held to [lowest, highest]: a value beyond them gives the nearer bound, one that is
/// not a number gives `fallback`. For decoding values that a reader has already checked, where
/// some number must be taken whatever the value.
int ClampedWholeNumber(double value, int lowest = std::numeric_limits<int>::min(),
                       int highest = std::numeric_limits<int>::max(), int fallback = 0);

/// The value's whole part (truncated toward zero, as a plain cast would) held to [lowest,
/// highest], `fallback` when it is not a number: for the values whose layout truncates.
int TruncatedWholeNumber(double value, int lowest = std::numeric_limits<int>::min(),
                         int highest = std::numeric_limits<int>::max(), int fallback = 0);

/// A count stored as a real value: its whole number (halves away from zero) when it is finite and
/// lies within 0 .. `most`, as WholeNumber; empty otherwise.
std::optional<std::size_t> WholeCount(double value, std::size_t most);

/// The items of `width` values each that a list of `size` values holds from position `first` on.
inline std::size_t ItemsHeld(std::size_t size, std::size_t first, std::size_t width) {
    return size > first ? (size - first) / width : 0;
}

/// A count stored as a real value, held to 0 .. `most` (halves away from zero; not a number gives
/// 0): how many items of a list that holds `most` a damaged count can address.
std::size_t ClampedCount(double value, std::size_t most);

/// A colour stored as a real value: its whole number held to 0 .. 0xFFFFFFFF, `fallback` when it
/// is not a number.
std::uint32_t ColourValue(double value, std::uint32_t fallback = 0);

}  // namespace common
