// The element substitution form: its contract, the rows that rods form and the post arrays they
// become, the clusters of layer symbols, each option on the selection with its undo step, and the
// form's life with its view. The form runs headless: a runner keeps it open and the test types
// into it and presses Apply as the window would.

#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/lengthunits.h"
#include "editor/elementsubstitution.h"
#include "editorfixture.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge43.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxlistbox.h"
#include "forms/itemkind.h"
#include "forms/testing/formcontract.h"
#include "library/clbe.h"
#include "solver/elementtype.h"

namespace {

using editortest::EditorTest;
using editortest::KeepingRunner;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Pointwise;

// Checks how selected rods and layer symbols turn into other grounding elements, first through
// free functions that need no window, then through the open form. The geometry tests hand plain
// points and boxes to the row, direction and cluster functions. The form tests put rods into the
// model, rebuild the selection from their marks, check an option, type values and send Apply as a
// button command. They read the outcome from the model's elements, selection and undo list and
// from the last message. The form's values outlive it in global settings, so the fixture resets
// them before and after a test.
constexpr double kDegree = std::numbers::pi / 180.0;

TEST(SubstitutionForm, KeepsItsContract) {
    forms::testing::FormContract contract("Devices/M139/ELEMENT_SUB.DFE");
    // The tests below type and press by these same indexes, so a form file that renumbers its
    // controls must fail here.
    contract.HasRange(forms::ItemKind::TextBox, 0, 2, "units")
        .HasRange(forms::ItemKind::EditBox, 0, 4, "filling, diameter, depth, tolerance, angle")
        .Has(forms::ItemKind::Button, 0, "first option")
        .Type(CxButton::kRadioFirst)
        .HasRange(forms::ItemKind::Button, 1, 10, "options")
        .Type(CxButton::kRadio)
        .Has(forms::ItemKind::Button, 11, "delete symbols")
        .Type(CxButton::kCheckBox)
        .HasRange(forms::ItemKind::Button, 12, 13, "conductor")
        .Type(CxButton::kPush)
        .Has(forms::ItemKind::Button, 14, "rows along x")
        .Type(CxButton::kRadioFirst)
        .HasRange(forms::ItemKind::Button, 15, 16, "rows along y, along the angle")
        .Type(CxButton::kRadio)
        .Has(forms::ItemKind::Button, 18, "apply")
        .Type(CxButton::kPush)
        .Has(forms::ItemKind::List, 0, "layer")
        .HasOkButton();
    EXPECT_EQ(contract.Check(), "");
}

// Chains the three functions: the direction is folded, the rods are grouped into rows of indexes,
// and the ends and spacing come from the rods of the first row.
TEST(Substitution, RowsOfRodsAndTheirEnds) {
    struct Case {
        const char* name;
        std::vector<Point3D> tops;  // feet
        double tolerance;           // feet
        int mode;
        double degrees;
        // Each row holds indexes into tops, so a rod that belongs to no row is simply absent from
        // the lists.
        std::vector<std::vector<std::size_t>> rows;
        Point3D first, second;  // of the first row
        // The distance between the row's ends divided by the number of gaps: 20 ft over two gaps
        // gives 10 in the first case.
        double spacing;
    };
    // A row along an axis lies halfway between its outermost rods, not at their average: y of 0.2,
    // 0.2 and -0.3 gives -0.05, while the average would be 0.033. In the last case the second rod
    // lies at 89 degrees from the first, about 0.35 ft off a line at -89 degrees, so the tolerance
    // of 0.5 ft still joins them.
    const Case cases[] = {
        {"along x at the mean y",
         {{0, 0.2, 0}, {10, 0.2, 0}, {20, -0.3, 0}},
         1.64,
         0,
         0,
         {{0, 1, 2}},
         {0, -0.05, 0},
         {20, -0.05, 0},
         10},
        {"along y, one rod off the row",
         {{1, 0, 0}, {9, 30, 0}, {1.5, 10, 0}},
         1,
         1,
         0,
         {{0, 2}},
         {1.25, 0, 0},
         {1.25, 10, 0},
         10},
        {"30 degrees: ends by x",
         {{0, 0, 0}, {8.66, 5, 0}, {17.32, 10, 0}},
         0.5,
         2,
         30,
         {{0, 1, 2}},
         {0, 0, 0},
         {17.32, 10, 0},
         10},
        {"60 degrees: ends by y",
         {{5, 8.66, 0}, {0, 0, 0}},
         0.5,
         2,
         60,
         {{0, 1}},
         {0, 0, 0},
         {5, 8.66, 0},
         10},
        {"89 and -89 degrees are one row direction",
         {{0, 0, 0}, {0.1745, 10, 0}},
         0.5,
         2,
         -89,
         {{0, 1}},
         {0, 0, 0},
         {0.1745, 10, 0},
         10.0015},
    };
    for (const Case& c : cases) {
        const double folded = substitution::FoldDirection(c.degrees * kDegree);
        const auto rows = substitution::RodRows(c.tops, c.tolerance, c.mode, folded);
        EXPECT_EQ(rows, c.rows) << c.name;
        // The comparison above has already reported a missing row; going on would index an empty
        // list.
        if (rows.empty())
            continue;
        std::vector<Point3D> row;
        for (std::size_t k : rows[0])
            row.push_back(c.tops[k]);
        // The ends are ordered by position and not by list order: the 60 degree case lists its
        // upper rod first and still starts at (0, 0).
        const substitution::RowPath path = substitution::RowEnds(row, c.mode, folded);
        EXPECT_NEAR(path.first.x, c.first.x, 1e-9) << c.name;
        EXPECT_NEAR(path.first.y, c.first.y, 1e-9) << c.name;
        EXPECT_NEAR(path.second.x, c.second.x, 1e-9) << c.name;
        EXPECT_NEAR(path.second.y, c.second.y, 1e-9) << c.name;
        // Looser than the checks on the ends because 8.66 is a rounded coordinate: the rods stand
        // 9.9998 ft apart, not exactly 10.
        EXPECT_NEAR(path.spacing, c.spacing, 1e-3) << c.name;
    }
    // A row has no sense of direction, so half a turn is added or taken off: 170 - 180 = -10, and
    // -100 + 180 = 80.
    EXPECT_NEAR(substitution::FoldDirection(170 * kDegree), -10 * kDegree, 1e-12);
    EXPECT_NEAR(substitution::FoldDirection(-100 * kDegree), 80 * kDegree, 1e-12);
}

TEST(Substitution, SymbolsCloseTogetherFormOneCluster) {
    // Three symbols; the second touches the first within the gap, the third stands apart.
    const std::vector<substitution::PlanBox> boxes = {{0, 1, 0, 1}, {1.5, 2, 0, 1}, {10, 12, 5, 7}};
    // The first two boxes are 0.5 apart in x, so a gap of 0.6 joins them and the gap of 0.4 tried
    // at the end does not.
    const std::vector<Point3D> centres = substitution::ClusterCentres(boxes, 0.6);
    ASSERT_EQ(centres.size(), 2u);
    // The centre is that of the box around the whole cluster, from 0 to 2 in x. The average of the
    // two symbols' own centres would be 1.125.
    EXPECT_EQ(centres[0].x, 1.0);
    EXPECT_EQ(centres[0].y, 0.5);
    EXPECT_EQ(centres[1].x, 11.0);
    EXPECT_EQ(centres[1].y, 6.0);
    EXPECT_EQ(substitution::ClusterCentres(boxes, 0.4).size(), 3u);
}

class SubstitutionTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The settings are global, so values kept by an earlier test would otherwise appear in
        // this form.
        ResetSubstitutionSettings();
        g_EnglishUnits = 1;
        m_savedLibrary = g_Lbe.sLibraryDir;
        g_Lbe.sLibraryDir = common::InstallRoot() + "APPS/LBE/";
    }
    // The form closes before the reset because closing with OK stores its values in the settings;
    // the other order would leave them to the next test.
    void TearDown() override {
        if (view.SubstitutionForm() != nullptr)
            view.SubstitutionForm()->CloseWithOK();
        g_Lbe.sLibraryDir = m_savedLibrary;
        ResetSubstitutionSettings();
        EditorTest::TearDown();
    }
    /// A selected 10 ft rod of 5/8 inch copper-clad steel with its top 1 ft down at (x, y) feet.
    Electrode* Rod(double x, double y) {
        auto rod = CreateElement(GRD_GE03::kType, &model);
        rod->sCondName = "COP_CLAD";
        rod->sCondSize = "5/8";
        rod->vParameters = {x, y, 1, 10, 0};
        rod->nParameters = 5;
        // The parameters are in feet here and the geometry is derived from them, so this call must
        // follow their assignment.
        rod->ParametersToGeometry();
        // This sets only the element's mark; the model's selection list follows when a test calls
        // RebuildSelection.
        rod->SetSelected(1);
        return model.AppendElement(std::move(rod));
    }
    CxDialog& Open() {
        view.OnElementSubstitution();
        EXPECT_NE(view.SubstitutionForm(), nullptr);
        return *view.SubstitutionForm();
    }
    void Type(int edit, const std::string& text) { view.SubstitutionForm()->EditBox(edit)->SetText(text); }
    // Sets each of the eleven radio buttons explicitly, so that one option alone is checked
    // whatever the form showed before. The option must lie between 0 and 10.
    void Choose(int option) {
        CxDialog& form = *view.SubstitutionForm();
        for (int b = 0; b <= 10; ++b)
            form.Button(b)->SetCheck(b == option ? 1 : 0);
    }
    // A button's command id is its index in the form added to the first control id; 18 is Apply.
    void Apply() { view.SubstitutionForm()->OnButtonCommand(forms::kFirstControlId + 18); }
    std::vector<int> Types() const {
        std::vector<int> types;
        for (Electrode* e : model.Elements())
            types.push_back(e->iType);
        return types;
    }
    // Gives an empty text when nothing was said, since the last entry of an empty list must not be
    // read.
    std::string LastMessage() const {
        return user->Messages().empty() ? std::string() : user->Messages().back().text;
    }

    platform::testing::ScopedService<KeepingRunner> runner;
    std::string m_savedLibrary;
};

