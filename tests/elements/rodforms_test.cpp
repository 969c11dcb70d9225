// The properties forms of the rods, joints and the meter marker: what each form must hold, each
// form run as a user would through the scripted form runner, and each class inserted, edited,
// saved, read back and segmented.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/textfile.h"
#include "elements/formbinding.h"
#include "elements/grd_con.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge05.h"
#include "elements/grd_ge13.h"
#include "elements/grd_ge30.h"
#include "elements/grd_ge38.h"
#include "elements/grd_pig.h"
#include "forms/cxbutton.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "solver/ccondseg.h"
#include "tests/common/testsupport.h"
#include "tests/elements/conductorfixture.h"

namespace {

using forms::ItemKind;
using forms::testing::FormContract;
using ::testing::ElementsAre;

constexpr int kCheck = CxButton::kCheckBox;

// Takes the box numbers from the class's own field table, so the form is held to the same numbers
// the code uses. A field with editBox 1 and count 3 would ask for boxes 1 to 3. The contract is
// returned open, so each caller can add the items that its table does not cover.
FormContract Bound(const char* name, std::span<const elementform::ParameterField> fields) {
    FormContract c(std::string("Devices/M139/") + name + ".DFE");
    for (const elementform::ParameterField& field : fields)
        c.HasRange(ItemKind::EditBox, field.editBox, field.editBox + field.count - 1, field.label);
    c.HasOkButton().HasCancelButton();
    return c;
}

TEST(RodForms, InstalledFormsKeepTheirContracts) {
    // Each entry holds a function, so a contract is built when the loop reaches it, and a broken
    // form is reported under its own name while the others still run.
    const struct {
        const char* name;
        std::function<FormContract()> make;
    } contracts[] = {
        {"single rod",
         [] {
             // Button 3 starts the radio group and 4 to 7 continue it, so a button's place in the
             // group is the connector type: button 3 is type 0 and button 7 is type 4.
             FormContract c = Bound("GRD_GE03", GRD_GE03::FormFields());
             c.HasRange(ItemKind::EditBox, 0, 1, "name, group")
                 .HasRange(ItemKind::TextBox, 0, 3, "unit words")
                 .HasRange(ItemKind::Button, 0, 2, "conductor, layer")
                 .Has(ItemKind::Button, 3, "no connector")
                 .Type(CxButton::kRadioFirst)
                 .HasRange(ItemKind::Button, 4, 7, "connector types")
                 .Type(CxButton::kRadio);
             return c;
         }},
        {"rod array",
         [] {
             FormContract c = Bound("GRD_GE05", GRD_GE05::FormFields());
             c.HasRange(ItemKind::EditBox, 0, 9, "name, rods, group")
                 .Has(ItemKind::TextBox, 0, "unit word")
                 .HasRange(ItemKind::Button, 2, 4, "conductor, layer");
             return c;
         }},
        {"rod in G.E.M.",
         [] {
             FormContract c = Bound("GRD_GE30", GRD_GE30::FormFields());
             c.HasRange(ItemKind::EditBox, 5, 6, "filling")
                 .Group(1)
                 .HasRange(ItemKind::TextBox, 0, 1, "unit texts")
                 .Has(ItemKind::Button, 2, "material switch")
                 .Type(kCheck)
                 .HasRange(ItemKind::Button, 3, 5, "conductor, layer")
                 .Has(ItemKind::EditBox, 7, "group");
             return c;
         }},
        {"chemical rod",
         [] {
             FormContract c = Bound("GRD_GE38", GRD_GE38::FormFields());
             c.HasRange(ItemKind::EditBox, 0, 6, "name, rod, group")
                 .HasRange(ItemKind::TextBox, 0, 1, "unit texts")
                 .Has(ItemKind::Button, 2, "layer");
             return c;
         }},
        {"connector",
         [] {
             // Buttons 2 to 5 stand for kinds 0 to 3 in that order, which the joint test below
             // relies on.
             FormContract c = Bound("GRD_Con", GRD_Con::FormFields());
             c.HasRange(ItemKind::EditBox, 0, 4, "name, position, group")
                 .HasRange(ItemKind::TextBox, 0, 1, "unit word, joined sizes")
                 .HasRange(ItemKind::Button, 2, 5, "kinds")
                 .Group(0)
                 .Has(ItemKind::Button, 6, "layer");
             return c;
         }},
        {"pig tail",
         [] {
             FormContract c = Bound("GRD_Pig", GRD_Pig::FormFields());
             c.HasRange(ItemKind::EditBox, 0, 5, "name, joint, lead, group")
                 .HasRange(ItemKind::TextBox, 0, 1, "joined size, unit word")
                 .HasRange(ItemKind::Button, 2, 6, "conductor, kinds, layer");
             return c;
         }},
        {"meter marker",
         [] {
             // The table supplies the position boxes, so the name is the one edit box added by
             // hand.
             FormContract c = Bound("GRD_GE13", GRD_GE13::FormFields());
             c.Has(ItemKind::EditBox, 0, "name")
                 .HasRange(ItemKind::TextBox, 0, 1, "unit words")
                 .Has(ItemKind::Button, 2, "layer");
             return c;
         }},
    };
    for (const auto& contract : contracts)
        EXPECT_EQ(contract.make().Check(), "") << contract.name;
}

std::string Edit(CxDialog& form, int box) {
    return form.EditBox(box)->GetText();
}

// Changes the text in the box and nothing else. The element takes the value over when the step
// returns 1 and the entry is accepted.
void Type(CxDialog& form, int box, const std::string& text) {
    form.EditBox(box)->SetText(text);
}

class RodFormRuns : public elementtest::ConductorTest {
protected:
    // The steps run later, inside Properties, one for each time the form is shown. Returning 1
    // presses OK and 2 presses Cancel; after a refused OK the next step gets the form again, so a
    // test must queue as many steps as showings it expects.
    void Then(elementtest::ScriptedForms::Step step) { m_forms->steps.push_back(std::move(step)); }
};

// Two refused OKs and a Cancel must together leave no trace on the rod, although a layer was
// picked and a new group typed along the way.
TEST_F(RodFormRuns, SingleRodRefusalsThenCancelLeaveItAsItWas) {
    auto rod = Make<GRD_GE03>();
    const std::vector<double> before = rod->vParameters;
    m_host.pickedLayer = 2;
    Then([](CxDialog& form) {
        EXPECT_EQ(Edit(form, 4), "1.500");
        EXPECT_EQ(Edit(form, 5), "10.000");
        EXPECT_EQ(form.TextBox(3)->m_text, "feet");
        EXPECT_EQ(form.Button(0)->m_caption, "COP_CLAD");
        EXPECT_EQ(form.GetRadioSelection({3, 4, 5, 6, 7}), 1) << "exothermic";
        Type(form, 4, "deep");
        Type(form, 1, "EAST GRID");
        // Calls the layer button's handler directly, as a click would. The pick takes effect while
        // the form is still open, so Cancel has to undo it.
        form.Button(2)->m_onClick(&form, form.m_owner);
        return 1;
    });
    Then([](CxDialog& form) {
        // Text that is not a number returns exactly as typed so the user can correct it, whereas
        // "-1" is a number and returns in the form's own format as "-1.000".
        EXPECT_EQ(Edit(form, 4), "deep") << "the texts entered come back";
        EXPECT_EQ(Edit(form, 1), "EAST GRID");
        Type(form, 4, "-1");
        return 1;
    });
    Then([](CxDialog& form) {
        EXPECT_EQ(Edit(form, 4), "-1.000");
        return 2;
    });
    EXPECT_EQ(rod->Properties(), 0);
    EXPECT_THAT(Messages(), ElementsAre("ERROR: Burial depth must be a number (\"deep\")",
                                        "ERROR: Burial depth must be positive"));
    EXPECT_EQ(rod->vParameters, before);
    EXPECT_EQ(rod->sGroup, "MAIN-GND");
    EXPECT_EQ(rod->iGndLayer, 0) << "the picked layer is undone";

    // The earlier steps are used up, so this one serves a second run of the form on the same rod.
    // Place 3 in the group is button 6, connector type 3.
    Then([](CxDialog& form) {
        form.SetRadioSelection({3, 4, 5, 6, 7}, 3);
        Type(form, 5, "8");
        return 1;
    });
    EXPECT_EQ(rod->Properties(), 1);
    EXPECT_EQ(rod->iConnectorType, 3) << "screw";
    EXPECT_NEAR(rod->GetLength(), 8 * 0.3048, 1e-12);
}

TEST_F(RodFormRuns, RodArraySpacingAndRodCount) {
    auto array = Make<GRD_GE05>();
    const struct {
        const char* box8;
        const char* box6;
        const char* refusal;
    } steps[] = {
        {"0.99", "5", "ERROR: Distance Between Ground Rods must be at least 1.0 foot"},
        {"1.0", "1", "ERROR: A ground rod array has at least 2 rods."},
    };
    for (const auto& s : steps)
        Then([s](CxDialog& form) {
            Type(form, 8, s.box8);
            Type(form, 6, s.box6);
            return 1;
        });
    Then([](CxDialog& form) {
        // Changes the number of rods alone; the spacing of 1.0 typed in the step before is still
        // in its box.
        Type(form, 6, "4");
        return 1;
    });
    EXPECT_EQ(array->Properties(), 1);
    EXPECT_THAT(Messages(), ElementsAre(steps[0].refusal, steps[1].refusal));
    EXPECT_EQ(array->nRods, 4);
    EXPECT_NEAR(array->vParameters[GRD_GE05::Param::kSpacing], 1.0, 1e-9);
    // Four rods have three gaps of one foot, so the ends are 0.9144 m apart.
    EXPECT_NEAR(array->ptLast.x - array->ptFirst.x, 3 * 0.3048, 1e-12);
}

TEST_F(RodFormRuns, MetricValuesShownAndStored) {
    // Switches what the forms show and accept to metric units. Stored parameters stay in feet and
    // inches, so each value is converted twice.
    g_EnglishUnits = 0;
    auto chemical = Make<GRD_GE38>();
    Then([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(1)->m_text, "Rod Diameter (mm)");
        // The default diameter of 2 inches is shown as 50.80 mm. Entering 25.4 mm must store 1.0
        // inch.
        EXPECT_EQ(Edit(form, 5), "50.80");
        Type(form, 5, "25.4");
        return 1;
    });
    EXPECT_EQ(chemical->Properties(), 1);
    EXPECT_NEAR(chemical->vParameters[GRD_GE38::Param::kDiameter], 1.0, 1e-12);

