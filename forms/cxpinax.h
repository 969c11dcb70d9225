#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forms/cxgrid.h"

namespace forms {
class ScrollBarControl;
enum class ScrollCode;
}  // namespace forms

/// Read-only table (kind 11). Owners size it, then write headings and cells directly.
class CxPinax : public CxGrid {
private:
    int m_scrollCache[4] = {-1, -1, -1, -1};

public:
    CxPinax() : CxGrid(forms::ItemKind::Table) {}

    /// Resizes the headings, the row colours (new entries 0) and the cells (row by row), and marks
    /// the table as sized.
    void SetSize(int rows, int columns);
    /// Selects the row across all columns; -1 selects nothing.
    void SelectRow(int row);
    /// Modes 1 and 2: the selected row when exactly one is; mode 3: the selected column when exactly
    /// one is; else -1.
    int GetSelection() const;
    /// Rows covered by one scroll step: 1, or rows / 16000 + 1 beyond 16000 rows.
    int RowsPerScrollStep() const { return m_rows > 16000 ? m_rows / 16000 + 1 : 1; }

    // Record fields.
    std::uint32_t m_cellBackColour = 0xFFFFFF;
    int m_rowHeadings = 0;
    int m_columnHeadings = 0;
    int m_hScrollBar = 0;
    int m_vScrollBar = 0;
    /// Design units.
    int m_rowHeight = 10;
    int m_columnWidth = 50;
    /// 0 fixed, 1 fitted to the texts, 2 spread over the width.
    int m_widthMode = 0;
    /// 0 none, 1 cell block, 2 rows, 3 columns.
    int m_selectionMode = 0;

    // Contents.
    int m_sized = 0;
    std::vector<std::string> m_rowHeads;
    std::vector<std::string> m_columnHeads;
    /// 0 means the cell text colour.
    std::vector<std::uint32_t> m_rowColours;
    int m_lastColumnAlignment = 0;
    int m_firstRow = 0;
    int m_firstColumn = 0;
    int m_selFirstRow = -1;
    int m_selLastRow = -1;
    int m_selFirstColumn = -1;
    int m_selLastColumn = -1;
    FormCallback m_onSelect;
    /// (form, owner, row, column) on a double click inside the rows and columns.
    std::function<void(CxDialog*, void*, int, int)> m_onDoubleClick;
    int m_redrawForm = 0;
    /// (form, owner) after the double-click callback.
    FormCallback m_onDoubleClick2;
    /// (form, owner, row, column) on a right double click.
    std::function<void(CxDialog*, void*, int, int)> m_onRightDoubleClick;
    /// The table's name in print listings ("Table" when empty).
    std::string m_name;

    // Window side.
    forms::ScrollBarControl* m_hBar = nullptr;
    forms::ScrollBarControl* m_vBar = nullptr;
    /// Layout of the last Draw.
    std::vector<int> m_columnWidths;
    std::vector<int> m_columnEdges;
    int m_visibleColumns = 0;
    int m_visibleRows = 0;
    double m_rowPixelHeight = 1.0;
    int m_firstDataY = 0;

    bool Draw(platform::Dc* dc, const forms::FormTransform* transform) override;
    /// Keeps the scroll positions in range and gives them to the scroll bars.
    void UpdateScrollBars();
    /// A scroll request of the horizontal or the vertical bar.
    void OnScroll(bool vertical, forms::ScrollCode code, int position);
    /// Selection by a left click; true when the selection changed.
    bool LButtonDown(platform::IntPoint point);
    /// Drags the block selection (mode 1) with the left button held.
    void MouseDrag(platform::IntPoint point);
    /// The table as tab-separated lines, as the clipboard gets it.
    std::string ClipboardText() const;
    /// Puts ClipboardText on the clipboard.
    void CopyToClipboard() const;
    /// Whether every row shows in the window at the last Draw.
    bool AllRowsVisible() const;

    /// Fills demonstration content for previewing a form design.
    void FillSample() override;

protected:
    bool LoadFields(forms::DfeReader& reader, int version) override;
};
