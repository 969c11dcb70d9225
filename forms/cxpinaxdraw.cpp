// Drawing, scrolling, mouse selection and clipboard text of the read-only table.
#include <algorithm>
#include <cmath>

#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "forms/formdraw.h"
#include "forms/formwindow.h"
#include "platform/api/clipboard.h"
#include "platform/api/dc.h"
#include "platform/api/services.h"

namespace {

constexpr std::uint32_t kGridColour = 0xC0C0C0;
// Red, with the red part in the low byte as CxOglBox::ClearColour reads a colour.
constexpr std::uint32_t kSelectedHeading = 0x0000FF;

// The heading cut into lines at line feeds, control characters and '^' left out.
std::vector<std::string> HeadingLines(const std::string& heading) {
    // Starting with one line makes an empty heading count as one line, as LineCount does.
    std::vector<std::string> lines(1);
    for (char c : heading) {
        if (c == '\n')
            lines.emplace_back();
        else if (static_cast<unsigned char>(c) >= 0x20 && c != '^')
            lines.back().push_back(c);
    }
    return lines;
}

int LineCount(const std::string& heading) {
    // Agrees with the number of lines HeadingLines returns: two texts with a line feed between
    // them give 2.
    return 1 + static_cast<int>(std::count(heading.begin(), heading.end(), '\n'));
}

}  // namespace

