/*
 * Keeps the contents and the selection and scroll state of the editable grid, apart from its
 * drawing and input. Cells lie row by row in one array, so SetSize, which SetRows calls, has to
 * run before cells are written. SetSize also resets the row colours and has UpdateScrollBar choose
 * the first visible row from the selected block. A row or column of -1 means that nothing is
 * selected.
 */
#include "forms/cxedittable.h"

#include <algorithm>

#include "forms/dfereader.h"
#include "platform/api/geometrytypes.h"

namespace {

// A column narrower than this shows no character of its text.
constexpr int kMinColumnPixels = 8;

}  // namespace

bool CxEditTable::LoadFields(forms::DfeReader& r, int) {
    const bool read = ReadDesignRect(r, true) && r.Colour(m_headTextColour) && r.Colour(m_headBackColour) &&
                      r.Colour(m_cellTextColour) && r.Colour(m_gridBackColour) && r.Word(m_headFont.face) &&
                      r.Word(m_headFont.weight) && r.Word(m_headFont.italic) && r.Word(m_headAlignment) &&
                      r.Word(m_cellFont.face) && r.Word(m_cellFont.weight) && r.Word(m_cellFont.italic) &&
                      r.Word(m_cellAlignment) && r.Word(m_frameStyle) && r.Word(m_rowHeadingColumn) &&
                      r.Word(m_scrollBarShown) && r.Word(m_blockSelection) && r.Word(m_visibleRows) &&
                      r.Word(m_columns) && r.Word(m_headWeightWidth) && r.Word(m_scrollWeight) &&
                      r.Word(m_columnWeights[0]) && r.Word(m_columnWeights[1]) &&
                      r.Word(m_columnWeights[2]) && r.Word(m_columnWeights[3]);
    // The counts are bounded by what a screen can show, a row at least a pixel high and a column
    // wide enough for a character; so are the cells that the owner's rows make of them.
    m_visibleRows = std::min(m_visibleRows, platform::kMaxDevicePixels);
    m_columns = std::min(m_columns, platform::kMaxDevicePixels / kMinColumnPixels);
    return read;
}

void CxEditTable::FillSample() {
    SetRows(50);
    const char* values[3][5] = {
        {"13.8 kV", "1.294", "105.7", "405.4", "20.2"},
        {"115 kV", "0.872", "98.3", "1210.0", "31.5"},
        {"230 kV", "0.455", "101.2", "2480.6", "40.8"},
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 5; ++c)
            SetCell(r, c, values[r][c]);
    }
}

void CxEditTable::SetSize(int rows, int columns) {
    // Texts are kept by their position in the cell array.
    m_rows = std::max(0, rows);
    m_columns = std::max(0, columns);
    // Cells are indexed by row * m_columns + column, so a new column count moves texts to other
    // cells: index 2 is row 1, column 0 with two columns, but row 0, column 2 with three.
    m_cells.resize(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns));
    m_rowFlags.assign(static_cast<std::size_t>(m_rows), 0);
    UpdateScrollBar();
}

void CxEditTable::SetRows(int rows) {
    SetSize(rows, m_columns);
}

int CxEditTable::GetSelectedRow() const {
    // Columns play no part: a block over several cells of one row still gives that row.
    return m_blockFirstRow >= 0 && m_blockFirstRow == m_blockLastRow ? m_blockFirstRow : -1;
}

bool CxEditTable::UpdateScrollBar() {
    if (!m_loaded || m_cells.empty())
        return false;
    const int first = std::min(m_blockFirstRow, m_blockLastRow);
    // Keeps one row above the block in view, without scrolling far past the end: with 50 rows, 10
    // visible and a block at row 20 the result is min(41, 19) = 19. No block gives first = -1 and
    // so row 0.
    m_firstVisibleRow = first < 2 ? 0 : std::min(std::max(0, m_rows - m_visibleRows + 1), first - 1);
    m_scrollRange = m_rows;
    m_scrollPage = m_visibleRows;
    m_scrollPosition = m_firstVisibleRow;
    return true;
}

void CxEditTable::ClearCells() {
    for (auto& c : m_cells)
        c.clear();
    Redraw(true);
}

void CxEditTable::ResetSelection() {
    m_firstVisibleRow = 0;
    m_currentRow = m_currentColumn = -1;
    // With no edited cell CommitEdit returns at once, so text still in the editor is dropped.
    m_editedCell = -1;
    m_blockFirstRow = m_blockLastRow = m_blockFirstColumn = m_blockLastColumn = -1;
    m_editing = 0;
}

int CxEditTable::ColumnWeight(int column) const {
    return column >= 0 && column < 4 ? m_columnWeights[column] : 100;
}
