// Pictures of the rendered view compared with reference images: a mat with four corner rods seen
// from above and from the view's default tilt. Set WINKYR_UPDATE_GOLDEN=1 to write the references
// anew (then look at them before committing).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "elements/grd_ge01.h"
#include "platform/impl/qtimagecodec.h"
#include "view3dfixture.h"

namespace {

using view3dtest::kFeet;
using view3dtest::View3dTest;

std::string GoldenPath(const std::string& name) {
    return std::string(std::getenv("WINKYR_SOURCE_DIR")) + "/tests/view3d/golden/" + name;
}

int Channel(std::uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}

/// Pixels whose channels differ by more than 24 from the reference.
int DifferentPixels(const platform::Image& a, const platform::Image& b) {
    int different = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(Channel(a.pixels[i], shift) - Channel(b.pixels[i], shift)) > 24) {
                ++different;
                break;
            }
        }
    }
    return different;
}

class View3dGolden : public View3dTest {
protected:
    void SetUp() override {
        View3dTest::SetUp();
        auto mat = CreateElement(GRD_GE01::kType, &model);
        mat->vParameters = {0, 0, 20 * kFeet, 20 * kFeet, 0.5 * kFeet, 4, 4, 0};
        mat->nParameters = static_cast<int>(mat->vParameters.size());
        mat->ParametersToGeometry();
        model.AppendElement(std::move(mat));
        for (const auto& [x, y] : {std::pair{-40.0, -40.0}, {40.0, -40.0}, {40.0, 40.0}, {-40.0, 40.0}})
            Rod(x, y, 0.5, 10.0);
        view.SetDefaultSettings();
        view.Settings().dRadiusFactor = 3.0;  // thick enough to survive small changes of rasterising
        view.AttachGroundSystem(&model);
    }

    void Compare(const std::string& name) {
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->MakeCurrent());
        view.Paint();
        const platform::Image image = context->ReadPixels();
        platform::QtImageCodec codec;
        const std::string path = GoldenPath(name);
        if (std::getenv("WINKYR_UPDATE_GOLDEN") != nullptr)
            ASSERT_TRUE(codec.Save(image, path));
        const auto reference = codec.Load(path);
        ASSERT_TRUE(reference.has_value()) << path;
        ASSERT_EQ(reference->width, image.width);
        ASSERT_EQ(reference->height, image.height);
        // Rasterising may differ at the edges between Mesa versions, not in what is drawn.
        EXPECT_LT(DifferentPixels(image, *reference), image.width * image.height / 200) << name;
    }
};

TEST_F(View3dGolden, MatAndRodsFromAbove) {
    view.SetAngles(0.0, 0.0);
    Compare("mat_above.png");
}

TEST_F(View3dGolden, MatAndRodsTilted) {
    view.SetAngles(30.0, -60.0);
    Compare("mat_tilted.png");
}

}  // namespace