// Works out the layout first (row height, column widths, edges, visible counts), then paints
// fills, grid lines, headings and cells in that order. The layout stays in the fields, where
// LButtonDown, MouseDrag, UpdateScrollBars and AllRowsVisible use it until the next Draw.
bool CxPinax::Draw(platform::Dc* dc, const forms::FormTransform* t) {
    if (!m_visible) {
        if (m_hBar != nullptr)
            m_hBar->SetShown(false);
        if (m_vBar != nullptr)
            m_vBar->SetShown(false);
        return true;
    }
    // The loops below index the headings, row colours and cells by m_rows and m_columns, and only
    // SetSize makes the vectors match these counts.
    if (!m_loaded || !m_sized || dc == nullptr || t == nullptr)
        return false;
    if (m_hBar != nullptr)
        m_hBar->SetShown(true);
    if (m_vBar != nullptr)
        m_vBar->SetShown(true);
    const double f = t->pixelFactor;
    const platform::IntRect rect = forms::MapRect(m_design, *t);
    forms::FillSolid(*dc, rect, m_cellBackColour);
    forms::DrawFrameEdge(*dc, rect, m_frameStyle);
    // Leaves room for the frame: 2 pixels at the left and top, 1 at the right and bottom. The
    // scroll bars then take their thickness off the bottom and the right, but never past the
    // opposite side.
    platform::IntRect inner{rect.left + 2, rect.top + 2, rect.right - 1, rect.bottom - 1};
    if (m_hBar != nullptr)
        inner.bottom = std::max(inner.top, inner.bottom - m_hBar->Thickness());
    if (m_vBar != nullptr)
        inner.right = std::max(inner.left, inner.right - m_vBar->Thickness());
    // Holds the area without frame and scroll bars, so LButtonDown ignores clicks on those.
    m_pixelRect = inner;
    if (m_hBar != nullptr)
        m_hBar->Place({inner.left, inner.bottom, inner.right, inner.bottom + m_hBar->Thickness()}, {});
    if (m_vBar != nullptr)
        m_vBar->Place({inner.right, inner.top, inner.right + m_vBar->Thickness(), inner.bottom}, {});

    const int innerHeight = inner.Height();
    // The row height comes from the file: rows below a pixel (a height of 0 or less among them)
    // are taken a pixel high, so that no more rows are drawn than the table has pixels.
    const double rowPixels = std::max(1.0, m_rowHeight * f);
    // Rounds to a whole number of rows and stretches them to fill the height: 100 pixels at 15 per
    // row give 7 rows of about 14.29 pixels. At least one row remains, so the division below is
    // never by 0.
    const int n = std::max(1, static_cast<int>(innerHeight / rowPixels + 0.5));
    const double h = static_cast<double>(innerHeight) / n;
    m_rowPixelHeight = h;
    const int fontHeight = static_cast<int>(0.9 * h + 0.5);
    int headLines = 0;
    // The heading band is as many rows high as the tallest heading has lines, and it takes these
    // rows away from the data.
    if (m_columnHeadings) {
        for (const std::string& heading : m_columnHeads)
            headLines = std::max(headLines, LineCount(heading));
    }
    // That font fills nine tenths of a row below a tenth or a twentieth of a margin: where the
    // row's pixels round down, its descenders would reach into the next row, so it shrinks to the
    // room a line has in the shortest row and in the heading band.
    const int bandBottom = static_cast<int>(inner.top + headLines * h);
    // Row edges are rounded, so rows of 14.29 pixels come out 14 or 15 high. Cutting h to 14 fits
    // the font to the shorter ones.
    const int rowFontHeight =
        forms::FittingLineFontHeight(*dc, CellFont(fontHeight), forms::CellLineRoom(static_cast<int>(h)));
    platform::Font headFont = HeadFont(fontHeight);
    if (headLines > 0)
        headFont.height = forms::FittingLineFontHeight(
            *dc, headFont, forms::TextLinesLastLineRoom(bandBottom - inner.top, headLines));
    const platform::Font rowHeadFont = HeadFont(rowFontHeight);
    const platform::Font cellFont = CellFont(rowFontHeight);
    forms::DcScope scope(*dc);

    // Column widths: entry 0 is the heading column when row headings show.
    const int heads = m_rowHeadings ? 1 : 0;
    m_columnWidths.assign(static_cast<std::size_t>(m_columns + heads), 0);
    if (m_widthMode == 1) {
        // GetTextExtent measures with the selected font, so the cell font has to be in place
        // before the loops.
        scope.Font(cellFont);
        if (heads)
            m_columnWidths[0] = static_cast<int>(m_columnWidth * f);
        for (int c = 0; c < m_columns; ++c) {
            int widest = 0;
            for (const std::string& line : HeadingLines(m_columnHeads[static_cast<std::size_t>(c)]))
                widest = std::max(widest, line.empty() ? 0 : dc->GetTextExtent(line).cx);
            for (int r = 0; r < m_rows; ++r) {
                const std::string cell = GetCell(r, c);
                if (!cell.empty())
                    widest = std::max(widest, dc->GetTextExtent(cell).cx);
            }
            // The added row height makes room for the indent of half a row height that the cell
            // loop puts before the text, and for about as much after it.
            m_columnWidths[static_cast<std::size_t>(c + heads)] = widest + static_cast<int>(m_rowHeight * f);
        }
    } else if (m_widthMode == 2) {
        const int a = std::max(10, inner.Width());
        const int columns = std::max(1, m_columns);
        // The spread columns must add up to no more than the width: a column passing the right edge
        // is not shown at all.
        if (!heads) {
            std::fill(m_columnWidths.begin(), m_columnWidths.end(), a / columns);
        } else {
            // The heading column keeps its own width and the others share the rest: 310 pixels
            // less 60 over 4 columns give 62 each, with the remainder left empty.
            m_columnWidths[0] = static_cast<int>(m_columnWidth * f);
            std::fill(m_columnWidths.begin() + 1, m_columnWidths.end(), (a - m_columnWidths[0]) / columns);
        }
    } else {
        std::fill(m_columnWidths.begin(), m_columnWidths.end(), static_cast<int>(m_columnWidth * f));
    }

    // Widths from the file may be 0 or less: every column keeps at least a pixel, so that the
    // visible ones end within the inner right.
    for (int& width : m_columnWidths)
        width = std::max(width, 1);

    // Visible columns from the first one, and their edges.
    int x = inner.left + (heads ? m_columnWidths[0] : 0);
    m_visibleColumns = 0;
    for (int c = m_firstColumn; c < m_columns; ++c) {
        x += m_columnWidths[static_cast<std::size_t>(c + heads)];
        if (x > inner.right)
            break;
        ++m_visibleColumns;
    }
    m_columnEdges.clear();
    // Visible column k lies between edges k + heads and k + heads + 1. With the inner left at 10,
    // a heading column of 40 and columns of 50 and 60, the edges are 10, 50, 100 and 160, and the
    // first data column spans 50 to 100.
    m_columnEdges.push_back(inner.left);
    if (heads)
        m_columnEdges.push_back(inner.left + m_columnWidths[0]);
    for (int c = m_firstColumn; c < m_columns && static_cast<int>(m_columnEdges.size()) <= m_columns + heads;
         ++c)
        m_columnEdges.push_back(m_columnEdges.back() + m_columnWidths[static_cast<std::size_t>(c + heads)]);

    if (m_columnHeadings) {
        forms::FillSolid(
            *dc, {inner.left, inner.top, inner.right, static_cast<int>(inner.top + headLines * h) + 2},
            m_headBackColour);
    }
    m_visibleRows = std::max(0, n - headLines);
    m_firstDataY = static_cast<int>(inner.top + headLines * h + 0.5);
    // Needs m_visibleRows from above and has to come before the rows are drawn, since it may move
    // m_firstRow, where the row loops start.
    UpdateScrollBars();
    // Both heading fills come before the grid lines, which they would otherwise paint over.
    if (heads)
        forms::FillSolid(*dc, {inner.left, inner.top, m_columnEdges[1], inner.bottom}, m_headBackColour);

    scope.Pen({platform::PenStyle::Solid, 1, kGridColour});
    // Starts below the heading band, so no line cuts through a heading of several lines.
    for (int j = headLines; j <= n - 1; ++j) {
        const int y = static_cast<int>(j * h + inner.top + 0.5);
        dc->MoveTo(inner.left, y);
        dc->LineTo(inner.right, y);
    }
    for (std::size_t e = 1; e < m_columnEdges.size(); ++e) {
        // The edges also include columns beyond the visible ones; the first edge at or past the
        // right side ends the lines.
        if (m_columnEdges[e] >= inner.right)
            break;
        dc->MoveTo(m_columnEdges[e], inner.top);
        dc->LineTo(m_columnEdges[e], inner.bottom);
    }

    const platform::Color oldColour = dc->SetTextColor(m_headTextColour);
    const platform::BackgroundMode oldMode = dc->SetBkMode(platform::BackgroundMode::Transparent);
    // Both ends of the range belong to the selection, and a negative first row means that there is
    // none.
    const auto inSelRows = [&](int r) {
        return r >= m_selFirstRow && r <= m_selLastRow && m_selFirstRow >= 0;
    };
    const auto inSelColumns = [&](int c) {
        return c >= m_selFirstColumn && c <= m_selLastColumn && m_selFirstColumn >= 0;
    };
    scope.Font(headFont);
    if (m_columnHeadings) {
        for (int k = 0; k < m_visibleColumns; ++k) {
            const int c = m_firstColumn + k;
            const platform::IntRect cell{
                m_columnEdges[static_cast<std::size_t>(k + heads)], inner.top,
                std::min(inner.right, m_columnEdges[static_cast<std::size_t>(k + heads + 1)]), bandBottom};
            // Only the block mode marks headings; with rows or columns selected they keep their
            // normal colour.
            dc->SetTextColor(m_selectionMode == 1 && inSelColumns(c) ? kSelectedHeading : m_headTextColour);
            forms::DrawTextLines(*dc, cell, m_columnHeads[static_cast<std::size_t>(c)], m_headAlignment,
                                 headLines);
        }
    }
    // The top of row k + 1 also serves as the bottom of row k, so the rounding leaves no gap
    // between rows. For k = 0 it equals m_firstDataY, from which the mouse methods count rows.
    const auto rowTop = [&](int k) { return static_cast<int>(inner.top + (headLines + k) * h + 0.5); };
    scope.Font(rowHeadFont);
    if (heads) {
        for (int k = 0; k < m_visibleRows && m_firstRow + k < m_rows; ++k) {
            const int r = m_firstRow + k;
            dc->SetTextColor(m_selectionMode == 1 && inSelRows(r) ? kSelectedHeading : m_headTextColour);
            forms::DrawCellText(*dc, {inner.left, rowTop(k), m_columnEdges[1], rowTop(k + 1)},
                                m_rowHeads[static_cast<std::size_t>(r)], m_headAlignment);
        }
    }
    scope.Font(cellFont);
    const int indent = static_cast<int>(m_rowHeight * 0.5 * f);
    for (int k = 0; k < m_visibleRows && m_firstRow + k < m_rows; ++k) {
        const int r = m_firstRow + k;
        const std::uint32_t rowColour = m_rowColours[static_cast<std::size_t>(r)];
        for (int j = 0; j < m_visibleColumns; ++j) {
            const int c = m_firstColumn + j;
            const int left = m_columnEdges[static_cast<std::size_t>(j + heads)];
            const int right = m_columnEdges[static_cast<std::size_t>(j + heads + 1)];
            // A cell is marked only when it lies in both ranges, which is why row and column
            // selections also fill in the other range.
            if (inSelRows(r) && inSelColumns(c)) {
                forms::DcScope box(*dc);
                box.Pen({platform::PenStyle::Solid, 0, 0xFFFFFF});
                box.Brush({platform::BrushStyle::Solid, 0x808080, platform::HatchStyle::Horizontal});
                // Reaches 2 pixels past the cell's right and bottom, over the grid lines there.
                dc->Rectangle({left, rowTop(k), right + 2, rowTop(k + 1) + 2});
                dc->SetTextColor(0xFFFFFF);
            } else {
                dc->SetTextColor(rowColour != 0 ? rowColour : m_cellTextColour);
            }
            // This is the last column on show, not the last of the table, so scrolling sideways
            // can give the special alignment to another column.
            const int alignment = j == m_visibleColumns - 1 ? m_lastColumnAlignment : m_cellAlignment;
            forms::DrawCellText(*dc, {left + indent, rowTop(k), right, rowTop(k + 1)}, GetCell(r, c),
                                alignment);
        }
    }
    // The text colour and background mode were changed directly on the context, so they are put
    // back by hand.
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
    return true;
}

