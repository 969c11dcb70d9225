// The aerial conductors (shield, overhead, 3-phase bus), the polygonal chemical rod and the
// vertex table of their forms.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elements/elementsubstitution.h"
#include "elements/grd_ge22.h"
#include "elements/grd_ge23.h"
#include "elements/grd_ge25.h"
#include "elements/grd_ge39.h"
#include "elements/lsashielditem.h"
#include "elements/materialitem.h"
#include "forms/cxbutton.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "platform/testing/recordingdc.h"
#include "solver/ccondseg.h"
#include "solver/elementtype.h"
#include "tests/elements/conductorfixture.h"
#include "tests/elements/editordrag.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

using elementtest::ConductorTest;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Pointwise;

// Metres in one foot. Parameter records hold feet while vertices, bus ends and depths are in
// metres, so the tests multiply by it to go from record to geometry. Its inverse, kept as m in
// several tests, states a record in round metres: 10 * m feet is a point at 10 m.
constexpr double kFoot = 0.3048;

// Fixture whose builders write a parameter record and then call ParametersToGeometry. Both steps
// are needed: the vertices and the sagged curve are derived from the record, and a record set
// alone would leave the geometry of the default element in place.
class Aerial : public ConductorTest {
protected:
    /// A shield conductor through the vertices (feet).
    std::unique_ptr<GRD_GE22> Shield(const std::vector<Point3D>& feet) {
        auto shield = Make<GRD_GE22>();
        // The record starts with the vertex count, followed by x, y, z of each vertex, so two
        // vertices take seven values.
        shield->vParameters = AerialConductor::VertexParameters(feet);
        shield->ParametersToGeometry();
        return shield;
    }
    /// An overhead conductor through the supports (feet) with the sag (percent) and insulators (feet).
    std::unique_ptr<GRD_GE25> Overhead(const std::vector<Point3D>& feet, double sag, double insulator) {
        auto line = Make<GRD_GE25>();
        line->vParameters = AerialConductor::VertexParameters(feet);
        // Sag and insulator length follow the vertices, so their position depends on the count:
        // with two supports they are values 7 and 8, with three 10 and 11.
        line->vParameters.insert(line->vParameters.end(), {sag, insulator});
        line->ParametersToGeometry();
        return line;
    }
    /// A polygonal chemical rod of 2-inch diameter through the vertices (feet).
    std::unique_ptr<GRD_GE39> ChemRod(const std::vector<Point3D>& feet) {
        auto rod = Make<GRD_GE39>();
        rod->vParameters = AerialConductor::VertexParameters(feet);
        // The diameter goes in front of the count, unlike the tail of the overhead conductor. The
        // count of a rod is therefore value 1 of its record and the first vertex starts at value
        // 2.
        rod->vParameters.insert(rod->vParameters.begin(), 2.0);
        rod->ParametersToGeometry();
        return rod;
    }
    // Queues what is done to the next form shown. The value a step returns closes the form: 1
    // accepts it, 0 or 2 leaves it without accepting. After a refused OK the same Properties call
    // shows the form again and takes the next step, so a test of a refusal queues two.
    void Then(elementtest::ScriptedForms::Step step) { m_forms->steps.push_back(std::move(step)); }
    // Runs the button's handler directly, with the form and its owner as arguments, so a step can
    // press a button while its form is still open.
    static void Click(CxDialog& form, int button) { form.Button(button)->m_onClick(&form, form.m_owner); }
};

// The handlers reach their controls by kind and index, as the tests below do with Button(8) or
// EditBox(1). The test ties those indices to the .DFE files, so renumbering a control in a form
// shows up here.
TEST_F(Aerial, FormsKeepTheirContracts) {
    using forms::ItemKind;
    using forms::testing::FormContract;
    const auto devices = [](const char* name) {
        return FormContract(std::string("Devices/M139/") + name + ".DFE");
    };
    // The part shared by the three vertex forms: one table, edit boxes 0 to 2, and OK and Cancel.
    // The button range is a parameter because the rod's form numbers its buttons 0 to 3 and the
    // other two use 2 to 8.
    const auto vertexTable = [&](const char* name, int first, int last) {
        FormContract c = devices(name);
        c.Has(ItemKind::Table, 0, "vertices")
            .HasRange(ItemKind::EditBox, 0, 2, "name, z of every vertex, group")
            .HasRange(ItemKind::Button, first, last, "vertex buttons, conductor, layer")
            .HasOkButton()
            .HasCancelButton();
        return c;
    };
    struct Case {
        const char* name;
        FormContract contract;
    };
    Case cases[] = {
        {"shield conductor", vertexTable("GRD_GE22", 2, 8)},
        {"overhead conductor", vertexTable("GRD_GE25", 2, 8)},
        {"polygonal chemical rod", vertexTable("GRD_GE39", 0, 3)},
        {"3-phase bus", devices("GRD_GE23")},
        {"vertex row", devices("GRD_COORD3")},
    };
    // What differs between the forms is added to the contracts by position in the array, so a new
    // case has to go at the end or these indices must move with it.
    cases[0]
        .contract.Has(ItemKind::TextBox, 0, "unit")
        .Has(ItemKind::Button, 4, "lightning")
        .Type(CxButton::kCheckBox);
    cases[1]
        .contract.HasRange(ItemKind::TextBox, 0, 1, "units")
        .HasRange(ItemKind::EditBox, 3, 4, "sag, insulators")
        .Has(ItemKind::Button, 4, "grounded")
        .Type(CxButton::kCheckBox);
    cases[2]
        .contract.HasRange(ItemKind::TextBox, 0, 2, "unit, length, diameter title")
        .Has(ItemKind::EditBox, 3, "diameter");
    cases[3]
        .contract.Has(ItemKind::TextBox, 0, "unit")
        .HasRange(ItemKind::EditBox, 0, 10, "name, ends, height, spacing, labels, group")
        .HasRange(ItemKind::Button, 2, 4, "conductor, layer")
        .HasOkButton()
        .HasCancelButton();
    cases[4].contract.HasRange(ItemKind::EditBox, 0, 2, "x, y, z").HasOkButton().HasCancelButton();
    // Check returns an empty text when the form fits its contract. Comparing with "" prints the
    // mismatch itself when it does not.
    for (const Case& c : cases)
        EXPECT_EQ(c.contract.Check(), "") << c.name;
}

TEST_F(Aerial, ShieldingItemsFollowTheSupportsWhileAsked) {
    const std::vector<Point3D> feet = {{0, 0, 30}, {100, 0, 40}, {100, 50, 30}};
    std::vector<std::unique_ptr<Electrode>> conductors;
    conductors.push_back(Shield(feet));
    conductors.push_back(Overhead(feet, 5, 0));  // the sag does not lower the shielding line
    for (auto& conductor : conductors) {
        SCOPED_TRACE(conductor->iType);
        std::vector<std::unique_ptr<LsaShieldItem>> items;
        // Type 1 yields no shielding item and type 2 yields one. The returned number agrees with
        // the items delivered.
        conductor->iLsaType = 1;
        EXPECT_EQ(conductor->GetLsaGeometry(items), 0);
        EXPECT_TRUE(items.empty());
        conductor->iLsaType = 2;
        EXPECT_EQ(conductor->GetLsaGeometry(items), 1);
        ASSERT_EQ(items.size(), 1u);
        ASSERT_EQ(items[0]->points.size(), feet.size());
        // The item's points are the supports in metres. For the overhead conductor, with 5 % sag,
        // this shows that the item is built from the supports and not from the sagged curve.
        for (std::size_t i = 0; i < feet.size(); ++i)
            EXPECT_NEAR(items[0]->points[i].Distance(feet[i] * kFoot), 0, 1e-9) << i;
    }
}

