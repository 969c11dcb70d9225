#pragma once

#include <cstdint>

/// Description of a caller-owned pixel buffer of 24 or 32 bits per pixel (byte 0 of a pixel blue,
/// 1 green, 2 red), rows of bmWidthBytes bytes from the top: what the sparsity-pattern pictures paint.
struct PixelBitmap {
    int bmWidth = 0;
    int bmHeight = 0;
    int bmWidthBytes = 0;
    int bmBitsPixel = 0;
    std::uint8_t* bmBits = nullptr;
};
