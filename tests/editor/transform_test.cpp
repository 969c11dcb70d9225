// The 2-D transformations form: each button on the selection, the copies, the units, the refusals
// and the form's life with its view. The form runs headless: a runner keeps it open and the test
// types into it and presses its buttons as the window would.

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/appglobals.h"
#include "editor/transformsettings.h"
#include "editorfixture.h"
#include "elements/straightconductor.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "forms/itemkind.h"
#include "forms/testing/formcontract.h"

namespace {

using editortest::EditorTest;
using editortest::KeepingRunner;

// Checks the form that rotates, scales, mirrors, moves and aligns selected conductors, by
// comparing end coordinates before and after a button press. A test puts straight conductors into
// the model, rebuilds the selection from their marks, opens the form, types into its boxes and
// sends a button's command. Typed lengths are read in the display units, while the geometry
// compared here is in metres. Undo must bring the start back, and a refused command must leave
// geometry and undo list as they were. Values typed into the form survive it in global settings,
// which the fixture resets before each test.
struct Ends {
    double x1, y1, x2, y2;
};

class TransformTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ResetTransformSettings();
    }

    CxDialog& Open() {
        view.OnScaleRotate();
        EXPECT_NE(view.TransformForm(), nullptr);
        return *view.TransformForm();
    }
    // Boxes 0 and 1 hold the centre, 2 the scale, 3 the angle in degrees, 4 and 5 the offsets and
    // 6 the number of copies.
    void Type(int edit, const std::string& text) { view.TransformForm()->EditBox(edit)->SetText(text); }
    // Sends the command a click would send. In the cases below button 2 scales, 3 aligns to the
    // grid, 4 rotates, 5 and 6 mirror, 7 squares up and 8 translates.
    void Press(int button) { view.TransformForm()->OnButtonCommand(forms::kFirstControlId + button); }
    // The cast is unchecked, so it holds only while the model contains nothing but straight
    // conductors, as in these tests.
    static Ends EndsOf(Electrode* e) {
        auto& c = static_cast<StraightConductor&>(*e);
        return {c.ptEnd1.x, c.ptEnd1.y, c.ptEnd2.x, c.ptEnd2.y};
    }
    std::vector<Ends> AllEnds() const {
        std::vector<Ends> all;
        for (Electrode* e : model.Elements())
            all.push_back(EndsOf(e));
        return all;
    }
    // Compares ends in list order, in metres. A wrong count leaves this helper at once, before an
    // index can run past the shorter list, but the calling test goes on.
    static void ExpectEnds(const std::vector<Ends>& got, const std::vector<Ends>& want,
                           const std::string& name) {
        ASSERT_EQ(got.size(), want.size()) << name;
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].x1, want[k].x1, 1e-9) << name << " element " << k;
            EXPECT_NEAR(got[k].y1, want[k].y1, 1e-9) << name << " element " << k;
            EXPECT_NEAR(got[k].x2, want[k].x2, 1e-9) << name << " element " << k;
            EXPECT_NEAR(got[k].y2, want[k].y2, 1e-9) << name << " element " << k;
        }
    }

    platform::testing::ScopedService<KeepingRunner> runner;
};

TEST(TransformForm, KeepsItsContract) {
    // The indexes checked here are the ones Type and Press rely on.
    forms::testing::FormContract contract("Devices/M139/SCALING_PARAMS.DFE");
    contract.Has(forms::ItemKind::TextBox, 0, "units")
        .HasRange(forms::ItemKind::EditBox, 0, 6, "centre, scale, angle, offsets, copies")
        .HasRange(forms::ItemKind::Button, 1, 8, "operations")
        .Type(CxButton::kPush)
        .HasRange(forms::ItemKind::Button, 9, 11, "scale axes")
        .Type(CxButton::kCheckBox)
        .Has(forms::ItemKind::Button, 12, "short lines")
        .Type(CxButton::kPush)
        .HasOkButton();
    EXPECT_EQ(contract.Check(), "");
}

// One conductor (or the one given) selected, the form's values typed, one button pressed.
struct ButtonCase {
    const char* name;
    int englishUnits;
    Ends start;
    // A box not named here keeps what the form showed on opening.
    std::map<int, std::string> edits;  // edit box -> text
    std::map<int, int> checks;         // check box -> state
    int button;
    // With copies the original comes first and unchanged, followed by the copies in the order they
    // were made.
    std::vector<Ends> expected;  // every element of the list afterwards, in list order
    int selected;                // position of the selected element afterwards
};

