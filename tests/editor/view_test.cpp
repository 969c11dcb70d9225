// The editor view's controller: the document message, picking and selection modes, drags and
// their undo steps, zooming and the cursor read-out.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/programsettings.h"
#include "editor/viewfit.h"
#include "elements/grd_ge00.h"
#include "ground/groundcommit.h"
#include "platform/testing/recordingdc.h"
#include "tests/editor/editorfixture.h"

namespace {

using editortest::EditorTest;
using platform::StatusTarget;

// Drives the editor view by calling its handlers directly, with a fake window that counts repaints
// and timers in place of a real one. Mouse and wheel events enter in screen pixels; the view turns
// them into picks, drags or zooms through its projection. The tests then look at the model's
// selection and undo list, the projection's scale and origin, and the messages and status texts
// shown to the user. Several tests attach a second view to the same model, since views hear the
// model's changes and share the flash phase. A global busy flag stands for a running computation
// and must block changes.
class EditorView : public EditorTest {
protected:
    // Filters the recorded texts by where they were shown, in the order they were written, so the
    // last entry is what the user sees there now.
    std::vector<std::string> StatusTexts(StatusTarget target) const {
        std::vector<std::string> texts;
        for (const auto& status : user->StatusTexts())
            if (status.target == target)
                texts.push_back(status.text);
        return texts;
    }
};

struct MessageCase {
    const char* name;
    int target;
    int code;
    bool busy;
    int repaints;    ///< UpdateNow calls
    bool flashing;   ///< the flash timer runs afterwards
    bool complains;  ///< the invalid-code message
};

// GoogleTest uses this overload to print the parameter when a case fails; without it the struct
// would appear as raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

// An unknown code such as 4 or 10 is reported but still repaints. While the model is busy, code 8
// repaints without starting the flash timer. Target 5 causes neither a repaint nor a message.
const MessageCase kMessageCases[] = {
    {"RepaintOnTargetTwo", 2, 0, false, 1, false, false},
    {"RepaintOnTargetZero", 0, 7, false, 1, false, false},
    {"CaseViewTargetIgnored", 5, 0, false, 0, false, false},
    {"PlotGridCodesAccepted", 2, 1, false, 1, false, false},
    {"PlotUpdateCodeAccepted", 2, 2, false, 1, false, false},
    {"FlashStartsTheTimer", 2, 8, false, 1, true, false},
    {"BusyOnlyRepaints", 2, 8, true, 1, false, false},
    {"InvalidCodeComplainsAndRepaints", 2, 4, false, 1, false, true},
    {"CodeAboveNineComplains", 0, 10, false, 1, false, true},
};

class DocumentMessage : public EditorView, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(DocumentMessage, ActsOnTargetsZeroAndTwo) {
    const MessageCase& c = GetParam();
    g_bBusy = c.busy ? 1 : 0;
    // Setting up the view may have repainted already, so the count starts again just before the
    // message.
    window.updated = 0;
    view.OnMmUpdateView(c.target, c.code);
    EXPECT_EQ(window.updated, c.repaints);
    EXPECT_EQ(window.timerRunning, c.flashing);
    // This assertion must stop the test on a wrong count, because the text of the first message is
    // read next.
    ASSERT_EQ(user->Messages().size(), c.complains ? 1u : 0u);
    if (c.complains) {
        EXPECT_EQ(user->Messages()[0].text, "Invalid kode in M139View-OnMmUpdateView(...)");
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, DocumentMessage, ::testing::ValuesIn(kMessageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorView, FlashStartsOneTimerAndViewsShareThePhase) {
    view.OnMmUpdateView(2, 8);
    view.OnMmUpdateView(2, 8);
    // The second flash message finds the timer running and must not start another.
    EXPECT_EQ(window.timersStarted, 1);
    editortest::FakeWindow otherWindow;
    M139View other(host, otherWindow);
    other.AttachGroundSystem(&model);
    other.OnMmUpdateView(2, 8);
    std::vector<int> phases;
    for (int tick = 0; tick < 2; ++tick) {
        view.OnFlashTimer();
        phases.push_back(g_EditorViews.flashPhase);
        other.OnFlashTimer();
        phases.push_back(g_EditorViews.flashPhase);
    }
    // Each tick of either view moves the one shared phase on, so the readings alternate. A phase
    // per view would give 1, 1, 2, 2.
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 1, 2}));
    view.StopFlashTimer();
    EXPECT_FALSE(window.timerRunning);
}

