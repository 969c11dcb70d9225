// Insertion in the editor view: the insertion form and the defaults it stores, the refusals of a new
// element, the placing click with its drag as one undo step, vertex-by-vertex insertion and the
// placing of composite elements.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/elementdefaults.h"
#include "editor/editorcommands.h"
#include "editor/editorglobals.h"
#include "elements/grd_ge00.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge11.h"
#include "elements/grd_ge22.h"
#include "forms/cxbutton.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "platform/testing/recordingsound.h"
#include "tests/editor/editorfixture.h"
#include "tests/editor/scriptedforms.h"

namespace {

using editortest::EditorTest;
using editortest::ScriptedForms;
using forms::ItemKind;

// Feet in a metre. Multiplying turns metres into the feet that vParameters take, 3 m into about
// 9.84; dividing goes back, so 1.5 / kFeet is 0.4572 m.
constexpr double kFeet = 1.0 / 0.3048;

class Insertion : public EditorTest {
protected:
    // The defaults are globals that an OK in the insertion form overwrites, so each test starts by
    // resetting them. Sound effects are switched on because some tests check which sounds were
    // played.
    void SetUp() override {
        EditorTest::SetUp();
        ResetElementDefaults();
        g_SoundEffects = 1;
    }
    // Tests that need exact mouse points turn snapping off, and others store new defaults; both
    // are put back here so that nothing leaks into the next test.
    void TearDown() override {
        g_Snapping = 1;
        ResetElementDefaults();
        EditorTest::TearDown();
    }

    /// Opens the insertion form of the category; `step` answers it.
    void RunInsertForm(int category, ScriptedForms::Step step) {
        // Queued before the form opens, because ShowInsertForm does not return until the step has
        // answered.
        forms->steps.push_back(std::move(step));
        view.ShowInsertForm(category);
    }

    /// A left click (press and release) at a plan point in metres.
    void ClickAt(double x, double y) {
        // Press and release fall on the same pixel with no move between them, so this places or
        // adds a point without a drag. The button is no longer held at the release, hence the 0.
        const platform::IntPoint p = At(x, y);
        view.OnLButtonDown(p.x, p.y, MouseKeys::kLeftButton);
        view.OnLButtonUp(p.x, p.y, 0);
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : user->Messages())
            texts.push_back(message.text);
        return texts;
    }

    platform::testing::ScopedService<ScriptedForms> forms;
    platform::testing::ScopedService<platform::testing::RecordingSound> sound;
};

TEST(InsertForm, KeepsItsContract) {
    forms::testing::FormContract contract("Devices/M139/GRD_INSERT.DFE");
    contract.Has(ItemKind::TextBox, 0, "unit of the burial depth")
        .Has(ItemKind::Table, 0, "element types of the category")
        .Has(ItemKind::EditBox, 0, "default node name")
        .Has(ItemKind::EditBox, 1, "default burial depth")
        .Has(ItemKind::Button, 2, "current layer")
        .Type(CxButton::kPush)
        .Has(ItemKind::Button, 3, "default conductor")
        .Type(CxButton::kPush)
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(contract.Check(), "");
}

struct CategoryCase {
    const char* name;
    int category;
    std::vector<std::string> descriptions;
};

// The table keeps the same number of rows in every category, and a category fills it from the top.
// Rows below its own types must have neither text nor number, or a user could pick a type that is
// not there.
TEST_F(Insertion, FormListsTheActiveTypesOfTheCategoryNumberedFromOne) {
    const CategoryCase cases[] = {
        {"aerial", 1, {"Shield Conductor", "3-Phase Bus (Civil)", "Overhead Conductor (Civil)"}},
        {"civil",
         4,
         {"Extruded Polygon (Civil Structure)", "Cylinder (Civil Structure)", "Sphere (Civil Structure)"}},
    };
    for (const CategoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> cells;
        std::vector<std::string> heads;
        // Starts at -1 so that a form that never opened fails the row count below.
        int rows = -1;
        RunInsertForm(c.category, [&](CxDialog& form) {
            const CxPinax& table = *form.Table(0);
            rows = table.m_rows;
            for (int r = 0; r < table.m_rows; ++r) {
                cells.push_back(table.GetCell(r, 0));
                heads.push_back(table.m_rowHeads[static_cast<std::size_t>(r)]);
            }
            return 2;
        });
        // As many rows as there are active types in all categories, the rest empty.
        ASSERT_EQ(rows, CountActiveElementDirectives());
        // The row count has been asserted by now, so the ranges that end at begin() + k rest on a
        // table known to be filled to its full length.
        const std::size_t k = c.descriptions.size();
        EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + k), c.descriptions);
        EXPECT_EQ(std::vector<std::string>(heads.begin(), heads.begin() + k),
                  (std::vector<std::string>{"1", "2", "3"}));
        for (std::size_t r = k; r < cells.size(); ++r)
            EXPECT_EQ(cells[r] + heads[r], "") << "row " << r;
    }
}

