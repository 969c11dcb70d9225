// The form's mouse dispatch to draw boxes and the OpenGL box's motion.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"
#include "forms/cxoglbox.h"
#include "platform/testing/recordingdc.h"
#include "tests/forms/dfeimage.h"

namespace {

TEST(FormMouse, DrawBoxCallbacksInsideTheInnerRectangleAndWheelEverywhere) {
    formtest::DfeImage image;
    // A draw box (item kind 12) with corners at 100 and 200. Its inner rectangle lies 3 further in
    // on each side, from 103 to 197.
    image.Begin(12, 0, 0).Words({100, 100, 200, 200}).Colour(0xFFFFFF).Words({3, 1}).End();
    CxDialog form;
    form.m_formFilePath = formtest::WriteTempFile("drawbox.DFE", image.Bytes());
    ASSERT_TRUE(form.LoadForm());
    int owner = 0;
    form.m_owner = &owner;
    form.AttachWindow(nullptr);
    CxDrawBox* box = form.DrawBox(0);
    platform::testing::RecordingDc dc;
    // Left at its defaults, so design coordinates and pixels are the same in this test.
    forms::FormTransform t;
    ASSERT_TRUE(box->Draw(&dc, &t));
    std::vector<std::vector<int>> downs;
    std::vector<int> wheels;
    box->m_onLButtonDown = [&](platform::Dc*, CxDialog*, void*, int flags, int x, int y) {
        downs.push_back({flags, x, y});
    };
    box->m_onWheel = [&](platform::Dc*, CxDialog*, void*, int, int delta, int, int) {
        wheels.push_back(delta);
    };
    // Each press is paired with a release, so the second press starts from the same state as the
    // first.
    form.OnLButtonDown(dc, 1, {103, 197});  // the inner rectangle's corners are inside
    form.OnLButtonUp(dc, 0, {103, 197});
    form.OnLButtonDown(dc, 1, {102, 150});  // on the edge, outside the inner rectangle
    form.OnLButtonUp(dc, 0, {102, 150});
    EXPECT_EQ(downs, (std::vector<std::vector<int>>{{1, 103, 197}}));
    // The point (0, 0) is well outside the box, yet the callback runs.
    form.OnMouseWheel(dc, 0, -120, {0, 0});
    EXPECT_EQ(wheels, (std::vector<int>{-120})) << "the wheel reaches every draw box";
}

TEST(OglBox, MouseTurnsAndMovesTheSceneAndTheWheelMovesItInDepth) {
    CxOglBox box;
    // No button is down, so this only sets the point from which the next move is measured.
    box.MouseMove(0, 10, 10);
    box.MouseMove(1, 14, 20);  // left button: dx 4, dy 10
    // Half a degree per pixel, with the axes crossed: dy 10 turns about x by 5, and dx 4 turns
    // about y by 2.
    EXPECT_DOUBLE_EQ(box.m_angleX, 5.0);
    EXPECT_DOUBLE_EQ(box.m_angleY, 2.0);
    box.MouseMove(2, 24, 30);  // right button: dx 10, dy 10
    EXPECT_DOUBLE_EQ(box.m_translateX, 0.5);
    // Negative because y grows downwards on the screen; 10 pixels at 0.05 give 0.5.
    EXPECT_DOUBLE_EQ(box.m_translateY, -0.5);
    box.MouseMove(16, 24, 40);  // middle button: dy 10
    EXPECT_DOUBLE_EQ(box.m_translateZ, -3.0);
    box.Wheel(120);
    EXPECT_NEAR(box.m_translateZ, -2.98, 1e-12) << "one notch with the default step 0.2";
    // Four pixels add 2 degrees and would make 361; the angle is expected to restart at 0, not at
    // the remainder 1.
    box.m_angleX = 359.0;
    box.MouseMove(1, 24, 44);  // dy 4 passes 360
    EXPECT_DOUBLE_EQ(box.m_angleX, 0.0);
}

}  // namespace
