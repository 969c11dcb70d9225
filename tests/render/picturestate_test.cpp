#include <gtest/gtest.h>

#include <numbers>
#include <ostream>

#include <QImage>
#include <QPainter>

#include "platform/api/services.h"
#include "platform/impl/qtdc.h"
#include "platform/testing/recordingdc.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "render/picturestate.h"
#include "tests/common/testsupport.h"
#include "tests/platform/scopeddrawingservices.h"
#include "tests/render/picturefiles.h"

namespace {

using picture::Opaque;
using picture::PictureImage;
using picture::PictureSettings;
using picture::ScreenBox;
using platform::testing::RecordingUserInteraction;
using platform::testing::ScopedService;

class PictureStateTest : public ::testing::Test {
protected:
    std::string SavePicture(const std::string& name, const platform::Image& image) {
        const std::string path = m_folder.File(name);
        EXPECT_TRUE(platform::GetImageCodec().Save(image, path));
        return path;
    }

    winkyr_test::ScopedDrawingServices m_services;
    ScopedService<RecordingUserInteraction> m_user;
    commontest::TempFolder m_folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    platform::testing::RecordingDc m_dc;
    const platform::IntRect m_client{0, 0, 400, 300};
};

TEST_F(PictureStateTest, ANewPictureTakesItsImagesProportionsAtItsFirstDrawing) {
    PictureSettings s;
    s.path = SavePicture("plan.png", picturetest::Gradient(20, 10));
    PictureImage state;
    ScreenBox box{200, 150, 30, 30};
    bool changed = false;
    ASSERT_TRUE(state.Draw(m_dc, m_client, s, box, changed));
    EXPECT_TRUE(changed);
    EXPECT_DOUBLE_EQ(box.hu, 30);
    EXPECT_DOUBLE_EQ(box.hv, 15);
    EXPECT_DOUBLE_EQ(s.aspectRatio, 2.0);
    EXPECT_EQ(m_dc.Forms("StretchBlt"),
              (std::vector<std::string>{"StretchBlt(170,135,230,165,img=60x30,0,0,60,30,Halftone)"}));
}

TEST_F(PictureStateTest, AQuarterTurnExchangesTheRectanglesSidesAndTurningBackRestoresThem) {
    PictureSettings s;
    s.path = SavePicture("plan.png", picturetest::Gradient(20, 10));
    PictureImage state;
    ScreenBox box{200, 150, 40, 20};
    bool changed = false;
    ASSERT_TRUE(state.Draw(m_dc, m_client, s, box, changed));
    s.rotation = std::numbers::pi / 2;
    ASSERT_TRUE(state.Draw(m_dc, m_client, s, box, changed));
    EXPECT_TRUE(changed);
    EXPECT_NEAR(box.hu, 20, 1e-9);
    EXPECT_NEAR(box.hv, 40, 1e-9);
    EXPECT_EQ(state.Master().width, 10);
    EXPECT_EQ(state.Master().height, 20);
    s.rotation = 0;
    ASSERT_TRUE(state.Draw(m_dc, m_client, s, box, changed));
    EXPECT_NEAR(box.hu, 40, 1e-9);
    EXPECT_NEAR(box.hv, 20, 1e-9);
    EXPECT_EQ(state.Master().width, 20);
}

TEST_F(PictureStateTest, TheCacheIsKeptWithinAQuarterOfTheZoomAndRebuiltBeyond) {
    PictureSettings s;
    s.path = SavePicture("plan.png", picturetest::Gradient(400, 200));
    PictureImage state;
    ScreenBox box{200, 150, 40, 20};  // k = 60 * 2.5 / 600 = 0.25
    bool changed = false;
    ASSERT_TRUE(state.Draw(m_dc, m_client, s, box, changed));
    EXPECT_DOUBLE_EQ(state.CacheScale(), 0.25);
    EXPECT_EQ(state.Cache().width, 100);
    struct Step {
        double factor;
        double scale;
    };
    // Zoom steps from the first box; the scale is measured against the cache's own scale.
    for (const Step& step : {Step{1.2, 0.25}, Step{0.81, 0.25}, Step{1.3, 0.325}, Step{0.7, 0.175}}) {
        ScreenBox zoomed{200, 150, 40 * step.factor, 20 * step.factor};
        ASSERT_TRUE(state.Draw(m_dc, m_client, s, zoomed, changed));
        EXPECT_NEAR(state.CacheScale(), step.scale, 1e-12) << step.factor;
    }
    ScreenBox large{200, 150, 400, 200};
    ASSERT_TRUE(state.Draw(m_dc, m_client, s, large, changed));
    EXPECT_EQ(state.CacheScale(), 1.0) << "never larger than the master";
    EXPECT_EQ(state.Cache().width, 400);
}

TEST_F(PictureStateTest, ThePaletteFileKeepsItsOwnDepthAndColourCount) {
    const std::string path = m_folder.File("palette.bmp");
    commontest::WriteBytes(path, picturetest::PaletteBmp8());
    PictureSettings s;
    s.path = path;
    PictureImage state;
    ScreenBox box{200, 150, 40, 30};
    bool changed = false;
    ASSERT_TRUE(state.Draw(m_dc, m_client, s, box, changed));
    const picture::ImageInfo& info = state.Info();
    EXPECT_EQ(info.bitsPerPixel, 8);
    EXPECT_EQ(info.colours, 256);
    EXPECT_EQ(info.indexed, 1);
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(info.pitch, 4);
    EXPECT_DOUBLE_EQ(state.Histogram().red[255], 4.0 / 12.0);  // the red top row of 12 pixels
    EXPECT_DOUBLE_EQ(state.Histogram().green[0], 1.0);
}

TEST_F(PictureStateTest, AJpegIsShownLikeItsColourCopy) {
    PictureSettings s;
    s.path = SavePicture("site.jpg", picturetest::Filled(30, 20, 0x608040));
    PictureImage state;
    ScreenBox box{200, 150, 60, 40};
    bool changed = false;
    ASSERT_TRUE(state.Draw(m_dc, m_client, s, box, changed));
    EXPECT_EQ(state.Info().bitsPerPixel, 24);
    EXPECT_EQ(state.Info().colours, 0);
    for (std::uint32_t p : state.Master().pixels) {
        ASSERT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x60, 3);
        ASSERT_NEAR(static_cast<int>(p & 0xFF), 0x40, 3);
    }
}

