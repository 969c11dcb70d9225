// The properties forms of the buried conductors: what each form must hold, and each form run as a
// user would, through the form runner that answers with the test's steps.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "elements/formbinding.h"
#include "elements/grd_ge01.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge06.h"
#include "elements/grd_ge09.h"
#include "elements/grd_ge10.h"
#include "elements/grd_ge11.h"
#include "elements/grd_ge12.h"
#include "elements/grd_ge14.h"
#include "elements/grd_ge24.h"
#include "elements/grd_ge29.h"
#include "elements/grd_ge30.h"
#include "elements/grd_ge35.h"
#include "elements/grd_path.h"
#include "elements/grd_vframe.h"
#include "forms/cxbutton.h"
#include "forms/cxdrawbox.h"
#include "forms/cxeditbox.h"
#include "forms/cxlistbox.h"
#include "forms/cxpinax.h"
#include "forms/cxstatbox.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "platform/testing/recordingdc.h"
#include "tests/elements/conductorfixture.h"
#include "tests/elements/testelement.h"
#include "tests/solver/solvertestsupport.h"

namespace {

using elementtest::ConductorTest;
using forms::ItemKind;
using forms::testing::FormContract;
using ::testing::ElementsAre;

// Checks the installed properties forms against a table of the items each must hold, then plays a
// user at such forms. A run test makes an element, queues a step for each form it expects to open
// and calls Properties(), which shows the form through the scripted runner; the step fills boxes,
// clicks buttons and returns 1 for OK or 2 for Cancel. A refused OK can bring the form back, which
// takes the next step. Afterwards the tests look at the recorded messages, the parameters in feet
// and the geometry in metres.
constexpr int kPush = CxButton::kPush;
constexpr int kCheck = CxButton::kCheckBox;

// The contract is held as a function so that it is built, with the class's FormFields, when the
// test runs and not during static initialization.
struct Contract {
    const char* name;
    std::function<FormContract()> make;
};

FormContract Devices(const char* name) {
    return FormContract(std::string("Devices/M139/") + name + ".DFE");
}

/// The contract of a form with bound parameters: every edit box its binding table names.
FormContract Bound(const char* name, std::span<const elementform::ParameterField> fields) {
    // The range is inclusive, hence the - 1: a field with editBox 3 and count 2 asks for boxes 3
    // to 4. The label carries the number of the parameter.
    FormContract c = Devices(name);
    for (const elementform::ParameterField& field : fields)
        c.HasRange(ItemKind::EditBox, field.editBox, field.editBox + field.count - 1,
                   "parameter " + std::to_string(field.parameter));
    return c;
}

// Type and Group stand right after the item or range they describe, and a box may appear twice,
// once from the binding table through Bound and once under a readable label. In the radio sets
// kRadioFirst marks the button that starts a set and kRadio those that follow it, so the order of
// the buttons is part of the contract.
const Contract kContracts[] = {
    {"horizontal conductor",
     [] {
         FormContract c = Bound("GRD_GE02", GRD_GE02::FormFields());
         // Buttons 5 and 6 are not named in this contract. The run tests below press 7 to place
         // the second end, 0 to measure length and angle, and 3 to pick the layer.
         c.HasRange(ItemKind::EditBox, 0, 8, "name, ends, depth, length, angle, group")
             .HasRange(ItemKind::TextBox, 0, 5, "unit words")
             .HasRange(ItemKind::Button, 0, 4, "length, conductor, layer, first end")
             .Type(kPush)
             .Has(ItemKind::Button, 7, "second end")
             .Type(kPush)
             .HasOkButton()
             .HasCancelButton();
         return c;
     }},
    {"conductor in G.E.M.",
     [] {
         FormContract c = Bound("GRD_GE29", GRD_GE29::FormFields());
         // Boxes 7 and 8 are split off because the filling switch, button 1, controls them: once
         // it is off, GemFillingSwitch below finds box 7 hidden and box 8 disabled.
         c.HasRange(ItemKind::EditBox, 0, 6, "ends, depth, length, angle")
             .HasRange(ItemKind::EditBox, 7, 8, "filling")
             .Group(1)
             .HasRange(ItemKind::EditBox, 9, 10, "name, group")
             .HasRange(ItemKind::TextBox, 0, 1, "width and coordinate units")
             .Has(ItemKind::Button, 0, "length")
             .Has(ItemKind::Button, 1, "filling switch")
             .Type(kCheck)
             .HasRange(ItemKind::Button, 2, 4, "conductor and layer")
             .Has(ItemKind::Button, 6, "first end")
             .Has(ItemKind::Button, 8, "second end")
             .HasOkButton()
             .HasCancelButton();
         return c;
     }},
    {"slant conductor",
     [] {
         FormContract c = Bound("GRD_GE10", GRD_GE10::FormFields());
         c.HasRange(ItemKind::EditBox, 0, 10, "name, ends, length, azimuth, slope, group")
             .Has(ItemKind::TextBox, 0, "unit word")
             .HasRange(ItemKind::Button, 0, 4, "direction, conductor, layer, first end")
             .Has(ItemKind::Button, 7, "second end")
             .HasOkButton()
             .HasCancelButton();
         return c;
     }},
    {"ring",
     [] {
         FormContract c = Bound("GRD_GE12", GRD_GE12::FormFields());
         c.HasRange(ItemKind::EditBox, 0, 5, "name, radius, centre, depth, group")
             .Has(ItemKind::TextBox, 0, "unit word")
             .HasRange(ItemKind::Button, 2, 4, "conductor and layer")
             .HasOkButton()
             .HasCancelButton();
         return c;
     }},
    {"polygonal plot frame",
     [] {
         FormContract c = Bound("GRD_PolyFr", GRD_GE24::FormFields());
         // Groups set apart the items that come and go with the choices made. The run test sees a
         // step item (group 2) and the touch reference list (group 3) vanish for earth voltage,
         // and the colour range button (group 4) appear once the own range is switched on.
         c.HasRange(ItemKind::EditBox, 0, 4, "resolution, far field, levels, decades, extra level")
             .Group(0)
             .Has(ItemKind::EditBox, 5, "step distance")
             .Group(2)
             .HasRange(ItemKind::EditBox, 6, 8, "text size, fence offset, elevation")
             .Group(0)
             .Has(ItemKind::EditBox, 9, "stored value")
             .Group(1)
             .HasRange(ItemKind::TextBox, 0, 2, "step, fence and elevation units")
             .HasRange(ItemKind::Button, 1, 2, "enabled, extra contour")
             .Type(kCheck)
             .Has(ItemKind::Button, 3, "any quantity")
             .Type(CxButton::kRadioFirst)
             .HasRange(ItemKind::Button, 4, 7, "earth, touch, step, conductor voltage")
             .Type(CxButton::kRadio)
             .Has(ItemKind::Button, 8, "nearest conductor")
             .Type(CxButton::kRadioFirst)
             .Group(3)
             .Has(ItemKind::Button, 9, "listed reference")
             .Type(CxButton::kRadio)
             .Group(3)
             .Has(ItemKind::Button, 10, "own colour range")
             .Type(kCheck)
             .Group(3)
             .Has(ItemKind::Button, 11, "linear scale")
             .Type(CxButton::kRadioFirst)
             .Has(ItemKind::Button, 12, "logarithmic scale")
             .Type(CxButton::kRadio)
             .HasRange(ItemKind::Button, 13, 16, "labels, opaque text, area, fence band")
             .Type(kCheck)
             .Has(ItemKind::Button, 17, "polygon from fences")
             .Type(kPush)
             .Has(ItemKind::Button, 18, "step inside polygon")
             .Type(kCheck)
             .Group(2)
             .Has(ItemKind::Button, 19, "colour range form")
             .Type(kPush)
             .Group(4)
             .Has(ItemKind::List, 0, "touch reference")
             .Group(3)
             .HasOkButton()
             .HasCancelButton();
         return c;
     }},
    {"plot scale",
     [] {
         // The form's file is named differently from the class, so the name and the binding table
         // have to be paired by hand.
         FormContract c = Bound("GRD_EquiScale", GRD_GE35::FormFields());
         c.HasRange(ItemKind::EditBox, 0, 5, "ends, text height, decimals")
             .HasRange(ItemKind::TextBox, 0, 4, "unit words")
             .HasOkButton()
             .HasCancelButton();
         return c;
     }},
    {"voltage profile line",
     [] {
         FormContract c = Bound("GRD_Path", GRD_Path::FormFields());
         c.HasRange(ItemKind::EditBox, 0, 6, "ends and step distance")
             .HasRange(ItemKind::TextBox, 0, 1, "coordinate and step units")
             .Has(ItemKind::Button, 2, "earth voltage")
             .Type(CxButton::kRadioFirst)
             .HasRange(ItemKind::Button, 3, 7, "touch, step, leakage, through current, conductor voltage")
             .Type(CxButton::kRadio)
             .Has(ItemKind::Button, 8, "profile plot")
             .Type(kPush)
             .Has(ItemKind::List, 0, "touch reference")
             .HasOkButton()
             .HasCancelButton();
         return c;
     }},
    {"earth current frame",
     [] {
         FormContract c = Bound("GRD_VFrame", GRD_VFrame::FormFields());
         // Box 5 sits in a group of its own, since a horizontal frame lies at the single level z1
         // and hides it.
         c.HasRange(ItemKind::EditBox, 0, 4, "corners, level z1")
             .Group(0)
             .Has(ItemKind::EditBox, 5, "level z2 of a vertical frame")
             .Group(1)
             .HasRange(ItemKind::EditBox, 6, 8, "label scale, cells, sample spacing")
             .Group(0)
             .Has(ItemKind::TextBox, 0, "unit")
             .Has(ItemKind::Button, 2, "vertical")
             .Type(CxButton::kRadioFirst)
             .Has(ItemKind::Button, 3, "horizontal")
             .Type(CxButton::kRadio)
             .Has(ItemKind::Button, 4, "total current")
             .Type(CxButton::kRadioFirst)
             .Has(ItemKind::Button, 5, "current density")
             .Type(CxButton::kRadio)
             .Has(ItemKind::Button, 6, "sample pairs")
             .Type(kCheck)
             .HasOkButton()
             .HasCancelButton();
         return c;
     }},
    {"voltage profile plot",
     [] {
         FormContract c = Devices("GRD_PathProfile");
         // Nothing is bound to this form and no Cancel is asked for: it shows values and takes
         // none.
         c.Has(ItemKind::Plot, 0, "profile")
             .HasRange(ItemKind::TextBox, 0, 1, "distance and value readings")
             .HasOkButton();
         return c;
     }},
    {"polygonal plot frame colours",
     [] {
         FormContract c = Devices("GRD_PolyFr_Colors");
         c.HasRange(ItemKind::EditBox, 0, 1, "highest and lowest colour")
             .HasRange(ItemKind::TextBox, 0, 1, "map maximum and minimum")
             .HasRange(ItemKind::Button, 1, 3, "touch, step and earth limit")
             .Type(kPush)
             .HasOkButton()
             .HasCancelButton();
         return c;
     }},
    {"plot frame",
     [] {
         FormContract c = Bound("GRD_FRAME", GRD_GE14::FormFields());
         // Box 8 is left out of both ranges because it belongs to another group than its
         // neighbours.
         c.HasRange(ItemKind::EditBox, 0, 7, "corners, angle, grid, far field, extra level")
             .Group(0)
             .HasRange(ItemKind::EditBox, 9, 12, "levels, decades, step distance, text size")
             .Group(0)
             .Has(ItemKind::EditBox, 8, "stored value")
             .Group(2)
             .Has(ItemKind::EditBox, 13, "step method")
             .Group(1)
             .HasRange(ItemKind::TextBox, 0, 1, "coordinate and step units")
             .HasRange(ItemKind::Button, 0, 1, "labels, extra contour")
             .Type(kCheck)
             .Has(ItemKind::Button, 11, "enabled")
             .Type(kCheck)
             .Has(ItemKind::Button, 3, "any quantity")
             .Type(CxButton::kRadioFirst)
             .HasRange(ItemKind::Button, 4, 7, "earth, touch, step, conductor voltage")
             .Type(CxButton::kRadio)
             .Has(ItemKind::Button, 8, "linear scale")
             .Type(CxButton::kRadioFirst)
             .Has(ItemKind::Button, 9, "logarithmic scale")
             .Type(CxButton::kRadio)
             .Has(ItemKind::List, 0, "touch reference")
             .HasOkButton()
             .HasCancelButton();
         return c;
     }},
    {"rectangular mat",
     [] {
         FormContract c = Bound("GRD_GE01", GRD_GE01::FormFields());
         c.HasRange(ItemKind::EditBox, 0, 9, "name, centre, spacings, meshes, depth, angle, group")
             .HasRange(ItemKind::TextBox, 0, 1, "unit word and length")
             .HasRange(ItemKind::Button, 0, 3, "conductor, layer, preview")
             .Has(ItemKind::DrawBox, 0, "preview")
             .HasOkButton()
             .HasCancelButton();
         return c;
     }},
    {"non-uniform mat",
     [] {
         FormContract c = Bound("GRD_GE06", GRD_GE06::FormFields());
         // Table 0 holds the x spacings and table 1 the y spacings. Each has its own buttons: the
         // run tests use 0 and 1 for x and 3 for y.
         c.HasRange(ItemKind::EditBox, 0, 5, "name, centre, depth, group, angle")
             .HasRange(ItemKind::TextBox, 0, 1, "mat size and unit word")
             .HasRange(ItemKind::Button, 0, 7, "rows, preview, conductor, layer")
             .HasRange(ItemKind::Table, 0, 1, "spacings")
             .Has(ItemKind::DrawBox, 0, "preview")
             .HasOkButton()
             .HasCancelButton();
         return c;
     }},
    {"mesh spacing",
     [] {
         FormContract c = Devices("GRD_MESH");
         c.Has(ItemKind::EditBox, 0, "spacing").HasOkButton().HasCancelButton();
         return c;
     }},
    {"polyline conductor",
     [] {
         FormContract c = Devices("GRD_GE11");
         // This form has boxes outside any binding table, so they are listed by hand, and a box
         // added to the form has to be added here as well.
         c.HasRange(ItemKind::EditBox, 0, 4, "name, depth, group, resistance, radius")
             .HasRange(ItemKind::TextBox, 0, 1, "unit and length")
             .Has(ItemKind::Button, 1, "equivalent radius switch")
             .Type(kCheck)
             .HasRange(ItemKind::Button, 2, 9, "vertices, conductor, computations, preview, layer")
             .Has(ItemKind::Table, 0, "vertices")
             .Has(ItemKind::DrawBox, 0, "sketch")
             .HasOkButton()
             .HasCancelButton();
         return c;
     }},
    {"bare foot model",
     [] {
         FormContract c = Devices("GRD_GE09");
         c.HasRange(ItemKind::EditBox, 0, 2, "name, z, group")
             .HasRange(ItemKind::TextBox, 0, 1, "unit and length")
             .HasRange(ItemKind::Button, 0, 6, "vertices, z, conductor, preview, layer")
             .Has(ItemKind::Table, 0, "vertices")
             .Has(ItemKind::DrawBox, 0, "sketch")
             .HasOkButton()
             .HasCancelButton();
         return c;
     }},
    {"vertex x, y",
     [] {
         FormContract c = Devices("GRD_COORD2");
         c.HasRange(ItemKind::EditBox, 0, 1, "x and y").HasOkButton().HasCancelButton();
         return c;
     }},
    {"vertex x, y, z",
     [] {
         FormContract c = Devices("GRD_COORD3");
         c.HasRange(ItemKind::EditBox, 0, 2, "x, y and z").HasOkButton().HasCancelButton();
         return c;
     }},
};

TEST(ConductorForms, InstalledFormsKeepTheirContracts) {
    // Check returns a text that is empty when the form fits, so a mismatch is printed with the
    // failure. EXPECT lets the loop go on to the remaining forms.
    for (const Contract& contract : kContracts)
        EXPECT_EQ(contract.make().Check(), "") << contract.name;
}

// Steps of a form's run.
std::string Edit(CxDialog& form, int box) {
    return form.EditBox(box)->GetText();
}

// Replaces the text only. The value is judged when a handler reads the box or the form is
// confirmed, so a step can type something that will be refused and still go on.
void Type(CxDialog& form, int box, const std::string& text) {
    form.EditBox(box)->SetText(text);
}

// Calls the handler as the window would, but leaves the button's check mark alone, so check boxes
// and radio buttons need SetCheck first.
void Click(CxDialog& form, int button) {
    form.Button(button)->m_onClick(&form, form.m_owner);
}

class ConductorFormRuns : public ConductorTest {
protected:
    // Steps are answered in the order queued, and the runner removes a step before running it, so
    // a step may itself call Then for a form it is about to open. Such a nested step goes to the
    // back of the queue and fits only if no other step is still waiting.
    void Then(elementtest::ScriptedForms::Step step) { m_forms->steps.push_back(std::move(step)); }
};

TEST_F(ConductorFormRuns, HorizontalConductorRefusesADepthOfZeroAndCancelRestores) {
    auto c = Make<GRD_GE02>();
    Then([](CxDialog& form) {
        EXPECT_EQ(Edit(form, 3), "40.000");
        EXPECT_EQ(Edit(form, 5), "1.500");
        // The default conductor runs 40 ft in x and 40 ft in y: 40 * sqrt(2) = 56.5685 at 45
        // degrees.
        EXPECT_EQ(Edit(form, 6), "56.5685");
        EXPECT_EQ(Edit(form, 7), "45.0000");
        EXPECT_EQ(form.TextBox(5)->m_text, "feet");
        EXPECT_EQ(form.Button(1)->m_caption, "COPPER");
        EXPECT_EQ(form.Button(3)->m_caption, "Layer #1");
        // Zero is the boundary value: this form wants a depth above 0, while the polyline form
        // further down accepts 0.
        Type(form, 5, "0");
        // The group is a valid entry, yet it must not be stored either, because the form is
        // refused as a whole.
        Type(form, 8, "north grid");
        return 1;
    });
    Then([](CxDialog& form) {
        EXPECT_EQ(Edit(form, 5), "0.000") << "the form comes back with the values entered";
        return 2;
    });
    // Properties() returns 0 when the run ends in Cancel and 1 when the values were taken.
    EXPECT_EQ(c->Properties(), 0);
    EXPECT_THAT(Messages(), ElementsAre("ERROR: Burial depth must be positive."));
    EXPECT_EQ(c->vParameters[4], 1.5) << "Cancel after a refusal leaves the element as it was";
    EXPECT_EQ(c->sGroup, "MAIN-GND");
}

TEST_F(ConductorFormRuns, PlotFrameStoresItsChoicesAndFreesAStaleMap) {
    auto frame = Make<GRD_GE14>();
    // An empty grid is enough, as the test asks only whether the frame still shows a map after
    // each change.
    frame->GridSlot()->Publish(std::make_shared<const VoltageGrid>());
    Then([](CxDialog& form) {
        EXPECT_EQ(Edit(form, 2), "100.000");
        EXPECT_EQ(Edit(form, 9), "10");
        EXPECT_EQ(form.TextBox(0)->m_text, "Coordinates in feet");
        EXPECT_EQ(form.Button(3)->m_checked, 1) << "any quantity";
        EXPECT_EQ(form.Button(8)->m_checked, 1) << "linear";
        EXPECT_EQ(form.Button(11)->m_checked, 1) << "enabled";
        // Both buttons of each pair are set by hand, so that exactly one stays checked whatever
        // SetCheck does on its own.
        form.Button(8)->SetCheck(0);
        form.Button(9)->SetCheck(1);
        form.Button(3)->SetCheck(0);
        form.Button(5)->SetCheck(1);
        Type(form, 9, "12");
        return 1;
    });
    EXPECT_EQ(frame->Properties(), 1);
    EXPECT_EQ(frame->iEqpotScale, 1);
    EXPECT_EQ(frame->iQuantityFilter, kTouchVoltage);
    EXPECT_EQ(frame->iLevelCount, 12);
    EXPECT_TRUE(frame->VoltageGridShown()) << "the scale and levels leave the map as it is";
    Then([](CxDialog& form) {
        Type(form, 2, "150");
        return 1;
    });
    EXPECT_EQ(frame->Properties(), 1);
    // 150 ft typed gives 45.72 m here: the parameters stay in feet and the corners are in metres.
    EXPECT_NEAR(frame->ptCorner2.x, 150 * 0.3048, 1e-9);
    EXPECT_FALSE(frame->VoltageGridShown()) << "a moved corner makes the map stale";
}

TEST_F(ConductorFormRuns, PlotFrameCancelAfterARefusedTextRestoresTheFrame) {
    auto frame = Make<GRD_GE14>();
    frame->GridSlot()->Publish(std::make_shared<const VoltageGrid>());
    Then([](CxDialog& form) {
        // -150 alone would be accepted. Paired with the bad level count it shows that the form is
        // taken whole or not at all.
        Type(form, 0, "-150");
        Type(form, 9, "ten");
        return 1;
    });
    Then([](CxDialog& form) {
        EXPECT_EQ(Edit(form, 9), "ten") << "the form comes back with the text entered";
        return 2;
    });
    EXPECT_EQ(frame->Properties(), 0);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_NEAR(frame->vParameters[GRD_GE14::Param::kX1], -100.0, 1e-9);
    EXPECT_EQ(frame->iLevelCount, 10);
    EXPECT_TRUE(frame->VoltageGridShown()) << "nothing was applied, the map stays";
}

TEST_F(ConductorFormRuns, PlotFrameRefusesAMovedCornerWhilePlotsUpdate) {
    auto frame = Make<GRD_GE14>();
    Then([](CxDialog& form) {
        Type(form, 0, "-150");
        return 1;
    });
    // The fixture does not reset this counter, so the test puts it back to 0 itself. The check in
    // between is an EXPECT, which does not leave the function early.
    g_PlotUpdateCount = 1;
    // Only one step is queued. Should the form come back, the runner would cancel it, so the
    // result is 0 in both cases.
    EXPECT_EQ(frame->Properties(), 0);
    g_PlotUpdateCount = 0;
    EXPECT_THAT(Messages(), ElementsAre("Parameters cannot be changed while the plots are being updated"));
    EXPECT_NEAR(frame->vParameters[GRD_GE14::Param::kX1], -100.0, 1e-9);
}

TEST_F(ConductorFormRuns, PlotFrameRefusesNonNumbersAndCancelLeavesIt) {
    // The far field distance is kept in the solver's model and not in the frame, so the test needs
    // a model to see that a refused form leaves it alone.
    solvertest::TestModel model;
    model.options.dFarFieldDistance = 500;
    m_host.solver->AttachModel(nullptr, &model);
    auto frame = Make<GRD_GE14>();
    // A copy for an exact comparison, without a tolerance: a cancelled run has to leave the very
    // same numbers behind.
    const std::vector<double> before = frame->vParameters;
    const struct {
        int box;
        const char* text;
        const char* refusal;
    } cases[] = {
        {2, "wide", "ERROR: Coordinates must be a number (\"wide\")"},
        {6, "far", "ERROR: Far field distance must be a number (\"far\")"},
    };
    for (const auto& c : cases) {
        // Messages pile up over the cases; clearing them lets ElementsAre see this refusal alone.
        m_user->Clear();
        Then([&c](CxDialog& form) {
            Type(form, 0, "-150");
            Type(form, c.box, c.text);
            return 1;
        });
        Then([&c](CxDialog& form) {
            EXPECT_EQ(Edit(form, c.box), c.text) << "the texts entered come back";
            EXPECT_EQ(Edit(form, 0), "-150");
            return 2;
        });
        EXPECT_EQ(frame->Properties(), 0) << c.text;
        EXPECT_THAT(Messages(), ElementsAre(c.refusal));
        EXPECT_EQ(frame->vParameters, before) << c.text;
        EXPECT_EQ(model.options.dFarFieldDistance, 500) << c.text;
    }
    // The model is a local variable while the host with its solver lives on in the fixture, so it
    // is detached before it goes out of scope.
    m_host.solver->AttachModel(nullptr, nullptr);
}

TEST_F(ConductorFormRuns, PolygonalPlotFrameShowsItsGroupsByQuantityAndStoresItsChoices) {
    auto frame = Make<GRD_GE24>();
    frame->vVertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    frame->GridSlot()->Publish(std::make_shared<const VoltageGrid>());
    Then([](CxDialog& form) {
        EXPECT_EQ(Edit(form, 0), "200");
        EXPECT_EQ(Edit(form, 2), "10");
        EXPECT_EQ(Edit(form, 5), "3.000") << "step distance";
        EXPECT_EQ(form.TextBox(2)->m_text, "Plane Elevation in feet");
        EXPECT_EQ(form.Button(9)->m_checked, 1) << "touch voltage to the listed point";
        EXPECT_TRUE(form.Button(18)->m_visible) << "any quantity shows the step items";
        EXPECT_FALSE(form.Button(19)->m_visible) << "no own colour range";
        form.Button(3)->SetCheck(0);
        form.Button(4)->SetCheck(1);
        // The click handler shows and hides the items, so it runs after the check marks have been
        // moved to the new button.
        Click(form, 4);
        EXPECT_FALSE(form.Button(18)->m_visible) << "earth voltage has no step items";
        EXPECT_FALSE(form.ListBox(0)->m_visible) << "nor a touch reference";
        form.Button(5)->SetCheck(1);
        form.Button(4)->SetCheck(0);
        Click(form, 5);
        form.Button(10)->SetCheck(1);
        Click(form, 10);
        EXPECT_TRUE(form.Button(19)->m_visible) << "touch voltage with its own colours";
        Type(form, 2, "14");
        return 1;
    });
    EXPECT_EQ(frame->Properties(), 1);
    EXPECT_EQ(frame->iQuantityFilter, kTouchVoltage);
    EXPECT_EQ(frame->iOwnRange, 1);
    EXPECT_EQ(frame->iLevelCount, 14);
    EXPECT_EQ(frame->vVertices.size(), 3u);
    EXPECT_TRUE(frame->VoltageGridShown()) << "levels leave the map as it is";
    Then([](CxDialog& form) {
        // A different reference point changes the values in the map itself, unlike the level count
        // above, which only changes how they are drawn.
        form.Button(9)->SetCheck(0);
        form.Button(8)->SetCheck(1);
        return 1;
    });
    EXPECT_EQ(frame->Properties(), 1);
    EXPECT_EQ(frame->iTouchOption, 0);
    EXPECT_FALSE(frame->VoltageGridShown()) << "another touch reference makes the map stale";
}

TEST_F(ConductorFormRuns, PolygonalPlotFrameCancelUndoesTheFencePolygonAndTheColourRange) {
    auto frame = Make<GRD_GE24>();
    frame->vVertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    frame->dTouchLimit = 400.0;
    // Carries what was set directly on the members over into vParameters, so that both
    // descriptions of the frame agree before the form opens.
    frame->GeometryToParameters();
    auto fence = std::make_unique<elementtest::TestConductor>(&m_host, ElementType::kFencePosts);
    fence->vParameters = {2.5, 12.5, 10, 4, 0, 0, 50, 0, 50, 50, 0, 50};
    m_host.elements.push_back(std::move(fence));
    // Button 19 opens the colour form inside this step, so the second queued step runs before this
    // one returns 2. The colour form ends in OK, yet the outer Cancel still undoes its range.
    Then([](CxDialog& form) {
        Click(form, 17);
        Click(form, 19);
        return 2;
    });
    Then([](CxDialog& form) {
        EXPECT_EQ(Edit(form, 0), "300.0");
        EXPECT_EQ(form.TextBox(0)->m_text, "N/A") << "no map";
        // Button 1 takes the range from the touch limit: 400 as the highest value and half of it,
        // 200, as the lowest.
        Click(form, 1);
        EXPECT_EQ(Edit(form, 1), "200.0") << "half the touch limit";
        EXPECT_EQ(Edit(form, 0), "400.0");
        return 1;
    });
    EXPECT_EQ(frame->Properties(), 0);
    EXPECT_EQ(frame->vVertices.size(), 3u) << "Cancel gives the outline back";
    EXPECT_EQ(frame->dRangeLow, 100.0);
    EXPECT_EQ(frame->ShowColorsForm(), 0) << "the form runner has no step left";
}

TEST_F(ConductorFormRuns, PolygonalPlotFrameTakesItsValuesAfterTheFencePolygonChangedTheVertexCount) {
    auto frame = Make<GRD_GE24>();
    frame->vVertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    frame->GeometryToParameters();
    auto fence = std::make_unique<elementtest::TestConductor>(&m_host, ElementType::kFencePosts);
    fence->vParameters = {2.5, 12.5, 10, 4, 0, 0, 50, 0, 50, 50, 0, 50};
    m_host.elements.push_back(std::move(fence));
    Then([](CxDialog& form) {
        // The fence outline replaces the three vertices while the form is open. The vertices stand
        // before the tail in the parameters, so the boxes typed next belong to positions that have
        // moved.
        Click(form, 17);
        Type(form, 2, "14");
        Type(form, 8, "2");
        return 1;
    });
    EXPECT_EQ(frame->Properties(), 1);
    const std::vector<Point3D> fenced = frame->vVertices;
    // ASSERT, because with a frame still at three vertices the checks below would say nothing
    // about moved positions.
    ASSERT_GT(fenced.size(), 3u) << "the outline follows the fence";
    EXPECT_EQ(frame->iLevelCount, 14) << "the tail's boxes go to the tail after the new vertices";
    EXPECT_NEAR(frame->dElevation, 2 * 0.3048, 1e-9);
    for (const Point3D& v : fenced)
        EXPECT_NEAR(v.z, 2 * 0.3048, 1e-9) << "every vertex at the elevation, none overwritten";
}

TEST_F(ConductorFormRuns, PlotScaleStoresItsEndsAndCancelAfterARefusalRestores) {
    // The boxes hold metres in this test: 100 ft shows as 30.480, yet the parameters themselves
    // stay in feet. TearDown switches back to English units.
    g_EnglishUnits = 0;
    auto scale = Make<GRD_GE35>();
    Then([](CxDialog& form) {
        EXPECT_EQ(Edit(form, 2), "30.480");
        EXPECT_EQ(Edit(form, 5), "1");
        EXPECT_EQ(form.TextBox(4)->m_text, "meters");
        Type(form, 2, "12");
        Type(form, 5, "two");
        return 1;
    });
    Then([](CxDialog& form) {
        EXPECT_EQ(Edit(form, 5), "two") << "the form comes back with the text entered";
        return 2;
    });
    EXPECT_EQ(scale->Properties(), 0);
    EXPECT_EQ(scale->vParameters[GRD_GE35::Param::kX2], 100.0) << "Cancel after a refusal restores";
    Then([](CxDialog& form) {
        Type(form, 2, "12");
        Type(form, 5, "2");
        return 1;
    });
    EXPECT_EQ(scale->Properties(), 1);
    EXPECT_NEAR(scale->ptCorner2.x, 12.0, 1e-9);
    EXPECT_EQ(scale->iDecimals, 2);
}

TEST_F(ConductorFormRuns, EarthCurrentFrameShowsTheItemsOfItsOrientationAndCancelAfterARefusalRestores) {
    g_EnglishUnits = 0;
    auto frame = Make<GRD_VFrame>();
    // The steps run inside Properties(), while the test function is still active, so they may
    // capture this local by reference.
    const auto visible = [](CxDialog& form, int editBox) { return form.EditBox(editBox)->m_visible; };
    Then([&](CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "Dimensions in meters");
        EXPECT_EQ(Edit(form, 2), "30.480");
        EXPECT_EQ(Edit(form, 5), "-6.096");
        EXPECT_EQ(Edit(form, 7), "16");
        EXPECT_EQ(visible(form, 5), 1) << "a vertical frame has a bottom level";
        // The index counts from 0, so 1 selects the second button of the pair, number 3,
        // horizontal.
        form.SetRadioSelection({2, 3}, 1);
        Click(form, 3);
        EXPECT_EQ(visible(form, 5), 0);
        EXPECT_EQ(form.StatusBox(7)->m_visible, 1) << "the level of a horizontal frame";
        Type(form, 8, "0");
        return 1;
    });
    // The items follow the choice left in the form; the element itself is still vertical at this
    // point.
    Then([&](CxDialog& form) {
        EXPECT_EQ(Edit(form, 8), "0.000") << "the refused form comes back with what was entered";
        EXPECT_EQ(visible(form, 5), 0) << "and horizontal";
        return 2;
    });
    EXPECT_EQ(frame->Properties(), 0);
    // ASSERT, since back() on an empty vector is undefined.
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), "The sample spacing must be greater than zero");
    EXPECT_EQ(frame->iHorizontal, 0) << "Cancel after a refusal restores";
    EXPECT_NEAR(frame->dSampleSpacing, 0.6096, 1e-12);
    Then([](CxDialog& form) {
        form.SetRadioSelection({2, 3}, 1);
        form.SetRadioSelection({4, 5}, 1);
        Type(form, 4, "-1.5");
        Type(form, 8, "2");
        form.Button(6)->SetCheck(1);
        return 1;
    });
    EXPECT_EQ(frame->Properties(), 1);
    EXPECT_EQ(frame->iHorizontal, 1);
    EXPECT_EQ(frame->iCurrentDensity, 1);
    EXPECT_EQ(frame->iShowSamplePairs, 1);
    EXPECT_NEAR(frame->ptCorner1.z, -1.5, 1e-12);
    EXPECT_NEAR(frame->ptCorner2.z, -1.5, 1e-12) << "a horizontal frame lies at its first level";
    // The 2 was typed in metres, which makes about 6.56 ft in the parameters.
    EXPECT_NEAR(frame->vParameters[GRD_VFrame::Param::kSampleSpacing], 2 / 0.3048, 1e-9) << "kept in feet";
}