    auto marker = Make<GRD_GE13>();
    marker->vParameters = {10, 0};
    marker->ParametersToGeometry();
    Then([](CxDialog& form) {
        EXPECT_EQ(Edit(form, 1), "3.048");
        EXPECT_EQ(form.TextBox(0)->m_text, "meters");
        EXPECT_EQ(form.Button(2)->m_caption, " Layer #1");
        return 1;
    });
    EXPECT_EQ(marker->Properties(), 1);
    // Pressing OK on an untouched form must not move the marker: 10 ft is shown as 3.048 and has
    // to come back as 10.
    EXPECT_NEAR(marker->vParameters[0], 10, 1e-9);

    auto gem = Make<GRD_GE30>();
    Then([](CxDialog& form) {
        EXPECT_EQ(Edit(form, 6), "0.305") << "12 inches in metres";
        // The check mark is cleared before the handler is called, because the handler goes by its
        // state when it disables box 5.
        form.Button(2)->SetCheck(0);
        form.Button(2)->m_onClick(&form, form.m_owner);
        EXPECT_FALSE(form.EditBox(5)->m_enabled);
        return 1;
    });
    EXPECT_EQ(gem->Properties(), 1);
    // With the filling switched off the resistivity is reported as infinite, not as zero.
    EXPECT_EQ(gem->GetGemResistivity(), std::numeric_limits<double>::infinity());
}

