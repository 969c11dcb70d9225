// Drawing, cell editor, mouse, keys and scrolling of the editable grid.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/messagebox.h"
#include "forms/cxdialog.h"
#include "forms/cxedittable.h"
#include "forms/formdraw.h"
#include "forms/formwindow.h"
#include "platform/api/dc.h"

namespace {

constexpr std::uint32_t kLightGreyBrush = 0xC0C0C0;
constexpr const char* kInternalError42 = "Internal Error 42";

}  // namespace

// Shares the width among heading, columns and scroll bar by weight. Heading 50, bar 50 and one
// column of 100 at width 400 from x = 0 give edges 100 and 300, leaving 300..400 for the bar. The
// result has m_columns + 1 entries, so it is not empty even without columns.
std::vector<int> CxEditTable::ColumnEdges(const platform::IntRect& rect) const {
    double total = (m_rowHeadingColumn ? m_headWeightWidth : 0) + (m_scrollBarShown ? m_scrollWeight : 0);
    for (int c = 0; c < m_columns; ++c)
        total += ColumnWeight(c);
    const double w = rect.Width();
    const double cellLeft =
        m_rowHeadingColumn && total > 0 ? rect.left + m_headWeightWidth / total * w : rect.left;
    std::vector<int> edges{static_cast<int>(cellLeft)};
    double sum = 0;
    for (int c = 0; c < m_columns; ++c) {
        sum += ColumnWeight(c);
        // Each edge comes from the running sum, not from the edge before it, so rounding errors do
        // not add up across columns.
        edges.push_back(static_cast<int>(std::lround(cellLeft + (total > 0 ? sum / total * w : 0))));
    }
    return edges;
}