// The depth default is held in feet, 1.5, and appears here as 0.4572 because the form is showing
// metres.
TEST_F(Insertion, FormShowsTheDefaultsInTheUsersUnits) {
    RunInsertForm(0, [](CxDialog& form) {
        EXPECT_EQ(form.m_caption, "Insertion of Electrodes and other Elements");
        EXPECT_EQ(form.TextBox(0)->m_text, "meters");
        EXPECT_EQ(form.EditBox(0)->GetText(), "MAIN-GND");
        EXPECT_EQ(form.EditBox(1)->GetText(), "0.4572");
        EXPECT_EQ(form.Button(2)->m_caption, "Layer #1");
        EXPECT_EQ(form.Button(3)->m_caption, "COPPER - 4/0");
        return 2;
    });
    EXPECT_EQ(forms->shown, std::vector<std::string>{"GRD_INSERT"});
}

struct OkCase {
    const char* name;
    int row;                          ///< -1: none chosen
    int pendingType;                  ///< -1: nothing pending afterwards
    std::optional<int> lastInserted;  ///< the type Last Inserted Element would repeat
};

// Name and depth are stored whichever row is chosen, even none. Only a row that holds a type
// starts an insertion: row 2 gives the single rod, while row 30 lies in the empty part of the
// table and leaves nothing pending.
TEST_F(Insertion, OkStoresTheDefaultsAndStartsTheChosenRowOnly) {
    const OkCase cases[] = {
        {"single rod row", 2, GRD_GE03::kType, GRD_GE03::kType},
        {"empty row below the category", 30, -1, std::nullopt},
        {"no row chosen", -1, -1, std::nullopt},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetElementDefaults();
        // The last inserted type belongs to the view, so each case gets a new one; otherwise the
        // rod of the first case would still be remembered in the second and third.
        M139View fresh{host, window};
        fresh.SetClientSize(800, 600);
        fresh.AttachGroundSystem(&model);
        forms->steps.push_back([&](CxDialog& form) {
            form.EditBox(0)->SetText("SUB-7");
            form.EditBox(1)->SetText("0.4572");  // metres
            form.Table(0)->SelectRow(c.row);
            return 1;
        });
        fresh.ShowInsertForm(0);
        EXPECT_EQ(g_DefaultNodeName, "SUB-7");
        // Typed as metres, stored as feet: 0.4572 / 0.3048 = 1.5.
        EXPECT_EQ(g_DefaultBurialDepth, 1.5);
        EXPECT_EQ(fresh.LastInsertType(), c.lastInserted);
        Electrode* pending = fresh.PendingInsertElement();
        EXPECT_EQ(pending != nullptr ? pending->iType : -1, c.pendingType);
        EXPECT_TRUE(MessageTexts().empty());
    }
}