TEST_F(EditorView, SelectionRebuiltFromMarksInListOrder) {
    Electrode* a = Conductor(0, 0, 5, 0);
    Electrode* b = Conductor(0, 5, 5, 5);
    Electrode* c = Conductor(0, 9, 5, 9);
    // The marks are set in the reverse of list order on purpose: the rebuilt selection must follow
    // the list and not the order of marking.
    c->SetSelected(1);
    a->SetSelected(1);
    (void)b;
    view.OnMmUpdateView(2, 9);
    EXPECT_EQ(model.vSelection, (std::vector<Electrode*>{a, c}));
}

// Views hear the model's changes from the model, typed: every view of it repaints after a commit,
// and after an undo (which puts clones in place of the elements) a second view takes its selection
// from the marks of the elements now in the list instead of keeping the objects that went.
TEST_F(EditorView, EveryViewOfTheModelHearsItsChanges) {
    Electrode* a = Conductor(0, 0, 5, 0);
    editortest::FakeWindow otherWindow;
    M139View other(host, otherWindow);
    other.AttachGroundSystem(&model);
    // Attaching a view can repaint it, so both counts start from zero before the commit.
    window.updated = otherWindow.updated = 0;
    {
        GroundCommit commit(model);
        // Modify comes before the change because it takes the clone that Undo later puts back;
        // that clone therefore carries no selection mark.
        commit.Modify(*a);
        a->SetSelected(1);
        commit.Push("Move");
    }
    // One commit gives one repaint, also in the view that made no change itself.
    EXPECT_EQ(window.updated, 1);
    EXPECT_EQ(otherWindow.updated, 1);
    EXPECT_TRUE(host.broadcasts.empty()) << "no integer message carries a model change";

    // Puts the element that is about to be replaced into the selection, to show that the undo does
    // not leave the old pointer there.
    model.vSelection.assign(1, a);
    model.Undo();
    EXPECT_EQ(otherWindow.updated, 2);
    ASSERT_EQ(model.GetElementCount(), 1);
    EXPECT_NE(model.GetElementAt(0), a) << "the undo put the clone back";
    EXPECT_TRUE(model.vSelection.empty()) << "the clone was not selected when it was taken";
}

TEST_F(EditorView, AClosedOrReattachedViewStopsHearingTheModel) {
    auto closing = std::make_unique<M139View>(host, window);
    closing->AttachGroundSystem(&model);
    // The closed view used the same window as the fixture's view, so if it still listened, the
    // next commit would count two repaints instead of one.
    closing.reset();
    window.updated = 0;
    {
        GroundCommit commit(model);
        commit.Add(CreateElement(GRD_GE02::kType, &model));
        commit.Push("Add");
    }
    EXPECT_EQ(window.updated, 1) << "only the fixture's view repaints";

    M139Data scratch;
    editortest::FakeWindow otherWindow;
    M139View other(host, otherWindow);
    other.AttachGroundSystem(&scratch);
    // Attaching to a second model has to end the listening to the first as well as begin the new
    // one.
    other.AttachGroundSystem(&model);
    otherWindow.updated = 0;
    // Announces a change of the abandoned model without altering any element.
    scratch.ElementsReplaced();
    EXPECT_EQ(otherWindow.updated, 0) << "a view attached elsewhere hears only its new model";
    model.Undo();
    EXPECT_EQ(otherWindow.updated, 1);
}

TEST_F(EditorView, FrameTitleNamesTheCase) {
    EXPECT_EQ(window.title, "Grounding System - Case: SITE1");
}