void CxPinax::UpdateScrollBars() {
    if (!m_loaded || !m_sized)
        return;
    const int step = RowsPerScrollStep();
    // Allows scrolling two rows past the end: 50 rows with 20 visible give 32, where the last 18
    // rows show above two empty ones. A table shorter than the window gives 0 or a small value,
    // never less than 0.
    const int maxFirst = std::max(0, m_rows - m_visibleRows + 2);
    // A selection from row 2 on sets the position, with one row showing above it: selected row 10
    // gives first row 9. Without a selection, or with one starting in row 0 or 1, the position is
    // only kept in range.
    if (m_selFirstRow < 2)
        m_firstRow = std::clamp(m_firstRow, 0, maxFirst);
    else
        m_firstRow = std::min(maxFirst, m_selFirstRow - 1);
    m_firstColumn = std::clamp(m_firstColumn, 0, m_columns);
    // The bars are set only when one of these four numbers has changed. The cache starts at -1,
    // which no count from SetSize equals, so the first call goes through.
    const int state[4] = {m_columns, m_rows, m_visibleRows, m_firstRow};
    if (std::equal(state, state + 4, m_scrollCache))
        return;
    std::copy(state, state + 4, m_scrollCache);
    if (m_hBar != nullptr)
        m_hBar->SetScroll(0, m_columns, 1, m_firstColumn);
    // The vertical bar counts in steps, not rows: 40000 rows give 3 rows per step and a range up
    // to 13333.
    if (m_vBar != nullptr)
        m_vBar->SetScroll(0, m_rows / step, m_visibleRows / step - 1, m_firstRow / step);
}