TEST_F(Insertion, LastInsertedElementRepeatsTheChosenTypeEvenTheNodeInterface) {
    const auto lastStatus = [this] {
        const auto texts = user->StatusTexts();
        return texts.empty() ? std::string() : texts.back().text;
    };
    // Nothing chosen yet: said in the status field with the end-of-operation sound.
    view.RunCommand(editorcmd::kLastInserted);
    EXPECT_EQ(lastStatus(), "Invalid Command - No elements have been inserted");
    EXPECT_EQ(sound->Played(), std::vector<int>{1});
    EXPECT_EQ(view.PendingInsertElement(), nullptr);

    // The node interface is type 0: "no element yet" must not be read from the type number.
    Conductor(0, 0, 10, 0);
    RunInsertForm(2, [](CxDialog& form) {
        CxPinax& table = *form.Table(0);
        // The row is found by its text, so the test does not depend on where the category lists
        // the element.
        for (int r = 0; r < table.m_rows; ++r)
            if (table.GetCell(r, 0) == "Node Interface Element")
                table.SelectRow(r);
        return 1;
    });
    // Compared as an optional, since type 0 and "nothing inserted yet" have to stay different
    // values.
    ASSERT_EQ(view.LastInsertType(), std::optional<int>(GRD_GE00::kType));
    ClickAt(5.0, 1.0);
    ASSERT_EQ(model.GetElementCount(), 2);
    EXPECT_EQ(view.PendingInsertElement(), nullptr);
    // Set back by hand, so that the insertion cursor checked below can only come from the repeated
    // command.
    window.cursor = EditorWindow::Cursor::Arrow;

    view.RunCommand(editorcmd::kLastInserted);
    Electrode* pending = view.PendingInsertElement();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->iType, GRD_GE00::kType);
    std::string description;
    pending->GetDescription(description);
    EXPECT_EQ(lastStatus(), "Inserting " + description);
    EXPECT_EQ(window.cursor, EditorWindow::Cursor::Insert);

    // Repeated while the element waits for its click, the command leaves that element alone.
    pending->sName = "waiting";
    view.RunCommand(editorcmd::kLastInserted);
    EXPECT_EQ(view.PendingInsertElement(), pending);
    EXPECT_EQ(pending->sName, "waiting");
    EXPECT_EQ(sound->Played(), std::vector<int>{1});
}

TEST_F(Insertion, ConductorButtonIsPlainForTypesWithoutConductor) {
    RunInsertForm(0, [](CxDialog& form) {
        CxButton& button = *form.Button(3);
        // The button's own colour is read before any row is selected, as the reference for both
        // checks.
        const std::uint32_t own = button.m_textColour;
        CxPinax& table = *form.Table(0);
        table.SelectRow(2);  // Single Ground Rod
        // The handler is called after SelectRow because it is what updates the button for the
        // newly chosen row.
        table.m_onSelect(&form, form.m_owner);
        EXPECT_NE(button.m_textColour, own);
        table.SelectRow(1);  // Horizontal Ground Conductor
        table.m_onSelect(&form, form.m_owner);
        EXPECT_EQ(button.m_textColour, own);
        return 2;
    });
}

struct RefusalCase {
    const char* name;
    int type;
    int projection;
    int modelMode;
    bool lockLayer;
    const char* message;
};

// Each round first begins a valid insertion and only then sets the condition that refuses the
// second. The single expected message shows that the first one was accepted, and the null pointer
// that the refusal dropped it.
TEST_F(Insertion, RefusedElementsLeaveNothingPending) {
    const RefusalCase cases[] = {
        {"X-Z side view", GRD_GE03::kType, 2, 0, false, "Cannot insert a Single Ground Rod in this view..."},
        {"Y-Z side view", GRD_GE02::kType, 3, 0, false,
         "Cannot insert a Horizontal Ground Conductor in this view..."},
        {"inactive type", 7, 1, 0, false, "Planar Ground Electrode Not Supported..."},
        {"locked layer", GRD_GE03::kType, 1, 0, true,
         "Active Layer is Non-Editable.  Please check Layers Setup..."},
        {"structural model shown", GRD_GE03::kType, 1, 2, false,
         "Cannot insert a Single Ground Rod in this mode..."},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        user->Clear();
        view.BeginInsertElement(GRD_GE02::kType);  // a pending element that a refusal drops
        view.Screen().iProjection = c.projection;
        view.State().iModelMode = c.modelMode;
        model.vLayers[0].iEditable = c.lockLayer ? 0 : 1;
        view.BeginInsertElement(c.type);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
        // The inactive type is checked for its message alone; what is pending after it is left
        // open here.
        if (c.type != 7)
            EXPECT_EQ(view.PendingInsertElement(), nullptr);
        // Put back before the next round, whose first insertion would otherwise be refused as well
        // and add a second message.
        view.Screen().iProjection = 1;
        view.State().iModelMode = 0;
        model.vLayers[0].iEditable = 1;
    }
}