// A new shield already holds one vertex, so AppendVertex has a height to take over. The z passed
// to it, here -2, is not used.
TEST_F(Aerial, ShieldDefaultsAndNewVertices) {
    auto shield = Make<GRD_GE22>();
    EXPECT_EQ(shield->vParameters, (std::vector<double>{1, 0, 0, 30}));
    EXPECT_EQ(shield->sName, "Shield Conductor");
    EXPECT_EQ(shield->iLsaType, 1);
    ASSERT_EQ(shield->vVertices.size(), 1u);
    EXPECT_NEAR(shield->vVertices[0].z, 9.144, 1e-12);
    shield->AppendVertex(3, 4, -2);
    ASSERT_EQ(shield->vVertices.size(), 2u);
    EXPECT_NEAR(shield->vVertices[1].z, 9.144, 1e-12) << "new vertices take the highest vertex's height";
    // The drag mode is the vertex number counted from one: 2 means vVertices[1], the vertex just
    // appended.
    EXPECT_EQ(shield->iDragMode, 2);
    // Depth counts downwards and z upwards, so a depth of -10 ft puts the conductor 10 ft above
    // ground.
    shield->SetDepth(-10 * kFoot);
    EXPECT_NEAR(shield->vVertices[0].z, 10 * kFoot, 1e-12);
    EXPECT_NEAR(shield->GetDepth(), -10 * kFoot, 1e-12);
}

// The number of vertices read is limited by the values present as well as by the count. A count of
// 5 followed by six values gives 6 / 3 = 2 vertices, and a negative count or an empty record gives
// none.
TEST_F(Aerial, ARecordPromisingMoreVerticesIsNeverReadPastItsEnd) {
    struct Case {
        const char* name;
        std::vector<double> parameters;
        int consistent;
        std::size_t vertices;
    };
    const Case cases[] = {
        {"complete", {2, 0, 0, 30, 10, 0, 30}, 1, 2},
        {"count beyond the values", {5, 0, 0, 30, 10, 0, 30}, 0, 2},
        {"negative count", {-3, 0, 0, 30}, 0, 0},
        {"empty", {}, 0, 0},
    };
    for (const Case& c : cases) {
        auto shield = Make<GRD_GE22>();
        shield->vParameters = c.parameters;
        // Four is the size of a shield record with one vertex: the count and x, y, z. The chemical
        // rod is asked with 5 because its diameter comes first.
        EXPECT_EQ(shield->HasConsistentParameters(4), c.consistent) << c.name;
        shield->ParametersToGeometry();
        EXPECT_EQ(shield->vVertices.size(), c.vertices) << c.name;
    }
}

// Close vertices are merged for the analysis without a warning: one once ended the segmentation.
TEST_F(Aerial, ShieldCheckMergesCloseVerticesSilentlyAndNeverChangesTheElement) {
    UseTestLibrary({{"HALF", 0.5}, {"ONE", 1.0}});
    struct Case {
        const char* size;
        std::vector<Point3D> feet;
        int remove;
        int segments;
    };
    // The first two vertices are 0.05 ft, or 0.6 inch, apart. With size HALF (0.5) both stay and
    // there are two segments; with size ONE (1.0) they merge and one is left. In the last case the
    // merge leaves a single vertex, so nothing can be segmented and the element is to be removed.
    const Case cases[] = {
        {"HALF", {{0, 0, 30}, {0.05, 0, 30}, {20, 0, 30}}, 0, 2},
        {"ONE", {{0, 0, 30}, {0.05, 0, 30}, {20, 0, 30}}, 0, 1},
        {"ONE", {{0, 0, 30}, {0.05, 0, 30}}, 1, 0},
    };
    for (const Case& c : cases) {
        auto shield = Shield(c.feet);
        shield->sCondName = "TESTCU";
        shield->sCondSize = c.size;
        shield->sName = "Wire";
        // The cases share one solver, so a warning left by an earlier case would be counted
        // against this one.
        SolverState(*m_host.solver).sWarnings.clear();
        const std::vector<double> before = shield->vParameters;
        // Starts at a value that Check does not give, so the comparison below also proves that
        // Check writes 0 when the element stays.
        int remove = 7;
        EXPECT_EQ(shield->Check(remove), 1) << c.size;
        EXPECT_EQ(remove, c.remove) << c.size;
        EXPECT_EQ(SolverState(*m_host.solver).sWarnings, "") << c.size;
        EXPECT_EQ(shield->vParameters, before) << "the check changes nothing of the element";
        SegmentTable segments;
        EXPECT_EQ(shield->Segment(segments, 3, 4), 1);
        ASSERT_EQ(segments.Count(), c.segments) << c.size;
        EXPECT_EQ(shield->vParameters, before) << "the segmentation works on a copy";
        for (int i = 0; i < segments.Count(); ++i)
            EXPECT_EQ(segments[i].iPlacement, 2) << "aerial";
    }
}

