// Edit Parameters of the editor view: the common form shows what the selection shares, Apply
// changes every selected element, the whole form is one undo step, refused text changes nothing,
// and the colour dialog.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/elementdefaults.h"
#include "editor/editorglobals.h"
#include "elements/grd_ge03.h"
#include "forms/cxbutton.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "platform/testing/recordingcolordialogs.h"
#include "tests/editor/editorfixture.h"
#include "tests/editor/scriptedforms.h"

namespace {

using editortest::EditorTest;
using editortest::ScriptedForms;
using forms::ItemKind;

// Rods take their depth in feet while GetDepth answers in metres, so expected depths are
// multiplied by this: 1.5 feet become 0.4572 m.
constexpr double kMetresPerFoot = 0.3048;

TEST(CommonForm, KeepsItsContract) {
    forms::testing::FormContract contract("Devices/M139/GRD_COMMON.DFE");
    contract.HasRange(ItemKind::EditBox, 0, 14, "name, groups, dimensions and common values")
        .HasRange(ItemKind::TextBox, 0, 2, "unit labels of diameter, length and Z")
        .Has(ItemKind::Button, 0, "common layer")
        .Type(CxButton::kPush)
        .HasRange(ItemKind::Button, 2, 5, "conductor type and size, colour, Apply")
        .Type(CxButton::kPush)
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(contract.Check(), "");
}

class EditParameters : public EditorTest {
protected:
    // The base fixture is set up first. English units then make text typed into the form count as
    // feet, which the Apply cases rely on when "-2" has to give a depth of 2 feet.
    void SetUp() override {
        EditorTest::SetUp();
        ResetElementDefaults();
        g_EnglishUnits = 1;
    }

    /// A rod at a plan point with its top at `depthFeet`, appended and selected.
    Electrode* Rod(double x, double depthFeet) {
        // vParameters take feet in either unit setting, and ParametersToGeometry turns them into
        // the geometry before the model takes the rod over. The returned pointer must not be used
        // past an undo or redo, which replace the objects. The selection is kept in two places,
        // the element's flag and vSelection, so both are set.
        auto rod = CreateElement(GRD_GE03::kType, &model);
        rod->vParameters[GRD_GE03::Param::kX] = x;
        rod->vParameters[GRD_GE03::Param::kDepth] = depthFeet;
        rod->ParametersToGeometry();
        Electrode* added = model.AppendElement(std::move(rod));
        added->SetSelected(1);
        model.vSelection.push_back(added);
        return added;
    }

    /// Opens Edit Parameters on the selection with `step` answering the form.
    void Edit(ScriptedForms::Step step) {
        // The step is queued before the call, since the form runs inside EditParameters and takes
        // its answer there. When Edit returns, the form has closed.
        forms->steps.push_back(std::move(step));
        view.EditParameters();
    }

    // Runs the handler of button 5 directly and leaves the form open, so a step can apply several
    // times before it returns its result.
    static void Apply(CxDialog& form) { form.Button(5)->m_onClick(&form, form.m_owner); }

    std::vector<double> Depths() const {
        std::vector<double> depths;
        for (Electrode* element : model.Elements())
            depths.push_back(element->GetDepth());
        return depths;
    }

