// Picking within the pick tolerance, the double click and the right-click menu on what was picked,
// and the snaps of a placing click and of a drag.
//
// The story: a click one pixel beside a conductor missed it, a double click there opened the
// drawing titles instead of the conductor's form, a right click did nothing, and a rod clicked on
// a mat corner with Snap to Grid on landed at (-0.047, -10.063), neither on the grid nor on the
// corner.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/editorcommands.h"
#include "elements/grd_ge01.h"
#include "elements/grd_ge03.h"
#include "elements/picktolerance.h"
#include "tests/editor/editorfixture.h"
#include "tests/editor/scriptedforms.h"

namespace {

using editortest::EditorTest;
using editortest::ScriptedForms;

constexpr double kFeet = 1.0 / 0.3048;

class PickAndSnap : public EditorTest {
public:
    using EditorTest::Conductor;

    /// A square mat centred on the origin, 4 meshes of 10 ft each way: corners at +-6.096 m.
    Electrode* Mat() {
        auto mat = CreateElement(GRD_GE01::kType, &model);
        using P = GRD_GE01::Param;
        mat->vParameters[P::kCentreX] = mat->vParameters[P::kCentreY] = 0.0;
        mat->vParameters[P::kSpacingX] = mat->vParameters[P::kSpacingY] = 10.0;
        mat->vParameters[P::kMeshesX] = mat->vParameters[P::kMeshesY] = 4.0;
        mat->vParameters[P::kAngle] = 0.0;
        mat->ParametersToGeometry();
        return model.AppendElement(std::move(mat));
    }

    Electrode* Rod(double x, double y) {
        auto rod = CreateElement(GRD_GE03::kType, &model);
        rod->vParameters[GRD_GE03::Param::kX] = x * kFeet;
        rod->vParameters[GRD_GE03::Param::kY] = y * kFeet;
        rod->ParametersToGeometry();
        return model.AppendElement(std::move(rod));
    }

protected:
    void TearDown() override {
        g_Snapping = 1;
        g_SnapSizeXY = 0.3048;
        EditorTest::TearDown();
    }

    static Point3D Top(Electrode& rod) { return static_cast<GRD_GE03&>(rod).ptTop; }

    void Click(platform::IntPoint p) {
        view.OnLButtonDown(p.x, p.y, MouseKeys::kLeftButton);
        view.OnLButtonUp(p.x, p.y, 0);
    }
    void RightClick(platform::IntPoint p) {
        view.OnRButtonDown(p.x, p.y, MouseKeys::kRightButton);
        view.OnRButtonUp(p.x, p.y, 0);
    }

    platform::testing::ScopedService<ScriptedForms> forms;
};

struct PickCase {
    const char* name;
    /// Adds the element and gives a plan point (metres) on its drawn outline.
    std::function<Point3D(PickAndSnap&, Electrode*&)> add;
    /// How far in pixels the pick reaches.
    int reach;
};

class PickTolerance : public PickAndSnap, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickTolerance, ClicksWithinTheReachPickAndBeyondItMiss) {
    Electrode* element = nullptr;
    const Point3D on = GetParam().add(*this, element);
    const platform::IntPoint p = At(on.x, on.y);
    for (const int offset : {1, GetParam().reach - 1, GetParam().reach + 1}) {
        SCOPED_TRACE(offset);
        view.ClearSelection();
        Click({p.x, p.y + offset});
        if (offset < GetParam().reach)
            EXPECT_EQ(model.vSelection, std::vector<Electrode*>{element});
        else
            EXPECT_TRUE(model.vSelection.empty());
    }
}

const PickCase kPickCases[] = {
    {"conductor",
     [](PickAndSnap& t, Electrode*& e) {
         e = t.Conductor(-10, 0, 10, 0);
         return Point3D(0, 0, 0);
     },
     kPickTolerancePixels},
    {"mat_outline",
     [](PickAndSnap& t, Electrode*& e) {
         e = t.Mat();
         return Point3D(0, -6.096, 0);
     },
     kPickTolerancePixels},
    // A rod's rings are drawn larger than the tolerance: the symbol is picked where it is drawn.
    {"rod_symbol",
     [](PickAndSnap& t, Electrode*& e) {
         e = t.Rod(5, 5);
         return Point3D(5, 5, 0);
     },
     12},
};

