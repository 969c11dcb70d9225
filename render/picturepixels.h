#pragma once

#include <array>
#include <cstdint>

#include "platform/api/dc.h"
#include "platform/api/image.h"

// The pixel loops of a picture laid under the drawing: 24-bit colour, the colour histogram, the
// turned and resampled master, the screen-sized cache and the colour effects. Pixels are 0xAARRGGBB
// (platform::Image); "24-bit" pictures here carry alpha 0xFF and only their colour counts.
namespace picture {

/// Colour (0x00RRGGBB) of a pixel, alpha left out.
constexpr std::uint32_t ColourOf(std::uint32_t pixel) {
    return pixel & 0xFFFFFFu;
}
/// An opaque pixel of the three channels.
constexpr std::uint32_t Opaque(int red, int green, int blue) {
    return 0xFF000000u | (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) |
           static_cast<std::uint32_t>(blue);
}

/// The picture as plain 24-bit colour: every pixel opaque, its colour kept as it is (a bitmap
/// copy: transparency of the file plays no part).
platform::Image ToColour24(const platform::Image& source);

/// Share of each value per channel, divided by the tallest bin of the three (which becomes 1).
struct ColourHistogram {
    std::array<double, 256> red{};
    std::array<double, 256> green{};
    std::array<double, 256> blue{};
};
ColourHistogram CountHistogram(const platform::Image& image);

/// How the master is drawn from the loaded picture.
struct Resampling {
    double rotation = 0.0;  ///< radians, counter-clockwise on the screen
    double stretchX = 1.0;  ///< source pixels per unturned master pixel across
    double stretchY = 1.0;  ///< and down
    bool smooth = false;    ///< bilinear, else the nearest pixel
    std::uint32_t background = Opaque(255, 255, 255);
};
/// Turns and resamples `source` into a new image that holds the whole turned picture; the corners
/// outside the picture take the background colour. No picture pixel keeps the colour pure white
/// (a channel of 255 becomes 254) in either mode, so a white colour key never cuts holes into it.
platform::Image TurnAndResample(const platform::Image& source, const Resampling& how);

/// Every channel of 255 becomes 254, as the resampling does (a picture shown unturned and unscaled).
void GuardWhite(platform::Image& image);

/// The part `part` of `source` scaled to `width` x `height`: nearest pixel for the colour-on-colour
/// and the two monochrome modes; for halftone the mean of the pixels under each target pixel when
/// shrinking both ways, else bilinear.
platform::Image ScalePart(const platform::Image& source, const platform::IntRect& part, int width, int height,
                          platform::StretchMode mode);
/// ScalePart into `out`, reusing its storage.
void ScalePartInto(const platform::Image& source, const platform::IntRect& part, int width, int height,
                   platform::StretchMode mode, platform::Image& out);
/// The whole master scaled for the screen (ScalePart).
platform::Image ScaleForScreen(const platform::Image& master, int width, int height,
                               platform::StretchMode mode);

/// Colour effects, applied in place; pixels of the background colour stay as they are, and no
/// changed pixel becomes the background colour.
enum class Effect { None = 0, RedTint = 1, GreenTint = 2, BlueTint = 3, FadeToWhite = 4 };
/// Fade toward white by `level` percent: c (1 - t / 255) + t with t = 2.55 level.
void FadeToWhite(platform::Image& image, double level, std::uint32_t background);
/// A monochrome picture in one tint: brightness w = min(S^2 / d, 255) of the channel sum S, with
/// d = contrast^2 0.2295 (at least 1); the tint channel at least t = level 6.375, the other two at
/// least t / 4.
void Tint(platform::Image& image, Effect tint, double level, double contrast, std::uint32_t background);
/// Dispatches to the two above; Effect::None changes nothing.
void ApplyEffect(platform::Image& image, Effect effect, double level, double contrast,
                 std::uint32_t background);

}  // namespace picture
