/*
 * Drives the 3-D view through its mouse, wheel, timer, command and message handlers and checks the
 * resulting angles, zoom, pan, modes and selection. Drags run as press, move and release, and
 * where the press lands decides whether the view rotates or zooms. A fake window records the
 * cursor, the repaints and the timer starts, so the tests compare counts taken before and after a
 * call. Camera values are also checked in the model, which the view keeps in step. The corner code
 * and the editor mode are globals shared beyond a single view.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "ground/groundcommit.h"
#include "solver/programmodes.h"
#include "view3d/view3dglobals.h"
#include "view3dfixture.h"

namespace {

using view3dtest::View3dTest;
using Keys = int;
constexpr Keys kLeft = View3dKeys::kLeftButton;
constexpr Keys kRight = View3dKeys::kRightButton;

class View3dInteraction : public View3dTest {
protected:
    // Both conductors start at the origin, one along x and one along y. They become Elements()[0]
    // and Elements()[1], which later tests use by index.
    void SetUp() override {
        View3dTest::SetUp();
        Conductor(0, 0, 20, 0, 0.5);
        Conductor(0, 0, 0, 20, 0.5);
        view.AttachGroundSystem(&model);
    }
};

// A drag turns the view by 0.18 degrees per pixel: 10 px from 5 gives 6.8. From 10, 1000 px reach
// 190, which wraps to -170, while exactly 180 stays 180. The drag is level, so the tilt must not
// change at all.
TEST_F(View3dInteraction, RotateDragWrapsTheSpin) {
    struct Case {
        const char* name;
        double spin;
        int dx;
        double expected;
    };
    const Case cases[] = {
        {"from 0 by 1000 px to the right", 0.0, 1000, 180.0},
        {"past 180 wraps to the negative side", 10.0, 1000, -170.0},
        {"past -180 wraps to the positive side", -10.0, -1000, 170.0},
        {"a short drag", 5.0, 10, 6.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.SetAngles(c.spin, -60.0);
        view.OnLButtonDown(200, 200, kLeft);
        EXPECT_EQ(window.cursor, View3dWindow::Cursor::Rotate);
        view.OnMouseMove(200 + c.dx, 200, kLeft);
        view.OnButtonUp();
        EXPECT_NEAR(view.Spin(), c.expected, 1e-9);
        EXPECT_DOUBLE_EQ(view.Tilt(), -60.0);
        // The camera goes with the case.
        EXPECT_DOUBLE_EQ(model.dOglCamera[3], view.Spin());
    }
}

TEST_F(View3dInteraction, ZoomStaysWithinItsLimits) {
    const double r = view.Radius();
    // 0.1 R is the upper limit, so ZoomIn must leave the value as it is. ZoomOut moves by 0.002 R.
    view.SetZoom(0.1 * r);
    view.ZoomIn();
    EXPECT_DOUBLE_EQ(view.Zoom(), 0.1 * r);
    view.ZoomOut();
    EXPECT_DOUBLE_EQ(view.Zoom(), 0.1 * r - 0.002 * r);
    // One step from -0.999 R would give -1.001 R, which is clamped to -R.
    view.SetZoom(-0.999 * r);
    view.ZoomOut();
    EXPECT_DOUBLE_EQ(view.Zoom(), -r);
    // However far the wheel turns, the zoom never passes -R.
    for (int i = 0; i < 50; ++i)
        view.OnMouseWheel(-1200, View3dKeys::kControl);
    EXPECT_DOUBLE_EQ(view.Zoom(), -r);
    view.OnMouseWheel(120, 0);
    // One wheel notch of 120 scales the zoom by 1 - 0.012, so -R becomes -0.988 R.
    EXPECT_DOUBLE_EQ(view.Zoom(), -r * (1.0 - 120 * 0.0001));
    // A zoom drag along the top band.
    view.OnLButtonDown(300, 10, kLeft);
    EXPECT_EQ(window.cursor, View3dWindow::Cursor::Zoom);
    view.OnMouseMove(400, 10, kLeft);
    // The drag adds 1e-5 R per pixel: 100 px lead from -0.988 R to -0.987 R.
    EXPECT_NEAR(view.Zoom(), -r * (1.0 - 120 * 0.0001) + 1e-5 * 100 * r, 1e-12);
    view.OnButtonUp();
    view.ZoomPage();
    // This is about -3.54 R, since sin(45 degrees) is 0.7071.
    EXPECT_NEAR(view.CameraDistance(), -2.5 * r / std::sin(std::numbers::pi / 4), 1e-9);
    EXPECT_DOUBLE_EQ(model.dOglCamera[0], view.Zoom());
}

TEST_F(View3dInteraction, PanFollowsTheMouseByTheZoom) {
    view.OnRButtonDown(200, 200, kRight);
    EXPECT_EQ(window.cursor, View3dWindow::Cursor::Pan);
    view.OnMouseMove(230, 190, kRight);
    // The pan scales with the zoom, so a drag moves less when zoomed close. At a height of 300, k
    // is a tenth of the zoom: 30 px right give 3 times its size, and 10 px up give +1 times,
    // because window y runs downwards.
    const double k = std::fabs(view.Zoom()) / (kHeight / 30.0);
    EXPECT_NEAR(view.PanX(), 30 * k, 1e-12);
    EXPECT_NEAR(view.PanY(), 10 * k, 1e-12);
    // A move without a button ends the drag.
    view.OnMouseMove(260, 190, 0);
    // The button is held again, but without a new press the ended drag must not resume.
    view.OnMouseMove(300, 190, kRight);
    EXPECT_NEAR(view.PanX(), 30 * k, 1e-12);
}

TEST_F(View3dInteraction, CornerClickAdvancesTheCornerCodeAndZooms) {
    // The code runs through four values and returns to 0. The first expected 1 relies on the
    // global being 0 when the test starts.
    for (int expected : {1, 2, 3, 0}) {
        view.OnLButtonDown(10, 10, kLeft);
        view.OnButtonUp();
        EXPECT_EQ(g_ViewCornerCode, expected);
    }
    EXPECT_EQ(window.cursor, View3dWindow::Cursor::Zoom);
}

TEST_F(View3dInteraction, RotationTogglesAndTheTimer) {
    view.SetAngles(179.9, 0.0);
    view.ToggleSpinRotation();
    EXPECT_TRUE(window.timerRunning);
    view.ToggleLightRotation();
    // The second rotation shares the timer that is already running.
    EXPECT_EQ(window.timersStarted, 1);
    const double light = view.Settings().dLightAngle;
    int repaints = window.invalidated;
    view.OnTimer();
    // 179.9 + 0.25 = 180.15 passes the limit and wraps to -179.85.
    EXPECT_NEAR(view.Spin(), 179.9 + 0.25 - 360.0, 1e-9);
    EXPECT_DOUBLE_EQ(view.Tilt(), 0.0);
    EXPECT_NEAR(view.Settings().dLightAngle, light + 0.1, 1e-12);
    // Spin and light both moved in this tick, yet it asks for one repaint only.
    EXPECT_EQ(window.invalidated, repaints + 1);
    // Spin off while the light turns: the timer keeps running.
    view.ToggleSpinRotation();
    view.OnTimer();
    EXPECT_TRUE(window.timerRunning);
    // The light wraps after a full turn.
    for (int i = 0; i < 70; ++i)
        view.OnTimer();
    EXPECT_GE(view.Settings().dLightAngle, 0.0);
    EXPECT_LE(view.Settings().dLightAngle, 2 * std::numbers::pi);
    // The last one off: the next tick stops the timer without a repaint.
    view.ToggleLightRotation();
    EXPECT_TRUE(window.timerRunning);
    // The count is taken after the toggle, so a repaint caused by the toggle itself does not
    // disturb the check.
    repaints = window.invalidated;
    view.OnTimer();
    EXPECT_FALSE(window.timerRunning);
    EXPECT_FALSE(view.IsTimerRunning());
    EXPECT_EQ(window.invalidated, repaints);
    // A new toggle starts it again; tilt turns too.
    view.ToggleTiltRotation();
    EXPECT_EQ(window.timersStarted, 2);
    view.OnTimer();
    EXPECT_DOUBLE_EQ(view.Tilt(), 0.25);
}

TEST_F(View3dInteraction, WireFrameAndSmoothExcludeEachOther) {
    GlDrawContext& draw = view.DrawContext();
    ASSERT_EQ(draw.iSmooth, 1);
    view.ToggleWireFrame();
    EXPECT_EQ(draw.iWireFrame, 1);
    EXPECT_EQ(draw.iSmooth, 0);
    view.ToggleSmooth();
    EXPECT_EQ(draw.iWireFrame, 0);
    EXPECT_EQ(draw.iSmooth, 1);
    // Both modes may be off together; only both on is ruled out.
    view.ToggleSmooth();
    EXPECT_EQ(draw.iWireFrame, 0);
    EXPECT_EQ(draw.iSmooth, 0);
    // Turning the wire frame on and off again does not bring smooth shading back.
    view.ToggleWireFrame();
    view.ToggleWireFrame();
    EXPECT_EQ(draw.iWireFrame, 0);
    EXPECT_EQ(draw.iSmooth, 0);
}

TEST_F(View3dInteraction, ViewMathModelByTheEditorMode) {
    struct Case {
        int editMode;
        int first;
        int second;
    };
    // Editor modes 1 to 3 switch to model mode 1 and mode 4 to 2; in modes 0 and 5 the toggle
    // leaves 0. A second toggle returns to 0 in each case.
    const Case cases[] = {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 2, 0}, {0, 0, 0}, {5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editMode);
        g_KyrEditMode = c.editMode;
        view.ViewState().iModelMode = 0;
        view.ToggleMathModel();
        EXPECT_EQ(view.ViewState().iModelMode, c.first);
        view.ToggleMathModel();
        EXPECT_EQ(view.ViewState().iModelMode, c.second);
    }
}

TEST_F(View3dInteraction, DocumentMessages) {
    int repaints = window.invalidated;
    view.OnMmUpdateView(6, 1);
    EXPECT_TRUE(view.IsContinuousUpdate());
    view.OnMmUpdateView(6, 2);
    EXPECT_FALSE(view.IsContinuousUpdate());
    view.OnMmUpdateView(2, 9);
    view.OnMmUpdateView(0, 0);
    view.OnMmUpdateView(3, 0);
    // Five messages were sent but four repaints are expected, so one of them must not repaint; the
    // total does not tell which.
    EXPECT_EQ(window.invalidated, repaints + 4);
    EXPECT_TRUE(user->Messages().empty());
}

// The 3-D view hears the model's changes from the model itself and draws them; a view whose model
// went first (a tool dropping its model) closes without reaching it.
TEST_F(View3dInteraction, ModelChangesRepaintTheView) {
    const int repaints = window.invalidated;
    {
        // The commit ends with its block, before Undo runs. Push and Undo account for one repaint
        // each.
        GroundCommit commit(model);
        commit.Modify(*model.Elements()[0]);
        commit.Push("Move");
    }
    model.Undo();
    EXPECT_EQ(window.invalidated, repaints + 2);
    // No broadcast went through the host, so the repaints came from the model's own notice.
    EXPECT_TRUE(host.broadcasts.empty());

    auto scratch = std::make_unique<M139Data>();
    view3dtest::FakeWindow otherWindow;
    auto other = std::make_unique<M139OglView>(host, otherWindow);
    other->AttachGroundSystem(scratch.get());
    const int otherRepaints = otherWindow.invalidated;
    scratch->ElementsReplaced();
    EXPECT_EQ(otherWindow.invalidated, otherRepaints + 1);
    // The model goes before the view that is attached to it. A view that still used its pointer on
    // closing would reach freed memory.
    scratch.reset();
    other.reset();
}

TEST_F(View3dInteraction, LayerSelection) {
    Electrode* onLayer = model.Elements()[1];
    onLayer->iGndLayer = 5;
    Electrode* hidden = Conductor(5, 5, 6, 6, 0.5);
    hidden->iGndLayer = 5;
    hidden->iPageId = 3;  // on another page
    view.SelectLayer(5);
    EXPECT_EQ(onLayer->iSelected, 1);
    EXPECT_EQ(hidden->iSelected, 0);
    EXPECT_EQ(model.Elements()[0]->iSelected, 0);
    // The flags and the selection list must agree: one element is marked and one is listed.
    ASSERT_EQ(model.vSelection.size(), 1u);
    // A hidden layer's elements are not selected.
    model.vLayers[5].iVisible = 0;
    // This element was not selected before, so a flag still at 0 shows that the hidden layer was
    // passed over.
    model.Elements()[0]->iGndLayer = 5;
    view.SelectLayer(5);
    EXPECT_EQ(model.Elements()[0]->iSelected, 0);
    view.ClearSelection();
    EXPECT_EQ(onLayer->iSelected, 0);
    EXPECT_TRUE(model.vSelection.empty());
}

}  // namespace