// A shield conductor drawn below ground is replaced by the buried element that fits its shape: two
// vertices above each other make a rod, two at the same depth a horizontal conductor, more than
// two at one depth a polyline. Shapes that fit none of these give a null pointer, which the caller
// must expect.
TEST_F(Aerial, ShieldSubstitutions) {
    struct Case {
        const char* name;
        std::vector<Point3D> feet;
        int type;  // -1: no element
        std::vector<double> parameters;
    };
    // The buried elements store depths as positive numbers. The rod from z = -1 to z = -5 becomes
    // x = 10, y = 20, top at depth 1 and length 5 - 1 = 4. The polyline stores its count 3 and the
    // common depth 2 once, then x and y of each vertex, which is why a polyline that is not level
    // cannot be converted.
    const Case cases[] = {
        {"vertical below ground: a rod",
         {{10, 20, -1}, {10, 20, -5}},
         ElementType::kSingleRod,
         {10, 20, 1, 4, 1}},
        {"flat below ground: a horizontal conductor",
         {{0, 0, -2}, {30, 0, -2}},
         ElementType::kHorizontalConductor,
         {0, 0, 30, 0, 2}},
        {"level polyline below ground",
         {{0, 0, -2}, {30, 0, -2}, {30, 10, -2}},
         ElementType::kPolylineConductor,
         {3, 2, 0, 0, 30, 0, 30, 10}},
        {"above ground", {{0, 0, 30}, {30, 0, 30}}, -1, {}},
        {"polyline starting above -0.01 ft", {{0, 0, 0}, {30, 0, 0}, {30, 10, 0}}, -1, {}},
        {"polyline not level", {{0, 0, -2}, {30, 0, -2}, {30, 10, -2.5}}, -1, {}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Electrode> made = Shield(c.feet)->SubstituteBuriedConductor();
        if (c.type < 0) {
            EXPECT_EQ(made, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->iType, c.type) << c.name;
        // Cuts the record to the values the case lists, so further values behind them are not
        // compared.
        made->vParameters.resize(c.parameters.size());
        EXPECT_THAT(made->vParameters, Pointwise(DoubleNear(1e-9), c.parameters)) << c.name;
    }
    auto shield = Shield({{0, 0, 30}, {30, 0, 30}});
    EXPECT_EQ(SubstituteElement(*shield, 6, {}), nullptr);
    EXPECT_EQ(SubstituteElement(*shield, 7, {}), nullptr);
    // One vertex makes no span, so there is nothing to turn into an overhead conductor.
    EXPECT_EQ(Shield({{0, 0, 30}})->SubstituteOverheadConductor(), nullptr);
    std::unique_ptr<Electrode> overhead = shield->SubstituteOverheadConductor();
    ASSERT_NE(overhead, nullptr);
    EXPECT_EQ(overhead->iType, ElementType::kOverheadConductor);
    // The vertices are taken over unchanged, and the two zeros at the end are the sag and the
    // insulator length, which a shield conductor does not have.
    EXPECT_THAT(overhead->vParameters,
                Pointwise(DoubleNear(1e-9), std::vector<double>{2, 0, 0, 30, 30, 0, 30, 0, 0}));
    // Drawn as an open solid line through the same vertices, the arrow off.
    std::unique_ptr<Electrode> drawn = SubstituteElement(*overhead, 5, {});
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->iType, ElementType::kPolygonalLine);
    EXPECT_THAT(drawn->vParameters, Pointwise(DoubleNear(1e-9), std::vector<double>{1, 1, 1, -1, -1, -2, 2, 0,
                                                                                    0, 30, 30, 0, 30}));
}

TEST_F(Aerial, ShieldExplodesIntoTwoVertexShields) {
    // Three vertices give two pieces. The second starts at (10, 0, 30), where the first ends, so
    // the inner vertex appears in both.
    auto shield = Shield({{0, 0, 30}, {10, 0, 30}, {10, 10, 40}});
    // Values set on the whole conductor must reach both pieces, otherwise exploding would silently
    // change material, group, shielding or layer.
    shield->sCondName = "STEEL";
    shield->sGroup = "TOWERS";
    shield->iLsaType = 2;
    shield->dStrikingFactor = 1.5;
    shield->iGndLayer = 3;
    std::vector<std::unique_ptr<Electrode>> pieces;
    ASSERT_EQ(shield->Explode(&pieces), 1);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_THAT(pieces[1]->vParameters,
                Pointwise(DoubleNear(1e-9), std::vector<double>{2, 10, 0, 30, 10, 10, 40}));
    for (const auto& piece : pieces) {
        EXPECT_EQ(piece->iType, ElementType::kShieldConductor);
        EXPECT_EQ(piece->sName, "Shield Conductor");
        EXPECT_EQ(piece->sCondName, "STEEL");
        EXPECT_EQ(piece->sGroup, "TOWERS");
        EXPECT_EQ(piece->iLsaType, 2);
        EXPECT_EQ(piece->dStrikingFactor, 1.5);
        EXPECT_EQ(piece->iGndLayer, 3);
    }
    pieces.clear();
    // A single vertex is no error: the call still returns 1 and delivers no pieces. A caller that
    // replaces the element by its pieces has to look at the list as well as at the result.
    ASSERT_EQ(Shield({{0, 0, 30}})->Explode(&pieces), 1);
    EXPECT_TRUE(pieces.empty());
}

TEST_F(Aerial, ControlShiftDragOnAClosedSquareKeepsItClosed) {
    // Vertex 2 of the square (0,0), (10,0), (10,10), (0,10), (0,0) metres moves to (12, 12): the
    // neighbours slide along their other edges, and the last vertex stays on the first.
    const double m = 1 / kFoot;
    // The square is closed by repeating its first vertex as the fifth. Nothing else in the record
    // marks it as closed.
    auto square = Shield({{0, 0, 30}, {10 * m, 0, 30}, {10 * m, 10 * m, 30}, {0, 10 * m, 30}, {0, 0, 30}});
    // Drag mode 3 is the third vertex, vVertices[2], since vertices count from one here.
    m_edit.iDragMode = 3;
    square->BeginDrag(m_edit, 10, 10, 9.144);
    // The flags 4 and 8 are the Windows mouse key bits for Shift and Control, held together for
    // this kind of drag.
    square->DragTo(m_edit, m_view, 12, 12, 9.144, 4 | 8);
    const auto& v = square->vVertices;
    // Vertex 1 also belongs to the edge along y = 0, so it moves on that line from x = 10 to x =
    // 12. Vertex 3 moves in the same way along x = 0 to y = 12. The edges at the dragged corner
    // thus stay parallel to the axes.
    EXPECT_NEAR(v[1].x, 12, 1e-9);
    EXPECT_NEAR(v[1].y, 0, 1e-9);
    EXPECT_NEAR(v[3].x, 0, 1e-9);
    EXPECT_NEAR(v[3].y, 12, 1e-9);
    // Compared exactly and not within a tolerance: the first and last vertices must remain the
    // same point, or the outline would have a small gap.
    EXPECT_EQ(v[4].x, v[0].x);
    EXPECT_EQ(v[4].y, v[0].y);
    EXPECT_NEAR(v[2].z, 9.144, 1e-9);
}

TEST_F(Aerial, ShieldMaterialsAndDescription) {
    // The second leg rises from 30 to 70 ft over one point in plan. The length of 30 + 40 = 70 ft
    // therefore shows that height differences count, where a plan length would give 30.
    auto shield = Shield({{0, 0, 30}, {30, 0, 30}, {30, 0, 70}});
    std::vector<MaterialItem> items;
    ASSERT_EQ(shield->GetMaterials(items), 1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].sDescription, "COPPER/4/0 (aerial)") << "a row apart from the buried 4/0 copper";
    EXPECT_NEAR(items[0].dQuantity, 70, 1e-9);
    EXPECT_EQ(items[0].sUnit, "feet");
    std::string text;
    shield->GetDescription(text);
    EXPECT_EQ(text, "Shield Conductor, (COPPER-4/0), Grp:MAIN-GND, L=70.000 feet");
    // With a vertex selected, the text gives the coordinates of that vertex in place of material
    // and group. Number 2 is the second vertex, (30, 0, 30).
    shield->iDragMode = 2;
    shield->GetDescription(text);
    EXPECT_EQ(text, "Shield Conductor, x=30.000, y=0.000, z=30.000, L=70.000  feet");
}