TEST_F(SubstitutionTest, ThreeRodsInARowBecomeOneSteelPostArrayUndoneInOneStep) {
    Rod(0, 0);
    Rod(10, 0.2);
    Rod(20, -0.3);
    view.RebuildSelection();
    Open();
    Choose(9);
    Type(3, "1.640");  // the tolerance, 0.5 m in feet
    Apply();
    ASSERT_THAT(Types(), ElementsAre(ElementType::kPostArray));
    Electrode& array = *model.Elements()[0];
    double inches = 0.0;
    int a = 0, b = 0;
    // Reads the expected diameter from the conductor library, which is found through the directory
    // set in SetUp, instead of writing the number into the test.
    ASSERT_EQ(g_Lbe.GetConductorStranding("COP_CLAD", "5/8", inches, a, b), 1);
    // The last four values are the row's ends, (0, -0.05) and (20, -0.05): the y lies halfway
    // between the outermost rods at 0.2 and -0.3.
    EXPECT_THAT(array.vParameters, Pointwise(DoubleNear(1e-6), std::vector<double>{2, inches, 11, 10, 15, 1.5,
                                                                                   0, 0, -0.05, 20, -0.05}));
    EXPECT_EQ(array.sCondName, "COPPER");
    EXPECT_EQ(model.vSelection, std::vector<Electrode*>{&array});
    view.OnEditUndo();
    EXPECT_THAT(Types(), ElementsAre(3, 3, 3)) << "one Undo brings the rods back";
}

