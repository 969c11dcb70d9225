// The 3-D view draws the shielding-angle method's cones and wedges, translucent, while its
// shielding display is on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "elements/grd_cylinder.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/formrunner.h"
#include "ground/clsa.h"
#include "ground/lsaforms.h"
#include "ground/shieldingangle.h"
#include "tests/ground/lsatestelements.h"
#include "view3dfixture.h"

namespace {

using view3dtest::View3dTest;

// Compares frames painted off screen to check what the view draws for the shielding display and
// the strike markers, and drives the forms behind the shielding and lightning commands. The
// fixture puts two masts and a wire into the model; the drawing tests paint a frame, change the
// view or its items, and count the pixels that differ. The shielding items live in
// g_ShieldingAngle, outside the fixture, so they outlast a test unless cleared. A scripted runner
// stands in for the forms' windows.
int DifferentPixels(const platform::Image& a, const platform::Image& b) {
    int different = 0;
    // Stops at the shorter buffer, so a difference in size is not counted. The three low bytes are
    // compared and the top one ignored; a byte that moves from 100 to 124 still matches, to 125 it
    // differs.
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF)) > 24) {
                ++different;
                // A pixel counts once, however many of its bytes differ.
                break;
            }
    return different;
}

class View3dShielding : public View3dTest {
protected:
    void SetUp() override {
        View3dTest::SetUp();
        for (double x : {-20.0, 20.0}) {
            Electrode* mast = model.AppendElement(lsatest::Mast(&model, x, 0.0, 15.0));
            mast->iLsaType = 2;
        }
        Electrode* wire = model.AppendElement(lsatest::Wire(&model, {-20.0, 0.0, 14.0}, {20.0, 0.0, 14.0}));
        wire->iLsaType = 2;
        view.SetDefaultSettings();
        view.AttachGroundSystem(&model);
    }
    void TearDown() override {
        // The items are shared by all tests in the process; left in place they would show in a
        // later test's frames.
        g_ShieldingAngle.ClearElements();
        View3dTest::TearDown();
    }

    // Needs a context, so the callers assert that it is not null first.
    platform::Image Frame() {
        EXPECT_TRUE(context->MakeCurrent());
        view.Paint();
        return context->ReadPixels();
    }
};

TEST_F(View3dShielding, ConesAndWedgesShowOnlyWhileTheDisplayIsOn) {
    ASSERT_NE(context, nullptr);
    std::vector<Electrode*> elements;
    for (int i = 0; i < model.GetElementCount(); ++i)
        elements.push_back(model.GetElementAt(i));
    std::string message;
    ASSERT_EQ(g_ShieldingAngle.Run(elements, message), 1);
    // Taken after Run but before the display is switched on, so the switch alone accounts for the
    // difference below.
    const platform::Image plain = Frame();
    view.ShowShielding(true);
    const platform::Image shielded = Frame();
    // 400 x 300 / 20 asks for more than 6000 changed pixels.
    EXPECT_GT(DifferentPixels(plain, shielded), kWidth * kHeight / 20)
        << "the surfaces cover a good part of the view";
    // The display stays on here, so a frame equal to the plain one shows that the surfaces come
    // from the items.
    g_ShieldingAngle.ClearElements();
    EXPECT_EQ(DifferentPixels(plain, Frame()), 0) << "nothing to draw once the items are cleared";
    view.ShowShielding(false);
}

/// Answers modal forms by a script and keeps the modeless ones, as their windows would.
class FormsOfTheView final : public forms::FormRunner {
public:
    // Unless a test scripts another answer, a form is cancelled: 2 stands for Cancel and 1 for OK.
    std::function<int(CxDialog&)> modal = [](CxDialog&) { return 2; };
    std::vector<std::unique_ptr<CxDialog>> modeless;
    int RunModal(CxDialog& form) override { return modal(form); }
    void ShowModeless(std::unique_ptr<CxDialog> form) override { modeless.push_back(std::move(form)); }
};

TEST_F(View3dShielding, ShieldingAngleCommandShowsWhatItsApplyBuilds) {
    ASSERT_NE(context, nullptr);
    platform::testing::ScopedService<FormsOfTheView> forms;
    const platform::Image plain = Frame();
    view.ShowShieldingAngle();
    EXPECT_TRUE(view.IsShieldingShown());
    ASSERT_EQ(forms.Get()->modeless.size(), 1u);
    CxDialog& form = *forms.Get()->modeless[0];
    // Calls the click handler directly, as no window exists to deliver the click.
    form.Button(0)->m_onClick(&form, form.m_owner);
    EXPECT_EQ(g_ShieldingAngle.GetItems()->size(), 3u) << "two masts and a wire";
    EXPECT_EQ(host.modified, 1);
    EXPECT_GT(DifferentPixels(plain, Frame()), kWidth * kHeight / 20);
    view.ClearShielding();
    EXPECT_TRUE(g_ShieldingAngle.GetItems()->empty());
    form.OnCancel();
    EXPECT_EQ(OpenShieldingOptions(), nullptr);
    view.ToggleShieldingDisplay();
    EXPECT_FALSE(view.IsShieldingShown());
}

TEST_F(View3dShielding, LightningOptionsBelongToTheViewsCase) {
    platform::testing::ScopedService<FormsOfTheView> forms;
    const LightningParameters before = model.lightning;
    forms.Get()->modal = [](CxDialog& form) {
        form.EditBox(4)->SetText("12");
        return 2;
    };
    view.EditLightningOptions();
    EXPECT_EQ(model.lightning, before) << "Cancel";
    EXPECT_EQ(host.modified, 0);
    // The same edit as before, now answered with 1, so only the answer decides whether the model
    // changes.
    forms.Get()->modal = [](CxDialog& form) {
        form.EditBox(4)->SetText("12");
        return 1;
    };
    view.EditLightningOptions();
    EXPECT_EQ(model.lightning.nCrestSteps, 12);
    EXPECT_EQ(host.modified, 1);
}

TEST_F(View3dShielding, StrikeMarkersFollowTheirCommand) {
    ASSERT_NE(context, nullptr);
    auto cylinder = CreateElement(GRD_Cylinder::kType, &model);
    cylinder->dStrikingFactor = 2.0;
    model.AppendElement(std::move(cylinder));
    view.AttachGroundSystem(&model);
    const platform::Image shown = Frame();
    view.ToggleStrikeMarkers();
    EXPECT_EQ(view.DrawContext().iStrikeMarkers, 0);
    EXPECT_GT(DifferentPixels(shown, Frame()), 0) << "the striking sphere is gone";
    view.ToggleStrikeMarkers();
    // Two toggles must give back the first frame, within the pixel tolerance.
    EXPECT_EQ(DifferentPixels(shown, Frame()), 0);
}

}  // namespace