TEST_F(Aerial, VertexTableInsertsDeletesAndSetsEveryZ) {
    auto shield = Shield({{0, 0, 30}, {10, 0, 30}, {20, 0, 30}, {30, 0, 30}});
    // In this form button 2 inserts a row, button 3 deletes the selected one and button 8 writes
    // the Z of edit box 1 into the rows. The steps change the table; the element takes the rows
    // over when the form is accepted.
    Then([](CxDialog& form) {
        CxPinax* table = form.Table(0);
        EXPECT_EQ(table->m_columnHeads[2], "Z (feet)");
        table->SelectRow(1);
        Click(form, 2);
        EXPECT_EQ(table->m_rows, 5);
        std::vector<std::string> xs;
        for (int i = 0; i < 5; ++i)
            xs.push_back(table->GetCell(i, 0));
        EXPECT_THAT(xs, ElementsAre("0.000", "10.000", "10.000", "20.000", "30.000"))
            << "the selected row is duplicated";
        table->SelectRow(-1);
        Click(form, 2);
        EXPECT_EQ(table->m_rows, 6);
        EXPECT_EQ(table->GetCell(5, 0), "30.000") << "without a selection the last row is copied";
        // Rows 17 and -1 do not exist. The handler has to check the row first, because it would
        // otherwise open the vertex form for a row without cells.
        table->m_onDoubleClick(&form, form.m_owner, 17, 0);
        table->m_onDoubleClick(&form, form.m_owner, -1, 0);
        // Deleting row 0 leaves x = 10, 10, 20, 30, 30, which is the order the record must have
        // after OK, with 25 as the height of the five vertices.
        table->SelectRow(0);
        Click(form, 3);
        EXPECT_EQ(table->m_rows, 5);
        form.EditBox(1)->SetText("25");
        Click(form, 8);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(table->GetCell(i, 2), "25.000");
        return 1;
    });
    EXPECT_EQ(shield->Properties(), 1);
    EXPECT_EQ(m_forms->shown.size(), 1u) << "a double click outside the rows opens nothing";
    EXPECT_THAT(shield->vParameters,
                Pointwise(DoubleNear(1e-9),
                          std::vector<double>{5, 10, 0, 25, 10, 0, 25, 20, 0, 25, 30, 0, 25, 30, 0, 25}));
}

TEST_F(Aerial, VertexTableKeepsTwoRowsAndRefusesOne) {
    // In metric units the table shows metres while the record stays in feet: 10 ft appears as
    // 3.048 and must be converted back on the way out.
    g_EnglishUnits = 0;
    auto shield = Shield({{10, 0, 30}});
    // Accepts the form with its single row. That is refused with a message, and the form comes
    // back for the second step.
    Then([](CxDialog& form) {
        EXPECT_EQ(form.Table(0)->GetCell(0, 0), "3.048");
        EXPECT_EQ(form.TextBox(0)->m_text, "(meters)");
        return 1;
    });
    // Inserting brings the table to two rows, and deleting then has no effect. The limit holds for
    // the button as well as for OK. The step ends with 2, so the record keeps its one vertex.
    Then([](CxDialog& form) {
        CxPinax* table = form.Table(0);
        table->SelectRow(0);
        Click(form, 2);
        table->SelectRow(1);
        Click(form, 3);
        EXPECT_EQ(table->m_rows, 2) << "two rows stay";
        return 2;
    });
    EXPECT_EQ(shield->Properties(), 0);
    EXPECT_THAT(Messages(), ElementsAre("ERROR: Number of end points must be at least 2."));
    EXPECT_THAT(shield->vParameters, Pointwise(DoubleNear(1e-9), std::vector<double>{1, 10, 0, 30}))
        << "3.048 m is 10 ft again";
}

TEST_F(Aerial, VertexTablesRefuseNonNumbersAndStoreNothing) {
    const std::vector<Point3D> feet = {{0, 0, 30}, {10, 0, 30}, {20, 5, 30}};
    const struct {
        const char* name;
        std::function<std::unique_ptr<Electrode>()> make;
        int setZButton;
    } cases[] = {
        {"shield", [&]() -> std::unique_ptr<Electrode> { return Shield(feet); }, 8},
        {"overhead", [&]() -> std::unique_ptr<Electrode> { return Overhead(feet, 2, 1); }, 8},
        {"chemical rod", [&]() -> std::unique_ptr<Electrode> { return ChemRod(feet); }, 3},
    };
    // The three elements have their own forms but must refuse bad input alike. They differ here in
    // the number of the button that sets Z.
    for (const auto& c : cases) {
        m_user->Clear();
        std::unique_ptr<Electrode> element = c.make();
        const std::vector<double> before = element->vParameters;
        const int setZ = c.setZButton;
        // This step is still running when the double click opens the vertex form, which then takes
        // the second step queued below. The steps must therefore be queued in this order, table
        // form first.
        Then([setZ](CxDialog& form) {
            CxPinax* table = form.Table(0);
            table->m_onDoubleClick(&form, form.m_owner, 1, 0);
            EXPECT_EQ(table->GetCell(1, 1), "0.000") << "the row stays";
            form.EditBox(1)->SetText("deep");
            Click(form, setZ);
            EXPECT_EQ(table->GetCell(0, 2), "30.000") << "no Z is set";
            return 1;
        });
        // The valid X of 12 is entered next to a bad Y. The row must keep its old X too, so the
        // vertex is taken over as a whole or not at all.
        Then([](CxDialog& vertex) {
            vertex.EditBox(0)->SetText("12");
            vertex.EditBox(1)->SetText("north");
            return 1;
        });
        EXPECT_EQ(element->Properties(), 1) << c.name;
        EXPECT_THAT(Messages(), ElementsAre("ERROR: Vertex 2, Y must be a number (\"north\")",
                                            "ERROR: Z for every vertex must be a number (\"deep\")"))
            << c.name;
        // The form was accepted, so the record has been written again from the table cells. It is
        // compared within a tolerance because the values went through text and back.
        EXPECT_THAT(element->vParameters, Pointwise(DoubleNear(1e-9), before)) << c.name;
    }
}

TEST_F(Aerial, EditBoxesOutsideTheTablesRefuseNonNumbers) {
    const std::vector<Point3D> feet = {{0, 0, 30}, {10, 0, 30}};
    const struct {
        const char* name;
        std::function<std::unique_ptr<Electrode>()> make;
        int box;
        const char* refusal;
    } cases[] = {
        {"bus end", [this]() -> std::unique_ptr<Electrode> { return Make<GRD_GE23>(); }, 3,
         "ERROR: End B must be a number (\"far\")"},
        {"bus separation", [this]() -> std::unique_ptr<Electrode> { return Make<GRD_GE23>(); }, 6,
         "ERROR: Separation must be a number (\"far\")"},
        {"sag", [&]() -> std::unique_ptr<Electrode> { return Overhead(feet, 2, 1); }, 3,
         "ERROR: Sag must be a number (\"far\")"},
        {"insulator", [&]() -> std::unique_ptr<Electrode> { return Overhead(feet, 2, 1); }, 4,
         "ERROR: Insulator length must be a number (\"far\")"},
        {"rod diameter", [&]() -> std::unique_ptr<Electrode> { return ChemRod(feet); }, 3,
         "ERROR: Rod diameter must be a number (\"far\")"},
    };
    for (const auto& c : cases) {
        m_user->Clear();
        std::unique_ptr<Electrode> element = c.make();
        const std::vector<double> before = element->vParameters;
        const int box = c.box;
        // The first step accepts the form with a bad number and is refused. The second sees the
        // form again with the same text, so the user can correct the entry without typing the rest
        // once more, and leaves it.
        Then([box](CxDialog& form) {
            form.EditBox(box)->SetText("far");
            return 1;
        });
        Then([box](CxDialog& form) {
            EXPECT_EQ(form.EditBox(box)->GetText(), "far") << "the text entered comes back";
            return 2;
        });
        EXPECT_EQ(element->Properties(), 0) << c.name;
        EXPECT_THAT(Messages(), ElementsAre(c.refusal)) << c.name;
        // An exact comparison is right here: the form was never accepted, so no value may have
        // been converted and written back.
        EXPECT_EQ(element->vParameters, before) << c.name;
    }
}