TEST_F(Insertion, PlacingAndItsDragAreOneUndoStep) {
    g_Snapping = 0;  // the points where the mouse put them
    view.BeginInsertElement(GRD_GE02::kType);
    EXPECT_EQ(window.cursor, EditorWindow::Cursor::Insert);
    const platform::IntPoint first = At(2.0, 3.0);
    const platform::IntPoint second = At(12.0, 3.0);
    // The press puts the conductor down at (2, 3), the move pulls its second end to (12, 3) and
    // the release ends the drag. Placing and dragging must share one step, so a single undo
    // empties the model.
    view.OnLButtonDown(first.x, first.y, MouseKeys::kLeftButton);
    view.OnMouseMove(second.x, second.y, MouseKeys::kLeftButton);
    view.OnLButtonUp(second.x, second.y, 0);

    ASSERT_EQ(model.GetElementCount(), 1);
    Electrode* conductor = model.GetElementAt(0);
    EXPECT_EQ(view.PendingInsertElement(), nullptr);
    EXPECT_EQ(model.vSelection, std::vector<Electrode*>{conductor});
    EXPECT_EQ(model.vUndoList.size(), 1u);
    EXPECT_EQ(model.vUndoList.back().sDescription, "Insert Element");
    // The drag pulled the second end out: from x = 2 to 12 m at the default depth.
    const auto ends = [](Electrode& element) {
        // Gives the range in x and then in y, which does not depend on which end was placed first.
        Point3D low{};
        Point3D high{};
        element.GetExtent(low, high);
        return std::vector<double>{low.x, high.x, low.y, high.y};
    };
    const std::vector<double> expected{2.0, 12.0, 3.0, 3.0};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(ends(*conductor)[i], expected[i], 1e-6) << i;
    EXPECT_NEAR(conductor->GetDepth(), 1.5 / kFeet, 1e-9);

    model.Undo();
    EXPECT_EQ(model.GetElementCount(), 0);
    model.Redo();
    ASSERT_EQ(model.GetElementCount(), 1);
    // Redo has to bring back the dragged length and not just the conductor as first placed. It is
    // fetched from the model again, since the old pointer is void after the undo.
    EXPECT_NEAR(ends(*model.GetElementAt(0))[1], 12.0, 1e-6);
}

TEST_F(Insertion, ClickOutsideThePerspectiveGroundLeavesTheElementPending) {
    view.SetViewType(4);
    view.BeginInsertElement(GRD_GE03::kType);
    // A pixel this far above the view meets no point of the ground in perspective, so there is no
    // place to insert at. The element stays pending for another click, and no undo step may be
    // recorded.
    view.OnLButtonDown(400, -100000, MouseKeys::kLeftButton);
    view.OnLButtonUp(400, -100000, 0);
    EXPECT_NE(view.PendingInsertElement(), nullptr);
    EXPECT_EQ(model.GetElementCount(), 0);
    EXPECT_TRUE(model.vUndoList.empty());
}

TEST_F(Insertion, PolylineAppendsVerticesUntilTheRightButton) {
    g_Snapping = 0;  // the points where the mouse put them
    view.BeginInsertElement(GRD_GE11::kType);
    ClickAt(0.0, 0.0);
    ASSERT_EQ(model.GetElementCount(), 1);
    Electrode* polyline = model.GetElementAt(0);
    EXPECT_EQ(view.PlacementMode(), 3);
    std::vector<Point3D> points;
    polyline->GetVertices(points, 0);
    // The number of vertices after the first click is measured and not assumed, so the test only
    // claims that each later click adds exactly one.
    const std::size_t placed = points.size();

    const double clicks[][2] = {{10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}};
    for (const auto& click : clicks)
        ClickAt(click[0], click[1]);
    polyline->GetVertices(points, 0);
    ASSERT_EQ(points.size(), placed + 3);
    EXPECT_NEAR(points.back().x, 0.0, 1e-6);
    EXPECT_NEAR(points.back().y, 10.0, 1e-6);

    const platform::IntPoint p = At(5.0, 5.0);
    // The right button ends the insertion without adding a vertex at (5, 5): placement goes from
    // mode 3 back to 1, the cursor changes and one sound is played.
    view.OnRButtonDown(p.x, p.y, MouseKeys::kRightButton);
    view.OnRButtonUp(p.x, p.y, 0);
    EXPECT_EQ(view.PlacementMode(), 1);
    EXPECT_EQ(window.cursor, EditorWindow::Cursor::EndVertices);
    EXPECT_EQ(sound->Played(), std::vector<int>{4});

    ClickAt(20.0, 20.0);  // an ordinary click now
    polyline->GetVertices(points, 0);
    EXPECT_EQ(points.size(), placed + 3);
    // The whole polyline came as one step.
    EXPECT_EQ(model.vUndoList.size(), 1u);
    // One undo has to remove all the vertices together with the polyline, although it took four
    // clicks to draw.
    model.Undo();
    EXPECT_EQ(model.GetElementCount(), 0);
}