    platform::testing::ScopedService<ScriptedForms> forms;
};

struct SharedCase {
    const char* name;
    int english;
    double first;
    double second;  ///< depths in feet
    const char* z;
    const char* zLabel;
};

// Depth counts downward and Z upward, so 1.5 feet show as -1.500, or as -0.457 in metres. Rods at
// 1.5 and 1.5004 feet lie about 0.12 mm apart and count as sharing the value; 1.5 and 3.0 do not,
// and the box stays empty.
TEST_F(EditParameters, FormShowsTheZCoordinateTheSelectionShares) {
    const SharedCase cases[] = {
        {"within a millimetre", 1, 1.5, 1.5004, "-1.500", "Z-Coordinate (feet)"},
        {"metric", 0, 1.5, 1.5004, "-0.457", "Z-Coordinate (m)"},
        {"different depths", 1, 1.5, 3.0, "", "Z-Coordinate (feet)"},
    };
    for (const SharedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rods of earlier cases stay in the model. Without this they would still be selected and
        // take part in the shared value.
        model.DeselectAll();
        g_EnglishUnits = c.english;
        Rod(0.0, c.first);
        Rod(10.0, c.second);
        std::string z;
        std::string label;
        Edit([&](CxDialog& form) {
            z = form.EditBox(3)->GetText();
            label = form.TextBox(2)->m_text;
            return 2;
        });
        EXPECT_EQ(z, c.z);
        EXPECT_EQ(label, c.zLabel);
    }
    EXPECT_EQ(forms->shown.front(), "GRD_COMMON");
}

struct ApplyCase {
    const char* name;
    std::vector<const char*> applied;  ///< Z typed before each Apply
    double depthFeet;                  ///< of both rods afterwards
    std::size_t steps;
};

// Z is typed with its sign, so "-2" gives a depth of 2 feet, 0.6096 m, and "2" a depth of -2 feet.
// Applying -2 and then -3 leaves 3 feet but one step, whose undo goes back to the depths from
// before the form opened.
TEST_F(EditParameters, WholeFormIsOneUndoStepRecordedAtTheFirstApply) {
    const ApplyCase cases[] = {
        {"closed without Apply", {}, 0.0, 0},
        {"one Apply", {"-2"}, 2.0, 1},
        {"two Applies", {"-2", "-3"}, 3.0, 1},
        {"above the ground", {"2"}, -2.0, 1},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        model.DeselectAll();
        Rod(0.0, 1.5);
        Rod(10.0, 1.5004);
        const auto depths = [&] {
            // The two rods of this case; undo and redo replace the objects, so look them up again.
            const int n = model.GetElementCount();
            // Rods are appended at the end, so the last two indexes belong to this case however
            // many the earlier ones have added.
            return std::vector<double>{model.GetElementAt(n - 2)->GetDepth(),
                                       model.GetElementAt(n - 1)->GetDepth()};
        };
        const std::vector<double> start = depths();
        // Taken after the rods are in and compared as a difference, since the undo list carries
        // over from case to case.
        const std::size_t before = model.vUndoList.size();
        Edit([&](CxDialog& form) {
            for (const char* z : c.applied) {
                form.EditBox(3)->SetText(z);
                Apply(form);
            }
            return 2;  // Cancel keeps what Apply did
        });
        // Stops on a wrong count, because the code below reads back(), which needs a list that is
        // not empty.
        ASSERT_EQ(model.vUndoList.size() - before, c.steps);
        if (c.applied.empty()) {
            EXPECT_EQ(depths(), start);
            continue;
        }
        for (double depth : depths())
            EXPECT_NEAR(depth, c.depthFeet * kMetresPerFoot, 1e-9);
        {
            EXPECT_EQ(model.vUndoList.back().sDescription, "Edit Parameters");
            model.Undo();
            // The starting depths differ by about 0.00012 m, far more than the tolerance, so each
            // rod has to get its own old depth back and not a common one.
            EXPECT_NEAR(depths()[0], start[0], 1e-12);
            EXPECT_NEAR(depths()[1], start[1], 1e-12);
            model.Redo();
            EXPECT_NEAR(depths().back(), c.depthFeet * kMetresPerFoot, 1e-9);
        }
    }
}

struct AppliedCase {
    const char* name;
    std::function<void(CxDialog&)> fill;
    std::function<std::string(Electrode&)> read;
    std::string first;   ///< a rod with the default conductor
    std::string second;  ///< a rod whose conductor texts are empty
};

// The second rod names no conductor, so a new conductor type must pass it by, while group and
// layer reach both. The last case joins layer and conductor name: "0COP_CLAD" is layer 0 with the
// default conductor, plain "0" the rod whose name is empty.
TEST_F(EditParameters, ApplySetsEachValueOnlyWhereItApplies) {
    const AppliedCase cases[] = {
        {"conductor type only where one is named",
         [](CxDialog& form) { form.Button(2)->m_caption = "ALUMINUM"; },
         [](Electrode& e) { return e.sCondName; }, "ALUMINUM", ""},
        {"group with blanks made one token", [](CxDialog& form) { form.EditBox(1)->SetText("NORTH YARD"); },
         [](Electrode& e) { return e.sGroup; }, "NORTH-YARD", "NORTH-YARD"},
        {"layer chosen in the form", [](CxDialog&) { g_EditorViews.commonLayer = 5; },
         [](Electrode& e) { return std::to_string(e.iGndLayer); }, "5", "5"},
        {"empty boxes change nothing", [](CxDialog& form) { form.EditBox(3)->SetText(""); },
         [](Electrode& e) { return std::to_string(e.iGndLayer) + e.sCondName; }, "0COP_CLAD", "0"},
    };
    for (const AppliedCase& c : cases) {
        SCOPED_TRACE(c.name);
        model.DeselectAll();
        Rod(0.0, 1.5);
        Electrode* second = Rod(10.0, 1.5);
        second->sCondName.clear();
        second->sCondSize.clear();
        Edit([&](CxDialog& form) {
            c.fill(form);
            Apply(form);
            return 1;
        });
        const int n = model.GetElementCount();
        EXPECT_EQ(c.read(*model.GetElementAt(n - 2)), c.first);
        EXPECT_EQ(c.read(*model.GetElementAt(n - 1)), c.second);
    }
}

struct RefusedCase {
    const char* name;
    int box;
    const char* text;
    const char* field;
};

TEST_F(EditParameters, TextThatIsNoNumberIsRefusedNamingTheField) {
    const RefusedCase cases[] = {
        {"letters in Z", 3, "abc", "Z-Coordinate"},
        {"two points in the length", 4, "1.2.3", "Depth, Length or Height"},
        {"unit after the percentage", 5, "50 %", "Percentage"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up in the recorder; clearing them makes the count of one below belong to
        // this case.
        user->Clear();
        model.DeselectAll();
        Electrode* a = Rod(0.0, 1.5);
        Rod(10.0, 1.5);
        const std::vector<double> start = Depths();
        const std::size_t steps = model.vUndoList.size();
        Edit([&](CxDialog& form) {
            // A valid entry beside the bad one: if Apply stored box by box, the name would change
            // before the bad text was met.
            form.EditBox(0)->SetText("Renamed");
            form.EditBox(c.box)->SetText(c.text);
            Apply(form);
            return 1;
        });
        ASSERT_EQ(user->Messages().size(), 1u);
        EXPECT_NE(user->Messages().front().text.find(c.field), std::string::npos)
            << user->Messages().front().text;
        EXPECT_EQ(Depths(), start);
        EXPECT_NE(a->sName, "Renamed");
        EXPECT_EQ(model.vUndoList.size(), steps);
    }
}

struct ColourCase {
    const char* name;
    std::optional<platform::Color> answer;
    const char* caption;
};

// Both rods are still copper in the second round, since each form is left with Cancel and without
// Apply: the colour picked in the first round reaches the button and no element.
TEST_F(EditParameters, ColourDialogStartsFromTheCommonColourAndCancelChangesNothing) {
    platform::testing::ScopedService<platform::testing::RecordingColorDialogs> colours;
    const platform::Color copper = platform::Rgb(160, 130, 0);
    const ColourCase cases[] = {
        {"chosen", platform::Rgb(0, 200, 0), "New Color"},
        {"cancelled", std::nullopt, "Color"},
    };
    Rod(0.0, 1.5);
    Rod(10.0, 1.5);
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        colours->QueueAnswer(c.answer);
        Edit([&](CxDialog& form) {
            CxButton& button = *form.Button(4);
            button.m_onClick(&form, form.m_owner);
            EXPECT_EQ(button.m_caption, c.caption);
            EXPECT_EQ(button.m_textColour, c.answer.value_or(copper));
            return 2;
        });
        EXPECT_EQ(colours->Requests().back().initial, copper);
    }
}

TEST_F(EditParameters, DoubleClickBesideEveryElementAsksForTheSystemName) {
    Rod(0.0, 1.5);
    model.DeselectAll();
    view.OnLButtonDblClk(10, 10, MouseKeys::kLeftButton);
    EXPECT_EQ(host.systemNameDialogs, 1);
    EXPECT_TRUE(forms->shown.empty());
}

TEST_F(EditParameters, OneElementOpensItsOwnForm) {
    Conductor(0.0, 0.0, 10.0, 0.0)->SetSelected(1);
    // The conductor was selected through its flag alone; this brings vSelection in line with it
    // before the double click.
    view.RebuildSelection();
    const platform::IntPoint p = At(5.0, 0.0);
    view.OnLButtonDblClk(p.x, p.y, MouseKeys::kLeftButton);
    EXPECT_EQ(forms->shown, std::vector<std::string>{"GRD_GE02"});
    EXPECT_TRUE(model.vUndoList.empty());  // cancelled
}

}  // namespace
