/*
 * Checks how form items hold, hand out and take in values, without a real window. The dialog tests
 * load a small generated form file, hook recording doubles to the form or straight to an item's
 * control pointer, and compare what the item holds with what the double was told or made to say.
 * The table, plot and picture tests mostly build one item in memory and set its fields before the
 * call under test. The doubles are locals that die before the form or item they are hooked to, so
 * a test that sets such a pointer has it cleared again before it ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "forms/cxbitmap.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxedittable.h"
#include "forms/cxlistbox.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/cxpolygon.h"
#include "forms/cxtextbox.h"
#include "forms/formnumberformat.h"
#include "forms/formwindow.h"
#include "platform/api/image.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/forms/dfeimage.h"

namespace {

using formtest::DfeImage;

// Stand-ins for the window layer: they record what the model asks of the window and its controls.
struct FakeWindow : forms::FormWindow {
    // Each entry pairs the item's address with the invalidate flag of the call, in call order, so
    // a test can check both the number and the kind of redraws.
    std::vector<std::pair<const CxObject*, bool>> redraws;
    int invalidations = 0;
    void RedrawItem(CxObject& item, bool invalidate) override { redraws.emplace_back(&item, invalidate); }
    void InvalidateForm() override { ++invalidations; }
};

struct FakeButton : forms::ButtonControl {
    // A plain field lets a test play the user by writing it, then see whether the item picks the
    // new state up.
    int check = 0;
    int GetCheck() override { return check; }
    void SetCheck(int c) override { check = c; }
};

struct FakeEdit : forms::EditControl {
    // Serves both directions: SetText leaves here what the item wants shown, and a test writes
    // here what the user would have typed.
    std::string text;
    bool enabled = true;
    std::string GetText() override { return text; }
    void SetText(const std::string& t) override { text = t; }
    void SetEnabled(bool e) override { enabled = e; }
};

struct FakeList : forms::ListControl {
    std::vector<std::string> shown;
    // -1 means no selection. Fill leaves this field alone, so filling the list never looks like
    // selecting an entry.
    int sel = -1;
    void Fill(std::span<const std::string> entries) override { shown.assign(entries.begin(), entries.end()); }
    int GetCurSel() override { return sel; }
    void SetCurSel(int index) override { sel = index; }
    void SetEnabled(bool) override {}
};

// Six radio buttons (group 0) and two edit boxes, a list and a polygon in group 7.
class ValueAccess : public ::testing::Test {
protected:
    // The ASSERT matters here: when the form fails to load, the framework skips the test body, so
    // the tests can use the items without checking them for null.
    void SetUp() override {
        DfeImage image;
        // Button 3 alone gets the kRadioFirst style; the radio test works with the list 3, 4, 5
        // that starts there.
        for (int id = 0; id < 6; ++id)
            image.Button(0, id, id == 3 ? CxButton::kRadioFirst : CxButton::kRadio, "b");
        image.EditBox(7, 0).EditBox(7, 1);
        // With the two edit boxes, this record and the next make the four items of group 7 that
        // the redraw test counts.
        image.Begin(14, 7, 0).Words({0, 0, 100, 20}).Colour(0).Colour(0xC0C0C0).Words({0, 1, 0, 2}).End();
        image.Begin(10, 7, 0, 2).Words({0, 0, 10, 10}).Colour(1).Colour(2).Words({1, 1, 0}).End();
        m_form.m_formFilePath = formtest::WriteTempFile("valueaccess.DFE", image.Bytes());
        ASSERT_TRUE(m_form.LoadForm());
    }
    // Declared before the form, so the recorder is in place when the form is built and goes away
    // only after the form is destroyed.
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> m_ui;
    CxDialog m_form;
};

TEST_F(ValueAccess, RadioSelectionFollowsTheListedButtons) {
    // No window is attached yet, so the two reads below work from the m_checked flags alone.
    m_form.Button(5)->m_checked = 1;
    EXPECT_EQ(m_form.GetRadioSelection({3, 4, 5, -1}), 2) << "index within the list, not the position";
    EXPECT_EQ(m_form.GetRadioSelection({3, 4, -1, 5}), -1) << "the list ends at -1";

    FakeWindow window;
    // Attached only now, so the three redraws counted below belong to the SetRadioSelection call
    // that follows.
    m_form.AttachWindow(&window);
    // Index 1 of the list is button 4. Button 5, checked above, has to lose its mark in the same
    // call.
    m_form.SetRadioSelection({3, 4, 5, -1}, 1);
    EXPECT_EQ(m_form.Button(4)->m_checked, 1);
    EXPECT_EQ(m_form.Button(5)->m_checked, 0);
    ASSERT_EQ(window.redraws.size(), 3u) << "each listed button is redrawn at once";
    EXPECT_FALSE(window.redraws[0].second) << "without invalidation";

    m_form.SetRadioSelection({3, 4, 5, -1}, -1);
    EXPECT_EQ(m_form.GetRadioSelection({3, 4, 5, -1}), -1) << "k outside the list clears all";
}

TEST_F(ValueAccess, CollectValuesCopiesTheControlsIntoTheItems) {
    FakeButton check;
    FakeEdit edit;
    FakeList list;
    // The control pointers are set by hand with no window attached, which shows that collecting
    // goes through each item's own m_control.
    m_form.Button(2)->m_control = &check;
    m_form.EditBox(1)->m_control = &edit;
    m_form.ListBox(0)->m_control = &list;
    // The starting selection is 0, so the 1 expected at the end can only have come from the
    // control.
    m_form.ListBox(0)->SetItems({"Ground Impedance", "Soil Resistivity"}, 0);
    // These three writes stand for the user's actions: they change the controls and tell the items
    // nothing.
    check.check = 1;
    edit.text = "typed by the user";
    list.sel = 1;
    m_form.CollectValues();
    // With the window gone the items keep what the user left and no longer reach the controls.
    FakeWindow window;
    // A window is attached first so that the null after it is a real change from window to no
    // window. That change drops the control pointers, and the reads below then have only the
    // items' own copies to draw on.
    m_form.AttachWindow(&window);
    m_form.AttachWindow(nullptr);
    EXPECT_EQ(m_form.EditBox(1)->m_control, nullptr);
    EXPECT_EQ(m_form.Button(2)->m_checked, 1);
    EXPECT_EQ(m_form.EditBox(1)->GetText(), "typed by the user");
    EXPECT_EQ(m_form.ListBox(0)->GetCurSel(), 1);
}

TEST_F(ValueAccess, EditBoxKeepsItsTextWithoutWindowAndFollowsItsControl) {
    CxEditBox* edit = m_form.EditBox(0);
    edit->SetText("CASE01-X");
    EXPECT_EQ(edit->GetText(), "CASE01-X");
    // Null has to arrive as a pointer, since building a std::string from it would be undefined.
    // The item takes it as empty text.
    edit->SetText(static_cast<const char*>(nullptr));
    EXPECT_EQ(edit->GetText(), "");

    FakeEdit control;
    edit->m_control = &control;
    edit->SetText("12.50");
    EXPECT_EQ(control.text, "12.50") << "shown in the control";
    // The item last set "12.50" itself, so getting "13" back proves a fresh read of the control
    // and not a remembered text.
    control.text = "13";
    EXPECT_EQ(edit->GetText(), "13") << "read back from the control";
    edit->Enable(0);
    EXPECT_FALSE(control.enabled);
    // A disabled box takes the colour that the caller passes in. The box stays disabled for the
    // alarm check below, so that check also shows the alarm winning over the disabled look.
    EXPECT_EQ(edit->CurrentBackColour(forms::kButtonFaceColour), forms::kButtonFaceColour);
    edit->SetAlarm(1);
    // Form colours keep red in the lowest byte, so red is 0x0000FF here, while image pixels hold
    // it as 0xFFFF0000.
    EXPECT_EQ(edit->CurrentBackColour(forms::kButtonFaceColour), 0x0000FFu) << "alarm paints red";
    edit->m_control = nullptr;
}

TEST_F(ValueAccess, ListShowsEntriesWithABlankAndCountsFromZero) {
    CxListBox* list = m_form.ListBox(0);
    FakeList control;
    list->m_control = &control;
    list->SetItems({"Ground Impedance", "Soil Resistivity"}, 1);
    EXPECT_EQ(control.shown, (std::vector<std::string>{" Ground Impedance", " Soil Resistivity"}));
    EXPECT_EQ(list->GetCurSel(), 1);
    // The leading blank exists only in what the control shows; the item gives the entry back as it
    // was passed in.
    EXPECT_EQ(list->GetSelectedText(), "Soil Resistivity");
    // The list has two entries, so 7 is past the last index, 1. The selection was 1 before, so -1
    // means that the old one is dropped and not kept.
    list->SetCurSel(7);
    EXPECT_EQ(control.sel, -1) << "an index outside the list leaves no selection";
    list->m_control = nullptr;
}

TEST_F(ValueAccess, GroupsShowRedrawAndTakeOptions) {
    FakeWindow window;
    m_form.AttachWindow(&window);
    // The result is the number of items in the whole form, six buttons and four group 7 items, not
    // the four whose flag changed.
    EXPECT_EQ(m_form.ShowGroup(7, 0), static_cast<int>(m_form.Items().size()));
    EXPECT_EQ(m_form.EditBox(0)->m_visible, 0);
    EXPECT_EQ(m_form.ListBox(0)->m_visible, 0);
    EXPECT_EQ(m_form.Button(0)->m_visible, 1) << "other groups keep their flag";
    EXPECT_TRUE(window.redraws.empty()) << "showing a group paints nothing";

    // The four items were hidden above and are still reported: redrawing a group does not skip
    // invisible items.
    m_form.RedrawGroup(7);
    EXPECT_EQ(window.redraws.size(), 4u);
    EXPECT_TRUE(window.redraws[0].second) << "redrawing a group invalidates each item";

    // The option is a colour that a polygon takes for both its fill and its line, while the edit
    // box in the same group stays white.
    m_form.SetGroupOption(7, 0x00FF00);
    const auto* polygon = static_cast<const CxPolygon*>(m_form.ItemAt(forms::ItemKind::Polygon, 0));
    EXPECT_EQ(polygon->m_fillColour, 0x00FF00u) << "only polygons react";
    EXPECT_EQ(polygon->m_lineColour, 0x00FF00u);
    EXPECT_EQ(m_form.EditBox(0)->m_backColour, 0xFFFFFFu);
}

TEST_F(ValueAccess, ButtonCallbacksAndRepaintFlag) {
    int calls = 0;
    // The position list ends at -1 as in the radio calls, so buttons 0 and 2 get the callback and
    // button 1 stays without one.
    m_form.SetButtonCallbacks({0, 2, -1}, [&](CxDialog* form, void*) { calls += form == &m_form; });
    ASSERT_TRUE(m_form.Button(0)->m_onClick);
    EXPECT_FALSE(m_form.Button(1)->m_onClick);
    // Called directly, as there is no window to turn a click into this call. The comparison in the
    // callback adds 1 only when it is handed this form.
    m_form.Button(2)->m_onClick(&m_form, nullptr);
    EXPECT_EQ(calls, 1);
    m_form.SetRedrawAfterClick(0);
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(m_form.Button(p)->m_redrawAfterClick, 0);
}

TEST(TableItems, SelectionsAndCells) {
    CxPinax table;
    // In mode 2 GetSelection answers with a row, in mode 3 with a column, and in both only when
    // the first and last index agree. Rows 4 to 4 give 4, rows 2 to 4 give -1, and in mode 3
    // columns 1 to 1 give 1 although the rows still differ.
    table.m_selectionMode = 2;
    table.SetSize(50, 3);
    EXPECT_EQ(table.m_cells.size(), 150u);
    table.SelectRow(4);
    EXPECT_EQ(table.GetSelection(), 4);
    table.m_selFirstRow = 2;  // a drag over rows 2 to 4
    EXPECT_EQ(table.GetSelection(), -1);
    table.m_selectionMode = 3;
    table.m_selFirstColumn = table.m_selLastColumn = 1;
    EXPECT_EQ(table.GetSelection(), 1);
    EXPECT_TRUE(table.SetCell(49, 2, "last"));
    EXPECT_EQ(table.GetCell(49, 2), "last");
    EXPECT_EQ(table.GetCell(50, 0), "") << "empty outside the table";
    table.SetSize(32000, 1);
    EXPECT_EQ(table.RowsPerScrollStep(), 3);
}

TEST(TableItems, GridKeepsTextsByPositionAndScrollsToTheBlock) {
    CxDialog form;
    DfeImage image;
    // The record makes a grid of three columns with eight visible rows, the two numbers that the
    // rest of the test counts with.
    image.Begin(13, 0, 0).Words({0, 0, 200, 100}).Colour(1).Colour(2).Colour(3).Colour(4);
    image.Words({0, 2, 0, 1, 0, 0, 0, 2, 3, 1, 1, 1, 8, 3, 40, 20, 100, 200, 100, 50}).End();
    form.m_formFilePath = formtest::WriteTempFile("grid.DFE", image.Bytes());
    {
        // The recorder is needed only while the form loads, so it ends with this block.
        platform::testing::ScopedService<platform::testing::RecordingUserInteraction> ui;
        ASSERT_TRUE(form.LoadForm());
    }
    CxEditTable* grid = form.EditTable(0);
    grid->SetRows(10);
    ASSERT_TRUE(grid->SetCell(1, 2, "13.8 kV"));
    // Growing the grid must not move stored texts: what went into row 1, column 2 of 10 rows is
    // found at the same place among 20.
    grid->SetRows(20);
    EXPECT_EQ(grid->GetCell(1, 2), "13.8 kV");
    EXPECT_EQ(grid->GetCell(1, 3), "") << "outside the columns";
    // Equal first and last rows make a block of one row, which is what GetSelectedRow needs to
    // name a row.
    grid->m_blockFirstRow = grid->m_blockLastRow = 15;
    EXPECT_EQ(grid->GetSelectedRow(), 15);
    // The highest top row is 20 - 8 + 1 = 13, and one row above the block is 15 - 1 = 14. The
    // smaller, 13, becomes the first visible row.
    ASSERT_TRUE(grid->UpdateScrollBar());
    EXPECT_EQ(grid->m_firstVisibleRow, 13) << "min(max(0, 20 - 8 + 1), 15 - 1)";
    // The block now runs from row 1 to row 15. One row above it is 0, so the view returns to the
    // top, and a block of several rows counts as no selected row.
    grid->m_blockFirstRow = 1;
    grid->UpdateScrollBar();
    EXPECT_EQ(grid->m_firstVisibleRow, 0);
    EXPECT_EQ(grid->GetSelectedRow(), -1);

    // A button callback reads the grid: the cell being edited is collected with the other controls.
    FakeEdit editor;
    grid->m_editor = &editor;
    // Cells are numbered row by row, so row 1, column 2 of three columns is cell 5.
    grid->m_editedCell = 1 * 3 + 2;
    editor.text = "115 kV";
    form.CollectValues();
    EXPECT_EQ(grid->GetCell(1, 2), "115 kV");
    grid->m_editor = nullptr;
}

// One curve and one question put to it, shared by two suites: the first gives an x and expects y,
// the second gives a y level and expects x. When `found` is false, `value` is not compared.
struct CurveCase {
    const char* name;
    std::vector<double> x;
    std::vector<double> y;
    // 0 interpolates between the two samples around `at`, 1 takes the y of the nearer sample. The
    // level suite does not read it.
    int barMode;
    double at;
    bool found;
    double value;
    int points = -1;  // the curve's point count; -1: all its samples
};

// At 3.0, halfway between x = 2 and 4, the value is halfway between 20 and 40. In bar mode the
// switch is at the middle of 0 and 10: 4.9 still takes 1, 5.0 takes 5. With three points the curve
// ends at x = 4, so 6.0 is not found although a fourth sample is stored.
const CurveCase kCurveCases[] = {
    {"InterpolatesRising", {1, 2, 4, 8}, {10, 20, 40, 80}, 0, 3.0, true, 30.0},
    {"LastSampleExactly", {1, 2, 4, 8}, {10, 20, 40, 80}, 0, 8.0, true, 80.0},
    {"FirstSampleExactly", {1, 2, 4, 8}, {10, 20, 40, 80}, 0, 1.0, true, 10.0},
    {"OutsideFails", {1, 2, 4, 8}, {10, 20, 40, 80}, 0, 8.5, false, 0.0},
    {"InterpolatesFalling", {8, 4, 2, 1}, {80, 40, 20, 10}, 0, 6.0, true, 60.0},
    {"BarModeTakesTheNearerBelowHalf", {0, 10}, {1, 5}, 1, 4.9, true, 1.0},
    {"BarModeTakesTheNearerFromHalf", {0, 10}, {1, 5}, 1, 5.0, true, 5.0},
    {"SamplesBeyondThePointCountAreNotSearched", {1, 2, 4, 8}, {10, 20, 40, 80}, 0, 6.0, false, 0.0, 3},
};

class CurveValue : public ::testing::TestWithParam<CurveCase> {};

// The framework finds this overload through the namespace of CurveCase; without it a failing case
// would be printed as raw bytes.
void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(CurveValue, BracketsAndInterpolates) {
    const auto& c = GetParam();
    CxPlot plot;
    plot.m_barMode = c.barMode;
    plot.m_curveCount = 1;
    // The count has to be set before AllocateCurves, which sizes and fills the arrays from it; the
    // case's own samples then replace that filling.
    plot.m_curves[0].pointCount = static_cast<int>(c.x.size());
    plot.AllocateCurves();
    plot.m_curves[0].x = c.x;
    plot.m_curves[0].y = c.y;
    // Lowered only after the arrays are full, so the samples past the count really exist and a
    // search that ignored the count would find them.
    if (c.points >= 0)
        plot.m_curves[0].pointCount = c.points;
    double value = 0;
    EXPECT_EQ(plot.GetCurveValue(c.at, 0, value), c.found);
    if (c.found) {
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

// The case names become test names, so each must be unique in its table and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Curves, CurveValue, ::testing::ValuesIn(kCurveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Level readings: `at` is the level on the left y axis, `value` the curve's x where it crosses it.
const CurveCase kLevelCases[] = {
    {"InterpolatesRising", {1, 2, 4, 8}, {10, 20, 40, 80}, 0, 30.0, true, 3.0},
    {"InterpolatesFalling", {1, 2, 4, 8}, {80, 40, 20, 10}, 0, 60.0, true, 1.5},
    {"SamplesBeyondThePointCountAreNotSearched", {1, 2, 4, 8}, {10, 20, 40, 80}, 0, 60.0, false, 0.0, 3},
};

class LevelReading : public ::testing::TestWithParam<CurveCase> {};

TEST_P(LevelReading, ShowsTheCrossingOfTheCurve) {
    const auto& c = GetParam();
    CxPlot plot;
    plot.m_curveCount = 1;
    plot.m_curves[0].pointCount = static_cast<int>(c.x.size());
    plot.AllocateCurves();
    plot.m_curves[0].x = c.x;
    plot.m_curves[0].y = c.y;
    // With three points the last y is 40, so the level 60, between 40 and the excluded 80, is not
    // crossed.
    if (c.points >= 0)
        plot.m_curves[0].pointCount = c.points;
    // Left y axis 0 to 100 over rows 100 (bottom) to 0 (top): the level's row is 100 - level.
    plot.m_dataRect = {0, 0, 100, 100};
    plot.m_y1ScaleType = 1;
    plot.m_range[CxPlot::kY1Min] = 0;
    plot.m_range[CxPlot::kY1Max] = 100;
    CxTextBox levelBox;
    CxTextBox curveBox;
    // The dash is a marker: if the level does not cross the curve, the box must still hold it
    // afterwards.
    curveBox.m_text = "-";
    CxTextBox* boxes[] = {&levelBox, &curveBox};
    // Both fields are indices into the boxes array. For a level reading, the box that otherwise
    // takes x shows the level itself.
    plot.m_xReadingBox = 0;
    plot.m_curveReadingBox[0] = 1;
    // The call takes a pixel row: level 30 goes in as row 70 and has to be read back as 30. The
    // levels are whole numbers, so the cast loses nothing.
    plot.ShowLevelValues(boxes, static_cast<int>(100 - c.at));
    EXPECT_EQ(levelBox.m_text, FormatReadout(c.at));
    EXPECT_EQ(curveBox.m_text, c.found ? FormatReadout(c.value) : "-");
}

INSTANTIATE_TEST_SUITE_P(Curves, LevelReading, ::testing::ValuesIn(kLevelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlotItem, AllocateCurvesFillsIndicesAndFreesOtherSlots) {
    CxPlot plot;
    plot.m_curveCount = 2;
    plot.m_curves[0].pointCount = 3;
    plot.m_curves[1].pointCount = 2;
    // Slot 5 lies beyond the two curves in use and holds leftover data, which the allocation has
    // to drop.
    plot.m_curves[5].x = {1.0};
    plot.AllocateCurves();
    EXPECT_EQ(plot.m_curves[0].x, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(plot.m_curves[1].y, (std::vector<double>{0, 1}));
    EXPECT_EQ(plot.m_curves[1].flags, (std::vector<int>{0, 0}));
    EXPECT_TRUE(plot.m_curves[5].x.empty());
    EXPECT_EQ(plot.m_curves[0].name, "Curve#1");
    EXPECT_EQ(plot.m_curves[0].colour, 0x0000FFu);
}

TEST(PictureItem, FindsItsFileByLocation) {
    CxBitmap picture;
    // The stored name carries a drive and backslashes. Only the part after the last backslash is
    // kept and joined to the chosen folder.
    picture.m_fileName = "D:\\Design\\Pictures\\NewCase_GRZ.jpg";
    EXPECT_EQ(
        picture.ImagePath("/opt/winkyr/share/winkyr/APPS/NewKyrCase.DFE", "/opt/winkyr/share/winkyr/dataf"),
        "/opt/winkyr/share/winkyr/APPS/NewCase_GRZ.jpg")
        << "location 0: the form file's folder, the name without its folder";
    picture.m_location = 1;
    EXPECT_EQ(picture.ImagePath("/x/APPS/NewKyrCase.DFE", "/opt/winkyr/share/winkyr/dataf"),
              "/opt/winkyr/share/winkyr/dataf/NewCase_GRZ.jpg");
    // The location is still 1, yet no folder is put in front: a name given through SetFileName
    // goes before the location.
    picture.SetFileName("/home/user/photo.png");
    EXPECT_EQ(picture.ImagePath("/x/APPS/NewKyrCase.DFE", "/y"), "/home/user/photo.png")
        << "override used unchanged";
    CxBitmap loose;
    loose.m_fileName = "a.jpg";
    EXPECT_EQ(loose.ImagePath("", ""), "") << "not in a form yet: nothing to load";
}

}  // namespace

namespace {

TEST(SampleContent, PreviewsEveryFillableKind) {
    CxListBox list;
    list.FillSample();
    EXPECT_EQ(list.m_entries.size(), 10u);
    EXPECT_EQ(list.m_entries[9], "Entry 10");
    EXPECT_EQ(list.GetCurSel(), 0);
    CxPinax table;
    table.FillSample();
    EXPECT_EQ(table.m_rows, 50);
    EXPECT_EQ(table.m_rowHeads[49], "50");
    EXPECT_EQ(table.m_columnHeads[2], "Event Description");
    EXPECT_EQ(table.GetCell(3, 0), "Intrusion");
    CxPlot plot;
    plot.FillSample();
    ASSERT_EQ(plot.m_curveCount, 2);
    EXPECT_DOUBLE_EQ(plot.m_curves[0].x[0], 2.0);
    // A sum of rounded fractions need not match to the last bit, hence the small tolerance.
    EXPECT_NEAR(plot.m_curves[1].y[0], 20.0 / 3.0 + 0.1, 1e-12) << "y2 = 20 / (x^2 - 1) + 0.1 at x = 2";
    EXPECT_EQ(plot.m_curves[1].name, "Current");
    EXPECT_EQ(plot.ComputeRanges(), nullptr) << "the preview draws";
}

TEST(ControlIds, FollowTheItemIds) {
    CxEditBox first;
    CxEditBox second;
    second.m_id = 1;
    // The control id is 1024 plus the item id, and a new item has id 0.
    EXPECT_EQ(first.ControlId(), 1024);
    EXPECT_EQ(second.ControlId(), 1025);
}

}  // namespace

namespace {

// Answers every existing file with a 2 x 1 picture and counts the reads.
struct CountingCodec : platform::ImageCodec {
    std::vector<std::string> loads;
    std::optional<platform::Image> Load(const std::string& path) override {
        // Recorded before the file is looked for, so failed reads count too; the missing override
        // below relies on that.
        loads.push_back(path);
        if (!std::filesystem::exists(path))
            return std::nullopt;
        platform::Image image;
        image.width = 2;
        image.height = 1;
        image.pixels = {0xFFFFFFFF, 0xFF000000};
        return image;
    }
    bool Save(const platform::Image&, const std::string&) override { return false; }
};

TEST(PictureItem, LoadsItsImageOnceBesideTheFormInAnyLetterCase) {
    platform::testing::ScopedService<CountingCodec> reads;
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> ui;
    DfeImage image;
    // The record says LOGO.JPG while the file written below is logo.jpg, so on a case-sensitive
    // file system it is found only by a search that ignores case.
    image.Begin(2, 0, 0).Words({0, 0, 100, 80, 3, 1, 0}).Text("C:\\Design\\LOGO.JPG").End();
    CxDialog form;
    form.m_formFilePath = formtest::WriteTempFile("picture.DFE", image.Bytes());
    const std::string folder = form.m_formFilePath.substr(0, form.m_formFilePath.find_last_of('/') + 1);
    // Two bytes will do, because the codec above looks only at whether the file exists.
    formtest::WriteTempFile("logo.jpg", {0xFF, 0xD8});
    ASSERT_TRUE(form.LoadForm());
    CxBitmap* picture = form.Picture(0);
    EXPECT_TRUE(picture->EnsureImage());
    EXPECT_TRUE(picture->EnsureImage());
    ASSERT_EQ(reads->loads.size(), 1u) << "later draws reuse the image";
    EXPECT_EQ(reads->loads[0], folder + "logo.jpg");
    picture->SetFileName(folder + "missing.png");
    EXPECT_FALSE(picture->HasImage()) << "the override is read at once and leaves the picture empty";
    EXPECT_EQ(reads->loads.size(), 2u);
}

}  // namespace