TEST_F(RodFormRuns, JointFormsShowWhatTheyJoin) {
    auto connector = Make<GRD_Con>();
    auto pig = Make<GRD_Pig>();
    // Kind 2 is not among the choices of the pig tail's form, so no radio button can stand for it.
    pig->vParameters[GRD_Pig::Param::kKind] = 2;
    auto rod = Make<GRD_GE03>();
    rod->sCondSize = "5/8";
    // The ends are set directly in metres, without going through the parameters. The rod has to be
    // in the host's list before the forms open, since the sizes they show come from there.
    rod->ptTop = {0.3, 0, 0};
    rod->ptBottom = {0.3, 0, -3};
    m_host.elements.push_back(std::move(rod));
    Then([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(1)->m_text, "5/8  to  5/8");
        EXPECT_EQ(form.GetRadioSelection({2, 3, 4, 5}), 0);
        // Place 2 in the group is button 4, so OK stores kind 2.
        form.SetRadioSelection({2, 3, 4, 5}, 2);
        return 1;
    });
    EXPECT_EQ(connector->Properties(), 1);
    EXPECT_EQ(connector->vParameters[GRD_Con::Param::kKind], 2);
    Then([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "5/8");
        EXPECT_EQ(form.GetRadioSelection({4, 5}), -1) << "kind 2 checks no button";
        // Zero length is refused, so the form is shown once more and the next step cancels it.
        Type(form, 4, "0");
        return 1;
    });
    Then([](CxDialog&) { return 2; });
    EXPECT_EQ(pig->Properties(), 0);
    EXPECT_THAT(Messages(), ElementsAre("ERROR: Rod Length must be positive."));
    EXPECT_EQ(pig->vParameters[GRD_Pig::Param::kLength], 6) << "Cancel restores the lead";
    EXPECT_EQ(pig->vParameters[GRD_Pig::Param::kKind], 2);
}