TEST_F(EditorView, HigherPickPriorityWinsAndListOrderBreaksTies) {
    Electrode* first = Conductor(-10, 0, 10, 0);
    Electrode* second = Conductor(-10, 0, 10, 0);
    // At gives the screen pixel of a model point, here the middle of both conductors, so the pick
    // hits the two of them.
    const platform::IntPoint p = At(0, 0);
    ASSERT_EQ(view.PickElement(p.x, p.y), 1);
    EXPECT_EQ(model.vSelection, std::vector<Electrode*>{first}) << "equal priorities: the first in the list";
    // The first pick must be gone before the second, so that the selection shows the result of the
    // new pick alone.
    view.ClearSelection();
    second->iPickPriority = first->iPickPriority + 1;
    ASSERT_EQ(view.PickElement(p.x, p.y), 1);
    EXPECT_EQ(model.vSelection, std::vector<Electrode*>{second});
    EXPECT_EQ(first->iSelected, 0);
    EXPECT_EQ(second->iSelected, 1);
}

TEST_F(EditorView, MissedClickStartsASelectionBand) {
    Conductor(-10, 0, 10, 0);
    // The conductor is drawn around the middle of the window, so a press near the corner hits
    // nothing and opens the band.
    view.OnLButtonDown(10, 10, MouseKeys::kLeftButton);
    EXPECT_TRUE(model.vSelection.empty());
    ASSERT_TRUE(view.Band().has_value());
    view.OnMouseMove(790, 590, MouseKeys::kLeftButton);
    view.OnLButtonUp(790, 590, 0);
    EXPECT_EQ(model.vSelection.size(), 1u) << "the band holds the whole conductor";
    EXPECT_FALSE(view.Band().has_value());
}