TEST_F(SubstitutionTest, RodsOffEveryRowKeepTheirSelection) {
    Rod(0, 0);
    // The rods differ by 10 ft in x and 5 ft in y, both beyond the default tolerance of 1.640 ft,
    // so they share no row along either axis.
    Rod(10, 5);
    view.RebuildSelection();
    Open();
    Choose(9);
    Apply();
    EXPECT_THAT(Types(), ElementsAre(3, 3));
    EXPECT_EQ(model.vSelection.size(), 2u) << "nothing converted, nothing deselected";
    EXPECT_EQ(LastMessage(), "No Substitutions");
    EXPECT_TRUE(model.vUndoList.empty());
}

TEST_F(SubstitutionTest, OptionsOnTheSelection) {
    struct Case {
        const char* name;
        int option;
        const char* diameter;
        const char* filling;
        std::vector<int> types;
        const char* message;
    };
    // The messages all differ, so one left over from the previous case cannot satisfy the next.
    const Case cases[] = {
        {"chemical rod: no filling needed",
         2,
         "4",
         "0",
         {ElementType::kChemicalRod},
         "One Element Substituted"},
        {"G.E.M. needs its filling", 1, "4", "0", {3}, "Invaldid Filling Resistivity"},
        {"G.E.M. needs a diameter", 1, "0", "10", {3}, "Invalid Well Diameter or Trench Width"},
        {"no class answers option 6", 6, "4", "10", {3}, "No Substitutions"},
    };
    for (const Case& c : cases) {
        model.DeleteAllElements();
        Rod(0, 0);
        view.RebuildSelection();
        // The form stays open from case to case, so Apply has to work on the selection of the
        // moment and not on the one present at opening.
        if (view.SubstitutionForm() == nullptr)
            Open();
        Choose(c.option);
        Type(1, c.diameter);
        Type(0, c.filling);
        Apply();
        EXPECT_EQ(Types(), c.types) << c.name;
        EXPECT_EQ(LastMessage(), c.message) << c.name;
        EXPECT_EQ(model.vSelection.size(), 1u) << c.name << ": the selection is never emptied for nothing";
    }
}

