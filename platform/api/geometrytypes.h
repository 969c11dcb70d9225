#pragma once

#include <cstdint>

namespace platform {

/// The largest width or height, in pixels, of any screen, window or picture the program draws on:
/// sizes that come from files are bounded by what such a device can show.
inline constexpr int kMaxDevicePixels = 16384;

/// The largest pixel coordinate, either sign, that drawing code hands to a device: far off any
/// device (kMaxDevicePixels), and small enough that sums and differences of a few such
/// coordinates (a rectangle's width, a margin around it) stay within an int. A point projected
/// farther off is drawn at this limit.
inline constexpr int kPixelLimit = 1 << 29;

/// A colour as the system stores it: 0x00BBGGRR (red in the low byte).
using Color = std::uint32_t;

constexpr Color Rgb(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Color c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(Color c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Color c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

/// Integer device point (pixels, or the device's own units when printing).
struct IntPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

struct IntSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const IntSize&, const IntSize&) = default;
};

/// Device rectangle; as in GDI, right and bottom lie outside the rectangle.
struct IntRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const IntRect&, const IntRect&) = default;
};

}  // namespace platform
