/*
 * Gives bounds-checked access to the cell texts, which lie row by row in one vector, and builds
 * the heading and cell fonts.
 */
#include "forms/cxgrid.h"

#include <optional>

#include "forms/formdraw.h"

namespace {

/// Position of a cell in the row-by-row texts, or nullopt outside the rows, the columns or the cells.
std::optional<std::size_t> CellIndex(int row, int column, int rows, int columns, std::size_t cells) {
    if (row < 0 || column < 0 || row >= rows || column >= columns)
        return std::nullopt;
    // With 3 columns, row 2 and column 1 give 2 * 3 + 1 = 7. Both factors are widened first, so
    // the product is not computed in int.
    const auto index =
        static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column);
    // The counts and the vector are separate public fields, so passing the row and column test
    // does not prove that the index lies in the vector.
    return index < cells ? std::optional(index) : std::nullopt;
}

}  // namespace

std::string CxGrid::GetCell(int row, int column) const {
    const auto index = CellIndex(row, column, m_rows, m_columns, m_cells.size());
    return index ? m_cells[*index] : std::string();
}

bool CxGrid::SetCell(int row, int column, const std::string& text) {
    const auto index = CellIndex(row, column, m_rows, m_columns, m_cells.size());
    if (!index)
        return false;
    m_cells[*index] = text;
    return true;
}

platform::Font CxGrid::HeadFont(int height) const {
    return forms::ItemFont(m_headFont, height);
}

platform::Font CxGrid::CellFont(int height) const {
    return forms::ItemFont(m_cellFont, height);
}
