// The element pass merges conductors of one colour into shared primitives and draws each
// repeated end sphere once; what it shows must not change for it.

#include <gtest/gtest.h>

#include "elements/electrode.h"
#include "tests/view3d/view3dfixture.h"
#include "view3d/sceneprojection.h"

namespace view3dtest {
namespace {

class View3dBatching : public View3dTest {
protected:
    /// Red and green of the pixel where the model point lands, the frame drawn from above.
    std::pair<int, int> RedGreenAt(const Point3D& point) {
        double x = 0, y = 0;
        EXPECT_TRUE(SceneProjection(view.SceneSetup()).ToWindow(point, x, y));
        const platform::Image image = context->ReadPixels();
        const std::uint32_t pixel =
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(x)];
        return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF)};
    }
    void PaintFromAbove() {
        view.SetDefaultSettings();
        view.Settings().dRadiusFactor = radiusFactor;
        view.AttachGroundSystem(&model);
        view.SetAngles(0.0, 0.0);
        ASSERT_TRUE(context->MakeCurrent());
        view.Paint();
    }
    double radiusFactor = 3.0;
};

TEST_F(View3dBatching, EachConductorKeepsItsColourAndPlace) {
    // Marked conductors (red) between plain ones, and one raised above the ground, which is drawn
    // under a matrix of its own.
    Electrode* conductors[5];
    for (int i = 0; i < 5; ++i)
        conductors[i] = Conductor(-20.0 + 10.0 * i, -10, -20.0 + 10.0 * i, 10, 0.5);
    conductors[1]->SetSelected(1);
    conductors[2]->SetSelected(1);
    conductors[4]->dGroundLevel = 2.0;
    PaintFromAbove();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const double lift = i == 4 ? 2.0 : 0.0;
        const auto [red, green] = RedGreenAt({-20.0 + 10.0 * i, 0.0, -0.5 + lift});
        if (conductors[i]->iSelected) {
            EXPECT_GT(red, green + 60);
        } else {
            EXPECT_LT(red, green + 30);
        }
    }
    // Between the conductors lies the background.
    const auto [red, green] = RedGreenAt({-15.0, 0.0, -0.5});
    EXPECT_LT(red + green, 60);
}

TEST_F(View3dBatching, ARaisedCopyKeepsItsEndSpheres) {
    // The same conductor twice, the marked copy raised: its end spheres lie elsewhere in the
    // model, though they are given at the same points, and must be drawn.
    Conductor(-10, 0, 10, 0, 0.5);
    Electrode* raised = Conductor(-10, 0, 10, 0, 0.5);
    raised->SetSelected(1);
    raised->dGroundLevel = 2.0;
    radiusFactor = 20.0;
    PaintFromAbove();
    // Just beyond the end, where only the end spheres reach.
    const double r = view.DrawContext().dMinRadius;
    ASSERT_GT(r, 0.5);
    const auto [red, green] = RedGreenAt({10.0 + 0.5 * r, 0.0, 1.5});
    EXPECT_GT(red, green + 60);
}

}  // namespace
}  // namespace view3dtest
