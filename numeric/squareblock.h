#pragma once

#include <cstddef>
#include <vector>

namespace numeric {

/// A zero-filled n x n matrix of doubles in one block, row i at Data() + i·n, with the row-pointer
/// view the raw-array routines take. The dense factorisations recognise rows laid out like this and
/// work on the block itself instead of on a copy. Large blocks come straight from the system: their
/// pages stay zero until first written and are backed by huge pages where the system offers them.
class RealSquareBlock {
public:
    RealSquareBlock() = default;
    /// Throws std::bad_alloc when the memory cannot be had.
    explicit RealSquareBlock(int n);
    ~RealSquareBlock();
    RealSquareBlock(RealSquareBlock&& other) noexcept;
    RealSquareBlock& operator=(RealSquareBlock&& other) noexcept;
    RealSquareBlock(const RealSquareBlock&) = delete;
    RealSquareBlock& operator=(const RealSquareBlock&) = delete;

    int Order() const { return m_order; }
    double* Data() const { return m_data; }
    /// Row pointers (null when empty); valid as long as the block.
    double** Rows() { return m_rows.empty() ? nullptr : m_rows.data(); }
    /// Reads as its row pointers, as a raw two-dimensional array does.
    operator double**() const { return m_rows.empty() ? nullptr : const_cast<double**>(m_rows.data()); }

private:
    void Release() noexcept;

    double* m_data = nullptr;
    std::size_t m_bytes = 0;
    bool m_mapped = false;
    int m_order = 0;
    std::vector<double*> m_rows;
};

/// The distance in elements between consecutive rows 0..n-1 of a when every row follows the one
/// before at one distance of at least n (rows of one block); 0 otherwise.
template <class T>
std::ptrdiff_t UniformRowStride(T* const* a, int n) {
    if (a == nullptr || n < 2)
        return 0;
    const std::ptrdiff_t stride = a[1] - a[0];
    if (stride < n)
        return 0;
    for (int i = 2; i < n; ++i)
        if (a[i] - a[i - 1] != stride)
            return 0;
    return stride;
}

}  // namespace numeric
