// The form window on the toolkit, driven with no human: off-screen pictures checked at pixels, a
// modal form opened by a worker thread, grid editing, table copy, cursor tracking and busy closing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "forms/cxbitmap.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxedittable.h"
#include "forms/cxellipse.h"
#include "forms/cxlistbox.h"
#include "forms/cxoglbox.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/cxrectangle.h"
#include "forms/cxtextbox.h"
#include "forms/ui/formcontrols.h"
#include "forms/ui/formdialog.h"
#include "forms/ui/formdriver.h"
#include "forms/ui/formimage.h"
#include "forms/ui/qtformrunner.h"
#include "platform/api/clipboard.h"
#include "platform/api/printing.h"
#include "platform/api/uithread.h"
#include "platform/impl/drawingservices.h"
#include "platform/impl/qtpictures.h"
#include "platform/impl/qtuithread.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/forms_ui/sampleform.h"
#include "tests/platform/qtapplication.h"

#include "tests/forms_ui/formwindowfixture.h"

namespace {

using forms::ui::FormDriver;
using formuitest::FormWindow;

TEST_F(FormWindow, PlotWithKnownAxesAtThePixels) {
    // The same 400 x 300 plot the recording tests check: data rectangle (85, 18, 375, 260), the
    // line y = 10 x through (230, 139), a grid line at x = 143.
    CxPlot plot;
    // No file is loaded, so the loaded mark, the design rectangle and the curve are all set by
    // hand.
    plot.m_loaded = 1;
    plot.m_design = {0, 0, 400, 300};
    plot.m_curveCount = 1;
    plot.m_curves[0].pointCount = 11;
    plot.AllocateCurves();
    // Only y is written: AllocateCurves has already filled x with the indices 0 to 10.
    for (int i = 0; i <= 10; ++i)
        plot.m_curves[0].y[i] = 10.0 * i;
    // Left at its defaults; the design is as large as the picture, so design units and pixels
    // agree and the checks can name exact pixels.
    forms::FormTransform t;
    const platform::Image image =
        platform::PaintImage(400, 300, 0xFFFFFF, [&](platform::Dc& dc) { plot.Draw(&dc, &t); });
    // The point (5, 50) is the middle of both axes: column 85 + 290 / 2 = 230, row 18 + 242 / 2 =
    // 139. The grid line at column 143 is 85 + 58, a fifth of the width, which is x = 2.
    EXPECT_EQ(image.Pixel(230, 139), 0xFFFF0000u) << "the red curve at (5, 50)";
    EXPECT_EQ(image.Pixel(143, 200), 0xFFC0C0C0u) << "a grid line";
    EXPECT_EQ(image.Pixel(120, 40), 0xFFFFFFFFu) << "the plot area";
    EXPECT_EQ(image.Pixel(30, 290), 0xFFF0F0F0u) << "the button face around the axes";
}

TEST_F(FormWindow, SampleFormWithEveryKindRendersOffScreen) {
    // Rendering also sets each item's pixel rectangle, so the rectangles used below can be read
    // only after this call.
    const forms::ui::FormImage rendered = forms::ui::RenderFormImage(*m_form, 1000);
    ASSERT_EQ(rendered.problem, "");
    const platform::Image& image = rendered.image;
    EXPECT_EQ(image.width, 1000);
    const auto at = [&](platform::IntPoint p) { return image.Pixel(p.x, p.y); };
    // Item rectangles of the render (shapes keep theirs widened by 2, which does not move the centre).
    EXPECT_EQ(at(Centre(m_form->ItemAt(forms::ItemKind::Rectangle, 0)->m_pixelRect)), 0xFFFFFF00u)
        << "yellow rectangle";
    EXPECT_EQ(at(Centre(m_form->ItemAt(forms::ItemKind::Ellipse, 0)->m_pixelRect)), 0xFF00FFFFu)
        << "cyan ellipse";
    EXPECT_EQ(at(Centre(m_form->Picture(0)->m_pixelRect)), formuitest::kPictureColour) << "the picture";
    const platform::IntRect gl = m_form->OglBox(0)->m_pixelRect;
    EXPECT_EQ(at(Centre(gl)), 0xFF000040u) << "the OpenGL box's clear colour";
}

TEST_F(FormWindow, GridEditingAndTableCopy) {
    FormDriver d(*m_form);
    // The first picture lays the form out. The grid's rectangle, row height and column edges read
    // below have no usable values before it.
    d.Snapshot();
    CxEditTable* grid = m_form->EditTable(0);
    const platform::IntRect g = grid->m_pixelRect;
    // Cutting the height to whole pixels loses less than one pixel a row; aiming at the middle of
    // the row leaves room for that.
    const int rowHeight = static_cast<int>(grid->m_rowPixelHeight);
    // Row 4 (empty in the sample), second column.
    const platform::IntPoint cell{(grid->m_columnEdges[1] + grid->m_columnEdges[2]) / 2,
                                  g.top + 1 + 4 * rowHeight + rowHeight / 2};
    d.Press(cell.x, cell.y);
    d.Release(cell.x, cell.y);
    d.Snapshot();
    EXPECT_EQ(grid->m_currentRow, 4);
    EXPECT_EQ(grid->m_currentColumn, 1);
    d.TypeIntoFocus("7.5");
    EXPECT_EQ(grid->GetCell(4, 1), "7.5") << "every change goes into the cell";
    // Tab goes one column to the right in the same row, from (4, 1) to (4, 2), and Return later
    // goes down to row 5.
    d.Key(Qt::Key_Tab);
    d.Snapshot();
    d.TypeIntoFocus("8");
    EXPECT_EQ(grid->GetCell(4, 2), "8");
    d.Key(Qt::Key_Return);
    EXPECT_EQ(grid->m_currentRow, 5);

    CxPinax* table = m_form->Table(0);
    const platform::IntPoint inside = Centre(table->m_pixelRect);
    // The last argument sets this click apart from the one that chose a grid cell: on a table it
    // copies the contents and reports that to the user.
    d.Press(inside.x, inside.y, true);
    d.Release(inside.x, inside.y, true);
    ASSERT_TRUE(m_clipboard->text.has_value());
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the text. It opens with a tab because the column of row numbers has no heading.
    EXPECT_EQ(m_clipboard->text->rfind("\tEvent Type\tDate/Time\t", 0), 0u) << *m_clipboard->text;
    EXPECT_NE(m_clipboard->text->find("\n1\tVoltage Violation\t03/14/2006 08:12:45\t"), std::string::npos);
    ASSERT_FALSE(m_ui->Messages().empty());
    EXPECT_EQ(m_ui->Messages().back().text, "Table Copied to Clipboard");
}

TEST_F(FormWindow, PlotCursorFollowsTheMouseAndStopsAtTheEdge) {
    FormDriver d(*m_form);
    d.Snapshot();
    CxPlot* plot = m_form->Plot(0);
    // The rectangle comes from the snapshot just taken, and the cursor column is measured in the
    // same pixels.
    const platform::IntRect data = plot->m_dataRect;
    const platform::IntPoint centre = Centre(data);
    d.Press(centre.x, centre.y);
    EXPECT_EQ(plot->m_cursorColumn, centre.x);
    EXPECT_FALSE(m_form->TextBox(0)->m_text.empty()) << "the x reading";
    // The mouse is 40 pixels past the plot, but the cursor column is held at the data rectangle's
    // right edge.
    d.Drag(data.right + 40, centre.y);
    EXPECT_EQ(plot->m_cursorColumn, data.right) << "dragged beyond the right edge";
    d.Release(data.right + 40, centre.y);
    EXPECT_EQ(plot->m_cursorColumn, -1) << "released: the cursor is erased";
}

TEST_F(FormWindow, BusyFormRefusesToCloseAndCopyIsAFramedBitmap) {
    FormDriver d(*m_form);
    // The same Cancel click is made twice: refused while this flag is set, accepted with result 2
    // once it is cleared.
    m_form->m_busy = 1;
    d.Click(5);  // Cancel
    EXPECT_FALSE(d.Window().Ended()) << "busy: the form stays open";
    m_form->m_busy = 0;

    // The copy is taken between the two clicks, while the window is still open, and has the width
    // of its client area.
    m_form->OnCopyForm();
    ASSERT_TRUE(m_clipboard->image.has_value());
    EXPECT_EQ(m_clipboard->image->width, m_form->m_clientRect.Width());
    EXPECT_EQ(m_clipboard->image->Pixel(0, 0), 0xFFC0C0C0u) << "the light grey frame along the client area";

    d.Click(5);
    EXPECT_TRUE(d.Window().Ended());
    EXPECT_EQ(d.Window().result(), 2);
}

TEST_F(FormWindow, TimerEditAndListCallbacksReachTheOwner) {
    int ticks = 0;
    int edits = 0;
    int selections = 0;
    m_form->m_owner = this;
    // The interval and the callbacks are in place before FormDriver opens the window.
    m_form->m_timerInterval = 5;
    m_form->m_onTimer = [&](CxDialog* form, void*) {
        // Compared with == so that closing is asked for once; a tick after that would raise the
        // count and fail the check for 3 below.
        if (++ticks == 3)
            form->CloseWithOK();
    };
    m_form->EditBox(0)->m_onChange = [&](CxDialog*, void*) { ++edits; };
    m_form->ListBox(0)->m_onSelChange = [&](CxDialog*, void*) { ++selections; };
    FormDriver d(*m_form);
    d.Type(0, "abc");
    d.Select(0, 2);
    // Typing three letters may be reported in one or more changes, so only a lower bound is
    // checked, while choosing a list entry is reported exactly once.
    EXPECT_GE(edits, 1);
    EXPECT_EQ(selections, 1);
    // Up to 500 rounds of 2 ms give the timer at least a second, far more than three ticks of 5 ms
    // need. The bound makes a timer that never fires fail the test and not hang it.
    for (int i = 0; i < 500 && !d.Window().Ended(); ++i) {
        FormDriver::ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(d.Window().Ended()) << "the timer callback closed the form";
    EXPECT_EQ(ticks, 3) << "the timer stops at the first allowed close";
    EXPECT_EQ(m_form->ListBox(0)->m_curSel, 2);
}

// Capitals: typed letters (accented ones of the code page too) turn upper case, other characters
// (sharp s, micro sign, digits) stay; a several-line field wraps unless it scrolls sideways and
// shows only the scroll bars its record asks for.
TEST_F(FormWindow, EditBoxCapitalsAndScrollBarsFollowTheRecord) {
    struct Row {
        const char* name;
        int lines, hScroll, vScroll, bars, capitals;
        const char* typed;
        const char* expected;
    };
    // The texts are bytes of a one-byte code page. \xE9 turns into \xC9, 0x20 lower, but \xFF
    // turns into \x9F, 0x60 lower, so adding or taking away a fixed distance would not do.
    const Row rows[] = {
        {"one line, capitals", 1, 0, 0, 0, 1, "ab\xE9\xFF \xDF\xB5-1", "AB\xC9\x9F \xDF\xB5-1"},
        {"one line, as typed", 1, 0, 0, 0, 0, "ab\xE9", "ab\xE9"},
        {"lines, capitals, both bars", 3, 1, 1, 1, 1, "ab\ncd", "AB\nCD"},
        {"lines, vertical bar only", 3, 0, 1, 1, 0, "ab", "ab"},
        {"lines, scrolling, no bars", 3, 1, 1, 0, 0, "ab", "ab"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh form, because its fields must be set before FormDriver opens the
        // window and the control is made from them.
        auto form = formuitest::LoadSampleForm();
        ASSERT_NE(form, nullptr);
        CxEditBox* box = form->EditBox(0);
        box->m_lineCount = row.lines;
        box->m_autoHScroll = row.hScroll;
        box->m_autoVScroll = row.vScroll;
        box->m_scrollBars = row.bars;
        box->m_upperCase = row.capitals;
        FormDriver d(*form);
        d.Type(0, row.typed);
        EXPECT_EQ(box->GetText(), row.expected);
        auto* edit = static_cast<forms::ui::FormEdit*>(box->m_control);
        // The cast gives null for a widget of another class, which is how a several-line field is
        // told from a one-line field here.
        if (auto* text = qobject_cast<QPlainTextEdit*>(edit->Widget())) {
            EXPECT_EQ(text->lineWrapMode(),
                      row.hScroll ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            // A bar needs both the bars flag and scrolling in its own direction. The fourth row
            // has the flag and vertical scrolling only, so its horizontal bar stays off.
            EXPECT_EQ(text->horizontalScrollBarPolicy(),
                      row.bars && row.hScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            EXPECT_EQ(text->verticalScrollBarPolicy(),
                      row.bars && row.vScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        } else {
            EXPECT_EQ(row.lines, 1) << "a several-line record makes a several-line field";
        }
    }
}

TEST_F(FormWindow, PrintsToPdfWithTheTableListing) {
    const auto path = formuitest::TempFolder() / "sample.pdf";
    const bool ok = platform::GetPrinting().PrintToPdf(
        path.string(), "DFE:Printing...", platform::PageSetup{},
        [&](platform::Dc& dc, int page) { return m_form->PrintPage(dc, page); });
    ASSERT_TRUE(ok);
    ASSERT_FALSE(m_ui->Messages().empty()) << "the 50-row sample table is offered for listing";
    std::ifstream in(path, std::ios::binary);
    // A PDF file starts with these four characters, so reading four bytes is enough to recognise
    // one.
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    // A file of more than 1000 bytes holds more than the opening mark checked above.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
