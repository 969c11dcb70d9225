// The polygonal line's properties form: its items, the summary texts in both units, what OK stores
// for each mode, the vertex buttons, the refusal of a single vertex and Cancel.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/appglobals.h"
#include "elements/grd_polyline.h"
#include "elements/materialitem.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "platform/testing/recordingcolordialogs.h"
#include "tests/elements/conductorfixture.h"

namespace elementtest {
namespace {

using P = GRD_PolyLine::Param;
using ::testing::ElementsAre;

// Runs the form of GRD_PolyLine without a screen. Properties hands the form to the callbacks
// queued in m_forms->steps, one each time it is shown. A callback plays the user: it sets
// controls, runs their handlers and returns 1 for OK or 2 for Cancel. A refused OK shows the form
// again, so such a test queues two callbacks. What is shown and typed follows g_EnglishUnits,
// while the stored array stays in feet and inches.
class PolygonalLineForm : public ConductorTest {
protected:
    /// A 10 m square, open, the arrow off, as the form first finds it.
    std::unique_ptr<GRD_PolyLine> Square() {
        auto line = Make<GRD_PolyLine>();
        const double s = 10 / 0.3048;
        // Seven leading values, the last being the count of 4, and then the corners, 32.81 ft
        // apart at z = -1 ft.
        std::vector<double> p{1, 1, 1, -1, -1, -2, 4, 0, 0, -1, s, 0, -1, s, s, -1, 0, s, -1};
        line->vParameters = p;
        line->nParameters = static_cast<int>(p.size());
        line->ParametersToGeometry();
        return line;
    }

