#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

#include "render/picturepixels.h"
#include "tests/render/picturefiles.h"

namespace {

using picture::Effect;
using picture::Opaque;
using picture::Resampling;
using picture::TurnAndResample;
using picturetest::Filled;
using picturetest::Gradient;

constexpr std::uint32_t kWhite = Opaque(255, 255, 255);

Resampling Turn(double degrees, bool smooth) {
    Resampling how;
    how.rotation = degrees * std::numbers::pi / 180.0;
    how.smooth = smooth;
    return how;
}

std::uint32_t At(const platform::Image& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y) * image.width + x];
}

class BothModes : public ::testing::TestWithParam<bool> {};

TEST_P(BothModes, AQuarterTurnSwapsTheSizesAndMovesEveryPixelToItsPlace) {
    const platform::Image source = Gradient(5, 3);
    const platform::Image turned = TurnAndResample(source, Turn(90, GetParam()));
    ASSERT_EQ(turned.width, 3);
    ASSERT_EQ(turned.height, 5);
    // A positive angle turns the picture clockwise on the screen: the new top row is the old
    // left column read upwards.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(At(turned, x, y), At(source, y, 2 - x)) << x << "," << y;
    const platform::Image back = TurnAndResample(turned, Turn(-90, GetParam()));
    EXPECT_EQ(back.pixels, source.pixels);
}