struct RefusedCase {
    const char* name;
    std::string bytes;
    const char* reason;
};

TEST_F(PictureStateTest, ARefusedPictureIsToldOnceAndDrawsNothing) {
    const RefusedCase cases[] = {
        {"huge.bmp", picturetest::HugeBmpHeader(), "more than the 100 megapixels"},
        {"text.png", "not a picture at all", "not a picture or it is damaged"},
        {"cut.bmp", picturetest::PaletteBmp8().substr(0, 40), "not a picture or it is damaged"},
    };
    for (const RefusedCase& c : cases) {
        m_user->Clear();
        PictureSettings s;
        s.path = m_folder.File(c.name);
        commontest::WriteBytes(s.path, c.bytes);
        PictureImage state;
        for (int repaint = 0; repaint < 3; ++repaint) {
            ScreenBox box{200, 150, 40, 30};
            bool changed = false;
            EXPECT_FALSE(state.Draw(m_dc, m_client, s, box, changed)) << c.name;
        }
        ASSERT_EQ(m_user->Messages().size(), 1u) << c.name;
        EXPECT_NE(m_user->Messages()[0].text.find(c.name), std::string::npos);
        EXPECT_NE(m_user->Messages()[0].text.find(c.reason), std::string::npos) << c.name;
    }
    m_user->Clear();
    PictureSettings missing;
    missing.path = m_folder.File("gone.png");
    PictureImage state;
    ScreenBox box{200, 150, 40, 30};
    bool changed = false;
    EXPECT_FALSE(state.Draw(m_dc, m_client, missing, box, changed));
    EXPECT_TRUE(m_user->Messages().empty()) << "a missing file shows the empty rectangle only";
    EXPECT_TRUE(m_dc.Forms("StretchBlt").empty());
}

struct ClipCase {
    const char* name;
    ScreenBox box;
    bool crop;
    double left, right, bottom, top;
    platform::IntRect dest;  ///< empty when nothing is drawn
    platform::IntRect part;  ///< of the cache
};
void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name;
}

// A 20 x 10 picture: the cache is the master (k = 1 above 0.7). The part of the cache shown is
// stretched to the destination's size and copied one to one.
const ClipCase kClips[] = {
    {"Whole", {200, 150, 40, 20}, false, 0, 1, 0, 1, {160, 130, 240, 170}, {0, 0, 20, 10}},
    {"CropOnAllZero", {200, 150, 40, 20}, true, 0, 1, 0, 1, {160, 130, 240, 170}, {0, 0, 20, 10}},
    {"CropLeftQuarterAndTopHalf",
     {200, 150, 40, 20},
     true,
     0.25,
     1,
     0,
     0.5,
     {180, 150, 240, 170},
     {5, 5, 20, 10}},
    {"CropHalfFromBothSides", {200, 150, 40, 20}, true, 0.5, 0.5, 0, 1, {}, {}},
    {"CutByTheClientsLeftAndBottom", {20, 290, 40, 20}, false, 0, 1, 0, 1, {0, 270, 60, 300}, {5, 0, 20, 8}},
    {"WhollyOutside", {-100, 150, 40, 20}, false, 0, 1, 0, 1, {}, {}},
};

