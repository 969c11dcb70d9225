/*
 * Checks a dimension line from its number formatting up to its form. The label text and the layout
 * come from free functions that are tested on plain numbers; the element tests then build a line
 * between two points and look at what it draws, describes, snaps to the grid and takes from its
 * form. Lengths are held in metres and converted for display, so many expected values are feet
 * worked out from metres.
 */
#include "elements/grd_dimension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/programsettings.h"
#include "elements/elementeditstate.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/itemkind.h"
#include "forms/testing/formcontract.h"
#include "platform/testing/recordingdc.h"
#include "tests/elements/conductorfixture.h"

namespace elementtest {
namespace {

using P = GRD_Dimension::Param;

TEST(DimensionLabel, UnitsAndDecimals) {
    const struct {
        double metres, degrees;
        int units, decimals;
        const char* label;
    } cases[] = {
        {10, 0, 1, 2, "32.81'"},    {0.0254, 0, 0, 1, "1.0\""},
        {10, 0, 2, 0, "10m"},       {1609.344, 0, 3, 3, "1.000mi"},
        {3, 90, 4, 2, "90.00 Deg"}, {3, 0, 4, 2, "0.00 Deg"},
        {1, 0, 5, 2, ""},           {1, 0, 2, 20, "1.000000000000000m"},
        {1, 0, 2, -3, "1m"},
    };
    // 10 m / 0.3048 = 32.81 feet. Unit 4 shows the angle and ignores the length, an unknown unit
    // gives no label, and the decimals are limited: 20 is cut back and -3 counts as 0.
    for (const auto& c : cases)
        EXPECT_EQ(DimensionLabel(c.metres, c.degrees, c.units, c.decimals), c.label) << c.label;
}

TEST(DimensionLayout, LabelsReadUprightAndArrowsStaySmall) {
    const struct {
        const char* name;
        double metres, ux, uy, scale, textHeight, arrowSize;
        int mode;
        int height;
        double arrow, escapement;
        bool flipped;
    } cases[] = {
        {"left to right", 10, 1, 0, 10, 2.4384, 1.2192, 0, 20, 1.2192, 0, false},
        {"right to left reads flipped", 10, -1, 0, 10, 2.4384, 1.2192, 0, 20, 1.2192, 0, true},
        {"upwards on screen", 10, 0, -1, 10, 2.4384, 1.2192, 0, 20, 1.2192, 90 - 180, true},
        {"downwards on screen", 10, 0, 1, 10, 2.4384, 1.2192, 0, 20, 1.2192, -90, false},
        {"across the line", 10, 1, 0, 10, 2.4384, 1.2192, 1, 24, 1.2192, 90, false},
        // A short line: the label at most a fifth of it, the arrow at most 15 %.
        {"short", 2, 1, 0, 10, 2.4384, 1.2192, 0, 4, 0.3, 0, false},
    };
    for (const auto& c : cases) {
        // In mode 0 the label is held to a fifth of the line: 10 m at scale 10 is 100 pixels, so
        // 20 instead of the 24 that 2.4384 * 10 asks for. Mode 1 has no such limit. Both vertical
        // directions end at -90 degrees, the upward one by flipping 90 by 180.
        const DimensionLayout l =
            LayOutDimension(c.metres, c.ux, c.uy, c.scale, c.textHeight, c.arrowSize, c.mode);
        EXPECT_EQ(l.labelHeight, c.height) << c.name;
        EXPECT_NEAR(l.arrowMetres, c.arrow, 1e-12) << c.name;
        EXPECT_NEAR(l.escapement, c.escapement, 1e-9) << c.name;
        EXPECT_EQ(l.flipped, c.flipped) << c.name;
    }
}

class Dimension : public ConductorTest {
protected:
    std::unique_ptr<GRD_Dimension> Line(const Point3D& a, const Point3D& b) {
        auto d = Make<GRD_Dimension>();
        d->ptStart = a;
        d->ptEnd = b;
        // Brings vParameters in line with the new ends, since tests go on to change single
        // parameters.
        d->GeometryToParameters();
        return d;
    }
    void Then(ScriptedForms::Step step) { m_forms->steps.push_back(std::move(step)); }
};

TEST_F(Dimension, DrawsItsLabelInAGapOrNoneWhenSmall) {
    const struct {
        const char* name;
        double pixelsPerMetre;
        std::vector<std::string> texts;
        int lines;  ///< clipped line pieces drawn with the line pen
    } cases[] = {
        {"readable", 10, {"32.81'"}, 2},
        {"too small to read", 1, {}, 1},
    };
    for (const auto& c : cases) {
        auto d = Line({-5, 0, 0}, {5, 0, 0});
        // No arrowheads, so the LineTo calls counted below belong to the line itself: two pieces
        // around the label, or one unbroken line without it.
        d->vParameters[P::kArrowStyle] = 0;
        platform::testing::RecordingDc dc;
        d->Draw2D(dc, View(c.pixelsPerMetre));
        std::vector<std::string> texts;
        for (const auto& call : dc.Calls())
            if (call.name == "TextOut")
                texts.push_back(call.text);
        EXPECT_EQ(texts, c.texts) << c.name;
        EXPECT_EQ(static_cast<int>(dc.Forms("LineTo").size()), c.lines) << c.name;
    }
}

TEST_F(Dimension, DescriptionWithAngles) {
    auto d = Line({0, 0, 0}, {0, 3.048, 1});
    std::string text;
    d->GetDescription(text);
    // The length is the one in space, sqrt(3.048^2 + 1) = 3.208 m or 10.524 feet. Az is the rise
    // from the horizontal, atan(1 / 3.048).
    EXPECT_EQ(text, "Dimension Line, 10.524 feet, Axy = 90.000 degrees, Az = 18.164 degrees");
}

// The grid rounds what a drag moved: dragging one end of a line whose other end stands off the
// grid (as a file or the form left it) pulled that other end onto the grid as well.
TEST_F(Dimension, TheGridRoundsTheEndsADragMovedOnly) {
    const int snapping = g_Snapping;
    g_Snapping = 1;
    const Point3D start(0.3, 0.3, 0), end(10.3, 0.3, 0);
    const struct {
        const char* name;
        int mode;
        Point3D grab, to, start, end;
    } cases[] = {
        {"whole line", 0, {0, 0, 0}, {2.1, 0.1, 0}, {2, 0, 0}, {12, 0, 0}},
        {"its start", 1, start, {2.1, 0.1, 0}, {2, 0, 0}, end},
        {"its end", 2, end, {12.1, 0.1, 0}, start, {12, 0, 0}},
    };
    for (const auto& c : cases) {
        auto d = Line(start, end);
        ElementEditState edit;
        // Mode 0 moves both ends, 1 the start and 2 the end. For the whole line the start goes to
        // (2.4, 0.4), which the 1 m grid rounds to (2, 0); an end that was not dragged must keep
        // its 0.3.
        edit.iDragMode = c.mode;
        d->BeginDrag(edit, c.grab.x, c.grab.y, c.grab.z);
        EXPECT_EQ(d->DragTo(edit, m_view, c.to.x, c.to.y, c.to.z, 0), 0) << c.name;
        d->EndDrag(edit, 1, 1, 1);
        EXPECT_NEAR(d->ptStart.Distance(c.start), 0.0, 1e-12) << c.name;
        EXPECT_NEAR(d->ptEnd.Distance(c.end), 0.0, 1e-12) << c.name;
    }
    // The setting is global and would reach later tests. Keep the checks above non-fatal, as a
    // failed ASSERT would return before this line.
    g_Snapping = snapping;
}

TEST(DimensionForm, KeepsItsContract) {
    forms::testing::FormContract c("Devices/M139/GRD_DIMENSION.DFE");
    c.HasRange(forms::ItemKind::EditBox, 0, 10, "name, decimals, ends, sizes, width")
        .HasRange(forms::ItemKind::TextBox, 0, 2, "unit words")
        .HasRange(forms::ItemKind::Button, 0, 13, "units, font, placement, colour, layer")
        .Has(forms::ItemKind::Button, 16, "layer colour")
        .HasRange(forms::ItemKind::Button, 17, 24, "line and arrow styles")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(c.Check(), "");
}

TEST_F(Dimension, FormKeepsTheLastValidRadioChoice) {
    auto d = Line({0, 0, 0}, {3.048, 0, 0});
    d->vParameters[P::kUnits] = 2;
    d->vParameters[P::kArrowStyle] = 1;
    Then([](CxDialog& form) {
        EXPECT_TRUE(form.Button(2)->m_checked);
        // No unit checked; the arrow style changed to both ends.
        form.SetRadioSelection({0, 1, 2, 3, 4}, -1);
        // The second argument is a position in the list, so 2 picks button 23 and gives arrow
        // style 2; the -1 above picks none, and the units must then stay at 2.
        form.SetRadioSelection({21, 22, 23, 24}, 2);
        form.EditBox(6)->SetText("20");
        return 1;
    });
    EXPECT_EQ(d->Properties(), 1);
    EXPECT_EQ(d->vParameters[P::kUnits], 2);
    EXPECT_EQ(d->vParameters[P::kArrowStyle], 2);
    // The entry is read in feet although the label's unit is metres: the two settings are
    // separate.
    EXPECT_NEAR(d->ptEnd.x, 20 * 0.3048, 1e-9);
}

}  // namespace
}  // namespace elementtest
