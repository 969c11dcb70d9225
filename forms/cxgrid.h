#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/cxobject.h"
#include "forms/formdraw.h"
#include "platform/api/dc.h"

/// What the two table items share: a heading style, a cell style and the cell texts, row by row.
class CxGrid : public CxObject {
public:
    /// The cell's text; empty outside the rows, the columns or the cells.
    std::string GetCell(int row, int column) const;
    /// Sets one cell; false outside the rows, the columns or the cells.
    bool SetCell(int row, int column, const std::string& text);

    // Record fields.
    std::uint32_t m_headTextColour = 0;
    std::uint32_t m_headBackColour = 0xC0C0C0;
    std::uint32_t m_cellTextColour = 0;
    int m_frameStyle = 3;
    forms::FontCodes m_headFont;
    int m_headAlignment = 1;
    forms::FontCodes m_cellFont;
    int m_cellAlignment = 0;

    // Contents.
    int m_rows = 0;
    int m_columns = 0;
    std::vector<std::string> m_cells;

protected:
    explicit CxGrid(forms::ItemKind kind) : CxObject(kind) {}

    /// The headings' and the cells' fonts, `height` pixels high.
    platform::Font HeadFont(int height) const;
    platform::Font CellFont(int height) const;
};
