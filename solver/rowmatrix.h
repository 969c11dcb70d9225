#pragma once

#include <cstddef>
#include <vector>

/// A small dense matrix of rows × cols zeros with a row-pointer view, for the numeric routines that
/// take raw two-dimensional arrays (T**). The storage lives as long as the object.
template <class T>
class RowMatrix {
public:
    RowMatrix(int rows, int cols)
        : m_rows(rows), m_cols(cols), m_data(static_cast<std::size_t>(rows) * cols), m_pointers(rows) {
        for (int i = 0; i < rows; ++i)
            m_pointers[static_cast<std::size_t>(i)] = m_data.data() + static_cast<std::size_t>(i) * cols;
    }
    RowMatrix(const RowMatrix&) = delete;
    RowMatrix& operator=(const RowMatrix&) = delete;

    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    T* operator[](int row) { return m_pointers[static_cast<std::size_t>(row)]; }
    const T* operator[](int row) const { return m_pointers[static_cast<std::size_t>(row)]; }
    T** Pointers() { return m_pointers.data(); }

private:
    int m_rows;
    int m_cols;
    std::vector<T> m_data;
    std::vector<T*> m_pointers;
};
