#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/image.h"

/// Width rounded up to a multiple of 4 pixels, so that 24-bit rows need no padding.
inline int PaddedBitmapWidth(int width) {
    return (width + 3) / 4 * 4;
}

/// The 40-byte BITMAPINFOHEADER of a bottom-up 24-bit picture without compression: size 40,
/// width, height, 1 plane, 24 bits, BI_RGB, image size width x height x 3, the rest 0.
std::vector<std::uint8_t> BitmapInfoHeader(int width, int height);
/// The picture as 24-bit rows of blue, green and red, bottom row first (a DIB's pixel block).
std::vector<std::uint8_t> BottomUpBgr(const platform::Image& image);
/// Writes a BMP file: the 14-byte file header ("BM", file size, reserved 0, pixel offset 54), the
/// info header and the pixel rows. The width must be a multiple of 4. False when the file cannot
/// be written.
bool WriteBitmapFile(const std::string& path, const platform::Image& image);