bool CxEditTable::Paint(platform::Dc& dc, const forms::FormTransform& t, const platform::IntRect& rect) {
    // The rectangle, column edges, row height and grid top stored here are what LButtonDown and
    // MouseDrag use to turn a point into a cell, so they match the last Paint.
    m_pixelRect = forms::Inflate(rect, 1);
    // The same total as in ColumnEdges; the two must stay equal, or the scroll bar no longer meets
    // the last column.
    double total = (m_rowHeadingColumn ? m_headWeightWidth : 0) + (m_scrollBarShown ? m_scrollWeight : 0);
    for (int c = 0; c < m_columns; ++c)
        total += ColumnWeight(c);
    const double w = rect.Width();
    const int barLeft = m_scrollBarShown && total > 0
                            ? static_cast<int>(rect.right - m_scrollWeight / total * w)
                            : rect.right;
    m_columnEdges = ColumnEdges(rect);
    // At least one row, so that the division below cannot be by zero.
    const int rows = std::max(1, m_visibleRows);
    // Kept fractional, so the rows together fill the whole height and differ by a pixel where it
    // does not divide evenly.
    const double h = static_cast<double>(rect.Height()) / rows;
    m_rowPixelHeight = h;
    m_gridTop = rect.top;
    // Nine tenths of a row stand taller than a cell that gives up a pixel to the line above it: the
    // font shrinks to the room a line has in the shortest cell, so that descenders stay whole.
    const int fontHeight = forms::FittingLineFontHeight(dc, CellFont(static_cast<int>(0.9 * h + 0.5)),
                                                        forms::CellLineRoom(static_cast<int>(h) - 1));

    forms::FillSolid(dc, rect, m_gridBackColour);
    forms::DrawFrameEdge(dc, rect, m_frameStyle);
    if (m_scrollBar != nullptr && !t.renderToDevice)
        m_scrollBar->Place({barLeft, rect.top, rect.right, rect.bottom}, {});
    const int cellLeft = m_columnEdges.front();
    if (m_rowHeadingColumn)
        forms::FillSolid(dc, {rect.left, rect.top, cellLeft, rect.bottom}, m_headBackColour);
    forms::DcScope scope(dc);
    scope.Pen({platform::PenStyle::Solid, 0, 0});
    const auto line = [&](int x1, int y1, int x2, int y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    // Rows and columns thinner than a pixel share their lines: each line is drawn once.
    int lastY = rect.top;
    for (int i = 1; i < rows; ++i) {
        const int y = static_cast<int>(i * h + rect.top + 0.5);
        if (y != lastY)
            line(rect.left, y, barLeft, y);
        lastY = y;
    }
    if (m_rowHeadingColumn)
        line(cellLeft, rect.top, cellLeft, rect.bottom);
    // Leaves out the first edge, which has the heading's line, and the last, where the cells end.
    for (std::size_t e = 1; e + 1 < m_columnEdges.size(); ++e) {
        if (m_columnEdges[e] != m_columnEdges[e - 1])
            line(m_columnEdges[e], rect.top, m_columnEdges[e], rect.bottom);
    }

    // Only cells with room inside the rectangle are drawn: a grid of thousands of rows and columns
    // below a pixel each costs no more than the pixels it covers.
    const auto rowTop = [&](int r) { return static_cast<int>(r * h + rect.top + 1.5); };
    const auto rowBottom = [&](int r) { return static_cast<int>((r + 1) * h + rect.top + 0.5); };
    std::vector<int> shownColumns;
    for (int c = 0; c < m_columns; ++c) {
        if (m_columnEdges[static_cast<std::size_t>(c)] + 2 < m_columnEdges[static_cast<std::size_t>(c + 1)])
            shownColumns.push_back(c);
    }

    const platform::Color oldColour = dc.SetTextColor(m_headTextColour);
    const platform::BackgroundMode oldMode = dc.SetBkMode(platform::BackgroundMode::Transparent);
    if (m_rowHeadingColumn) {
        scope.Font(HeadFont(fontHeight));
        for (int r = 0; r < rows; ++r) {
            if (rowBottom(r) <= rowTop(r))
                continue;
            char number[16];
            // Numbers count from 1 and follow the scroll position; they run on over shown rows
            // past the last data row.
            std::snprintf(number, sizeof number, "%d", m_firstVisibleRow + r + 1);
            forms::DrawCellText(dc, {rect.left, rowTop(r), cellLeft, rowBottom(r)}, number, m_headAlignment);
        }
    }
    const platform::Font cellFont = CellFont(fontHeight);
    scope.Font(cellFont);
    scope.Pen(forms::kNullPen);
    scope.Brush({platform::BrushStyle::Solid, kLightGreyBrush, platform::HatchStyle::Horizontal});
    bool editorShown = false;
    const int r0 = std::min(m_blockFirstRow, m_blockLastRow);
    const int r1 = std::max(m_blockFirstRow, m_blockLastRow);
    const int c0 = std::min(m_blockFirstColumn, m_blockLastColumn);
    const int c1 = std::max(m_blockFirstColumn, m_blockLastColumn);
    // A single cell is not shaded as a block. The smaller end being at least 0 means that both
    // ends are set.
    const bool block = m_blockSelection && r0 >= 0 && c0 >= 0 && (r1 > r0 || c1 > c0);
    for (int r = 0; r < rows; ++r) {
        if (rowBottom(r) <= rowTop(r))
            continue;
        const int row = m_firstVisibleRow + r;
        const std::uint32_t rowColour =
            row < static_cast<int>(m_rowFlags.size())
                ? static_cast<std::uint32_t>(m_rowFlags[static_cast<std::size_t>(row)])
                : 0;
        // 0 stands for no colour of its own, so a row flagged as pure black takes the grid's text
        // colour.
        dc.SetTextColor(rowColour != 0 ? rowColour : m_cellTextColour);
        for (int c : shownColumns) {
            const platform::IntRect cell{m_columnEdges[static_cast<std::size_t>(c)] + 2, rowTop(r),
                                         m_columnEdges[static_cast<std::size_t>(c + 1)], rowBottom(r)};
            const long index = static_cast<long>(row) * m_columns + c;
            // Positions past the data are painted grey. The index test also guards against a cell
            // array smaller than rows times columns.
            if (row >= m_rows || index >= static_cast<long>(m_cells.size())) {
                dc.Rectangle(cell);
                continue;
            }
            if (m_editing && row == m_currentRow && c == m_currentColumn && m_editor != nullptr &&
                !t.renderToDevice) {
                m_editor->Place(cell, cellFont);
                // Every paint that shows the editor loads the stored text again, so typed text
                // must go through CommitEdit before the repaint or it is overwritten.
                m_editor->SetText(m_cells[static_cast<std::size_t>(index)]);
                m_editor->SetShown(true);
                m_editor->Activate();
                // Remembers the cell the editor's text belongs to, because the current cell can
                // move on before CommitEdit runs.
                m_editedCell = static_cast<int>(index);
                editorShown = true;
                continue;
            }
            if (block && row >= r0 && row <= r1 && c >= c0 && c <= c1)
                dc.Rectangle(cell);
            forms::DrawCellText(dc, cell, m_cells[static_cast<std::size_t>(index)], m_cellAlignment);
        }
    }
    // Hides the editor when its cell is scrolled out of view or editing has ended.
    if (m_editor != nullptr && !editorShown)
        m_editor->SetShown(false);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    return true;
}

void CxEditTable::CommitEdit() {
    // m_editedCell may be left from a larger grid, so it is checked against the present array.
    if (m_editor == nullptr || m_editedCell < 0 || m_editedCell >= static_cast<int>(m_cells.size()))
        return;
    const std::string text = m_editor->GetText();
    std::string& cell = m_cells[static_cast<std::size_t>(m_editedCell)];
    if (text == cell)
        return;
    // Stored before the callback, which can therefore read the new text. m_changed is set after it
    // and also without a callback.
    cell = text;
    if (m_onCellChange && m_form != nullptr && m_owner != nullptr)
        m_onCellChange(m_form, m_owner);
    m_changed = 1;
}

namespace {

bool Inside(const platform::IntRect& r, platform::IntPoint p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

void CxEditTable::LButtonDown(platform::IntPoint p) {
    // A click outside the grid leaves no current cell, but the block stays as it was.
    m_currentRow = m_currentColumn = -1;
    if (!Inside(m_pixelRect, p) || m_rowPixelHeight <= 0)
        return;
    // With grid top 100, row height 20 and first visible row 5, y = 145 gives 2 + 5 = row 7.
    int row = static_cast<int>((p.y - m_gridTop) / m_rowPixelHeight) + m_firstVisibleRow;
    if (row < 0 || row >= m_rows)
        row = -1;
    // Stays -1 for a click on the row heading or the scroll bar; KeyDown then does nothing until a
    // cell is chosen.
    int column = -1;
    for (std::size_t e = 0; e + 1 < m_columnEdges.size(); ++e) {
        if (p.x >= m_columnEdges[e] && p.x < m_columnEdges[e + 1])
            column = static_cast<int>(e);
    }
    m_currentRow = row;
    m_currentColumn = column;
    m_blockFirstRow = m_blockLastRow = row;
    m_blockFirstColumn = m_blockLastColumn = column;
    if (m_onCellMove) {
        if (m_form == nullptr)
            KyrMessageBox(kInternalError42);
        else
            m_onCellMove(m_form, m_owner);
    }
    // A move callback may have changed other items, so with m_redrawForm set the whole form is
    // redrawn instead of the grid alone.
    if (m_redrawForm && m_onCellMove && m_parentWindow != nullptr)
        m_parentWindow->InvalidateForm();
    else
        Redraw(true);
    // Lets Paint place the editor on the current cell; a row or column of -1 matches no cell and
    // the editor stays hidden.
    m_editing = 1;
}

void CxEditTable::MouseDrag(platform::IntPoint p) {
    if (!m_blockSelection || m_rowPixelHeight <= 0)
        return;
    const int row = static_cast<int>((p.y - m_gridTop) / m_rowPixelHeight) + m_firstVisibleRow;
    int column = -1;
    for (std::size_t e = 0; e + 1 < m_columnEdges.size(); ++e) {
        if (p.x >= m_columnEdges[e] && p.x < m_columnEdges[e + 1])
            column = static_cast<int>(e);
    }
    // Points off the cells keep the last block. The limit is m_rows, not the visible rows, so
    // dragging below the grid reaches rows out of view.
    if (row < 0 || row >= m_rows || column < 0)
        return;
    // Only this end moves; the first stays where the button went down. The ends can thus be in
    // either order, and users of the block sort them with min and max.
    m_blockLastRow = row;
    m_blockLastColumn = column;
    Redraw(true);
}

bool CxEditTable::KeyDown(forms::FormKey key) {
    if (m_currentRow < 0 || m_currentColumn < 0)
        return false;
    const auto scrollToShow = [&] {
        // One step is enough, since a key moves the current cell by at most one row: with 10 rows
        // visible from row 0, going from row 9 to 10 makes row 1 the first.
        if (m_currentRow >= m_firstVisibleRow + m_visibleRows)
            ++m_firstVisibleRow;
        if (m_currentRow < m_firstVisibleRow)
            --m_firstVisibleRow;
        m_scrollPosition = m_firstVisibleRow;
        if (m_scrollBar != nullptr)
            m_scrollBar->SetScroll(0, m_rows, m_visibleRows, m_firstVisibleRow);
    };
    // Runs before the cell moves and for keys that are not used here as well.
    CommitEdit();
    switch (key) {
        case forms::FormKey::Enter:
        case forms::FormKey::Down:
            // At the last row the key counts as used, but nothing moves and no callback runs.
            if (m_currentRow >= m_rows - 1)
                return true;
            ++m_currentRow;
            break;
        case forms::FormKey::Up:
            if (m_currentRow == 0)
                return true;
            --m_currentRow;
            break;
        case forms::FormKey::Tab:
            if (m_currentColumn < m_columns - 1) {
                ++m_currentColumn;
            } else {
                // From the last column Tab goes on to the first column of the next row, and in the
                // last row it stays put.
                if (m_currentRow >= m_rows - 1)
                    return true;
                m_currentColumn = 0;
                ++m_currentRow;
            }
            break;
        default:
            return false;
    }
    scrollToShow();
    // Shrinks the block to the new cell, so GetSelectedRow reports its row.
    m_blockFirstRow = m_blockLastRow = m_currentRow;
    m_blockFirstColumn = m_blockLastColumn = m_currentColumn;
    if (m_onCellMove) {
        if (m_form == nullptr)
            KyrMessageBox(kInternalError42);
        else
            m_onCellMove(m_form, m_owner);
    }
    if (m_redrawForm && m_parentWindow != nullptr)
        m_parentWindow->InvalidateForm();
    else
        Redraw(true);
    return true;
}

bool CxEditTable::ClearBlock() {
    if (!m_blockSelection || m_blockFirstRow < 0 || m_blockFirstColumn < 0 || m_blockLastRow < 0 ||
        m_blockLastColumn < 0)
        return false;
    const int r0 = std::min(m_blockFirstRow, m_blockLastRow);
    const int r1 = std::max(m_blockFirstRow, m_blockLastRow);
    const int c0 = std::min(m_blockFirstColumn, m_blockLastColumn);
    const int c1 = std::max(m_blockFirstColumn, m_blockLastColumn);
    // A single cell is left alone, and false tells the caller so.
    if (r0 == r1 && c0 == c1)
        return false;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c)
            SetCell(r, c, "");
    }
    m_blockFirstRow = m_blockLastRow = m_blockFirstColumn = m_blockLastColumn = -1;
    m_currentRow = m_currentColumn = -1;
    // Without this a later CommitEdit would write the editor's old text back into the emptied
    // cell.
    m_editedCell = -1;
    m_editing = 0;
    Redraw(true);
    return true;
}

void CxEditTable::OnScroll(forms::ScrollCode code, int position) {
    const int current = forms::ScrollTarget(code, m_firstVisibleRow, position, m_rows);
    // Has to come before the redraw, in which Paint reloads or hides the editor.
    CommitEdit();
    // The limit is m_rows itself, so the grid can be scrolled until only grey rows past the data
    // show.
    m_firstVisibleRow = std::clamp(current, 0, std::max(0, m_rows));
    m_scrollPosition = m_firstVisibleRow;
    if (m_scrollBar != nullptr)
        m_scrollBar->SetScroll(0, m_rows, m_visibleRows, m_firstVisibleRow);
    Redraw(true);
}