    // Runs the handler directly, with the form and its owner as arguments.
    static void Click(CxDialog& form, int button) { form.Button(button)->m_onClick(&form, form.m_owner); }
    static void ChooseMode(CxDialog& form, int mode) {
        // Modes count from one and the radio selection from zero: mode 4 selects entry 3 and
        // clicks button 10.
        form.SetRadioSelection({7, 8, 9, 10}, mode - 1);
        Click(form, 6 + mode);
    }
};

TEST(PolygonalLineFormFile, KeepsItsContract) {
    using forms::ItemKind;
    forms::testing::FormContract c("Devices/M139/GRD_PolyLine.DFE");
    // Type and Group refer to the items named just before them. Group 1 ties the arrow box to its
    // length, group 2 the thickness to its label; the two edit boxes trade places when the mode
    // changes to a ground cover.
    c.HasRange(ItemKind::EditBox, 0, 4, "name, elevation, width, thickness, arrow length")
        .HasRange(ItemKind::TextBox, 0, 4, "unit, area, volume, length, thickness label")
        .HasRange(ItemKind::Button, 0, 2, "append, remove, set all z")
        .Type(CxButton::kPush)
        .Has(ItemKind::Button, 3, "line types")
        .Type(CxButton::kRadioFirst)
        .HasRange(ItemKind::Button, 4, 6)
        .Type(CxButton::kRadio)
        .Has(ItemKind::Button, 7, "modes")
        .Type(CxButton::kRadioFirst)
        .HasRange(ItemKind::Button, 8, 10)
        .Type(CxButton::kRadio)
        .Has(ItemKind::Button, 11, "arrow head")
        .Type(CxButton::kCheckBox)
        .Group(1)
        .Has(ItemKind::EditBox, 4)
        .Group(1)
        .Has(ItemKind::EditBox, 3, "thickness")
        .Group(2)
        .Has(ItemKind::TextBox, 4)
        .Group(2)
        .HasRange(ItemKind::Button, 12, 14, "colours and layer")
        .HasRange(ItemKind::Button, 17, 18, "colour resets")
        .Has(ItemKind::Table, 0, "vertices")
        .HasOkButton()
        .HasCancelButton();
    // Check returns its findings as text, so an empty string means that the form file meets the
    // contract and a failure prints what differs.
    EXPECT_EQ(c.Check(), "");
}

struct CoverCase {
    const char* name;
    int englishUnits;
    const char* thickness;  // as typed
    const char* thicknessLabel;
    const char* length;
    const char* area;
    const char* volume;
};

// A 10 m square covered 6 inches (152.4 mm) deep: 0.5 ft over 100 x 3.28083989501312^2 square feet.
const CoverCase kCoverCases[] = {
    {"feet", 1, "6", "Thickness (inches)", "Length: 131.23 ft", "Area: 1076.39 ft^2", "Volume: 538.20 ft^3"},
    {"metres", 0, "152.4", "Thickness (mm)", "Length: 40.00 m", "Area: 100.00 m^2", "Volume: 15.24 m^3"},
};

TEST_F(PolygonalLineForm, GroundCoverSummaryAndStoredThickness) {
    for (const CoverCase& c : kCoverCases) {
        // The unit has to be chosen before Properties opens the form, because the callback finds
        // the labels already written in it.
        g_EnglishUnits = c.englishUnits;
        auto line = Square();
        // The callback runs inside the Properties call below, so the reference to the case is
        // still good when it is used.
        m_forms->steps.push_back([&c](CxDialog& form) {
            EXPECT_EQ(form.TextBox(4)->m_text, c.thicknessLabel) << c.name;
            EXPECT_EQ(form.TextBox(3)->m_text, c.englishUnits ? "Length: 98.43 ft" : "Length: 30.00 m")
                << c.name << ": open, three sides";
            // A cover is a closed outline, so the fourth side now counts: 30 m become 40 m.
            ChooseMode(form, GRD_PolyLine::kGroundCover);
            EXPECT_EQ(form.EditBox(3)->m_visible, 1) << c.name;
            EXPECT_EQ(form.EditBox(4)->m_visible, 0) << c.name << ": no arrow for a cover";
            form.EditBox(3)->SetText(c.thickness);
            // The change handler is run by hand after the text is set, so that the volume can
            // follow the typed thickness: 0.1524 m over 100 square metres is 15.24 cubic metres.
            form.EditBox(3)->m_onChange(&form, form.m_owner);
            EXPECT_EQ(form.TextBox(3)->m_text, c.length) << c.name;
            EXPECT_EQ(form.TextBox(1)->m_text, c.area) << c.name;
            EXPECT_EQ(form.TextBox(2)->m_text, c.volume) << c.name;
            return 1;
        });
        ASSERT_EQ(line->Properties(), 1) << c.name;
        EXPECT_EQ(line->iMode, GRD_PolyLine::kGroundCover) << c.name;
        // 152.4 mm typed in metric units are stored as 152.4 / 25.4 = 6 inches, the same as in the
        // English case.
        EXPECT_NEAR(line->vParameters[P::kArrowOrThickness], 6.0, 1e-9) << c.name;
        std::vector<MaterialItem> items;
        ASSERT_EQ(line->GetMaterials(items), 1) << c.name;
        EXPECT_NEAR(items[0].dQuantity, 0.5 * 100 * 3.28083989501312 * 3.28083989501312, 1e-6) << c.name;
    }
}

struct ArrowCase {
    const char* name;
    double stored;      // PARAMETERS[5] before
    bool checked;       // arrow box at OK
    const char* typed;  // arrow length box at OK
    double expected;    // PARAMETERS[5] after
};

// The sign holds the state of the box and the magnitude the length. Switching off turns 4 into -4
// and ignores the typed 9, so the old length returns when the arrow does. Zero could not carry a
// sign, so it is replaced by one foot.
const ArrowCase kArrowCases[] = {
    {"switched on", -2, true, "3", 3},
    {"on with no length gets one foot", -2, true, "0", 1},
    {"switched off keeps the length", 4, false, "9", -4},
    {"off with no length keeps one foot", 0, false, "0", -1},
};

TEST_F(PolygonalLineForm, ArrowBoxAndLength) {
    for (const ArrowCase& c : kArrowCases) {
        auto line = Square();
        line->vParameters[P::kArrowOrThickness] = c.stored;
        line->ParametersToGeometry();
        m_forms->steps.push_back([&c](CxDialog& form) {
            EXPECT_EQ(form.EditBox(4)->m_visible, 1) << c.name;
            EXPECT_EQ(form.EditBox(3)->m_visible, 0) << c.name;
            // Neither the click handler nor the change handler runs here, so the values must be
            // read from the controls at OK.
            form.Button(11)->SetCheck(c.checked);
            form.EditBox(4)->SetText(c.typed);
            return 1;
        });
        ASSERT_EQ(line->Properties(), 1) << c.name;
        EXPECT_NEAR(line->vParameters[P::kArrowOrThickness], c.expected, 1e-9) << c.name;
    }
}

TEST_F(PolygonalLineForm, StylesColoursAndVertexButtons) {
    platform::testing::ScopedService<platform::testing::RecordingColorDialogs> colours;
    // The answers are used in order: the first colour button gets the green, the second a
    // cancelled dialog.
    colours->QueueAnswer(platform::Rgb(0, 128, 0));
    colours->QueueAnswer(std::nullopt);
    auto line = Square();
    m_forms->steps.push_back([](CxDialog& form) {
        EXPECT_EQ(form.Button(12)->m_caption, "(Line Color)");
        form.SetRadioSelection({3, 4, 5, 6}, 2);
        ChooseMode(form, GRD_PolyLine::kClosed);
        EXPECT_EQ(form.TextBox(3)->m_text, "Length: 131.23 ft") << "closed: four sides of 32.81 ft";
        Click(form, 12);
        EXPECT_EQ(form.Button(12)->m_caption, "Line Color");
        Click(form, 13);  // the colour dialog is cancelled: the fill stays the drawing colour
        // Rows count from zero, so this is the second vertex, (s, 0), and its copy goes to the
        // end.
        form.Table(0)->SelectRow(1);
        Click(form, 0);  // a copy of row 2 at the end
        form.Table(0)->SelectRow(0);
        // The second corner is now first and its copy last, which leaves four vertices again.
        Click(form, 1);  // row 1 goes
        form.EditBox(1)->SetText("-3");
        Click(form, 2);  // every z to -3 ft
        form.EditBox(2)->SetText("4");
        return 1;
    });
    ASSERT_EQ(line->Properties(), 1);
    const double s = 10 / 0.3048;
    // Line type 3, width 4 and mode 2 come first, then the chosen colour. The fill keeps its -1
    // because that dialog was cancelled, and the unused arrow keeps its -2.
    EXPECT_THAT(line->vParameters,
                ::testing::Pointwise(::testing::DoubleNear(1e-9),
                                     std::vector<double>{3, 4, 2, platform::Rgb(0, 128, 0), -1, -2, 4, s, 0,
                                                         -3, s, s, -3, 0, s, -3, s, 0, -3}));
}

TEST_F(PolygonalLineForm, OneVertexIsRefusedAndCancelPutsTheLineBack) {
    auto line = Make<GRD_PolyLine>();
    // Taken before the form opens, to compare with after Cancel.
    const std::vector<double> before = line->vParameters;
    const int layer = line->iGndLayer;
    GRD_PolyLine* element = line.get();
    // A new line has one vertex, so this OK is refused with the message, and the second callback
    // receives the form with its entries kept.
    m_forms->steps.push_back([](CxDialog& form) {
        form.EditBox(0)->SetText("Fence line");
        return 1;
    });
    m_forms->steps.push_back([element](CxDialog& form) {
        EXPECT_EQ(form.EditBox(0)->GetText(), "Fence line") << "the refused form shows what was entered";
        Click(form, 0);  // no row selected: a vertex at the origin
        EXPECT_EQ(form.Table(0)->m_rows, 2);
        // This goes straight into the element and bypasses the form, so Cancel has to restore the
        // layer and not merely discard the form's entries.
        element->iGndLayer = 9;  // as the layer picker does at once
        return 2;
    });
    EXPECT_EQ(line->Properties(), 0);
    EXPECT_THAT(Messages(), ElementsAre("ERROR: Number of end points must be at least 2."));
    EXPECT_EQ(line->vParameters, before);
    EXPECT_EQ(line->vVertices.size(), 1u);
    // The typed name was accepted by neither showing, so the default name is still there.
    EXPECT_EQ(line->sName, "Polygonal Line");
    EXPECT_EQ(line->iGndLayer, layer);
}

}  // namespace
}  // namespace elementtest