// Each class as a user meets it: inserted by the factory, edited through its form (OK with a new
// name), saved, read back into a new element that writes the same record, and segmented.
TEST_F(RodFormRuns, InsertEditSaveReadAndSegment) {
    m_host.soilLayers = {{0.0, 100.0}};
    const struct {
        int type;
        int segments;
    } cases[] = {{GRD_GE03::kType, 1}, {GRD_GE05::kType, 5}, {GRD_GE30::kType, 5}, {GRD_GE38::kType, 13},
                 {GRD_Con::kType, 0},  {GRD_Pig::kType, 0},  {GRD_GE13::kType, 0}};
    for (const auto& c : cases) {
        std::unique_ptr<Electrode> element = CreateElement(c.type, &m_host);
        ASSERT_NE(element, nullptr) << c.type;
        Then([](CxDialog& form) {
            // With the name alone changed, OK succeeds only if the class's default values pass its
            // form's own checks.
            Type(form, 0, "Edited");
            return 1;
        });
        ASSERT_EQ(element->Properties(), 1) << element->sClassLabel;
        EXPECT_EQ(element->sName, "Edited");
        const std::string written = RecordText(*element);
        const std::string path = m_library.File("record.in");
        // The record's first line is left out of the file because ReadData begins after it; the
        // class has already been chosen by CreateElement. The comparison below still uses the
        // whole text, first line included.
        commontest::WriteBytes(path, written.substr(written.find('\n') + 1));
        common::TextFile file;
        ASSERT_TRUE(file.OpenForReading(path));
        std::unique_ptr<Electrode> back = CreateElement(c.type, &m_host);
        ASSERT_EQ(back->ReadData(file), 1) << element->sClassLabel;
        back->UpdateConductorRadius();
        EXPECT_EQ(RecordText(*back), written) << element->sClassLabel;
        SegmentTable segments;
        // The element that was read back is segmented, not the one that was edited, so a value
        // lost in the file would show here too.
        EXPECT_EQ(back->Segment(segments, 0, 0), 1) << element->sClassLabel;
        EXPECT_EQ(segments.Count(), c.segments) << element->sClassLabel;
    }
    // Checked once after the loop, so a refusal or error message from one of the seven classes
    // would fail the test here.
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