// Regression: a shield wire placed with a drag had one vertex, dragged to the release point: a
// conductor of no length. The drag now pulls out its first segment; clicks add the next vertices.
TEST_F(Insertion, ADragPullsOutAShieldWiresFirstSegment) {
    g_Snapping = 0;
    view.BeginInsertElement(GRD_GE22::kType);
    ASSERT_NE(view.PendingInsertElement(), nullptr);
    const platform::IntPoint press = At(2.0, 3.0), release = At(12.0, 3.0);
    view.OnLButtonDown(press.x, press.y, MouseKeys::kLeftButton);
    // Two moves within one drag. Both must pull the same vertex: if each added its own, the wire
    // would have four vertices after the next click and not three.
    view.OnMouseMove(At(6.0, 3.0).x, press.y, MouseKeys::kLeftButton);
    view.OnMouseMove(release.x, release.y, MouseKeys::kLeftButton);
    view.OnLButtonUp(release.x, release.y, 0);
    // After the release a plain click goes on with the same wire, adding its third vertex.
    ClickAt(12.0, 8.0);
    ASSERT_EQ(model.GetElementCount(), 1);
    std::vector<Point3D> vertices;
    model.GetElementAt(0)->GetPointList(vertices);
    ASSERT_EQ(vertices.size(), 3u);
    const double expected[][2] = {{2.0, 3.0}, {12.0, 3.0}, {12.0, 8.0}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(vertices[i].x, expected[i][0], 1e-6) << i;
        EXPECT_NEAR(vertices[i].y, expected[i][1], 1e-6) << i;
    }
    EXPECT_EQ(model.vUndoList.size(), 1u) << "one step for the whole wire";
}

TEST_F(Insertion, CompositePartsLandWithTheirOriginUnderTheCursor) {
    std::vector<std::unique_ptr<Electrode>> parts;
    const double offsets[][2] = {{0.0, 0.0}, {3.0, 0.0}};
    for (const auto& offset : offsets) {
        auto rod = CreateElement(GRD_GE03::kType, &model);
        // Offsets are in metres and parameters in feet, so the second rod's 3 m are entered as
        // about 9.84.
        rod->vParameters[GRD_GE03::Param::kX] = offset[0] * kFeet;
        rod->vParameters[GRD_GE03::Param::kY] = offset[1] * kFeet;
        rod->ParametersToGeometry();
        rod->iSelectGroup = 1;
        parts.push_back(std::move(rod));
    }
    // The view takes the parts over; the vector must not be used after the move.
    view.BeginCompositePending(std::move(parts));
    EXPECT_TRUE(view.IsCompositePending());
    ClickAt(20.0, 10.0);

    EXPECT_FALSE(view.IsCompositePending());
    ASSERT_EQ(model.GetElementCount(), 2);
    Point3D low{};
    Point3D high{};
    model.GetElementAt(1)->GetExtent(low, high);
    // The middle of the extent stands for the rod's axis, as its outline may have a width. With
    // the origin at (20, 10), the part 3 m along x lands at 23.
    EXPECT_NEAR(0.5 * (low.x + high.x), 23.0, 1e-6);
    EXPECT_NEAR(0.5 * (low.y + high.y), 10.0, 1e-6);
    EXPECT_EQ(model.vSelection.size(), 2u);
    EXPECT_EQ(model.vUndoList.size(), 1u);
}

TEST_F(Insertion, RightButtonDropsAPendingComposite) {
    std::vector<std::unique_ptr<Electrode>> parts;
    parts.push_back(CreateElement(GRD_GE03::kType, &model));
    view.BeginCompositePending(std::move(parts));
    view.OnRButtonDown(100, 100, MouseKeys::kRightButton);
    view.OnRButtonUp(100, 100, 0);
    EXPECT_FALSE(view.IsCompositePending());
    EXPECT_TRUE(model.vSelection.empty());
    // Shows that the composite is really gone: if it were only hidden, this click would place it.
    ClickAt(0.0, 0.0);
    EXPECT_EQ(model.GetElementCount(), 0);
}

}  // namespace
