// A large picture is scaled by all processors, band by band; every target pixel must still be
// the plain mean (or blend) of its own source pixels, whichever band and thread made it.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/api/image.h"
#include "render/picturepixels.h"

namespace {

platform::Image Noise(int width, int height) {
    platform::Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    std::uint32_t state = 12345;
    for (std::uint32_t& p : image.pixels) {
        state = state * 1664525u + 1013904223u;
        p = 0xFF000000u | (state >> 8);
    }
    return image;
}

TEST(PictureScalingInBands, EveryPixelIsTheMeanOfItsBlock) {
    // Big enough for the work to be shared; blocks of 3 x 2 source pixels.
    const platform::Image source = Noise(1500, 1000);
    const platform::Image out =
        picture::ScalePart(source, {0, 0, 1500, 1000}, 500, 500, platform::StretchMode::Halftone);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; x += 3) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 3; ++dx) {
                    const std::uint32_t p =
                        source.pixels[static_cast<std::size_t>(2 * y + dy) * 1500 + 3 * x + dx];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += static_cast<int>((p >> (16 - 8 * c)) & 0xFF);
                }
            const std::uint32_t q = out.pixels[static_cast<std::size_t>(y) * 500 + x];
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(static_cast<int>((q >> (16 - 8 * c)) & 0xFF), sum[c] / 6)
                    << x << " " << y << " " << c;
        }
}

TEST(PictureScalingInBands, GrowingKeepsAConstantPictureConstant) {
    platform::Image source = Noise(800, 600);
    for (std::uint32_t& p : source.pixels)
        p = picture::Opaque(10, 120, 230);
    const platform::Image out =
        picture::ScalePart(source, {100, 100, 700, 500}, 1800, 1200, platform::StretchMode::Halftone);
    for (std::uint32_t p : out.pixels)
        ASSERT_EQ(p, picture::Opaque(10, 120, 230));
}

}  // namespace