TEST_F(ConductorFormRuns, HorizontalConductorEndsFromLengthAndAngle) {
    g_EnglishUnits = 0;
    g_Snapping = 1;
    auto c = Make<GRD_GE02>();
    // The host answers the layer button with this index. Layers count from 0 and captions from 1,
    // so 3 shows as "Layer #4".
    m_host.pickedLayer = 3;
    Then([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "meters");
        EXPECT_EQ(Edit(form, 3), "12.192");
        Type(form, 6, "10");
        Type(form, 7, "90");
        // Length 10 at 90 degrees puts the end at y = 10. On the grid, 10 / 0.3048 = 32.8 rounds
        // to 33 steps, and 33 * 0.3048 = 10.0584 is shown as 10.058.
        Click(form, 7);
        EXPECT_EQ(Edit(form, 3), "0.000") << "x of the second end, rounded to the 0.3048 m grid";
        EXPECT_EQ(Edit(form, 4), "10.058");
        // The way back reads the boxes as shown, three decimals, hence 10.0580 and not 10.0584.
        Click(form, 0);
        EXPECT_EQ(Edit(form, 6), "10.0580") << "from the rounded end";
        Click(form, 3);
        EXPECT_EQ(form.Button(3)->m_caption, "Layer #4");
        return 2;
    });
    EXPECT_EQ(c->Properties(), 0);
    EXPECT_EQ(c->iGndLayer, 0) << "the picked layer is undone by Cancel";
    EXPECT_NEAR(c->vParameters[2], 40, 1e-9) << "nothing else changed";
}

