// The light dialog: its sliders and check boxes change the 3-D view's settings at once.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include <cmath>
#include <memory>

#include "tests/platform/qtapplication.h"
#include "tests/view3d/view3dfixture.h"
#include "view3d/ui/lightdialog.h"
#include "view3d/ui/view3dwidget.h"

namespace {

// Drives the light dialog's controls by their numeric ids and checks that the settings, the draw
// context and the shown texts follow at once. The widget has a view and host of its own, apart
// from the fixture's, but on the same model. Settings are changed before a dialog is built, since
// the dialog takes its first positions from them. The last test covers a widget that has no
// drawing context.
class LightDialogTest : public view3dtest::View3dTest {
protected:
    void SetUp() override {
        View3dTest::SetUp();
        winkyr_test::TestApplication();
        auto owned = std::make_unique<view3dtest::FakeHost>();
        owned->model = &model;
        widget = std::make_unique<View3dWidget>(std::move(owned));
        settings().dFocalLength = 30.0;
        settings().bUseText[0] = 1;
    }
    OglSettings& settings() { return widget->View().Settings(); }

    std::unique_ptr<View3dWidget> widget;
};

TEST_F(LightDialogTest, SlidersStandForTheSettingsAndMoveThem) {
    LightDialog dialog(*widget);
    EXPECT_EQ(dialog.windowTitle(), "Dialog");
    // 30 sits at 47 on a scale whose ends are 10 and 100, which fits a logarithmic one: 100 x
    // log10(30 / 10) = 47.7, cut to 47.
    EXPECT_EQ(dialog.Slider(1087)->value(), 47);
    EXPECT_EQ(dialog.Text(1276)->text(), "30.0");
    EXPECT_EQ(dialog.Slider(1088)->maximum(), 10);
    struct Case {
        int slider;
        int position;
        int text;
        const char* shown;
    };
    // Order matters where a slider appears twice: the later position is the one that the settings
    // are checked against after the loop, 100 for slider 1087 and 0 for slider 1130.
    const Case cases[] = {
        {1087, 0, 1276, "10.0"},    {1087, 100, 1276, "100.0"}, {1130, 60, 1278, "1.00"},
        {1130, 0, 1278, "0.01"},    {1004, 25, 1270, "90.0"},   {1176, 30, 1280, "30.0%"},
        {1105, 40, 1277, "0.4000"}, {1088, 3, 1281, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        dialog.Slider(c.slider)->setValue(c.position);
        EXPECT_EQ(dialog.Text(c.text)->text(), c.shown);
    }
    EXPECT_DOUBLE_EQ(settings().dFocalLength, 100.0);
    EXPECT_DOUBLE_EQ(settings().dRadiusFactor, 0.01);
    EXPECT_DOUBLE_EQ(settings().dLightHeight, 0.4);
    EXPECT_EQ(widget->View().DataIndex(), 3);
    EXPECT_NEAR(widget->View().FieldOfView(), 16.7, 0.05);
}

TEST_F(LightDialogTest, ChecksAreIndependentAndDefaultsKeepTheTextChecks) {
    LightDialog dialog(*widget);
    // A reference to the view's own context, so the checks below see each click without fetching
    // it again.
    GlDrawContext& draw = widget->View().DrawContext();
    ASSERT_TRUE(dialog.Check(1225)->isChecked());
    dialog.Check(1294)->click();  // Wire-Frame on leaves Smooth Shading on here
    EXPECT_EQ(draw.iWireFrame, 1);
    EXPECT_EQ(draw.iSmooth, 1);
    dialog.Check(1211)->click();
    EXPECT_EQ(settings().bLightShow, 0);
    EXPECT_TRUE(dialog.Check(1295)->isChecked());
    // Moves the focal length away from 30 first; otherwise the check after RestoreDefaults would
    // pass even if nothing were restored.
    dialog.Slider(1087)->setValue(0);
    dialog.RestoreDefaults();
    EXPECT_DOUBLE_EQ(settings().dFocalLength, 30.0);
    EXPECT_EQ(dialog.Slider(1087)->value(), 47);
    EXPECT_EQ(draw.iWireFrame, 0);
    EXPECT_FALSE(dialog.Check(1294)->isChecked());
    EXPECT_TRUE(dialog.Check(1211)->isChecked());
    // The text checks stay as they were.
    EXPECT_TRUE(dialog.Check(1295)->isChecked());
}

}  // namespace

namespace {

TEST_F(LightDialogTest, AWindowWithoutAUsableContextSaysSoAndCloses) {
    int closed = 0;
    widget->SetContextFailureHandler([&closed] { ++closed; });
    // A window never shown has made no context, as one whose context failed.
    widget->CheckContext();
    EXPECT_FALSE(widget->HasContext());
    EXPECT_EQ(closed, 1);
    // Asserted, not just expected, because the next line indexes the first message.
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_NE(user->Messages()[0].text.find("3-D view cannot draw"), std::string::npos);
    // Without a context nothing is picked.
    EXPECT_EQ(widget->Context(), nullptr);
    EXPECT_EQ(widget->View().PickElementAt(10, 10), nullptr);
    widget->CheckContext();  // once only
    EXPECT_EQ(closed, 1);
}

}  // namespace
