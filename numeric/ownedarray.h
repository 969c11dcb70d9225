#pragma once

#include <utility>

#include "numeric/rawarrays.h"

namespace numeric {

namespace detail {

inline void FreeRawArray(double* a) {
    FreeRealArray1D(a);
}
inline void FreeRawArray(int* a) {
    FreeIntArray1D(a);
}
inline void FreeRawArray(Complex* a) {
    FreeComplexArray1D(a);
}
inline void FreeRawArray(double** a) {
    FreeRealArray2D(a);
}
inline void FreeRawArray(Complex** a) {
    FreeComplexArray2D(a);
}

}  // namespace detail

/// Owns one array made by the allocators of numeric/rawarrays.h (`Handle` is `double*`, `Complex**`,
/// ...) and releases it when reset or destroyed. It reads as the handle itself, so that indexing and
/// the routines that take raw handles work on it unchanged, while no copy can release it twice.
template <class Handle>
class OwnedArray {
public:
    OwnedArray() = default;
    /// Takes ownership of an array made by the raw-array allocators (null: empty).
    explicit OwnedArray(Handle adopted) : m_handle(adopted) {}
    ~OwnedArray() { detail::FreeRawArray(m_handle); }
    OwnedArray(OwnedArray&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    OwnedArray& operator=(OwnedArray&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.m_handle, nullptr));
        return *this;
    }
    OwnedArray(const OwnedArray&) = delete;
    OwnedArray& operator=(const OwnedArray&) = delete;

    /// Releases the array held and takes `adopted` over.
    void Reset(Handle adopted = nullptr) { detail::FreeRawArray(std::exchange(m_handle, adopted)); }
    Handle Get() const { return m_handle; }
    operator Handle() const { return m_handle; }

private:
    Handle m_handle = nullptr;
};

using OwnedRealVector = OwnedArray<double*>;
using OwnedIntVector = OwnedArray<int*>;
using OwnedComplexVector = OwnedArray<Complex*>;
using OwnedRealMatrix = OwnedArray<double**>;
using OwnedComplexMatrix = OwnedArray<Complex**>;

}  // namespace numeric