TEST_F(TransformTest, ButtonsTransformTheSelectionAsTheFormSays) {
    // One foot in metres. It also serves as the snap step in the case that squares up a line.
    constexpr double ft = 0.3048;
    // Each copy goes one step beyond the one before: three copies at 90 degrees stand at 90, 180
    // and 270. Mirroring about x = 5 takes x = 2 to 2 * 5 - 2 = 8. Squaring up gives both ends one
    // x on the snap grid: 1.0 and 1.1 become three steps, 0.9144, although 1.1 alone is 3.6 steps
    // and would round to four.
    const std::vector<ButtonCase> cases = {
        {"rotate 90 about the origin",
         0,
         {1, 0, 2, 0},
         {{0, "0"}, {1, "0"}, {3, "90"}, {6, "0"}},
         {},
         4,
         {{0, 1, 0, 2}},
         0},
        {"three rotated copies",
         0,
         {1, 0, 2, 0},
         {{0, "0"}, {1, "0"}, {3, "90"}, {6, "3"}},
         {},
         4,
         {{1, 0, 2, 0}, {0, 1, 0, 2}, {-1, 0, -2, 0}, {0, -1, 0, -2}},
         3},
        {"two translated copies by 10 ft",
         1,
         {0, 0, 0, 1},
         {{4, "10"}, {5, "0"}, {6, "2"}},
         {},
         8,
         {{0, 0, 0, 1}, {10 * ft, 0, 10 * ft, 1}, {20 * ft, 0, 20 * ft, 1}},
         2},
        {"scale on x only",
         0,
         {1, 1, 3, 1},
         {{0, "0"}, {1, "0"}, {2, "2"}, {6, "0"}},
         {{9, 1}, {10, 0}},
         2,
         {{2, 1, 6, 1}},
         0},
        {"mirror about x = 5", 0, {2, 0, 2, 3}, {{0, "5"}, {1, "0"}}, {}, 5, {{8, 0, 8, 3}}, 0},
        {"mirror about y = 1", 0, {0, 0, 3, 0}, {{0, "0"}, {1, "1"}}, {}, 6, {{0, 2, 3, 2}}, 0},
        {"square up a nearly vertical line", 0, {1.0, 0, 1.1, 10}, {}, {}, 7, {{3 * ft, 0, 3 * ft, 10}}, 0},
        {"translate 3.5 m", 0, {0, 0, 0, 1}, {{4, "3.5"}, {5, "0"}, {6, "0"}}, {}, 8, {{3.5, 0, 3.5, 1}}, 0},
        {"translate 3.5 ft",
         1,
         {0, 0, 0, 1},
         {{4, "3.5"}, {5, "0"}, {6, "0"}},
         {},
         8,
         {{1.0668, 0, 1.0668, 1}},
         0},
    };
    for (const ButtonCase& c : cases) {
        model.DeleteAllElements();
        // Set before the form opens, because the same typed 3.5 means 3.5 m in one case and 1.0668
        // m in the other.
        g_EnglishUnits = c.englishUnits;
        Electrode* element = Conductor(c.start.x1, c.start.y1, c.start.x2, c.start.y2);
        element->SetSelected(1);
        view.RebuildSelection();
        // The cases share one model, so the test compares with the count at this point instead of
        // expecting an empty undo list.
        const std::size_t stepsBefore = model.vUndoList.size();
        Open();
        for (const auto& [edit, text] : c.edits)
            Type(edit, text);
        for (const auto& [check, state] : c.checks)
            view.TransformForm()->Button(check)->SetCheck(state);
        Press(c.button);
        ExpectEnds(AllEnds(), c.expected, c.name);
        ASSERT_EQ(model.vSelection.size(), 1u) << c.name;
        // The selection moves on to the last copy; without copies it stays on the transformed
        // element at position 0.
        EXPECT_EQ(model.vSelection.front(), model.Elements()[c.selected]) << c.name;
        // A set of copies adds a step for each copy, so only growth is checked here; the loop
        // below counts the steps.
        EXPECT_GT(model.vUndoList.size(), stepsBefore) << c.name;
        // Undo takes the sets of copies back one at a time, then the start is there again.
        for (std::size_t n = model.Elements().size(); n > 1; --n) {
            view.OnEditUndo();
            EXPECT_EQ(model.Elements().size(), n - 1) << c.name;
        }
        // Without copies the loop above has nothing to do and the element itself was changed,
        // which takes one Undo. With copies the original was not touched, so removing them is
        // enough.
        if (c.expected.size() == 1)
            view.OnEditUndo();
        ExpectEnds(AllEnds(), {c.start}, std::string(c.name) + " undone");
        view.TransformForm()->CloseWithOK();
        EXPECT_EQ(view.TransformForm(), nullptr);
    }
}

// Each coordinate is rounded on its own: 0.2 is 0.66 steps and becomes one, 0.1 is 0.33 and
// becomes none, 1.0 is 3.28 and becomes three, 0.35 is 1.15 and becomes one.
TEST_F(TransformTest, AlignToGridRoundsEveryEndToTheSnapStep) {
    constexpr double step = 0.3048;
    const int savedSnapping = g_Snapping;
    g_Snapping = 1;
    Conductor(0.2, 0.1, 1.0, 0.35)->SetSelected(1);
    view.RebuildSelection();
    Open();
    Press(3);
    // The snapping switch is global, so it goes back as soon as the button has done its work.
    g_Snapping = savedSnapping;
    ExpectEnds(AllEnds(), {{step, 0, 3 * step, step}}, "align to grid");
    view.OnEditUndo();
    ExpectEnds(AllEnds(), {{0.2, 0.1, 1.0, 0.35}}, "align to grid undone");
    view.TransformForm()->CloseWithOK();
}