TEST_P(BothModes, PureWhiteBecomes254SoTheWhiteKeyCutsOnlyTheCorners) {
    const platform::Image turned = TurnAndResample(Filled(40, 30, 0xFFFFFF), Turn(30, GetParam()));
    int corners = 0;
    for (std::uint32_t p : turned.pixels) {
        if (p == kWhite)
            ++corners;
        else
            ASSERT_EQ(p, Opaque(254, 254, 254));
    }
    EXPECT_GT(corners, 0) << "the turned picture leaves background corners";
    EXPECT_EQ(At(turned, 0, 0), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Resampling, BothModes, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Bilinear" : "Nearest"; });

TEST(TurnAndResample, AConstantPictureStaysConstantUnderBilinearResampling) {
    const std::uint32_t grey = Opaque(77, 150, 203);
    for (double degrees : {0.0, 10.0, 33.0, 145.0}) {
        Resampling how = Turn(degrees, true);
        how.stretchX = 1.37;  // also squeezed across
        const platform::Image turned = TurnAndResample(Filled(23, 17, 0x4D96CB), how);
        int inside = 0;
        for (std::uint32_t p : turned.pixels) {
            if (p != kWhite) {
                ASSERT_EQ(p, grey) << degrees << " degrees";
                ++inside;
            }
        }
        EXPECT_GT(inside, 200) << degrees;
    }
}

TEST(TurnAndResample, TheTurnedSizeHoldsTheWholeStretchedPicture) {
    Resampling how = Turn(10, true);
    how.stretchY = 2.0;
    const platform::Image turned = TurnAndResample(Filled(400, 300, 0), how);
    const double c = std::cos(0.17453292519943295);
    const double s = std::sin(0.17453292519943295);
    EXPECT_EQ(turned.width, static_cast<int>(400 * c + 150 * s + 0.5));
    EXPECT_EQ(turned.height, static_cast<int>(400 * s + 150 * c + 0.5));
}

TEST(ColourHistogram, TheTallestBinOfTheThreeChannelsIsOne) {
    platform::Image image = Filled(4, 1, 0x0A0014);
    image.pixels[3] = Opaque(200, 0, 20);
    const picture::ColourHistogram h = picture::CountHistogram(image);
    EXPECT_DOUBLE_EQ(h.green[0], 1.0);  // four of four pixels
    EXPECT_DOUBLE_EQ(h.red[10], 0.75);
    EXPECT_DOUBLE_EQ(h.red[200], 0.25);
    EXPECT_DOUBLE_EQ(h.blue[20], 1.0);
    EXPECT_DOUBLE_EQ(h.blue[21], 0.0);
}

struct EffectCase {
    const char* name;
    Effect effect;
    double level;
    double contrast;
    std::uint32_t in;
    std::uint32_t out;
};
void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.name;
}

// Expected values worked out by hand from the formulas: fade c (1 - t/255) + t with t = 2.55
// level; tint t = (int)(6.375 level), f = t / 4, d = (int)(0.2295 contrast^2), w = min(S^2 / d, 255).
const EffectCase kEffects[] = {
    {"FadeHalfWay", Effect::FadeToWhite, 50, 80, Opaque(100, 0, 254), Opaque(177, 127, 254)},
    {"FadeAllTheWayStopsShortOfTheKey", Effect::FadeToWhite, 100, 80, Opaque(3, 4, 5), Opaque(254, 254, 254)},
    {"RedTintOfAMidGrey", Effect::RedTint, 20, 90, Opaque(100, 100, 100), Opaque(127, 48, 48)},
    {"GreenTintOfALightGrey", Effect::GreenTint, 20, 90, Opaque(200, 200, 200), Opaque(193, 193, 193)},
    {"BlueTintOfBlack", Effect::BlueTint, 10, 90, Opaque(0, 0, 0), Opaque(15, 15, 63)},
    {"ContrastBelowTwoDividesByOne", Effect::RedTint, 0, 1, Opaque(1, 1, 1), Opaque(9, 9, 9)},
    {"ZeroContrastDividesByOne", Effect::BlueTint, 0, 0, Opaque(0, 1, 1), Opaque(4, 4, 4)},
    {"BackgroundStaysUntinted", Effect::RedTint, 20, 90, kWhite, kWhite},
    {"BackgroundStaysUnfaded", Effect::FadeToWhite, 30, 90, kWhite, kWhite},
    {"NoEffect", Effect::None, 50, 90, Opaque(1, 2, 3), Opaque(1, 2, 3)},
};

class Effects : public ::testing::TestWithParam<EffectCase> {};

TEST_P(Effects, FollowTheirFormulas) {
    const EffectCase& c = GetParam();
    platform::Image image = Filled(2, 1, picture::ColourOf(c.in));
    picture::ApplyEffect(image, c.effect, c.level, c.contrast, kWhite);
    EXPECT_EQ(image.pixels[0], c.out) << std::hex << image.pixels[0];
    EXPECT_EQ(image.pixels[1], c.out);
}

INSTANTIATE_TEST_SUITE_P(Picture, Effects, ::testing::ValuesIn(kEffects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScaleForScreen, HalftoneAveragesBlocksAndColourOnColourPicksPixels) {
    platform::Image master = Filled(4, 2, 0);
    master.pixels = {Opaque(0, 0, 0),    Opaque(100, 100, 100), Opaque(8, 8, 8), Opaque(8, 8, 8),
                     Opaque(40, 40, 40), Opaque(60, 60, 60),    Opaque(8, 8, 8), Opaque(8, 8, 8)};
    const platform::Image half = picture::ScaleForScreen(master, 2, 1, platform::StretchMode::Halftone);
    EXPECT_EQ(half.pixels, (std::vector<std::uint32_t>{Opaque(50, 50, 50), Opaque(8, 8, 8)}));
    const platform::Image picked = picture::ScaleForScreen(master, 2, 1, platform::StretchMode::ColorOnColor);
    EXPECT_EQ(picked.pixels, (std::vector<std::uint32_t>{Opaque(0, 0, 0), Opaque(8, 8, 8)}));
}

TEST(ToColour24, DropsTransparencyAndKeepsTheFilesOwnDepth) {
    platform::Image image = Filled(1, 2, 0x123456);
    image.pixels[1] = 0x00ABCDEF;
    image.fileBitDepth = 32;
    const platform::Image out = picture::ToColour24(image);
    EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0xFF123456u, 0xFFABCDEFu}));
    EXPECT_EQ(out.fileBitDepth, 32);
}

}  // namespace