INSTANTIATE_TEST_SUITE_P(Elements, PickTolerance, ::testing::ValuesIn(kPickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickAndSnap, DoubleClickBesideAConductorOpensItsForm) {
    Conductor(-10, 0, 10, 0);
    const platform::IntPoint p = At(0, 0);
    view.OnLButtonDown(p.x, p.y + 1, MouseKeys::kLeftButton);
    view.OnLButtonUp(p.x, p.y + 1, 0);
    view.OnLButtonDblClk(p.x, p.y + 1, MouseKeys::kLeftButton);
    view.OnLButtonUp(p.x, p.y + 1, 0);
    ASSERT_EQ(forms->shown.size(), 1u) << "the conductor's own form";
    EXPECT_EQ(host.systemNameDialogs, 0);

    // Far from every element the double click still opens the drawing titles.
    view.OnLButtonDown(p.x, p.y + 100, MouseKeys::kLeftButton);
    view.OnLButtonUp(p.x, p.y + 100, 0);
    view.OnLButtonDblClk(p.x, p.y + 100, MouseKeys::kLeftButton);
    EXPECT_EQ(host.systemNameDialogs, 1);
    EXPECT_EQ(forms->shown.size(), 1u);
}

TEST_F(PickAndSnap, RightClickOpensTheMenuOnWhatItPicks) {
    Electrode* first = Conductor(-10, 0, 10, 0);
    Electrode* second = Conductor(-10, 10, 10, 10);
    const platform::IntPoint onFirst = At(0, 0);
    Click(onFirst);
    ASSERT_EQ(model.vSelection, std::vector<Electrode*>{first});

    // On another element the click picks it first.
    const platform::IntPoint onSecond = At(2, 10);
    RightClick({onSecond.x, onSecond.y + 1});
    EXPECT_EQ(model.vSelection, std::vector<Electrode*>{second});
    ASSERT_EQ(window.contextMenus.size(), 1u);
    EXPECT_EQ(window.contextMenus[0], (platform::IntPoint{onSecond.x, onSecond.y + 1}));

    // On the background the selection stays for the menu's commands.
    const platform::IntPoint empty = At(0, -20);
    RightClick(empty);
    EXPECT_EQ(model.vSelection, std::vector<Electrode*>{second});
    EXPECT_EQ(window.contextMenus.size(), 2u);

    // A right drag pans and opens nothing.
    const double originX = view.Screen().dOriginX;
    view.OnRButtonDown(empty.x, empty.y, MouseKeys::kRightButton);
    view.OnMouseMove(empty.x + 40, empty.y, MouseKeys::kRightButton);
    view.OnRButtonUp(empty.x + 40, empty.y, 0);
    EXPECT_EQ(view.Screen().dOriginX, originX + 40);
    EXPECT_EQ(window.contextMenus.size(), 2u);
}

TEST_F(PickAndSnap, EditParametersActsOnTheSelection) {
    EXPECT_FALSE(view.QueryCommand(editorcmd::kEditParameters)->enabled);
    Click(At(0, 0));
    EXPECT_FALSE(view.QueryCommand(editorcmd::kEditParameters)->enabled) << "nothing there";
    Conductor(-10, 0, 10, 0);
    Click(At(0, 0));
    ASSERT_TRUE(view.QueryCommand(editorcmd::kEditParameters)->enabled);
    ASSERT_TRUE(view.RunCommand(editorcmd::kEditParameters));
    EXPECT_EQ(forms->shown.size(), 1u);
}

TEST_F(PickAndSnap, PlacingClickLandsOnTheGridPoint) {
    g_Snapping = 1;
    g_SnapSizeXY = 0.5;
    view.BeginInsertElement(GRD_GE03::kType);
    Click(At(-0.047, -10.063));
    ASSERT_EQ(model.GetElementCount(), 1);
    const Point3D top = Top(*model.GetElementAt(0));
    EXPECT_NEAR(top.x, 0.0, 1e-12);
    EXPECT_NEAR(top.y, -10.0, 1e-12);
}

TEST_F(PickAndSnap, VertexSnapPutsTheRodOnTheBuriedMatCorner) {
    // The mat lies 1.5 ft deep, farther than the snap reach below the plan's cursor: the plan
    // measures in its own plane.
    Mat();
    view.OnSnapCommand(2);
    view.BeginInsertElement(GRD_GE03::kType);
    Click(At(-6.0, -6.0));
    ASSERT_EQ(model.GetElementCount(), 2);
    Electrode* rod = model.GetElementAt(1);
    EXPECT_NEAR(Top(*rod).x, -6.096, 1e-12);
    EXPECT_NEAR(Top(*rod).y, -6.096, 1e-12);

    // Dragged to near the opposite corner, the rod lands on it: the grid rounding that follows a
    // drag leaves a snapped rod alone.
    ASSERT_EQ(model.vSelection, std::vector<Electrode*>{rod});
    const platform::IntPoint from = At(-6.096, -6.096);
    const platform::IntPoint to = At(6.0, 6.0);
    view.OnLButtonDown(from.x, from.y, MouseKeys::kLeftButton);
    view.OnMouseMove(to.x, to.y, MouseKeys::kLeftButton);
    view.OnLButtonUp(to.x, to.y, 0);
    EXPECT_NEAR(Top(*rod).x, 6.096, 1e-12);
    EXPECT_NEAR(Top(*rod).y, 6.096, 1e-12);
}

}  // namespace