TEST_F(TransformTest, RefusalsChangeNothingAndRecordNothing) {
    struct Refusal {
        const char* name;
        bool select;
        std::string copies;
        int button;
        const char* message;
    };
    // The copy counts -1 and 1001 lie just outside the accepted range at either end.
    const std::vector<Refusal> refusals = {
        {"empty selection, rotate", false, "0", 4, "No Elements Have Been Selected..."},
        {"empty selection, mirror", false, "0", 5, "No Elements Have Been Selected..."},
        {"empty selection, align", false, "0", 3, "No Elements Have Been Selected..."},
        {"empty selection, centre", false, "0", 1, "No Elements Have Been Selected..."},
        {"negative copies", true, "-1", 8, "The number of copies must lie between 0 and 1000"},
        {"absurd copies", true, "1001", 4, "The number of copies must lie between 0 and 1000"},
        {"short lines outside the developer layout", true, "0", 12, "Reserved for Development"},
    };
    // One conductor serves every case, because a refusal must leave it as it was.
    Electrode* element = Conductor(1, 0, 2, 0);
    for (const Refusal& r : refusals) {
        element->SetSelected(r.select ? 1 : 0);
        view.RebuildSelection();
        Open();
        // The angle and offset are valid and not zero, so a rotation or translation that was
        // wrongly carried out would show in the ends.
        Type(3, "90");
        Type(4, "5");
        Type(6, r.copies);
        const std::size_t messagesBefore = user->Messages().size();
        Press(r.button);
        // Exactly one new message is expected; the older ones stay in the list, hence the count
        // taken before the press.
        ASSERT_EQ(user->Messages().size(), messagesBefore + 1) << r.name;
        EXPECT_EQ(user->Messages().back().text, r.message) << r.name;
        EXPECT_TRUE(model.vUndoList.empty()) << r.name;
        ExpectEnds(AllEnds(), {{1, 0, 2, 0}}, r.name);
        view.TransformForm()->CloseWithOK();
    }
}

TEST_F(TransformTest, FormShowsKeptValuesOrTheCentreOfTheSelection) {
    g_EnglishUnits = 0;
    Open();
    EXPECT_EQ(view.TransformForm()->TextBox(0)->m_text, "(meters)");
    Type(0, "4.5");
    Type(1, "-2");
    Type(6, "3");
    view.TransformForm()->CloseWithOK();
    // Closing with OK stores the typed centre, and it is kept in metres.
    EXPECT_DOUBLE_EQ(g_TransformSettings.dCentreX, 4.5);
    EXPECT_EQ(g_TransformSettings.iCopies, 3);

    // Nothing selected: the kept centre, shown in feet under English units.
    g_EnglishUnits = 1;
    Open();
    EXPECT_EQ(view.TransformForm()->TextBox(0)->m_text, "(feet)");
    // 4.5 m / 0.3048 = 14.764 ft: the kept value is converted for display, while the number of
    // copies has no unit.
    EXPECT_EQ(view.TransformForm()->EditBox(0)->GetText(), "14.764");
    EXPECT_EQ(view.TransformForm()->EditBox(6)->GetText(), "3");
    // A second Scale & Rotate leaves the open form alone.
    CxDialog* first = view.TransformForm();
    view.RunCommand(editorcmd::kScaleRotate);
    EXPECT_EQ(view.TransformForm(), first);
    // The runner's list still counts the form closed above, so these are the two forms opened so
    // far and a third would show here.
    EXPECT_EQ(runner->open.size(), 2u);
    view.TransformForm()->CloseWithOK();

    // With a selection: its centre.
    g_EnglishUnits = 0;
    // The middle of this conductor is (4, 3), which must win over the kept centre of (4.5, -2).
    Conductor(2, 2, 6, 4)->SetSelected(1);
    view.RebuildSelection();
    Open();
    EXPECT_EQ(view.TransformForm()->EditBox(0)->GetText(), "4.000");
    EXPECT_EQ(view.TransformForm()->EditBox(1)->GetText(), "3.000");
    view.TransformForm()->CloseWithOK();
}

TEST_F(TransformTest, ClosingViewClosesItsFormAsWithOk) {
    g_EnglishUnits = 0;
    {
        // The inner block ends this view's life while its form is still open, and the typed angle
        // must reach the settings through the view's destructor.
        M139View other(host, window);
        other.AttachGroundSystem(&model);
        other.OnScaleRotate();
        ASSERT_NE(other.TransformForm(), nullptr);
        other.TransformForm()->EditBox(3)->SetText("33");
    }
    EXPECT_DOUBLE_EQ(g_TransformSettings.dAngle, 33.0);
}

}  // namespace
