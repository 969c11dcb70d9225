/*
 * Loads the table's record, sizes its contents, fills in sample content and keeps the selection as
 * a row range and a column range. SetSize has to run before headings, row colours or cells are
 * written by index, because it gives the vectors their lengths and sets m_sized, which Draw
 * requires. SelectRow writes the selection, and GetSelection reads it according to the selection
 * mode.
 */
#include "forms/cxpinax.h"

#include "forms/dfereader.h"

bool CxPinax::LoadFields(forms::DfeReader& r, int) {
    const bool ok = ReadDesignRect(r, true) && r.Colour(m_headTextColour) && r.Colour(m_headBackColour) &&
                    r.Colour(m_cellTextColour) && r.Colour(m_cellBackColour) && r.Word(m_frameStyle) &&
                    r.Word(m_headFont.face) && r.Word(m_headFont.weight) && r.Word(m_headFont.italic) &&
                    r.Word(m_headAlignment) && r.Word(m_cellFont.face) && r.Word(m_cellFont.weight) &&
                    r.Word(m_cellFont.italic) && r.Word(m_cellAlignment) && r.Word(m_rowHeadings) &&
                    r.Word(m_columnHeadings) && r.Word(m_hScrollBar) && r.Word(m_vScrollBar) &&
                    r.Word(m_rowHeight) && r.Word(m_columnWidth) && r.Word(m_widthMode) &&
                    r.Word(m_selectionMode);
    // The record has no word for this alignment, so it starts as that of the other cells.
    m_lastColumnAlignment = m_cellAlignment;
    return ok;
}

void CxPinax::FillSample() {
    SetSize(50, 3);
    for (int r = 0; r < m_rows; ++r)
        m_rowHeads[static_cast<std::size_t>(r)] = std::to_string(r + 1);
    m_columnHeads = {"Event Type", "Date/Time", "Event Description"};
    const char* events[4][3] = {
        {"Voltage Violation", "03/14/2006 08:12:45", "Phase A voltage above 110 % for 2.5 s"},
        {"Device Overload", "03/14/2006 09:30:02", "Transformer T2 loaded to 125 %"},
        {"Frequency Transient", "03/15/2006 17:45:10", "Frequency dip to 59.2 Hz"},
        {"Intrusion", "03/16/2006 02:05:33", "Substation gate opened"},
    };
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c)
            SetCell(r, c, events[r][c]);
    }
}

void CxPinax::SetSize(int rows, int columns) {
    // A negative count becomes 0 here, before the casts below could turn it into a huge size.
    m_rows = rows > 0 ? rows : 0;
    m_columns = columns > 0 ? columns : 0;
    m_rowHeads.resize(static_cast<std::size_t>(m_rows));
    m_columnHeads.resize(static_cast<std::size_t>(m_columns));
    m_rowColours.resize(static_cast<std::size_t>(m_rows), 0);
    // Kept texts hold their index, not their row and column: going from 2 to 3 columns, the text
    // of row 1, column 0 (index 2) becomes that of row 0, column 2.
    m_cells.resize(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns));
    m_sized = 1;
}

void CxPinax::SelectRow(int row) {
    if (row < 0) {
        m_selFirstRow = m_selLastRow = m_selFirstColumn = m_selLastColumn = -1;
        return;
    }
    m_selFirstRow = m_selLastRow = row;
    m_selFirstColumn = 0;
    // One past the last column. The range test in Draw includes its end, so this still covers
    // exactly the existing columns.
    m_selLastColumn = m_columns;
}

int CxPinax::GetSelection() const {
    if (m_selectionMode == 1 || m_selectionMode == 2) {
        return m_selFirstRow >= 0 && m_selFirstRow == m_selLastRow ? m_selFirstRow : -1;
    }
    if (m_selectionMode == 3) {
        return m_selFirstColumn >= 0 && m_selFirstColumn == m_selLastColumn ? m_selFirstColumn : -1;
    }
    return -1;
}