TEST_F(ConductorFormRuns, ConductorButtonsOpenThePicker) {
    auto c = Make<GRD_GE12>();
    Then([](CxDialog& form) {
        // The click opens the picker, which takes the second step before this line returns, so the
        // captions below already show the choice.
        Click(form, 3);
        EXPECT_EQ(form.Button(2)->m_caption, "STEEL");
        EXPECT_EQ(form.Button(3)->m_caption, "1/2");
        return 1;
    });
    // The picker: choose the type STEEL and its first size.
    Then([](CxDialog& picker) {
        CxPinax* types = picker.Table(0);
        for (int row = 0; row < types->m_rows; ++row)
            if (types->GetCell(row, 0) == "STEEL")
                types->SelectRow(row);
        // The test calls the selection handler itself, so that the size table can follow the
        // chosen type before a size is taken.
        types->m_onSelect(&picker, picker.m_owner);
        // -1 leaves no row selected; the picker then falls back to the first size, here 1/2.
        picker.Table(1)->SelectRow(-1);
        return 1;
    });
    EXPECT_EQ(c->Properties(), 1);
    EXPECT_EQ(c->sCondName, "STEEL");
    EXPECT_EQ(c->sCondSize, "1/2");
    EXPECT_THAT(m_forms->shown, ElementsAre("GRD_GE12", "lbe_001"));
}