TEST_F(Aerial, SaggedSpansFollowTheParabola) {
    // Two supports 100 m apart at 10 m, sag 2 % of the chord: S = 2 m.
    const double m = 1 / kFoot;
    struct Case {
        const char* name;
        double insulatorFeet;
        int j;
        double along;  // metres along the chord
        double below;  // metres below it
    };
    // The depth below the chord is 4 S t (1 - t), with t the fraction of the chord. At 25 m this
    // is 4 x 2 x 0.25 x 0.75 = 1.5 m, at 50 m it is 2 m. Insulators move the dividing points: the
    // first lies at 2.492 m and not at 100 / 16 = 6.25 m, where 4 x 2 x 0.02492 x 0.97508 gives
    // 0.194 m.
    const Case cases[] = {
        {"middle point", 0, 8, 50, 2},
        {"quarter point", 0, 4, 25, 1.5},
        {"first point after a 2 m insulator", 2 * m, 1, 2.492, 0.194},
        {"middle point with insulators", 2 * m, 8, 50, 1.9995},
    };
    for (const Case& c : cases) {
        auto line = Overhead({{0, 0, 10 * m}, {100 * m, 0, 10 * m}}, 2, c.insulatorFeet);
        // Sixteen pieces per span need 17 points, both supports included. Point j = 8 is therefore
        // the middle of the span.
        ASSERT_EQ(line->vCurve.size(), 17u) << c.name;
        EXPECT_EQ(line->iPointsPerSpan, 16);
        const Point3D& point = line->vCurve[static_cast<std::size_t>(c.j)];
        EXPECT_NEAR(point.x, c.along, 1e-3) << c.name;
        EXPECT_NEAR(10 - point.z, c.below, 1e-3) << c.name;
    }
    // Without sag and insulators the curve is just the supports, with one piece per span. The last
    // point must equal its vertex exactly.
    auto straight = Overhead({{0, 0, 30}, {100, 0, 30}, {100, 50, 30}}, 0, 0);
    ASSERT_EQ(straight->vCurve.size(), 3u);
    EXPECT_EQ(straight->vCurve[2].Distance(straight->vVertices[2]), 0);
    EXPECT_EQ(straight->iPointsPerSpan, 1);
    std::vector<Point3D> points;
    // Insulators alone, without sag, already make the point list mark their pieces. An infinite x
    // stands for a gap, so code that reads the list has to test for it before it measures
    // distances.
    auto hung = Overhead({{0, 0, 30}, {100, 0, 30}}, 0, 2);
    hung->GetPointList(points);
    EXPECT_TRUE(std::isinf(points[0].x) && std::isinf(points[1].x)) << "insulator pieces are gaps";
}

TEST_F(Aerial, OverheadDefaultsRecordsAndClamping) {
    auto line = Make<GRD_GE25>();
    EXPECT_EQ(line->vParameters, (std::vector<double>{1, 0, 0, 30, 0, 0}));
    EXPECT_EQ(line->sGroup, "");
    EXPECT_EQ(line->bGroundingModel, 0);
    // A record that ends after its vertices gets a sag and an insulator length of 0 added, so
    // later code can read both values behind the vertices.
    line->vParameters = {2, 0, 0, 30, 10, 0, 30};
    line->ParametersToGeometry();
    EXPECT_EQ(line->vParameters, (std::vector<double>{2, 0, 0, 30, 10, 0, 30, 0, 0})) << "the tail is added";
    // Out-of-range values are limited and the record itself is corrected: the sag of 150 % becomes
    // 100 and the insulator of 30 ft becomes 20. With two supports these are values 7 and 8.
    line->vParameters = {2, 0, 0, 30, 10, 0, 30, 150, 30};
    line->ParametersToGeometry();
    EXPECT_EQ(line->vParameters[7], 100);
    EXPECT_EQ(line->vParameters[8], 20);
    line->iDragMode = 0;
    std::string text;
    line->GetDescription(text);
    EXPECT_EQ(text, "Overhead Conductor (Civil), Cond: COPPER, Size: 4/0");
    // The vertex is set in metres, so the text must convert it: 10 m is 32.8 ft and 9.144 m is
    // 30.0 ft.
    line->vVertices[1] = Point3D(10, 0, 9.144);
    line->iDragMode = 2;
    line->GetDescription(text);
    EXPECT_EQ(text, "Overhead Conductor (Civil), (COPPER-4/0), x=32.8', y=0.0', z=30.0'");
    // Metric units show the vertex in metres: the status field showed feet whatever the units.
    g_EnglishUnits = 0;
    line->GetDescription(text);
    EXPECT_EQ(text, "Overhead Conductor (Civil), (COPPER-4/0), x=10.0 m, y=0.0 m, z=9.1 m");
}

TEST_F(Aerial, OverheadSegmentsOnlyWhenGroundedAndChecksKeepTheSag) {
    UseTestLibrary({{"HALF", 0.5}});
    // The first two supports are 0.004 ft apart, far less than the conductor is thick. They must
    // be merged for the analysis, yet remain in the element.
    auto line = Overhead({{0, 0, 30}, {0.004, 0, 30}, {50, 0, 30}}, 3, 0);
    line->sCondName = "TESTCU";
    line->sCondSize = "HALF";
    const std::vector<double> before = line->vParameters;
    int remove = 0;
    EXPECT_EQ(line->Check(remove), 1);
    EXPECT_EQ(remove, 0);
    EXPECT_EQ(line->vParameters, before);
    SegmentTable segments;
    // Without the grounding model, segmentation succeeds and adds nothing. The result 1 does not
    // mean that there are segments.
    EXPECT_EQ(line->Segment(segments, 0, 0), 1);
    EXPECT_EQ(segments.Count(), 0) << "a civil conductor";
    line->bGroundingModel = 1;
    EXPECT_EQ(line->Segment(segments, 0, 0), 1);
    ASSERT_EQ(segments.Count(), 1) << "the support 0.004 ft from the next is left out";
    EXPECT_EQ(segments[0].iPlacement, 2);
    // The segment starts at the second support of the close pair, so the earlier one was dropped.
    EXPECT_NEAR(segments[0].ptEnd1.Distance(Point3D(0.004 * kFoot, 0, 30 * kFoot)), 0, 1e-9);

    std::vector<std::unique_ptr<Electrode>> pieces;
    // Exploding works from the element's own three supports, including the close pair, and gives
    // two pieces. Each span hangs by itself, so the piece carries the sag of 3 % and the insulator
    // length behind its two supports.
    ASSERT_EQ(line->Explode(&pieces), 1);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_THAT(pieces[1]->vParameters,
                Pointwise(DoubleNear(1e-9), std::vector<double>{2, 0.004, 0, 30, 50, 0, 30, 3, 0}));
    std::unique_ptr<Electrode> shield = line->SubstituteShieldConductor();
    ASSERT_NE(shield, nullptr);
    // Ten values are the count and three vertices, 1 + 3 x 3. The sag and insulator length are
    // left behind because a shield record has no place for them.
    EXPECT_EQ(shield->vParameters.size(), 10u);
}

