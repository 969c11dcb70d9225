#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forms/cxgrid.h"

namespace forms {
class EditControl;
class ScrollBarControl;
enum class ScrollCode;
enum class FormKey;
}  // namespace forms

/// Editable grid (kind 13): numbered rows, columns by width weight, one cell editor.
class CxEditTable : public CxGrid {
public:
    CxEditTable() : CxGrid(forms::ItemKind::EditGrid) { m_columns = 1; }

    /// Sets the row count: cells rows × columns (texts kept by position, new ones empty), row
    /// colours reset, scroll position recomputed.
    void SetRows(int rows);
    /// The same with a new column count.
    void SetSize(int rows, int columns);
    /// The block's row when the block spans exactly one row, else -1.
    int GetSelectedRow() const;
    /// Recomputes the first visible row; false for an unloaded or empty grid.
    bool UpdateScrollBar();
    void ClearCells();
    void ResetSelection();
    /// Width weight of column k (columns beyond the fourth weigh 100).
    int ColumnWeight(int column) const;

    // Record fields.
    std::uint32_t m_gridBackColour = 0xFFFFFF;
    int m_rowHeadingColumn = 1;
    int m_scrollBarShown = 1;
    int m_blockSelection = 0;
    int m_visibleRows = 10;
    int m_headWeightWidth = 50;
    int m_scrollWeight = 30;
    int m_columnWeights[4] = {100, 100, 100, 100};

    // Contents.
    std::vector<int> m_rowFlags;
    int m_firstVisibleRow = 0;
    int m_currentRow = -1;
    int m_currentColumn = -1;
    int m_editedCell = -1;
    int m_editing = 0;
    int m_blockFirstRow = -1;
    int m_blockLastRow = -1;
    int m_blockFirstColumn = -1;
    int m_blockLastColumn = -1;
    int m_changed = 0;
    FormCallback m_onCellMove;
    FormCallback m_onCellChange;
    int m_redrawForm = 0;
    /// Scroll bar state the window shows: range 0..rows, page, position.
    int m_scrollRange = 0;
    int m_scrollPage = 0;
    int m_scrollPosition = 0;
    /// (form, owner, current row, 0); kept but not dispatched by the form.
    std::function<void(CxDialog*, void*, int, int)> m_onDoubleClick;
    std::function<void(CxDialog*, void*, int, int)> m_onRightDoubleClick;

    // Window side.
    forms::EditControl* m_editor = nullptr;
    forms::ScrollBarControl* m_scrollBar = nullptr;
    /// Layout of the last Draw.
    std::vector<int> m_columnEdges;
    double m_rowPixelHeight = 1.0;
    int m_gridTop = 0;

    /// Column edges for a pixel width: edge 0 at the cell area's left, one more per column.
    std::vector<int> ColumnEdges(const platform::IntRect& rect) const;
    /// Takes the editor's text into the edited cell when it differs; calls the change callback.
    void CommitEdit();
    /// The current cell by a left click.
    void LButtonDown(platform::IntPoint point);
    /// Extends the block with the left button held.
    void MouseDrag(platform::IntPoint point);
    /// Enter, Down, Up and Tab while the editor has the focus; true when the key was used.
    bool KeyDown(forms::FormKey key);
    /// Empties a block of more than one cell (block selection allowed); true when it did.
    bool ClearBlock();
    void OnScroll(forms::ScrollCode code, int position);

    /// Fills demonstration content for previewing a form design.
    void FillSample() override;

protected:
    bool Paint(platform::Dc& dc, const forms::FormTransform& t, const platform::IntRect& rect) override;
    bool LoadFields(forms::DfeReader& reader, int version) override;
};
