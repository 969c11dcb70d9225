#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// Reading counted blocks of binary files whose counts cannot be trusted: a damaged count must not
// make a reader allocate more than the file could hold.

/// Bytes from the current position to the end of `file`; none for a stream that cannot tell (a
/// pipe). The position is left where it was.
std::optional<std::uint64_t> BytesLeft(std::FILE* file);

/// Blocks up to this size are read without asking the file how much it still holds.
inline constexpr std::size_t kUncheckedBlockBytes = 64 * 1024;

/// Reads `count` elements as stored (no byte-order change) into `out`, a vector of trivially
/// copyable elements or a string, which changes only on success. A count beyond what the file still
/// holds fails before anything is allocated; a stream that cannot tell is read in steps of
/// kUncheckedBlockBytes, so that memory grows only with the bytes that arrive. False when the file
/// ends first (its bytes up to there are consumed).
template <class Container>
bool ReadElements(std::FILE* file, std::size_t count, Container& out) {
    using T = typename Container::value_type;
    static_assert(std::is_trivially_copyable_v<T>);
    std::size_t step = count;
    if (count > kUncheckedBlockBytes / sizeof(T)) {
        const std::optional<std::uint64_t> left = BytesLeft(file);
        if (left && count > *left / sizeof(T))
            return false;
        if (!left)
            step = kUncheckedBlockBytes / sizeof(T);
    }
    Container values;
    std::size_t done = 0;
    while (done < count) {
        const std::size_t take = count - done < step ? count - done : step;
        values.resize(done + take);
        if (std::fread(values.data() + done, sizeof(T), take, file) != take)
            return false;
        done += take;
    }
    out = std::move(values);
    return true;
}