TEST_F(Aerial, OverheadFormClampsSagAndInsulators) {
    auto line = Overhead({{0, 0, 30}, {100, 0, 30}}, 0, 0);
    Then([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(1)->m_text, "feet");
        form.EditBox(3)->SetText("150");
        form.EditBox(4)->SetText("30");
        // The check box is stored as shielding type 2, the value for which GetLsaGeometry delivers
        // an item.
        form.Button(4)->SetCheck(1);
        return 1;
    });
    EXPECT_EQ(line->Properties(), 1);
    EXPECT_EQ(line->vParameters[7], 100);
    EXPECT_EQ(line->vParameters[8], 20);
    EXPECT_EQ(line->iLsaType, 2);
}

TEST_F(Aerial, BusDefaultsExplodeIntoThreeOverheadConductorsInOrder) {
    auto bus = Make<GRD_GE23>();
    // The record holds x and y of end A and end B, one height of 30 ft for both, the separation of
    // 10 ft and the three phase labels as character codes: 65 is A.
    EXPECT_EQ(bus->vParameters, (std::vector<double>{0, 0, 40, 40, 30, 10, 65, 66, 67}));
    EXPECT_EQ(bus->bGroundingModel, 0);
    // The offset between phases is level and points to the right of the direction from A to B. For
    // the direction (0.707, 0.707) and 10 ft this is (7.071, -7.071).
    const Point3D offset = bus->PhaseOffset() * (1 / kFoot);
    EXPECT_NEAR(offset.x, 7.071, 1e-3);
    EXPECT_NEAR(offset.y, -7.071, 1e-3);
    std::vector<std::unique_ptr<Electrode>> pieces;
    ASSERT_EQ(bus->Explode(&pieces), 1);
    ASSERT_EQ(pieces.size(), 3u);
    // The order is fixed: the phase on the offset side, the middle one on the line from A to B,
    // then the opposite side. The first starts at (0, 0) plus the offset and ends at (40, 40) plus
    // the same offset, (47.071, 32.929).
    const std::vector<double> expected[] = {
        {2, 7.071, -7.071, 30, 47.071, 32.929, 30, 0, 0},
        {2, 0, 0, 30, 40, 40, 30, 0, 0},
        {2, -7.071, 7.071, 30, 32.929, 47.071, 30, 0, 0},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pieces[i]->iType, ElementType::kOverheadConductor);
        EXPECT_THAT(pieces[i]->vParameters, Pointwise(DoubleNear(1e-3), expected[i])) << i;
        SegmentTable segments;
        pieces[i]->Segment(segments, 0, 0);
        EXPECT_EQ(segments.Count(), 0) << "civil conductors";
    }
    std::vector<MaterialItem> items;
    bus->GetMaterials(items);
    // The quantity is the length of a single phase, 56.57 ft, and not three times that.
    EXPECT_NEAR(items[0].dQuantity, std::hypot(40.0, 40.0), 1e-9) << "one phase";
}

// The phases turn with a dragged end (and with its grid rounding) and keep their offset in a
// whole move; an end keeps the bus's height whatever the cursor's.
TEST_F(Aerial, BusDragsTurnThePhases) {
    auto bus = Make<GRD_GE23>();
    bus->ptEndA = {0, 0, 9};
    bus->ptEndB = {10, 0, 9};
    // The ends were set directly, so the record is written from them and read back. This gives the
    // bus the phase offset for its new direction before the spacing is measured.
    bus->GeometryToParameters();
    bus->ParametersToGeometry();
    const double spacing = bus->PhaseOffset().Length();
    g_Snapping = 1;
    struct Step {
        const char* name;
        // The mode of the drag tells what moves: 0 the whole bus, 1 end A, 2 end B. Then come the
        // start and the end of the cursor's path in metres.
        elementtest::EditorDrag drag;
        Point3D a, b;  ///< the ends after the grid rounding (1 m)
    };
    // The steps build on each other, so their order matters. B goes to (0.2, 9.9) and is rounded
    // to (0, 10) at the old height 9, although the cursor is at 0. The whole bus then moves by
    // 3.1, rounded to 3, and down by 7. Finally A passes B to y = 20, which reverses the direction
    // and swaps the sides of the phases.
    const Step steps[] = {
        {"end B up", {2, {10, 0, 9}, {0.2, 9.9, 0}}, {0, 0, 9}, {0, 10, 9}},
        {"whole bus", {0, {0, 5, 9}, {3.1, 5, 2}}, {3, 0, 2}, {3, 10, 2}},
        {"end A", {1, {3, 0, 2}, {3, 19.7, 2}}, {3, 20, 2}, {3, 10, 2}},
    };
    for (const Step& s : steps) {
        elementtest::DragAndRound(*bus, m_view, s.drag, {1, 1, 0});
        EXPECT_NEAR(bus->ptEndA.Distance(s.a), 0, 1e-12) << s.name;
        EXPECT_NEAR(bus->ptEndB.Distance(s.b), 0, 1e-12) << s.name;
        Point3D direction = bus->ptEndB - bus->ptEndA;
        direction.Normalize();
        // The expected offset is worked out from the rounded ends, not from the cursor. For the
        // direction (0, 1) it is (spacing, 0), and after the reversal (-spacing, 0).
        const Point3D right(direction.y * spacing, -direction.x * spacing, 0);
        EXPECT_NEAR(bus->PhaseOffset().Distance(right), 0, 1e-12) << s.name;
    }
}

TEST_F(Aerial, BusWithCoincidentEndsKeepsItsOffsetIsRefusedAndChecked) {
    UseTestLibrary({{"4/0", 0.528}});
    auto bus = Make<GRD_GE23>();
    bus->sCondName = "TESTCU";
    const Point3D before = bus->PhaseOffset();
    // Drag end B onto end A: the bus has no direction, the last offset stays.
    m_edit.iDragMode = 2;
    bus->BeginDrag(m_edit, bus->ptEndB.x, bus->ptEndB.y, 0);
    bus->DragTo(m_edit, m_view, bus->ptEndA.x, bus->ptEndA.y, 0, 0);
    EXPECT_EQ(bus->ptEndA.DistanceXY(bus->ptEndB), 0);
    EXPECT_NEAR(bus->PhaseOffset().Distance(before), 0, 1e-12);
    // A direction of length zero cannot be normalised without dividing by zero. Keeping the last
    // offset leaves the phase ends finite, so they can still be drawn.
    for (const auto& [a, b] : bus->Phases())
        EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(b.y));
    // The drag changed the ends; the record has to follow before the check and the form, which
    // shows the coincident end as 0.000.
    bus->GeometryToParameters();
    int remove = 0;
    EXPECT_EQ(bus->Check(remove), 1);
    EXPECT_EQ(remove, 1) << "shorter than three diameters";

    // Edit box 3 is x of end B and boxes 7 to 9 are the labels. The step clears the second label
    // and accepts, which is refused because the ends still coincide; the cleared label must
    // survive until the form returns.
    Then([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(3)->GetText(), "0.000");
        EXPECT_EQ(form.EditBox(7)->GetText(), "A");
        form.EditBox(8)->SetText("");
        return 1;
    });
    Then([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(8)->GetText(), "") << "an empty label stays empty";
        form.EditBox(3)->SetText("40");
        return 1;
    });
    EXPECT_EQ(bus->Properties(), 1);
    EXPECT_THAT(Messages(), ElementsAre("ERROR: The two ends of the bus must differ."));
    // An empty label is stored as character code 0. It must not be replaced by the default letter
    // when the form is shown again.
    EXPECT_EQ(bus->vParameters[7], 0);
    // End B is now at (40, 0), so the bus runs along x and its right side is -y: the offset is (0,
    // -10) ft. The old diagonal offset is given up as soon as there is a direction again.
    EXPECT_NEAR(bus->PhaseOffset().x * (1 / kFoot), 0, 1e-9);
    EXPECT_NEAR(bus->PhaseOffset().y * (1 / kFoot), -10, 1e-9);
}