TEST_F(ConductorFormRuns, GemFillingSwitch) {
    auto gem = Make<GRD_GE29>();
    Then([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "Trench Width (inches)");
        EXPECT_EQ(Edit(form, 8), "12.000");
        EXPECT_TRUE(form.EditBox(7)->m_enabled);
        form.Button(1)->SetCheck(0);
        // SetCheck moves the mark and the click runs the handler, which disables box 8 and hides
        // box 7 while the form is still open.
        Click(form, 1);
        EXPECT_FALSE(form.EditBox(8)->m_enabled);
        EXPECT_FALSE(form.EditBox(7)->m_visible);
        return 1;
    });
    EXPECT_EQ(gem->Properties(), 1);
    EXPECT_EQ(gem->vParameters[5], 0);
    // A trench without filling answers with infinity and not with 0, which would mean a perfect
    // conductor.
    EXPECT_EQ(gem->GetGemResistivity(), std::numeric_limits<double>::infinity());
}

// A refused OK brings the form back with the switch as the user left it; the filling's boxes follow
// the switch, not the element that has taken nothing yet.
TEST_F(ConductorFormRuns, GemFillingBoxesFollowTheSwitchAfterARefusal) {
    // One script serves both forms; what varies is the class and the numbers of the switch, of a
    // filling box and of the depth box.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Electrode>()> make;
        int switchButton;
        int fillingBox;
        int depthBox;
    };
    const Case cases[] = {
        {"trench", [this]() -> std::unique_ptr<Electrode> { return Make<GRD_GE29>(); }, 1, 8, 4},
        {"well", [this]() -> std::unique_ptr<Electrode> { return Make<GRD_GE30>(); }, 2, 6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = c.make();
        // Messages pile up over both cases, so the refusal is counted against the number before
        // the run.
        const std::size_t messages = Messages().size();
        Then([&c](CxDialog& form) {
            EXPECT_TRUE(form.EditBox(c.fillingBox)->m_enabled);
            // The switch clicked off, as the window passes the click on.
            form.Button(c.switchButton)->SetCheck(0);
            form.Button(c.switchButton)->m_onClick(&form, form.m_owner);
            Type(form, c.depthBox, "deep");
            return 1;
        });
        Then([&c](CxDialog& form) {
            EXPECT_EQ(form.Button(c.switchButton)->GetCheck(), 0);
            EXPECT_FALSE(form.EditBox(c.fillingBox)->m_enabled);
            return 2;
        });
        EXPECT_EQ(element->Properties(), 0);
        EXPECT_EQ(Messages().size(), messages + 1) << "the depth that is no number is refused";
    }
}