TEST_F(SubstitutionTest, OptionFiveMakesAPolygonalLine) {
    Rod(0, 0);
    view.RebuildSelection();
    Open();
    Choose(5);
    Apply();
    EXPECT_THAT(Types(), ElementsAre(ElementType::kPolygonalLine));
}

TEST_F(SubstitutionTest, LayerSymbolsBecomeCopiesOfTheSelection) {
    // Two template rods around (100, 100) ft; three symbols on layer 5, two of them touching.
    Rod(100, 98);
    Rod(100, 102);
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0.5, 0}, {50, 0}}) {
        Electrode* symbol = Rod(x, y);
        // Rod selects what it makes; a symbol left selected would be copied as a template too.
        symbol->SetSelected(0);
        symbol->iGndLayer = 4;
    }
    view.RebuildSelection();
    Open();
    Choose(10);
    // The list counts from 0, so entry 4 matches the layer index given to the symbols. Button 11,
    // which deletes the symbols, keeps its default state because Choose stops at 10.
    view.SubstitutionForm()->ListBox(0)->SetCurSel(4);
    Apply();
    int onLayer = 0;
    for (Electrode* e : model.Elements())
        onLayer += e->iGndLayer == 4 && e->iSelected;
    // The symbols at 0 and 0.5 ft form one cluster and the one at 50 ft another, each receiving
    // both template rods.
    EXPECT_EQ(onLayer, 4) << "two clusters, two copies each";
    EXPECT_EQ(model.GetElementCount(), 2 + 4) << "the symbols are gone";
    // The removal of the symbols and the adding of the copies are separate steps: six elements
    // become two, then five with the three symbols back.
    view.OnEditUndo();
    EXPECT_EQ(model.GetElementCount(), 2) << "the copies go first";
    view.OnEditUndo();
    EXPECT_EQ(model.GetElementCount(), 5) << "then the symbols come back";
}

TEST_F(SubstitutionTest, OneFormPerViewKeepsItsValues) {
    CxDialog& form = Open();
    view.OnElementSubstitution();
    EXPECT_EQ(runner->open.size(), 1u) << "a second command opens no second form";
    EXPECT_EQ(form.EditBox(3)->GetText(), "1.640") << "0.5 m in feet";
    EXPECT_FALSE(form.EditBox(4)->m_enabled) << "the angle is for rows along the angle";
    form.Button(14)->SetCheck(0);
    form.Button(16)->SetCheck(1);
    // The check marks alone are not enough: the command tells the form of the change, as a click
    // would, and it then enables the angle box.
    form.OnButtonCommand(forms::kFirstControlId + 16);
    EXPECT_TRUE(form.EditBox(4)->m_enabled);
    Type(4, "100");
    form.CloseWithOK();
    EXPECT_EQ(view.SubstitutionForm(), nullptr);
    EXPECT_EQ(g_SubstitutionSettings.iAlignMode, 2);
    // The typed 100 degrees is folded by half a turn to -80 and kept in radians.
    EXPECT_NEAR(g_SubstitutionSettings.dAngleRadians, -80 * kDegree, 1e-12);
}

}  // namespace
