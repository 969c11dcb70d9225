// The read-only table and the editable grid: layout, selection, scrolling, clipboard text, cell
// keys and block clearing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/cxdialog.h"
#include "forms/cxedittable.h"
#include "forms/cxpinax.h"
#include "forms/formwindow.h"
#include "platform/testing/recordingdc.h"
#include "tests/forms/dfeimage.h"

namespace {

using platform::testing::RecordingDc;

// Small tables and grids are set up in memory, drawn into a recorder, then clicked, scrolled or
// keyed, and the tests read back their selection, cells, scroll range and clipboard text. Drawing
// comes before the clicks and scrolling in these tests, and visible row and column counts are read
// after it. The last suite goes the whole way from the bytes of a form file through loading,
// fitting and painting, to bound the work that absurd sizes can cause.
struct ClipboardCase {
    const char* name;
    int rowHeadings;
    int columnHeadings;
    std::vector<std::string> rowHeads;
    std::vector<std::string> cells;  // 3 rows x 2 columns
    const char* expected;
};

class TableClipboard : public ::testing::TestWithParam<ClipboardCase> {};

// Cells are listed row by row, two to a row. With both headings the text opens with a tab for the
// empty corner; when every row heading is empty, that tab and the heading column vanish. Only
// empty rows at the end are dropped: in the last case the empty first row stays as "\t\n" while
// the third one goes.
TEST_P(TableClipboard, TabsBetweenCellsLineFeedsAfterRows) {
    const ClipboardCase& c = GetParam();
    CxPinax table;
    table.SetSize(3, 2);
    table.m_rowHeadings = c.rowHeadings;
    table.m_columnHeadings = c.columnHeadings;
    table.m_columnHeads = {"A", "B"};
    table.m_rowHeads = c.rowHeads;
    table.m_cells = c.cells;
    EXPECT_EQ(table.ClipboardText(), c.expected);
}

const ClipboardCase kClipboard[] = {
    {"BothHeadings", 1, 1, {"1", "2", "3"}, {"x", "y", "", "", "z", ""}, "\tA\tB\n1\tx\ty\n2\t\t\n3\tz\t\n"},
    {"EmptyRowHeadingsLeaveNoTab", 1, 1, {"", "", ""}, {"x", "y", "", "", "", ""}, "A\tB\nx\ty\n"},
    {"TrailingEmptyRowsDropped", 0, 0, {"", "", ""}, {"", "", "p", "", "", ""}, "\t\np\t\n"},
};

// The case names become part of the test names, where GoogleTest wants letters and digits without
// spaces, and no name twice.
INSTANTIATE_TEST_SUITE_P(Texts, TableClipboard, ::testing::ValuesIn(kClipboard),
                         [](const auto& info) { return std::string(info.param.name); });

// Keeps only the latest call, in the order minimum, maximum, page, position, so last[1] is the
// maximum. It stays empty until SetScroll is called.
struct FakeBar : forms::ScrollBarControl {
    std::vector<int> last;
    void SetScroll(int min, int max, int page, int position) override { last = {min, max, page, position}; }
    int Thickness() const override { return 16; }
};

// A 300 x 200 table of rows 20 design units high and columns 100 wide (identity transform).
class Table : public ::testing::Test {
protected:
    void SetUp() override {
        m_table.m_loaded = 1;
        m_table.m_design = {0, 0, 300, 200};
        m_table.m_rowHeight = 20;
        m_table.m_columnWidth = 100;
        m_table.SetSize(10, 3);
    }
    // A failed ASSERT here leaves only this helper; the calling test still runs on.
    void Draw() { ASSERT_TRUE(m_table.Draw(&m_dc, &m_transform)); }
    CxPinax m_table;
    forms::FormTransform m_transform;
    RecordingDc m_dc;
};

TEST_F(Table, SpreadColumnsAllShow) {
    // Columns spread over the width were each one pixel too wide, so the last one passed the right
    // edge and was never drawn (a one-column table showed nothing).
    m_table.m_widthMode = 2;
    for (int rowHeadings : {0, 1}) {
        m_table.m_rowHeadings = rowHeadings;
        // Set again on each pass so that both start from the same width. Three columns of 40 take
        // just 120 of the 300 pixels, which leaves room to spread.
        m_table.m_columnWidth = 40;
        Draw();
        EXPECT_EQ(m_table.m_visibleColumns, 3) << "row headings " << rowHeadings;
    }
    m_table.SetSize(10, 1);
    m_table.m_rowHeadings = 0;
    Draw();
    EXPECT_EQ(m_table.m_visibleColumns, 1);
}

TEST_F(Table, RowModeSelectsTheWholeRowOnceAndCallsBack) {
    m_table.m_selectionMode = 2;
    int calls = 0;
    m_table.m_onSelect = [&](CxDialog*, void*) { ++calls; };
    Draw();
    // Inner area from y = 2, rows 197 / 10 = 19.7 pixels: y = 30 is row 1.
    EXPECT_TRUE(m_table.LButtonDown({150, 30}));
    // (30 - 2) / 19.7 = 1.4, hence row 1. The click's x lies in mid-table, yet the selection
    // reaches the last column.
    EXPECT_EQ(m_table.m_selFirstRow, 1);
    EXPECT_EQ(m_table.m_selLastColumn, 3);
    EXPECT_EQ(m_table.GetSelection(), 1);
    // (35 - 2) / 19.7 = 1.7 is still row 1, so the other x makes no difference: the call returns
    // false and the callback stays at one call.
    EXPECT_FALSE(m_table.LButtonDown({40, 35})) << "a click inside the selection changes nothing";
    EXPECT_EQ(calls, 1);
}

TEST_F(Table, HeadingWithALineBreakTakesOneMoreRow) {
    m_table.m_columnHeadings = 1;
    m_table.m_columnHeads = {"R", "X", "Z"};
    Draw();
    const int oneLine = m_table.m_visibleRows;
    // One broken heading among the three is enough to cost a body row. The count is compared with
    // the earlier draw, so the test doesn't depend on the exact row height.
    m_table.m_columnHeads[1] = "X\n(ohm)";
    Draw();
    EXPECT_EQ(m_table.m_visibleRows, oneLine - 1);
}

TEST_F(Table, LongTablesScrollInStepsOfRowsOver16000PlusOne) {
    FakeBar bar;
    m_table.m_vBar = &bar;
    m_table.SetSize(32000, 3);
    Draw();
    // 32000 / 16000 + 1 = 3 rows per step. The bar's maximum is therefore 32000 / 3 = 10666 steps,
    // and one line down moves the first row from 0 to 3.
    EXPECT_EQ(m_table.RowsPerScrollStep(), 3);
    // Stops the test before last[1] is read from an empty vector, should Draw not have set the
    // bar.
    ASSERT_EQ(bar.last.size(), 4u);
    EXPECT_EQ(bar.last[1], 32000 / 3);
    m_table.OnScroll(true, forms::ScrollCode::LineDown, 0);
    EXPECT_EQ(m_table.m_firstRow, 3);
}

TEST(GridColumns, EdgesFollowTheWeights) {
    CxEditTable grid;
    grid.m_columns = 3;
    grid.m_rowHeadingColumn = 0;
    grid.m_scrollBarShown = 0;
    grid.m_columnWeights[1] = 200;
    // Row headings and scroll bar are off, so the three columns share all 400 pixels. The middle
    // one weighs twice as much as each neighbour and gets 200, the others 100 each.
    EXPECT_EQ(grid.ColumnEdges({0, 0, 400, 100}), (std::vector<int>{0, 100, 300, 400}));
}

// Holds the text that a user would have typed; a test writes it directly and CommitEdit fetches
// it.
struct FakeEditor : forms::EditControl {
    std::string text;
    std::string GetText() override { return text; }
    void SetText(const std::string& t) override { text = t; }
    void SetEnabled(bool) override {}
};

// A grid of 3 rows and 2 columns, 3 visible rows, 200 x 60 pixels.
class Grid : public ::testing::Test {
protected:
    // Two columns over 200 pixels and three rows over 60 make cells of 100 x 20, which the click
    // positions in the tests rely on. The first draw is done here, before any click.
    void SetUp() override {
        m_grid.m_loaded = 1;
        m_grid.m_design = {0, 0, 200, 60};
        m_grid.m_columns = 2;
        m_grid.m_visibleRows = 3;
        m_grid.m_rowHeadingColumn = 0;
        m_grid.m_scrollBarShown = 0;
        m_grid.m_blockSelection = 1;
        m_grid.m_editor = &m_editor;
        m_grid.SetRows(3);
        ASSERT_TRUE(m_grid.Draw(&m_dc, &m_transform));
    }
    CxEditTable m_grid;
    FakeEditor m_editor;
    forms::FormTransform m_transform;
    RecordingDc m_dc;
};

TEST_F(Grid, ClickEditsTheCellAndKeysMoveThroughTheGrid) {
    // 150 / 100 gives column 1 and 45 / 20 gives row 2, the last cell of the grid.
    m_grid.LButtonDown({150, 45});
    EXPECT_EQ(m_grid.m_currentRow, 2);
    EXPECT_EQ(m_grid.m_currentColumn, 1);
    EXPECT_EQ(m_grid.m_editing, 1);
    ASSERT_TRUE(m_grid.Draw(&m_dc, &m_transform));
    m_editor.text = "12.5";
    // Moves the editor's text into the current cell and marks the grid as changed.
    m_grid.CommitEdit();
    EXPECT_EQ(m_grid.GetCell(2, 1), "12.5");
    EXPECT_EQ(m_grid.m_changed, 1);

    EXPECT_TRUE(m_grid.KeyDown(forms::FormKey::Tab));
    EXPECT_EQ(m_grid.m_currentRow, 2) << "Tab in the last cell of the last row does nothing";
    EXPECT_EQ(m_grid.m_currentColumn, 1);
    // Up goes to row 1 and keeps column 1, so the Tab after it starts from a last column that
    // still has a row below.
    m_grid.KeyDown(forms::FormKey::Up);
    m_grid.KeyDown(forms::FormKey::Tab);
    EXPECT_EQ(m_grid.m_currentRow, 2) << "from the last column to the next row's first";
    EXPECT_EQ(m_grid.m_currentColumn, 0);
}

TEST_F(Grid, DeleteEmptiesABlockButNotASingleCell) {
    m_grid.SetCell(0, 0, "a");
    m_grid.SetCell(1, 1, "b");
    m_grid.LButtonDown({50, 5});
    EXPECT_FALSE(m_grid.ClearBlock()) << "a one-cell block is left to the editor";
    // Dragging from cell (0, 0) to (1, 1) makes a block of two by two, which takes in both filled
    // cells.
    m_grid.MouseDrag({150, 25});
    EXPECT_TRUE(m_grid.ClearBlock());
    EXPECT_EQ(m_grid.GetCell(0, 0), "");
    EXPECT_EQ(m_grid.GetCell(1, 1), "");
    // Clearing a block leaves no current cell.
    EXPECT_EQ(m_grid.m_currentRow, -1);
}

// Sizes that come from a damaged form file: the drawing must cost no more than the pixels it
// covers, whatever the counts say.
struct DamagedSize {
    const char* name;
    int visibleRows;
    int columns;
    int rowHeight;    // of the table
    int columnWidth;  // of the table
};

// GoogleTest calls this to show a parameter in its output; without it the struct would be printed
// as raw bytes.
void PrintTo(const DamagedSize& d, std::ostream* os) {
    *os << d.name;
}

class DamagedTableSizes : public ::testing::TestWithParam<DamagedSize> {};

TEST_P(DamagedTableSizes, DrawNoMoreThanTheirPixels) {
    // An editable grid of 16384 visible rows and 16448 columns (a 94-byte form) drew every cell
    // and never finished; a table with row height 0 asked for billions of rows.
    const DamagedSize& d = GetParam();
    // Every form holds both a grid and a table, so each case pairs the damaged item with one of
    // ordinary size.
    const auto image =
        formtest::DfeImage().EditGrid(d.visibleRows, d.columns).Table(d.rowHeight, d.columnWidth).Bytes();
    CxDialog form;
    form.m_formFilePath = formtest::WriteTempFile("damagedsizes.DFE", image);
    ASSERT_TRUE(form.LoadForm());
    // Sample contents go in before fitting and painting, so the paint has text to draw and not
    // just empty cells.
    for (const auto& item : form.Items())
        item->FillSample();
    form.m_clientRect = {0, 0, 616, 216};
    ASSERT_TRUE(form.FitToVisibleItems());
    RecordingDc dc;
    dc.SetRecordQueries(false);
    form.PaintItems(dc);
    EXPECT_LT(dc.Calls().size(), 20000u) << "a 616 x 216 picture holds no more lines and cells";
    const auto* grid = static_cast<const CxEditTable*>(form.ItemAt(forms::ItemKind::EditGrid, 0));
    EXPECT_LE(grid->m_columns, 2048) << "no screen shows more columns of text";
    // The largest case asks for 16384 x 16448 cells, about 269 million; the limit here is 102,400.
    // It shows that the counts are cut before cells are stored, not merely while drawing.
    EXPECT_LE(grid->m_cells.size(), 50u * 2048u);
}

const DamagedSize kDamagedSizes[] = {
    {"GridOf16384By16448", 16384, 16448, 20, 100},
    {"GridOfNegativeCounts", -32768, -1, 20, 100},
    {"TableRowsOfZeroHeight", 10, 3, 0, 100},
    {"TableRowsAndColumnsOfNegativeSize", 10, 3, -32768, -32768},
};

INSTANTIATE_TEST_SUITE_P(Forms, DamagedTableSizes, ::testing::ValuesIn(kDamagedSizes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