TEST_F(ConductorFormRuns, SlantConductorDirectionButtons) {
    auto slant = Make<GRD_GE10>();
    Then([](CxDialog& form) {
        const char* first[] = {"0", "0", "-2"};
        for (int i = 0; i < 3; ++i)
            Type(form, 1 + i, first[i]);
        Type(form, 7, "10");
        Type(form, 8, "90");
        Type(form, 9, "-30");
        // From (0, 0, -2) with length 10, azimuth 90 and slope -30: y = 10 * cos 30 = 8.660 and z
        // = -2 - 10 * sin 30 = -7.
        Click(form, 7);
        EXPECT_EQ(Edit(form, 4), "0.000");
        EXPECT_EQ(Edit(form, 5), "8.660");
        EXPECT_EQ(Edit(form, 6), "-7.000");
        // Back from the shown 8.660 and a drop of 5.000: atan(5 / 8.660) is 30.0007 degrees, hence
        // -30.001, while the length 9.9998 still shows as 10.000.
        Click(form, 0);
        EXPECT_EQ(Edit(form, 7), "10.000");
        EXPECT_EQ(Edit(form, 8), "90.000");
        EXPECT_EQ(Edit(form, 9), "-30.001") << "from the ends as shown, to three decimals";
        // Zero is not negative, so an end on the surface is refused.
        Type(form, 3, "0");
        return 1;
    });
    Then([](CxDialog&) { return 2; });
    EXPECT_EQ(slant->Properties(), 0);
    EXPECT_THAT(Messages(), ElementsAre("ERROR: Z-Coordinates must be Negative"));
}