// Cancel after a refused OK gives the element back as it was, not with the refused values.
TEST_F(Aerial, CancelAfterARefusalGivesTheElementBack) {
    UseTestLibrary({{"4/0", 0.528}});
    auto bus = Make<GRD_GE23>();
    bus->sCondName = "TESTCU";
    m_edit.iDragMode = 2;
    bus->BeginDrag(m_edit, bus->ptEndB.x, bus->ptEndB.y, 0);
    bus->DragTo(m_edit, m_view, bus->ptEndA.x, bus->ptEndA.y, 0, 0);
    bus->GeometryToParameters();
    const std::vector<double> before = bus->vParameters;

    Then([](CxDialog& form) {
        form.EditBox(7)->SetText("Z");
        return 1;  // refused: the ends still coincide
    });
    // Leaves the form that came back after the refusal. The element must then hold the record it
    // had before the form was first opened, including the label that was not at fault.
    Then([](CxDialog&) { return 0; });
    EXPECT_EQ(bus->Properties(), 0);
    EXPECT_THAT(Messages(), ElementsAre("ERROR: The two ends of the bus must differ."));
    EXPECT_EQ(bus->vParameters, before);
    // A second call of Properties fills a new form from the element, which shows that the refused
    // label is not kept there either.
    Then([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(7)->GetText(), "A") << "the refused label is gone";
        return 0;
    });
    EXPECT_EQ(bus->Properties(), 0);
}

TEST_F(Aerial, ChemicalRodSpansGiveTheRodAndItsFill) {
    const double m = 1 / kFoot;
    struct Case {
        const char* name;
        std::vector<Point3D> feet;
        int segments;
    };
    // A span gives one segment for the rod and four for the fill around it. The fill lies 2.05 m
    // from the axis for a 10 m span, so at 0.5 m depth the upper conductor would be above ground
    // and is omitted. A single vertex has no span and gives nothing.
    const Case cases[] = {
        {"horizontal span 0.5 m deep: the upper fill conductor would leave the ground",
         {{0, 0, -0.5 * m}, {10 * m, 0, -0.5 * m}},
         1 + 3},
        {"horizontal span 5 m deep", {{0, 0, -5 * m}, {10 * m, 0, -5 * m}}, 1 + 4},
        {"vertical span", {{0, 0, -5 * m}, {0, 0, -15 * m}}, 1 + 4},
        {"two spans", {{0, 0, -5 * m}, {10 * m, 0, -5 * m}, {10 * m, 10 * m, -5 * m}}, 2 * (1 + 4)},
        {"one vertex", {{0, 0, -5 * m}}, 0},
    };
    for (const Case& c : cases) {
        auto rod = ChemRod(c.feet);
        SegmentTable segments;
        EXPECT_EQ(rod->Segment(segments, 0, 0), 1);
        ASSERT_EQ(segments.Count(), c.segments) << c.name;
        for (int i = 0; i < segments.Count(); ++i) {
            EXPECT_EQ(segments[i].iPlacement, 1) << c.name;
            // The fill conductors carry the diameter of the rod, 2 inches in metres, just as the
            // rod segment does.
            EXPECT_NEAR(segments[i].dDiameter, 2 * 0.0254, 1e-12) << c.name;
        }
    }
    // The fill of the deep horizontal span: w = 2 inches + 0.2 x 10 m to both sides, above and below.
    auto rod = ChemRod({{0, 0, -5 * m}, {10 * m, 0, -5 * m}});
    SegmentTable segments;
    rod->Segment(segments, 0, 0);
    const double w = 0.0508 + 2.0;
    // The magnitude is compared because the test does not fix which side comes first. Segment 0 is
    // the rod, 1 and 2 lie beside it, 3 above and 4 below.
    EXPECT_NEAR(std::fabs(segments[1].ptEnd1.y), w, 1e-9);
    EXPECT_NEAR(segments[3].ptEnd1.z, -5 + w, 1e-9) << "the third fill conductor lies above";
    EXPECT_NEAR(segments[4].ptEnd1.z, -5 - w, 1e-9);
}

// The check once only reported vertices closer than 0.125 ft, as a warning that ended every
// segmentation of the rod. It merges them into the parameters the segmentation reads and lets it go
// on; the rod's own vertices stay.
TEST_F(Aerial, ChemicalRodCheckMergesCloseVerticesIntoTheParameters) {
    // A distance of exactly 0.125 ft is kept; closer vertices are merged and the earlier of the
    // pair goes, so x = 10.1 stays and x = 10 is dropped. Value 1 of the record, the count, is
    // lowered with it. With a single vertex left the rod is to be removed.
    const struct {
        const char* name;
        std::vector<Point3D> feet;
        std::vector<double> parameters;  // after the check
        int remove;
    } cases[] = {
        {"second and third 0.1 ft apart",
         {{0, 0, -2}, {10, 0, -2}, {10.1, 0, -2}, {20, 0, -2}},
         {2, 3, 0, 0, -2, 10.1, 0, -2, 20, 0, -2},
         0},
        {"apart enough", {{0, 0, -2}, {0.125, 0, -2}}, {2, 2, 0, 0, -2, 0.125, 0, -2}, 0},
        {"two vertices 0.1 ft apart", {{0, 0, -2}, {0, 0.1, -2}}, {2, 1, 0, 0.1, -2}, 1},
    };
    for (const auto& c : cases) {
        auto rod = ChemRod(c.feet);
        const std::size_t vertices = rod->vVertices.size();
        int remove = -1;
        EXPECT_EQ(rod->Check(remove), 1) << c.name;
        EXPECT_EQ(remove, c.remove) << c.name;
        EXPECT_THAT(rod->vParameters, Pointwise(DoubleNear(1e-12), c.parameters)) << c.name;
        // The stored number of parameters has to shrink with the record, or code that relies on it
        // would read behind the last vertex.
        EXPECT_EQ(rod->nParameters, static_cast<int>(c.parameters.size())) << c.name;
        EXPECT_EQ(rod->vVertices.size(), vertices) << c.name << ": the vertex list stays";
        EXPECT_EQ(SolverState(*m_host.solver).bWarnings, 0) << c.name;
    }
    // The merged span is segmented: one rod segment and its fill conductors per span left.
    auto rod = ChemRod({{0, 0, -20}, {10, 0, -20}, {10.1, 0, -20}, {20, 0, -20}});
    int remove = 0;
    ASSERT_EQ(rod->Check(remove), 1);
    SegmentTable segments;
    ASSERT_EQ(rod->Segment(segments, 0, 0), 1);
    EXPECT_EQ(segments.Count(), 2 * 5);
    EXPECT_NEAR(segments[0].ptEnd2.x, 10.1 * kFoot, 1e-9) << "the first of the close pair went";
    // Check leaves the merged record for Segment, which reads it and then restores the record of
    // four vertices. Segment has to follow Check directly: between the two calls the parameters do
    // not match the vertex list.
    EXPECT_EQ(rod->vParameters[GRD_GE39::Param::kVertexCount], 4) << "afterwards the record is the rod's own";
}