void CxPinax::OnScroll(bool vertical, forms::ScrollCode code, int position) {
    const int step = RowsPerScrollStep();
    const int end = vertical ? m_rows / step : m_columns;
    // The target is in steps for rows and in single columns otherwise, and is clamped to the same
    // end that the bar gets.
    const int current =
        std::clamp(forms::ScrollTarget(code, vertical ? m_firstRow / step : m_firstColumn, position, end), 0,
                   std::max(0, end));
    if (vertical) {
        // Back from steps to rows: position 5 at 3 rows per step gives row 15.
        m_firstRow = current * step;
        if (m_vBar != nullptr)
            m_vBar->SetScroll(0, end, m_visibleRows / step - 1, current);
    } else {
        m_firstColumn = current;
        if (m_hBar != nullptr)
            m_hBar->SetScroll(0, end, 1, current);
    }
    Redraw(true);
}

namespace {

// The column under x from the edges of the last Draw, -1 beyond the visible columns.
int ColumnAt(const std::vector<int>& edges, int heads, int visible, int first, int x) {
    // The left edge belongs to a column and the right one to its neighbour. With edges 10, 50,
    // 100, 160, a heading column and first column 3, x = 100 gives column 4.
    for (int j = 0; j < visible; ++j) {
        const auto e = static_cast<std::size_t>(j + heads);
        if (e + 1 < edges.size() && x >= edges[e] && x < edges[e + 1])
            return first + j;
    }
    return -1;
}

bool Inside(const platform::IntRect& r, platform::IntPoint p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

bool CxPinax::LButtonDown(platform::IntPoint p) {
    // Without a selection mode a click does nothing. The row height is tested because it divides
    // below.
    if (m_selectionMode <= 0 || !Inside(m_pixelRect, p) || m_rowPixelHeight <= 0)
        return false;
    const int column = ColumnAt(m_columnEdges, m_rowHeadings ? 1 : 0, m_visibleColumns, m_firstColumn, p.x);
    // Counts rows down from the first data row: with first row 10, data from y = 40 and rows of
    // 14.5 pixels, y = 75 gives 35 / 14.5 = 2.4 and so row 12.
    const int row = m_firstRow + static_cast<int>((p.y - m_firstDataY) / m_rowPixelHeight);
    const bool inside = row >= m_selFirstRow && row <= m_selLastRow && column >= m_selFirstColumn &&
                        column <= m_selLastColumn && m_selFirstRow >= 0;
    // A click within the selection leaves it alone, with no callback and no redraw.
    if (inside)
        return false;
    switch (m_selectionMode) {
        case 1:
            // The block starts as a single cell. MouseDrag later moves only the last row and
            // column, so this cell stays its fixed corner.
            m_selFirstRow = m_selLastRow = row;
            m_selFirstColumn = m_selLastColumn = column;
            break;
        case 2:
            m_selFirstRow = m_selLastRow = row;
            m_selFirstColumn = 0;
            m_selLastColumn = m_columns;
            break;
        case 3:
            m_selFirstColumn = m_selLastColumn = column;
            // The row range starts at 0, so UpdateScrollBars does not move the table to the
            // selection when a column is picked.
            m_selFirstRow = 0;
            m_selLastRow = m_rows;
            break;
        default:
            return false;
    }
    // With a callback the table does not redraw itself; the form is invalidated afterwards only if
    // m_redrawForm asks for it.
    if (m_onSelect) {
        m_onSelect(m_form, m_owner);
        if (m_redrawForm && m_parentWindow != nullptr)
            m_parentWindow->InvalidateForm();
    } else {
        Redraw(true);
    }
    return true;
}

void CxPinax::MouseDrag(platform::IntPoint p) {
    // Needs the corner that LButtonDown set; without a selection there is nothing to extend.
    if (m_selectionMode != 1 || m_rowPixelHeight <= 0 || m_selFirstRow < 0)
        return;
    const int column = ColumnAt(m_columnEdges, m_rowHeadings ? 1 : 0, m_visibleColumns, m_firstColumn, p.x);
    const int row = m_firstRow + static_cast<int>((p.y - m_firstDataY) / m_rowPixelHeight);
    // Motion within the same cell ends here, so a redraw comes only when the block changes.
    if (row == m_selLastRow && column == m_selLastColumn)
        return;
    m_selLastRow = row;
    m_selLastColumn = column;
    Redraw(true);
}

std::string CxPinax::ClipboardText() const {
    std::string text;
    // The row headings are copied only when they are shown and at least one has text. The same
    // flag puts an empty field at the start of the heading line, which keeps the headings above
    // their columns.
    const bool anyRowHead = m_rowHeadings && std::any_of(m_rowHeads.begin(), m_rowHeads.end(),
                                                         [](const std::string& s) { return !s.empty(); });
    if (m_columnHeadings) {
        if (anyRowHead)
            text += '\t';
        for (int c = 0; c < m_columns; ++c) {
            if (c > 0)
                text += '\t';
            text += m_columnHeads[static_cast<std::size_t>(c)];
        }
        text += '\n';
    }
    // Finds the last row with a cell text, so that empty rows at the end are left out: with texts
    // in rows 0 and 3 of 50, rows 0 to 3 are copied. A table without cell texts keeps -1 and
    // copies no rows; a row heading alone does not count.
    int lastRow = -1;
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            if (!GetCell(r, c).empty())
                lastRow = r;
        }
    }
    for (int r = 0; r <= lastRow; ++r) {
        if (anyRowHead)
            text += m_rowHeads[static_cast<std::size_t>(r)] + '\t';
        for (int c = 0; c < m_columns; ++c) {
            if (c > 0)
                text += '\t';
            text += GetCell(r, c);
        }
        text += '\n';
    }
    return text;
}

void CxPinax::CopyToClipboard() const {
    platform::GetClipboard().SetText(ClipboardText());
}

bool CxPinax::AllRowsVisible() const {
    // The visible count leaves out the heading lines and is 0 before the first Draw, when only a
    // table without rows passes.
    return m_rows <= m_visibleRows;
}
