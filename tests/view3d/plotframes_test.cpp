// The plot frames in the 3-D view: shown on the plot page an editor reports, their surfaces in the
// model's colour bands, and the plane of the permissible voltage in the second frame pass.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "elements/editorviewstate.h"
#include "elements/grd_ge14.h"
#include "ground/safetylimits.h"
#include "tests/solver/standinsolution.h"
#include "view3d/sceneprojection.h"
#include "view3dfixture.h"

namespace {

using view3dtest::View3dTest;

int Channel(std::uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}

class View3dPlotFrames : public View3dTest {
protected:
    void SetUp() override {
        View3dTest::SetUp();
        Conductor(-10, 0, 10, 0, 0.5);
        auto element = CreateElement(GRD_GE14::kType, &model);
        m_frame = static_cast<GRD_GE14*>(model.AppendElement(std::move(element)));
        m_frame->SetCorners(Point3D(-10, -10, 0), Point3D(10, 10, 0));
        Publish(kEarthVoltage);
        view.SetDefaultSettings();
        view.Settings().bLightShow = 0;
        view.AttachGroundSystem(&model);
        view.SetAngles(0.0, 0.0);
    }

    /// A map of the quantity of 1000 V at the centre falling off outwards.
    void Publish(int quantity) {
        VoltageGrid grid;
        grid.quantity = quantity;
        grid.nx = grid.ny = 41;
        grid.xmin = grid.ymin = -10;
        grid.dx = grid.dy = 0.5;
        for (int i = 0; i < 41; ++i)
            for (int j = 0; j < 41; ++j) {
                const double x = grid.XAt(i), y = grid.YAt(j);
                const double v = 1000 * std::exp(-(x * x + y * y) / 50);
                grid.magnitude.push_back(v);
                grid.phasor.emplace_back(v, 0.0);
                grid.vmin = std::min(grid.vmin, v);
                grid.vmax = std::max(grid.vmax, v);
            }
        model.SetSolution(solvertest::StandInSolution());
        m_frame->GridSlot()->Publish(solvertest::OfSolution(std::move(grid), *model.Solution()));
    }

    /// The pixel where the view shows the surface point over (x, y) of height h metres.
    std::uint32_t PixelOver(double x, double y, double h) {
        EXPECT_TRUE(context->MakeCurrent());
        view.Paint();
        const platform::Image image = context->ReadPixels();
        double wx = 0, wy = 0;
        SceneProjection(view.SceneSetup()).ToWindow(Point3D(x, y, h), wx, wy);
        return image.Pixel(static_cast<int>(wx), static_cast<int>(wy));
    }

    GRD_GE14* m_frame = nullptr;
};

TEST_F(View3dPlotFrames, TheEditorsPlotPageShowsTheSurfaceInBandsAndThePermissiblePlane) {
    // The surface stands frame extent x plot scale = 10 m high at the map's 1000 V.
    const double hs = 20 * 0.5 / 1000;
    const double inner = 1000 * std::exp(-50.0 / 50), outer = 1000 * std::exp(-162.0 / 50);
    ASSERT_GT(inner, model.dSurfaceVoltages[0]);  // band 2 of the default bands
    ASSERT_LT(outer, model.dSurfaceVoltages[0]);  // band 1
    EXPECT_EQ(PixelOver(5, 5, hs * inner) & 0xFFFFFF, 0u) << "page 1: no plot frames";

    view.OnMmUpdateView(kPlotPageTarget, 2 * 8 + kEarthVoltage);
    const std::uint32_t middle = PixelOver(5, 5, hs * inner), edge = PixelOver(9, 9, hs * outer);
    // Band 1 is teal, band 2 olive (COLORREF, red in the low byte; the pixels are 0xAARRGGBB).
    EXPECT_GT(Channel(edge, 0), Channel(edge, 16) + 20) << std::hex << edge;
    EXPECT_GT(Channel(middle, 16), Channel(middle, 0) + 20) << std::hex << middle;

    // The plane of the earth-voltage limit lies over the low outer part and tints it red.
    ASSERT_LT(outer, kEarthVoltageLimit);
    view.ToggleSecondFramePass();
    const std::uint32_t covered = PixelOver(9, 9, hs * kEarthVoltageLimit);
    EXPECT_GT(Channel(covered, 16), Channel(edge, 16) + 40) << std::hex << covered;
    EXPECT_LT(Channel(covered, 0), Channel(edge, 0)) << std::hex << covered;
}

TEST_F(View3dPlotFrames, TheSmoothFlagChoosesTheShadingOfTheSurface) {
    view.OnMmUpdateView(kPlotPageTarget, 2 * 8 + kEarthVoltage);
    model.iEnableSurfaceColors = 0;
    // Colours in a patch of the surface: flat shading gives each of its triangles one.
    const auto colours = [&] {
        EXPECT_TRUE(context->MakeCurrent());
        view.Paint();
        const platform::Image image = context->ReadPixels();
        double wx = 0, wy = 0;
        SceneProjection(view.SceneSetup()).ToWindow(Point3D(4, 4, 4), wx, wy);
        std::set<std::uint32_t> seen;
        for (int y = static_cast<int>(wy) - 10; y < static_cast<int>(wy) + 10; ++y)
            for (int x = static_cast<int>(wx) - 10; x < static_cast<int>(wx) + 10; ++x)
                seen.insert(image.Pixel(x, y));
        return seen.size();
    };
    const std::size_t smooth = colours();
    view.ToggleSmooth();
    const std::size_t flat = colours();
    EXPECT_LT(3 * flat, smooth) << flat << " colours flat, " << smooth << " smooth";
}

TEST_F(View3dPlotFrames, ThePermissiblePlaneFollowsTheSafetySettings) {
    model.SetSoilLayers({{0.0, 400.0, 10.0}});
    Publish(kTouchVoltage);
    view.OnMmUpdateView(kPlotPageTarget, 2 * 8 + kTouchVoltage);
    view.ToggleSecondFramePass();
    // Where the map reads 600 V: under the plane of the touch limit on crushed rock (755 V), over
    // the plane of the limit on the native soil (371 V).
    const double hs = 20 * 0.5 / 1000, x = std::sqrt(-50.0 * std::log(0.6));
    ASSERT_GT(TouchVoltageLimit(model), 600.0);
    const std::uint32_t covered = PixelOver(x, 0, hs * 600);
    model.iTvNativeSoil = 1;
    ASSERT_LT(TouchVoltageLimit(model), 600.0);
    const std::uint32_t above = PixelOver(x, 0, hs * 600);
    // The red plane tints the surface under it: red stands out over green there only.
    const auto redOverGreen = [](std::uint32_t pixel) { return Channel(pixel, 16) - Channel(pixel, 8); };
    EXPECT_GT(redOverGreen(covered), redOverGreen(above) + 40) << std::hex << covered << " " << above;
}

}  // namespace