TEST_F(Aerial, ChemicalRodWithOneVertexOrNoneStaysInItsList) {
    // Four records that give at most one vertex: a proper single vertex, a count of zero, a
    // fractional count below one, and a count of 4 with values for one vertex.
    const std::vector<std::vector<double>> records = {
        {2, 1, 3, 4, -1.5},
        {2, 0},
        {2, 0.3, 3, 4, -1.5},
        {2, 4, 3, 4, -1.5},
    };
    for (const auto& record : records) {
        auto rod = Make<GRD_GE39>();
        rod->vParameters = record;
        rod->ParametersToGeometry();
        const std::size_t n = rod->vVertices.size();
        EXPECT_LE(n, 1u);
        rod->iDragMode = 1;
        // There is no span to divide, so inserting leaves the list as it is.
        rod->InsertVertex();
        EXPECT_EQ(rod->vVertices.size(), n);
        rod->SetDepth(2);
        const double depth = rod->GetDepth();
        // Without vertices there is no depth to report and the result is infinite; callers have to
        // test for that before calculating with it.
        EXPECT_TRUE(n == 0 ? std::isinf(depth) : std::fabs(depth - 2) < 1e-12);
        // The corners start with arbitrary values and are not compared afterwards: the call only
        // has to return for a rod without vertices.
        Point3D low(7, 7, 7);
        Point3D high(7, 7, 7);
        rod->GetExtent(low, high);
        platform::testing::RecordingDc dc;
        rod->iSelected = 1;
        rod->Draw2D(dc, View(10));
        EXPECT_EQ(dc.Forms("Ellipse").size(), n) << "the rod symbol at the first vertex";
        std::vector<MaterialItem> items;
        rod->GetMaterials(items);
        EXPECT_EQ(items[0].sDescription, "Chemical Ground Rod (0.00 feet)");
        int remove = 0;
        EXPECT_EQ(rod->Check(remove), 1);
        // With no span the check still succeeds and asks for the rod to be removed, which differs
        // from reporting an error.
        EXPECT_EQ(remove, 1);
    }
    auto rod = Make<GRD_GE39>();
    rod->vParameters = {2, 4, 3, 4, -1.5};
    EXPECT_EQ(rod->HasConsistentParameters(5), 0);
    rod->vParameters = {2, 1, 3, 4, -1.5};
    EXPECT_EQ(rod->HasConsistentParameters(5), 1);
}

TEST_F(Aerial, ChemicalRodDefaultsDescriptionAndForm) {
    auto rod = Make<GRD_GE39>();
    EXPECT_EQ(rod->vParameters, (std::vector<double>{2, 1, 0, 0, -1.5}));
    EXPECT_EQ(rod->sCondName, "ChemRod");
    // The height 9 passed in is ignored, and so is the cursor's z of 5 in the drag below. The rod
    // stays at its depth of 1.5 ft unless the form or SetDepth changes it.
    rod->AppendVertex(3, 4, 9);
    EXPECT_NEAR(rod->vVertices[1].z, -1.5 * kFoot, 1e-12) << "new vertices at the default depth";
    m_edit.iDragMode = 2;
    rod->BeginDrag(m_edit, 3, 4, 0);
    rod->DragTo(m_edit, m_view, 6, 8, 5, 0);
    EXPECT_NEAR(rod->vVertices[1].x, 6, 1e-12);
    EXPECT_NEAR(rod->vVertices[1].z, -1.5 * kFoot, 1e-12) << "a drag keeps the depth";
    std::string text;
    rod->iDragMode = 0;
    // After the drag the rod runs from (0, 0) to (6, 8) m. Its length is 10 m, which the text and
    // the form give as 32.808 ft.
    rod->GetDescription(text);
    EXPECT_EQ(text, common::CFormat("Polygonal Chemical Ground Rod, (ChemRod), Grp:MAIN-GND, L=%.3f ft",
                                    10 / kFoot));
    Then([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(2)->m_text, "Rod Diameter (inches)");
        EXPECT_EQ(form.TextBox(1)->m_text, common::CFormat("%.3f feet", 10 / kFoot));
        form.EditBox(1)->SetText("-4");
        // In the rod's form button 3 sets Z in the rows, while in the other two vertex forms it
        // deletes a row.
        Click(form, 3);
        EXPECT_EQ(form.Table(0)->GetCell(1, 2), "-4.000");
        form.EditBox(3)->SetText("3");
        return 1;
    });
    EXPECT_EQ(rod->Properties(), 1);
    EXPECT_THAT(rod->vParameters,
                Pointwise(DoubleNear(1e-9), std::vector<double>{3, 2, 0, 0, -4, 6 / kFoot, 8 / kFoot, -4}));
    // The record keeps the diameter in inches as entered; the element reports it in metres, 3 x
    // 0.0254.
    EXPECT_NEAR(rod->GetConductorDiameter(), 3 * 0.0254, 1e-12);
}

TEST_F(Aerial, PlanDrawings) {
    const double m = 1 / kFoot;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Electrode>()> make;
        std::size_t lines;
        std::size_t circles;
    };
    // A sagged span is drawn with one line per piece, 16 in all. Each insulator adds 12 + 11 + 11
    // = 34 lines, so two bring the count to 84. A segment below two pixels gives a circle in place
    // of its line, and the bus gives one line per phase.
    const Case cases[] = {
        {"shield of two segments",
         [&] {
             return std::unique_ptr<Electrode>(Shield({{0, 0, 30}, {30, 0, 30}, {30, 30, 30}}));
         },
         2, 0},
        {"shield segment shorter than 2 pixels",
         [&] {
             return std::unique_ptr<Electrode>(Shield({{0, 0, 30}, {0.1, 0, 30}}));
         },
         0, 1},
        {"overhead span of 16 sagged pieces",
         [&] {
             return std::unique_ptr<Electrode>(Overhead({{0, 0, 30}, {40 * m, 0, 30}}, 2, 0));
         },
         16, 0},
        // Each insulator: 12 generators and 11 chords at each end.
        {"overhead span hung from two insulators",
         [&] {
             return std::unique_ptr<Electrode>(Overhead({{0, 0, 30}, {40 * m, 0, 30}}, 2, 2 * m));
         },
         16 + 2 * 34, 0},
        {"bus", [&] { return std::unique_ptr<Electrode>(Make<GRD_GE23>()); }, 3, 0},
        {"chemical rod: symbol and span",
         [&] {
             return std::unique_ptr<Electrode>(ChemRod({{0, 0, -5}, {30, 0, -5}}));
         },
         1 + 8, 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Electrode> element = c.make();
        platform::testing::RecordingDc dc;
        element->Draw2D(dc, View(10));
        // Counts the lines actually drawn, not the moves between them, so the numbers do not
        // depend on whether neighbouring pieces are joined into one stroke.
        EXPECT_EQ(dc.Forms("LineTo").size(), c.lines) << c.name;
        EXPECT_EQ(dc.Forms("Ellipse").size(), c.circles) << c.name;
    }
}

}  // namespace
