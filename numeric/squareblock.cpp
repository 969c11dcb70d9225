#include "numeric/squareblock.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

namespace numeric {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
/// Blocks of at least this size are mapped from the system rather than taken from the heap.
constexpr std::size_t kMappedMinimum = 4 * kHugePage;

}  // namespace

RealSquareBlock::RealSquareBlock(int n) {
    if (n <= 0)
        return;
    const std::size_t side = static_cast<std::size_t>(n);
    if (side > std::numeric_limits<std::size_t>::max() / sizeof(double) / side)
        throw std::bad_alloc();
    const std::size_t bytes = sizeof(double) * side * side;
    m_rows.resize(side);
    if (bytes >= kMappedMinimum) {
        // Map one huge page more than needed and keep the aligned part, so that the block starts on
        // a huge-page boundary; fresh anonymous pages read as zero.
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* p =
            mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t aligned = (address + kHugePage - 1) / kHugePage * kHugePage;
        const std::size_t head = aligned - address;
        if (head > 0)
            munmap(p, head);
        const std::size_t tail = kHugePage - head;
        if (tail > 0)
            munmap(reinterpret_cast<void*>(aligned + rounded), tail);
        madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
        m_data = reinterpret_cast<double*>(aligned);
        m_bytes = rounded;
        m_mapped = true;
    } else {
        m_data = static_cast<double*>(std::calloc(side * side, sizeof(double)));
        if (m_data == nullptr)
            throw std::bad_alloc();
        m_bytes = bytes;
    }
    m_order = n;
    for (std::size_t i = 0; i < side; ++i)
        m_rows[i] = m_data + i * side;
}

RealSquareBlock::~RealSquareBlock() {
    Release();
}

RealSquareBlock::RealSquareBlock(RealSquareBlock&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_bytes(std::exchange(other.m_bytes, 0)),
      m_mapped(std::exchange(other.m_mapped, false)),
      m_order(std::exchange(other.m_order, 0)),
      m_rows(std::move(other.m_rows)) {
    other.m_rows.clear();
}

RealSquareBlock& RealSquareBlock::operator=(RealSquareBlock&& other) noexcept {
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
        m_mapped = std::exchange(other.m_mapped, false);
        m_order = std::exchange(other.m_order, 0);
        m_rows = std::move(other.m_rows);
        other.m_rows.clear();
    }
    return *this;
}

void RealSquareBlock::Release() noexcept {
    if (m_mapped)
        munmap(m_data, m_bytes);
    else
        std::free(m_data);
    m_data = nullptr;
    m_bytes = 0;
    m_mapped = false;
    m_order = 0;
    m_rows.clear();
    m_rows.shrink_to_fit();
}

}  // namespace numeric
