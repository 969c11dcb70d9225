#include <gtest/gtest.h>

#include <cstdint>

#include "platform/api/image.h"
#include "view3d/sceneprojection.h"
#include "view3dfixture.h"

namespace {

using view3dtest::Broadcast;
using view3dtest::View3dTest;

/// Looks straight down on the model: the centre pixel sees the scene centre.
class View3dPicking : public View3dTest {
protected:
    void FromAbove() {
        view.AttachGroundSystem(&model);
        view.SetAngles(0.0, 0.0);
        ASSERT_NE(context, nullptr);
    }
    int PickCentre() { return IndexOf(view.PickElementAt(kWidth / 2, kHeight / 2)); }
};

TEST_F(View3dPicking, TheNearestDepthWinsWhateverTheListOrder) {
    struct Case {
        const char* name;
        double firstDepth;
        double secondDepth;
        int expected;
    };
    const Case cases[] = {
        {"the deeper first", 2.0, 0.5, 1},
        {"the shallower first", 0.5, 2.0, 0},
        {"equal depths: the first", 1.0, 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.DeleteAllElements();
        Conductor(-10, 0, 10, 0, c.firstDepth);
        Conductor(0, -10, 0, 10, c.secondDepth);
        FromAbove();
        EXPECT_EQ(PickCentre(), c.expected);
    }
}

TEST_F(View3dPicking, AnOverflowingSelectionBufferStillPicks) {
    // 300 rods on one spot give 1,200 words of hit records, more than the first buffer holds.
    for (int i = 0; i < 300; ++i)
        Rod(0, 0, i == 150 ? 0.2 : 1.0 + 0.01 * i, 3.0);
    FromAbove();
    EXPECT_EQ(PickCentre(), 150);
    model.Elements()[150]->iPageId = 3;  // off the page: the next nearest is rod 0
    EXPECT_EQ(PickCentre(), 0);
}

TEST_F(View3dPicking, PicksFollowTheCamera) {
    // A rod away from the centre, found at the middle of its length where the view's own
    // projection puts it, for cameras all round, and not 25 pixels beside it. (Rods are open
    // tubes: the cameras look at them from the side.)
    Rod(-10, -10, 0.5, 6.0);
    Rod(10, 10, 0.5, 6.0);
    Electrode* rod = Rod(6, -4, 0.5, 6.0);
    view.AttachGroundSystem(&model);
    view.Settings().dRadiusFactor = 4.0;
    struct Case {
        double spin, tilt, zoom;
    };
    const Case cases[] = {{0, -30, 1.0}, {30, -60, 1.0}, {-120, -45, 0.7}, {170, -80, 1.3}, {45, 20, 0.8}};
    const double fitted = view.Zoom();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spin << " " << c.tilt);
        view.SetAngles(c.spin, c.tilt);
        view.SetZoom(fitted * c.zoom);
        double x = 0, y = 0;
        ASSERT_TRUE(SceneProjection(view.SceneSetup()).ToWindow({6.0, -4.0, -3.5}, x, y));
        EXPECT_EQ(view.PickElementAt(static_cast<int>(x), static_cast<int>(y)), rod);
        EXPECT_EQ(view.PickElementAt(static_cast<int>(x) + 25, static_cast<int>(y)), nullptr);
    }
}

TEST_F(View3dPicking, NothingUnderThePointOrNoContext) {
    Conductor(-1, 0, 1, 0, 0.5);
    Conductor(-1, 10, 1, 10, 0.5);
    FromAbove();
    EXPECT_EQ(view.PickElementAt(5, kHeight - 5), nullptr);
    window.context = nullptr;
    EXPECT_EQ(view.PickElementAt(kWidth / 2, kHeight / 2), nullptr);
}

TEST_F(View3dPicking, ControlClickTogglesTheMarkAndTellsTheOtherViews) {
    Conductor(-10, 0, 10, 0, 2.0);
    Electrode* top = Conductor(0, -10, 0, 10, 0.5);
    FromAbove();
    view.OnLButtonDown(kWidth / 2, kHeight / 2, View3dKeys::kLeftButton | View3dKeys::kControl);
    view.OnButtonUp();
    EXPECT_EQ(top->iSelected, 1);
    ASSERT_EQ(model.vSelection.size(), 1u);
    EXPECT_EQ(model.vSelection[0], top);
    EXPECT_EQ(host.broadcasts, (std::vector<Broadcast>{{2, 9}}));
    EXPECT_EQ(window.cursor, View3dWindow::Cursor::Select);
    // A Ctrl-click on empty space changes nothing and tells nobody.
    view.OnLButtonDown(5, kHeight - 5, View3dKeys::kLeftButton | View3dKeys::kControl);
    EXPECT_EQ(host.broadcasts.size(), 1u);
    // Again on the element: the mark goes.
    view.OnLButtonDown(kWidth / 2, kHeight / 2, View3dKeys::kLeftButton | View3dKeys::kControl);
    EXPECT_EQ(top->iSelected, 0);
    EXPECT_TRUE(model.vSelection.empty());
    EXPECT_EQ(host.broadcasts.size(), 2u);
}

std::uint32_t Rgb(std::uint32_t pixel) {
    return pixel & 0xFFFFFFu;
}
int RedOf(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 16) & 0xFF);
}
int GreenOf(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 8) & 0xFF);
}
int BlueOf(std::uint32_t pixel) {
    return static_cast<int>(pixel & 0xFF);
}

TEST_F(View3dPicking, AFrameDrawsTheModelOnTheBackgroundAndTheSelectionInRed) {
    Conductor(-10, 0, 10, 0, 0.5);
    Electrode* selected = Conductor(0, -10, 0, 10, 0.5);
    FromAbove();
    view.Settings().bLightShow = 0;
    view.Settings().dBackGround = 0.25;
    view.Settings().dRadiusFactor = 20.0;  // wires 1 m thick
    selected->SetSelected(1);
    ASSERT_TRUE(context->MakeCurrent());
    view.Paint();
    const platform::Image image = context->ReadPixels();
    // Background (0.25, 0.25, 1.0) where nothing is.
    EXPECT_EQ(Rgb(image.Pixel(5, 5)), 0x4040FFu);
    // The selected conductor runs up the picture through the centre, the other across it.
    const std::uint32_t onSelected = image.Pixel(kWidth / 2, kHeight / 4);
    // Pure red lit by a white light: green and blue only from the light's white.
    EXPECT_GT(RedOf(onSelected), 150);
    EXPECT_LT(GreenOf(onSelected), 60);
    EXPECT_EQ(GreenOf(onSelected), BlueOf(onSelected));
    const std::uint32_t onOther = image.Pixel(kWidth / 4, kHeight / 2);
    EXPECT_NE(Rgb(onOther), 0x4040FFu);
    EXPECT_GT(GreenOf(onOther), 60);
}

TEST_F(View3dPicking, GroundLevelRaisesTheDrawingAndTheFit) {
    Electrode* raised = Conductor(-10, 0, 10, 0, 0.5);
    raised->dGroundLevel = 2.0;
    Point3D low, high;
    view.AttachGroundSystem(&model);
    view.GetModelExtent(low, high);
    EXPECT_NEAR(high.z, 2.0 - 0.5 + 0.0, 0.1);
    EXPECT_NEAR(view.Centre().z, 1.5, 0.1);
}

}  // namespace