struct ModeCase {
    const char* name;
    int mode;
    std::string status;
    // The picked element comes first, then those the mode adds, in list order.
    std::vector<int> selected;  ///< indices of the four elements, in selection order
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

// Element 0 is picked; 1 shares its select group 7 and size, 2 its group, type and layer, 3 its
// depth (all are 0.5 m deep except 1).
const ModeCase kModeCases[] = {
    {"SelectGroup", 0, "", {0, 1}},
    {"Group", 1, "Group NODE-A", {0, 2}},
    {"Type", 2, "Type GRD_GE02", {0, 1, 2, 3}},
    {"Layer", 3, "Bus Layer", {0, 2}},
    // Metric units, as the fixture chooses them: the depth in metres (it showed feet whatever the units).
    {"Depth", 4, "Depth 0.50 m", {0, 2, 3}},
    {"Size", 5, "Size 4/0", {0, 1}},
};

class SelectionMode : public EditorView, public ::testing::WithParamInterface<ModeCase> {};

// Gives the four conductors overlapping attributes, picks the first and expects the mode to add
// those that share the one attribute it compares. The whole selection is checked, so an element
// added for a wrong reason fails as well.
TEST_P(SelectionMode, ExtendsThePickByItsAttribute) {
    const ModeCase& c = GetParam();
    std::vector<Electrode*> e{Conductor(-10, 0, 10, 0), Conductor(-10, 20, 10, 20),
                              Conductor(-10, 40, 10, 40), Conductor(-10, 60, 10, 60)};
    // Common values first; the lines below then change only the elements that are to match, so
    // each mode has a different partner for element 0 or a different set.
    for (Electrode* element : e) {
        element->sGroup = "OTHER";
        element->sCondSize = "1/0";
        element->iGndLayer = 1;
    }
    e[0]->sGroup = e[2]->sGroup = "NODE-A";
    e[0]->iSelectGroup = e[1]->iSelectGroup = 7;
    e[0]->sCondSize = e[1]->sCondSize = "4/0";
    e[0]->iGndLayer = e[2]->iGndLayer = 3;
    // The layer's title supplies the first word of the status text, which then reads Bus Layer.
    model.vLayers[3].sTitle = "Bus";
    // Takes element 1 out of the common depth of 0.5 m, so the depth mode must leave it out.
    e[1]->SetDepth(2.0);
    view.SetSelectMode(c.mode);
    const platform::IntPoint p = At(0, 0);
    view.OnLButtonDown(p.x, p.y, MouseKeys::kLeftButton);
    std::vector<Electrode*> expected;
    for (int i : c.selected)
        expected.push_back(e[static_cast<std::size_t>(i)]);
    EXPECT_EQ(model.vSelection, expected);
    // The select group mode has no status text to check, and reading the last entry of an empty
    // list would be invalid.
    if (c.mode != 0) {
        EXPECT_EQ(StatusTexts(StatusTarget::StatusField).back(), c.status);
    }
    // Ends the press, so that no drag is left open when the test finishes.
    view.OnLButtonUp(p.x, p.y, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, SelectionMode, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorView, OneMoveStepPerDragAndNoneForAClick) {
    Electrode* element = Conductor(-10, 0, 10, 0);
    const platform::IntPoint p = At(0, 0);
    // Press and release on the same pixel: the element is picked but the drag has no length, so no
    // step may be recorded.
    view.OnLButtonDown(p.x, p.y, MouseKeys::kLeftButton);
    view.OnLButtonUp(p.x, p.y, 0);
    EXPECT_TRUE(model.vUndoList.empty()) << "a click moves nothing";

    const std::uint64_t before = model.Revision();
    view.OnLButtonDown(p.x, p.y, MouseKeys::kLeftButton);
    // Several small moves stand for one drag; they must be gathered into one step when the button
    // comes up.
    for (int step = 1; step <= 5; ++step)
        view.OnMouseMove(p.x + 10 * step, p.y, MouseKeys::kLeftButton);
    view.OnLButtonUp(p.x + 50, p.y, 0);
    ASSERT_EQ(model.vUndoList.size(), 1u);
    EXPECT_EQ(model.vUndoList.back().sDescription, "Move");
    // The revision rises once for the whole drag, not once for each mouse move.
    EXPECT_EQ(model.Revision(), before + 1);
    Point3D low{};
    Point3D high{};
    element->GetExtent(low, high);
    // 50 pixels at 10 pixels per metre are 5 m, from -10 to -5. The tolerance is just over one
    // foot, since the move is rounded to the grid.
    EXPECT_NEAR(low.x, -5.0, 0.31) << "moved 5 m, rounded to the snap grid";
    model.Undo();
    // Undo puts a clone into the list, so the element is fetched from the model again and the
    // earlier pointer is no longer used.
    model.Elements()[0]->GetExtent(low, high);
    EXPECT_NEAR(low.x, -10.0, 1e-9);
}

TEST_F(EditorView, BusyModelRefusesDragsWithAStatus) {
    Electrode* element = Conductor(-10, 0, 10, 0);
    const platform::IntPoint p = At(0, 0);
    // The press comes before the flag is set, so the computation begins in the middle of a drag
    // and the move itself has to be refused.
    view.OnLButtonDown(p.x, p.y, MouseKeys::kLeftButton);
    g_bBusy = 1;
    view.OnMouseMove(p.x + 50, p.y, MouseKeys::kLeftButton);
    view.OnLButtonUp(p.x + 50, p.y, 0);
    // The flag is global and is cleared before the checks, so that a failing check cannot leave it
    // set.
    g_bBusy = 0;
    EXPECT_TRUE(model.vUndoList.empty());
    Point3D low{};
    Point3D high{};
    element->GetExtent(low, high);
    EXPECT_DOUBLE_EQ(low.x, -10.0);
    EXPECT_NE(StatusTexts(StatusTarget::StatusField).back().find("in use by a computation"),
              std::string::npos);
    // Picks the conductor again while edits are allowed, so that the null result below comes from
    // the busy flag and not from an empty selection.
    view.OnLButtonDown(p.x, p.y, MouseKeys::kLeftButton);
    g_bBusy = 1;
    EXPECT_EQ(view.BeginSelectionEdit(), nullptr) << "edits are refused too";
    g_bBusy = 0;
}

TEST_F(EditorView, WheelKeepsThePointUnderTheCursor) {
    // One notch of 120 gives a factor of 1.12 or 0.88, with Control a tenth of that change, 1.012,
    // and three notches back give 0.64. The scale carries over from one turn to the next.
    for (const auto& [delta, keys] : {std::pair{120, 0}, {-120, 0}, {120, MouseKeys::kControl}, {-360, 0}}) {
        Point3D before{};
        // The model point under the cursor must be read before the wheel turns, since the
        // projection changes with it.
        ASSERT_TRUE(view.Screen().ScreenToWorld(123, 456, before));
        const double scale = view.Screen().dScale;
        view.OnMouseWheel(123, 456, delta, keys);
        const double factor = 1.0 + delta * (keys ? 0.0001 : 0.001);
        EXPECT_NEAR(view.Screen().dScale, scale * factor, 1e-9);
        Point3D after{};
        ASSERT_TRUE(view.Screen().ScreenToWorld(123, 456, after));
        // Half a pixel in metres at the new scale: the origin may be rounded to whole pixels, but
        // the point must not visibly move.
        EXPECT_NEAR(after.x, before.x, 0.5 / view.Screen().dScale) << delta;
        EXPECT_NEAR(after.y, before.y, 0.5 / view.Screen().dScale) << delta;
    }
}

TEST_F(EditorView, WheelAndZoomStopAtTheScaleLimits) {
    PlanAt(1400.0);
    // The full step would give 1400 * 1.12 = 1568, beyond the limit, so the scale stops there; a
    // further notch must leave it unchanged.
    view.OnMouseWheel(10, 10, 120, 0);
    EXPECT_DOUBLE_EQ(view.Screen().dScale, editor::kMaxScale);
    view.OnMouseWheel(10, 10, 120, 0);
    EXPECT_DOUBLE_EQ(view.Screen().dScale, editor::kMaxScale);
    PlanAt(1400.0);
    view.OnZoomIn();
    EXPECT_DOUBLE_EQ(view.Screen().dScale, 1500.0);
    // The lower end works the same way: zooming out from just above 0.01 stops at that value.
    PlanAt(0.012);
    view.OnZoomOut();
    EXPECT_DOUBLE_EQ(view.Screen().dScale, 0.01);
}

struct CursorCase {
    const char* name;
    int projection;
    int english;
    std::string text;
};

void PrintTo(const CursorCase& c, std::ostream* os) {
    *os << c.name;
}

// The point 12.5 m right of and 0.5 m below the view's centre.
const CursorCase kCursorCases[] = {
    {"SideViewMetric", 2, 0, "x=12.50, z=-0.50, (m)"},
    {"EndViewMetric", 3, 0, "y=12.50, z=-0.50, (m)"},
    {"PlanFeet", 1, 1, "x=41.01, y=1.64, (ft)"},
};

class CursorReadout : public EditorView, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorReadout, ShowsTheModelPointInDisplayUnits) {
    g_EnglishUnits = GetParam().english;
    view.Screen().iProjection = GetParam().projection;
    // 10 pixels per metre: 125 right, 5 down (below the centre in the side views; up in the plan
    // the same 5 pixels read +0.5).
    const std::string text =
        view.ShowCursorPosition(400 + 125, 300 + 5 * (GetParam().projection == 1 ? -1 : 1));
    EXPECT_EQ(text, GetParam().text);
    // The text is both returned and written to the coordinates field; the two must agree.
    EXPECT_EQ(StatusTexts(StatusTarget::Coordinates).back(), GetParam().text);
    g_EnglishUnits = 0;
}

INSTANTIATE_TEST_SUITE_P(Views, CursorReadout, ::testing::ValuesIn(kCursorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorView, ZoomAllWithoutVisibleElementsKeepsTheStartProjection) {
    Electrode* element = Conductor(-10, 0, 10, 0);
    element->iPageId = 5;  // another page: not visible
    // View type 0 fits the drawing to the window; with nothing visible there are no extents to
    // fit, so the start values are expected.
    view.SetViewType(0);
    EXPECT_DOUBLE_EQ(view.Screen().dScale, 5.0);
    EXPECT_DOUBLE_EQ(view.Screen().dOriginX, 0.0);
    EXPECT_DOUBLE_EQ(view.Screen().dOriginY, 0.0);
    EXPECT_DOUBLE_EQ(view.Screen().dCentreX, 0.0);
}

TEST_F(EditorView, ZoomAllFitsAndViewTypesKeepTheirOwnProjection) {
    Conductor(-10, 0, 10, 0);
    view.SetViewType(0);
    const platform::IntRect fitted = editor::GetVisibleScreenRect(model, view.State(), view.Screen());
    // Fitted into the 800 x 600 client area (once into the drawing rectangle, 2 pixels larger on
    // every side, which put the drawing off the window's centre).
    EXPECT_NEAR(0.5 * (fitted.left + fitted.right), 400.0, 1.0) << "centred in the window";
    EXPECT_NEAR(0.5 * (fitted.top + fitted.bottom), 300.0, 1.0) << "centred in the window";
    // The drawing takes up at most nine tenths of the width, 720 pixels, with one more for
    // rounding.
    EXPECT_LE(fitted.right - fitted.left, 0.9 * 800 + 1);
    const double planScale = view.Screen().dScale;
    view.SetViewType(2);
    EXPECT_EQ(view.Screen().iProjection, 2);
    // Changes the scale of the side view alone; a projection shared between the view types would
    // show in the plan below.
    view.OnZoomIn();
    view.SetViewType(1);
    EXPECT_DOUBLE_EQ(view.Screen().dScale, planScale) << "the plan comes back as it was left";
}

TEST_F(EditorView, RectangleZoomActsOnceAndAClickChangesNothing) {
    view.OnZoomRectangle();
    view.OnLButtonDown(100, 100, MouseKeys::kLeftButton);
    view.OnLButtonUp(100, 100, 0);
    EXPECT_DOUBLE_EQ(view.Screen().dScale, 10.0) << "a rectangle without extent";
    // The mode ends with the button's release even though nothing was zoomed, which is why it is
    // switched on again further down.
    EXPECT_FALSE(view.IsZoomRectMode());
    // The rectangle fills the 800 x 600 client area and its centre comes to the window's centre.
    // The zoom once took the drawing rectangle's right and bottom (802, 602) for the client size,
    // which enlarged a little too much and shifted the centre by a pixel.
    Point3D centre{};
    // (200, 175) is the middle of the rectangle dragged below. Its model point is taken before the
    // zoom, while the old projection still applies.
    ASSERT_TRUE(view.Screen().ScreenToWorld(200, 175, centre));
    view.OnZoomRectangle();
    view.OnLButtonDown(100, 100, MouseKeys::kLeftButton);
    view.OnMouseMove(300, 250, MouseKeys::kLeftButton);
    view.OnLButtonUp(300, 250, 0);
    // Both sides ask for the same factor, 800 / 200 = 4 and 600 / 150 = 4, so the scale goes from
    // 10 to 40.
    EXPECT_NEAR(view.Screen().dScale, 10.0 * 800.0 / 200.0, 1e-9) << "200 x 150 into 800 x 600";
    double x = 0.0;
    double y = 0.0;
    view.Screen().Project(centre, x, y);
    EXPECT_NEAR(x, 400.0, 1e-9);
    EXPECT_NEAR(y, 300.0, 1e-9);
}

TEST_F(EditorView, RightDragPansAndShiftRightDragTurnsThePerspective) {
    view.OnRButtonDown(100, 100, MouseKeys::kRightButton);
    view.OnMouseMove(130, 90, MouseKeys::kRightButton);
    view.OnRButtonUp(130, 90, 0);
    // The origin follows the mouse pixel for pixel: 30 to the right takes 400 to 430, and 10 up
    // takes 300 to 290.
    EXPECT_DOUBLE_EQ(view.Screen().dOriginX, 430.0);
    EXPECT_DOUBLE_EQ(view.Screen().dOriginY, 290.0);
    view.Screen().iProjection = 4;
    const double azimuth = view.Screen().dAzimuth;
    view.OnRButtonDown(100, 100, MouseKeys::kRightButton | MouseKeys::kShift);
    view.OnMouseMove(150, 100, MouseKeys::kRightButton | MouseKeys::kShift);
    view.OnRButtonUp(150, 100, 0);
    // 50 pixels to the right add 0.5 to the azimuth, a hundredth for each pixel.
    EXPECT_NEAR(view.Screen().dAzimuth, azimuth + 0.5, 1e-12);
}

TEST_F(EditorView, MissingTitlePictureIsSaidOnceAndTheFrameStays) {
    // Each repaint used to try the picture again and complain again.
    model.iUseTitleBoxImage = 1;
    model.sTitleBoxImagePath = "/nonexistent/title.png";
    // Three repaints with the same missing path must lead to one message in total, while each of
    // them still draws the frame.
    for (int repaint = 0; repaint < 3; ++repaint) {
        platform::testing::RecordingDc dc;
        view.OnDraw(dc);
        EXPECT_FALSE(dc.Forms("SetClipPolygon").empty()) << "the frame is drawn";
    }
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_NE(user->Messages()[0].text.find("/nonexistent/title.png"), std::string::npos);
}

TEST_F(EditorView, DeleteElementRemovesOnlyWhatTheListHolds) {
    Electrode* element = Conductor(-10, 0, 10, 0);
    // Created for this model but not appended, so the list does not hold it and the call must
    // return 0.
    auto stray = CreateElement(GRD_GE02::kType, &model);
    EXPECT_EQ(view.DeleteElement(stray.get()), 0);
    EXPECT_EQ(model.GetElementCount(), 1);
    EXPECT_EQ(view.DeleteElement(element), 1);
    EXPECT_EQ(model.GetElementCount(), 0);
    // The one step belongs to the successful deletion; the refused one records nothing.
    ASSERT_EQ(model.vUndoList.size(), 1u);
}

TEST_F(EditorView, ClosingAViewRegroupsTheNodeInterfaces) {
    Conductor(0, 0, 10, 0)->sGroup = "G1";
    Conductor(0, 10, 10, 10)->sGroup = "G2";
    const auto node = [this](double x, double y, const char* group) {
        auto element = CreateElement(GRD_GE00::kType, &model);
        auto* made = static_cast<GRD_GE00*>(model.AppendElement(std::move(element)));
        made->ptNode = {x, y, -0.5};
        // The node was placed by its geometry, so the parameters have to be brought into line with
        // it.
        made->GeometryToParameters();
        made->sGroup = group;
        return made;
    };
    // The first stands by G1 but still carries the group of where it was before; the second holds.
    GRD_GE00* moved = node(5, 1, "OLD");
    GRD_GE00* kept = node(5, 9, "G2");
    // The view is a temporary that is destroyed at the end of the statement, so a call attaches a
    // view and closes it at once.
    const auto close = [this] { M139View(host, window).AttachGroundSystem(&model); };

    g_bBusy = 1;
    close();
    EXPECT_EQ(moved->sGroup, "OLD") << "a computation reads the model: nothing changes";
    g_bBusy = 0;

    close();
    // The node at (5, 1) lies 1 m from the conductor of G1 and 9 m from that of G2, so it takes
    // the nearer group.
    EXPECT_EQ(moved->sGroup, "G1");
    EXPECT_EQ(kept->sGroup, "G2");
    ASSERT_EQ(model.vUndoList.size(), 1u);
    EXPECT_EQ(model.vUndoList.back().sDescription, "Node Interface Groups");
    close();
    EXPECT_EQ(model.vUndoList.size(), 1u) << "every group holds: no step";
    model.Undo();
    // Position 2 is the first node, after the two conductors. It is read from the list because
    // Undo replaces elements with clones.
    EXPECT_EQ(static_cast<GRD_GE00*>(model.GetElementAt(2))->sGroup, "OLD");
}

}  // namespace
