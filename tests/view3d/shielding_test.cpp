// The 3-D view draws the shielding-angle method's cones and wedges, translucent, while its
// shielding display is on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ground/shieldingangle.h"
#include "tests/ground/lsatestelements.h"
#include "view3dfixture.h"

namespace {

using view3dtest::View3dTest;

int DifferentPixels(const platform::Image& a, const platform::Image& b) {
    int different = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF)) > 24) {
                ++different;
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
        g_ShieldingAngle.ClearElements();
        View3dTest::TearDown();
    }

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
    const platform::Image plain = Frame();
    view.ShowShielding(true);
    const platform::Image shielded = Frame();
    EXPECT_GT(DifferentPixels(plain, shielded), kWidth * kHeight / 20)
        << "the surfaces cover a good part of the view";
    g_ShieldingAngle.ClearElements();
    EXPECT_EQ(DifferentPixels(plain, Frame()), 0) << "nothing to draw once the items are cleared";
    view.ShowShielding(false);
}

}  // namespace