TEST_F(ConductorFormRuns, RectangularMatPreviewAndRefusals) {
    auto mat = Make<GRD_GE01>();
    Then([](CxDialog& form) {
        EXPECT_EQ(Edit(form, 5), "3");
        platform::testing::RecordingDc dc;
        form.DrawBox(0)->m_onPaint(&dc, &form, form.m_owner, 0, 0, 400, 300);
        EXPECT_EQ(form.TextBox(1)->m_text, "Length: 680.000 ft");
        // Three meshes by two need 3 - 1 = 2 and 2 - 1 = 1 inner lines; with the four sides that
        // makes 7.
        EXPECT_EQ(dc.Forms("LineTo").size(), 4u + 2 + 1) << "outline, inner lines along y and along x";
        Type(form, 5, "0");
        return 1;
    });
    // A count with a fraction is no error, unlike 0: it is rounded to the nearest whole number,
    // 4.6 to 5.
    Then([](CxDialog& form) {
        Type(form, 5, "4.6");
        return 1;
    });
    EXPECT_EQ(mat->Properties(), 1);
    EXPECT_THAT(Messages(), ElementsAre("ERROR: Number of meshes must be at least 1"));
    EXPECT_EQ(mat->vParameters[5], 5) << "rounded";
}

TEST_F(ConductorFormRuns, NonUniformMatSpacingTables) {
    auto mat = Make<GRD_GE06>();
    Then([this](CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "Mat Size: 140.00 x 120.00 (ft)");
        CxPinax* xs = form.Table(0);
        xs->SelectRow(1);
        // The copy goes in right after the selected row and the row heads are numbered anew, so
        // the sixth row is headed 6.
        Click(form, 0);
        EXPECT_EQ(xs->m_rows, 6);
        EXPECT_EQ(xs->GetCell(2, 0), "30.000") << "row 2 stands twice";
        EXPECT_EQ(xs->m_rowHeads[5], "6");
        xs->SelectRow(-1);
        Click(form, 1);
        EXPECT_EQ(xs->m_rows, 6) << "delete without a selected row";
        // The spacing form for row 1.
        Then([](CxDialog& spacing) {
            EXPECT_EQ(Edit(spacing, 0), "20.000");
            Type(spacing, 0, "25");
            return 1;
        });
        // The double click opens the spacing form, answered by the step queued just above. When
        // the call returns, the table and the size text already hold the new value.
        xs->m_onDoubleClick(&form, form.m_owner, 0, 0);
        // The former 140, plus the copied 30, plus the 5 added to the first spacing.
        EXPECT_EQ(form.TextBox(0)->m_text, "Mat Size: 175.00 x 120.00 (ft)");
        platform::testing::RecordingDc dc;
        form.DrawBox(0)->m_onPaint(&dc, &form, form.m_owner, 0, 0, 400, 300);
        // Six spacings along x need seven lines and four along y need five.
        EXPECT_EQ(dc.Forms("LineTo").size(), 7u + 5u);
        return 1;
    });
    EXPECT_EQ(mat->Properties(), 1);
    // Five leading values, then 6 x spacings and 4 y spacings, so the x spacings begin at index 5.
    EXPECT_EQ(mat->nParameters, 15);
    EXPECT_NEAR(mat->vParameters[5], 25, 1e-9);
    EXPECT_NEAR(mat->vParameters[7], 30, 1e-9);

    // Metric sizes; Cancel leaves the spacings.
    g_EnglishUnits = 0;
    auto other = Make<GRD_GE06>();
    Then([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "Mat Size: 42.67 x 36.58 (m)");
        form.Table(1)->SelectRow(0);
        Click(form, 3);
        EXPECT_EQ(form.Table(1)->m_rows, 3);
        return 2;
    });
    EXPECT_EQ(other->Properties(), 0);
    // 5 + 5 + 4: the deleted y spacing is back.
    EXPECT_EQ(other->nParameters, 14);
}