class ClippedDraw : public PictureStateTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClippedDraw, CutsTheCacheToTheViewAndTheCropBox) {
    const ClipCase& c = GetParam();
    PictureSettings s;
    s.path = SavePicture("plan.png", picturetest::Gradient(20, 10));
    s.keepAspect = false;
    s.crop = c.crop;
    s.cropLeft = c.left;
    s.cropRight = c.right;
    s.cropBottom = c.bottom;
    s.cropTop = c.top;
    PictureImage state;
    ScreenBox box = c.box;
    bool changed = false;
    const bool drawn = state.Draw(m_dc, m_client, s, box, changed);
    const int w = c.dest.right - c.dest.left;
    const int h = c.dest.bottom - c.dest.top;
    EXPECT_EQ(drawn, w > 0);
    if (!drawn) {
        EXPECT_TRUE(m_dc.Forms("StretchBlt").empty());
        return;
    }
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const std::string expected = "StretchBlt(" + std::to_string(c.dest.left) + "," +
                                 std::to_string(c.dest.top) + "," + std::to_string(c.dest.right) + "," +
                                 std::to_string(c.dest.bottom) + ",img=" + size + ",0,0," +
                                 std::to_string(w) + "," + std::to_string(h) + ",Halftone)";
    EXPECT_EQ(m_dc.Forms("StretchBlt"), (std::vector<std::string>{expected}));
    const platform::IntRect part = state.LastCachePart();
    EXPECT_EQ(std::vector<int>({part.left, part.top, part.right, part.bottom}),
              std::vector<int>({c.part.left, c.part.top, c.part.right, c.part.bottom}));
}

INSTANTIATE_TEST_SUITE_P(Picture, ClippedDraw, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureStateTest, TheWhiteKeyWithAnEffectShowsTheViewThroughTheBackgroundOnTheRealPainter) {
    // White paper with a black cross; red-tinted, its white shows the view's blue through it.
    platform::Image plan = picturetest::Filled(20, 20, 0xFFFFFF);
    for (int i = 0; i < 20; ++i) {
        plan.pixels[static_cast<std::size_t>(10) * 20 + i] = Opaque(0, 0, 0);
        plan.pixels[static_cast<std::size_t>(i) * 20 + 10] = Opaque(0, 0, 0);
    }
    PictureSettings s;
    s.path = SavePicture("cross.png", plan);
    s.whiteKey = true;
    s.effect = picture::Effect::RedTint;
    s.effectLevel = 20;
    s.smooth = true;
    s.rotation = 0.3;  // the resampled master keeps the paper's white as 254
    PictureImage state;
    ScreenBox box{50, 50, 40, 40};
    QImage target(100, 100, QImage::Format_RGB32);
    target.fill(QColor(0, 0, 255));
    bool changed = false;
    {
        QPainter painter(&target);
        platform::QtDc dc(painter);
        ASSERT_TRUE(state.Draw(dc, {0, 0, 100, 100}, s, box, changed));
    }
    // The paper is kept (254 is not the key) and tints to near white, the cross to the dark red of
    // the tint's floor; the corners of the turned rectangle are the key and show the view.
    EXPECT_EQ(target.pixelColor(70, 30), QColor(254, 254, 254));
    const QColor cross = target.pixelColor(50, 50);
    EXPECT_GT(cross.red(), 100);
    EXPECT_LT(cross.green(), 100);
    EXPECT_EQ(target.pixelColor(11, 11), QColor(0, 0, 255)) << "a turned corner";
}

TEST_F(PictureStateTest, TheWhiteKeyUsesATransparentBlitKeyedOnWhite) {
    PictureSettings s;
    s.path = SavePicture("plan.png", picturetest::Gradient(20, 10));
    s.whiteKey = true;
    s.effect = picture::Effect::FadeToWhite;
    PictureImage state;
    ScreenBox box{200, 150, 40, 20};
    bool changed = false;
    ASSERT_TRUE(state.Draw(m_dc, m_client, s, box, changed));
    EXPECT_EQ(m_dc.Forms("TransparentBlt"),
              (std::vector<std::string>{"TransparentBlt(160,130,240,170,img=80x40,0,0,80,40,0xFFFFFF)"}));
}

}  // namespace

namespace {

TEST_F(PictureStateTest, AnotherEffectStartsAgainFromTheMastersPixels) {
    PictureSettings s;
    s.path = SavePicture("plan.png", picturetest::Gradient(20, 10));
    s.effect = picture::Effect::FadeToWhite;
    PictureImage switched;
    ScreenBox box{200, 150, 40, 20};
    bool changed = false;
    ASSERT_TRUE(switched.Draw(m_dc, m_client, s, box, changed));
    s.effect = picture::Effect::RedTint;  // the cache scale is not cleared
    ASSERT_TRUE(switched.Draw(m_dc, m_client, s, box, changed));
    PictureImage direct;
    ScreenBox same{200, 150, 40, 20};
    ASSERT_TRUE(direct.Draw(m_dc, m_client, s, same, changed));
    EXPECT_EQ(switched.Cache().pixels, direct.Cache().pixels) << "no fade left under the tint";
}

}  // namespace