TEST_F(ConductorFormRuns, SpacingTablesHoldAtMost256Rows) {
    // The working tables have room for 256 spacings a side: a larger mat is refused before the
    // form opens, and a full table takes no more rows.
    auto big = Make<GRD_GE06>();
    std::vector<double> p = {0, 0, 1.5, 257, 1};
    // 257 spacings along x, one too many, and 1 along y make 258 values after the five leading
    // ones.
    p.insert(p.end(), 258, 1.0);
    big->vParameters = p;
    big->ParametersToGeometry();
    // No step is queued, as the run must end before the form runner is asked at all.
    EXPECT_EQ(big->Properties(), 0);
    EXPECT_TRUE(m_forms->shown.empty());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_THAT(Messages()[0], ::testing::HasSubstr("at most 256 spacings"));

    auto full = Make<GRD_GE06>();
    p = {0, 0, 1.5, 256, 1};
    // Exactly at the limit: 256 along x and 1 along y, which the form still opens for editing.
    p.insert(p.end(), 257, 1.0);
    full->vParameters = p;
    full->ParametersToGeometry();
    Then([](CxDialog& form) {
        // Index 255 is the last row; inserting a copy would make the 257th.
        form.Table(0)->SelectRow(255);
        Click(form, 0);
        EXPECT_EQ(form.Table(0)->m_rows, 256);
        return 2;
    });
    EXPECT_EQ(full->Properties(), 0);
    EXPECT_EQ(Messages().back(), "ERROR: A mat has at most 256 spacings along each axis.");
}

TEST_F(ConductorFormRuns, PolylineVertexTable) {
    g_EnglishUnits = 0;
    auto line = Make<GRD_GE11>();
    // Four vertices with their x, y pairs in feet, so the first x, 10, shows as 3.048 m.
    line->vParameters = {4, 1.5, 10, 0, 20, 0, 20, 10, 10, 10, 0, 1000, 1};
    line->ParametersToGeometry();
    Then([](CxDialog& form) {
        CxPinax* table = form.Table(0);
        EXPECT_EQ(table->m_columnHeads[0], "X (meters)");
        EXPECT_EQ(table->GetCell(0, 0), "3.048");
        EXPECT_EQ(form.TextBox(0)->m_text, "(meters)");
        EXPECT_FALSE(form.EditBox(3)->m_enabled) << "the equivalent radius is off";
        table->SelectRow(1);
        Click(form, 0);
        EXPECT_EQ(table->m_rows, 5);
        EXPECT_EQ(table->GetCell(1, 0), table->GetCell(2, 0));
        Type(form, 1, "-1");
        return 1;
    });
    // A refusal keeps the rows edited in the table too, not only the boxes: the fifth row is still
    // there.
    Then([](CxDialog& form) {
        EXPECT_EQ(Edit(form, 1), "-1.000") << "the refused depth comes back";
        EXPECT_EQ(form.Table(0)->m_rows, 5);
        Type(form, 1, "0");
        form.Button(1)->SetCheck(1);
        Click(form, 1);
        EXPECT_TRUE(form.EditBox(4)->m_enabled);
        // The box holds the natural logarithm of the radius: exp(-2.302585) = 0.1.
        Type(form, 4, "-2.302585");
        return 1;
    });
    EXPECT_EQ(line->Properties(), 1);
    EXPECT_THAT(Messages(), ElementsAre("ERROR: Burial depth must be positive."));
    EXPECT_EQ(line->vVertices.size(), 5u);
    EXPECT_EQ(line->GetDepth(), 0.0) << "a depth of 0 is accepted";
    EXPECT_NEAR(line->dEquivalentRadius, 0.1, 1e-6);
    EXPECT_EQ(line->bUseEquivalentRadius, 1);
    // With five vertices the pairs fill indices 2 to 11 and the tail starts at 12, so the
    // logarithm is at 13; with the four vertices before the insert it stood at 11.
    EXPECT_EQ(common::CFormat(" %.5f", line->vParameters[2 * 5 + 3]), " -2.30259");
}

TEST_F(ConductorFormRuns, PolylineCancelUndoesWhatAComputationApplied) {
    auto line = Make<GRD_GE11>();
    line->vParameters = {2, 1.5, 0, 0, 10, 0, 1, 1000, 1};
    line->ParametersToGeometry();
    // The host hands out this number as the computed resistance.
    m_host.elementResistance = 12.5;
    Then([](CxDialog& form) {
        form.Table(0)->SelectRow(0);
        // Button 5 deletes the selected row, but not when only two are left.
        Click(form, 5);
        EXPECT_EQ(form.Table(0)->m_rows, 2) << "two vertices stay";
        Click(form, 0);
        EXPECT_EQ(form.Table(0)->m_rows, 3);
        // The computation applies the table's three rows to the element before it shows a result,
        // and that is what Cancel then has to take back.
        Click(form, 6);
        EXPECT_EQ(Edit(form, 3), "12.50000");
        return 2;
    });
    EXPECT_EQ(line->Properties(), 0);
    EXPECT_EQ(line->vVertices.size(), 2u) << "what the computation applied is undone by Cancel";
    EXPECT_EQ(line->dElementResistance, 1.0) << "the result was shown, not applied";
}

// Boxes outside the binding tables, and the small row forms, refuse a text that is not a number by
// name and take nothing from it.
TEST_F(ConductorFormRuns, MatAndPolylineBoxesRefuseNonNumbers) {
    using Step = elementtest::ScriptedForms::Step;
    // The box number is captured by value, as the steps run after this lambda has returned.
    const auto typeAndConfirm = [](int box) {
        return std::vector<Step>{[box](CxDialog& form) {
                                     Type(form, box, "none");
                                     return 1;
                                 },
                                 [box](CxDialog& form) {
                                     EXPECT_EQ(Edit(form, box), "none") << "the text entered comes back";
                                     return 2;
                                 }};
    };
    // Both steps are queued up front. The element's form takes the first, and its double click
    // opens the row form, which takes the second before the first goes on to compare the cell.
    const auto editRow = [](int table) {
        return std::vector<Step>{[table](CxDialog& form) {
                                     const std::string before = form.Table(table)->GetCell(0, 0);
                                     form.Table(table)->m_onDoubleClick(&form, form.m_owner, 0, 0);
                                     EXPECT_EQ(form.Table(table)->GetCell(0, 0), before) << "the row stays";
                                     return 2;
                                 },
                                 [](CxDialog& row) {
                                     Type(row, 0, "none");
                                     return 1;
                                 }};
    };
    const auto mat = [this]() -> std::unique_ptr<Electrode> { return Make<GRD_GE06>(); };
    const auto line = [this]() -> std::unique_ptr<Electrode> {
        auto polyline = Make<GRD_GE11>();
        polyline->vParameters = {2, 1.5, 0, 0, 10, 0, 1, 1000, 1};
        polyline->ParametersToGeometry();
        return polyline;
    };
    // Each refusal names the box it concerns. Rows count from 1 in the messages, so table row 0 is
    // "X spacing 1" or "Vertex 1, X".
    const struct {
        const char* name;
        std::function<std::unique_ptr<Electrode>()> make;
        std::vector<Step> steps;
        const char* refusal;
    } cases[] = {
        {"mat angle", mat, typeAndConfirm(5), "ERROR: Angle must be a number (\"none\")"},
        {"mat spacing", mat, editRow(0), "ERROR: X spacing 1 must be a number (\"none\")"},
        {"polyline depth", line, typeAndConfirm(1), "ERROR: Burial depth must be a number (\"none\")"},
        {"polyline resistance", line, typeAndConfirm(3),
         "ERROR: Element resistance must be a number (\"none\")"},
        {"polyline radius", line, typeAndConfirm(4),
         "ERROR: Equivalent radius logarithm must be a number (\"none\")"},
        {"polyline vertex", line, editRow(0), "ERROR: Vertex 1, X must be a number (\"none\")"},
    };
    for (const auto& c : cases) {
        m_user->Clear();
        std::unique_ptr<Electrode> element = c.make();
        const std::vector<double> before = element->vParameters;
        for (const Step& step : c.steps)
            Then(step);
        EXPECT_EQ(element->Properties(), 0) << c.name;
        EXPECT_THAT(Messages(), ElementsAre(c.refusal)) << c.name;
        EXPECT_EQ(element->vParameters, before) << c.name;
        // A step left over would mean that a form the case expects did not open.
        EXPECT_TRUE(m_forms->steps.empty()) << c.name;
    }
}

TEST_F(ConductorFormRuns, BareFootVertexTable) {
    auto foot = Make<GRD_GE09>();
    // The count 3, then x, y and z of each vertex. The third lies at +0.5, above the surface, so
    // OK without an edit is refused.
    foot->vParameters = {3, 0, 0, -1, 10, 0, -2, 20, 0, 0.5};
    foot->ParametersToGeometry();
    Then([](CxDialog& form) {
        EXPECT_EQ(form.Table(0)->m_columnHeads[2], "Z (feet)");
        EXPECT_EQ(form.Table(0)->GetCell(2, 2), "0.500");
        return 1;
    });
    Then([](CxDialog& form) {
        Type(form, 1, "-2.5");
        // Button 1 writes the z box into every row, which brings the third vertex below ground.
        Click(form, 1);
        EXPECT_EQ(form.Table(0)->GetCell(2, 2), "-2.500");
        return 1;
    });
    EXPECT_EQ(foot->Properties(), 1);
    EXPECT_THAT(Messages(), ElementsAre("ERROR: All Conductor Segments must be below earth surface"));
    EXPECT_NEAR(foot->vVertices[2].z, -2.5 * 0.3048, 1e-12);
}

TEST_F(ConductorFormRuns, BareFootVertexTableRefusesNonNumbers) {
    auto foot = Make<GRD_GE09>();
    foot->vParameters = {3, 0, 0, -1, 10, 0, -1, 20, 5, -1};
    foot->ParametersToGeometry();
    const std::vector<double> before = foot->vParameters;
    Then([](CxDialog& form) {
        CxPinax* table = form.Table(0);
        // Opens the vertex form for row 1, answered by the second queued step. The valid x of 12
        // is dropped together with the refused y.
        table->m_onDoubleClick(&form, form.m_owner, 1, 0);
        EXPECT_EQ(table->GetCell(1, 0), "10.000") << "the row stays";
        Type(form, 1, "deep");
        Click(form, 1);
        EXPECT_EQ(table->GetCell(0, 2), "-1.000") << "no Z is set";
        return 1;
    });
    Then([](CxDialog& vertex) {
        Type(vertex, 0, "12");
        Type(vertex, 1, "north");
        return 1;
    });
    // OK succeeds although box 1 still says "deep": the box serves button 1 and is not read when
    // the form is confirmed.
    EXPECT_EQ(foot->Properties(), 1);
    EXPECT_THAT(Messages(), ElementsAre("ERROR: Vertex 2, Y must be a number (\"north\")",
                                        "ERROR: Z for every vertex must be a number (\"deep\")"));
    EXPECT_THAT(foot->vParameters, ::testing::Pointwise(::testing::DoubleNear(1e-9), before));
}

// Two runs of the same table form at once (the second opened from a callback of the first): each
// run owns its rows, so what one shows, edits and applies never reaches the other.
struct TableFormCase {
    const char* name;
    std::function<std::unique_ptr<Electrode>()> make;
    /// Parameters of the outer and of the inner element, and those each has after the inner run
    /// inserted a copy of its first row and the outer run then did the same with its own.
    std::vector<double> outer, inner, outerAfter, innerAfter;
};

TEST_F(ConductorFormRuns, TableFormsOpenTogetherKeepTheirOwnRows) {
    // Inserting a row raises the count too: 2, 2, 10, 20, 30, 40 becomes 3, 2, 10, 10, 20, 30, 40,
    // with the y spacings pushed along. The inner element has other values and another number of
    // rows than the outer one, so rows shared between the runs would show in the results.
    const TableFormCase cases[] = {
        {"non-uniform mat spacings",
         [this] { return std::unique_ptr<Electrode>(Make<GRD_GE06>()); },
         {0, 0, 1.5, 2, 2, 10, 20, 30, 40},
         {0, 0, 1.5, 3, 2, 5, 6, 7, 8, 9},
         {0, 0, 1.5, 3, 2, 10, 10, 20, 30, 40},
         {0, 0, 1.5, 4, 2, 5, 5, 6, 7, 8, 9}},
        {"bare foot vertices",
         [this] { return std::unique_ptr<Electrode>(Make<GRD_GE09>()); },
         {2, 0, 0, -1, 10, 0, -1},
         {3, 5, 5, -2, 6, 6, -2, 7, 7, -2},
         {3, 0, 0, -1, 0, 0, -1, 10, 0, -1},
         {4, 5, 5, -2, 5, 5, -2, 6, 6, -2, 7, 7, -2}},
    };
    const auto make = [](const TableFormCase& c, const std::vector<double>& parameters) {
        std::unique_ptr<Electrode> element = c.make();
        element->vParameters = parameters;
        element->ParametersToGeometry();
        return element;
    };
    for (const TableFormCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto outer = make(c, c.outer);
        auto inner = make(c, c.inner);
        // Button 0 inserts a copy of the selected row in both forms, so one lambda serves them.
        const auto insertFirstRow = [](CxDialog& form) {
            form.Table(0)->SelectRow(0);
            Click(form, 0);
        };
        Then([&](CxDialog& form) {
            const std::string outerFirst = form.Table(0)->GetCell(0, 0);
            const int outerRows = form.Table(0)->m_rows;
            // Queued from within the running outer step, when the queue is empty, so the inner
            // form is the next to take it.
            Then([&](CxDialog& nested) {
                insertFirstRow(nested);
                return 1;
            });
            // The inner form opens, edits and closes while the outer one is still open; only
            // afterwards is the outer table read again and changed.
            EXPECT_EQ(inner->Properties(), 1);
            EXPECT_EQ(form.Table(0)->GetCell(0, 0), outerFirst) << "the outer form shows its own rows";
            insertFirstRow(form);
            EXPECT_EQ(form.Table(0)->m_rows, outerRows + 1) << "the outer rows, not the inner ones, grew";
            return 1;
        });
        EXPECT_EQ(outer->Properties(), 1);
        // The parameters pass through the element's geometry, which rounds in the last bits.
        EXPECT_THAT(outer->vParameters, ::testing::Pointwise(::testing::DoubleNear(1e-9), c.outerAfter));
        EXPECT_THAT(inner->vParameters, ::testing::Pointwise(::testing::DoubleNear(1e-9), c.innerAfter));
    }
}

}  // namespace
