#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/image.h"
#include "tests/common/testsupport.h"

// Picture files the picture tests make for themselves.
namespace picturetest {

inline void Put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, long long v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

/// A bottom-up BMP header with a BITMAPINFOHEADER; `paletteEntries` colour-table entries follow.
inline std::string BmpHeader(int width, int height, int bits, int paletteEntries, long long pixelBytes) {
    std::string out = "BM";
    const long long offset = 14 + 40 + 4LL * paletteEntries;
    Put32(out, offset + pixelBytes);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, 0);  // no compression
    Put32(out, pixelBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, paletteEntries);
    Put32(out, 0);
    return out;
}

/// An 8-bit palette BMP of 4 x 3 pixels, written byte by byte: two used colours, the top row red
/// (palette entry 1), the rest black (entry 0).
inline std::string PaletteBmp8() {
    const int stride = 4;  // 4 one-byte pixels, already a multiple of 4
    std::string out = BmpHeader(4, 3, 8, 2, stride * 3);
    Put32(out, 0x00000000);       // entry 0: black (blue, green, red, 0)
    Put32(out, 0x00FF0000);       // entry 1: red
    out += std::string(4, '\0');  // bottom row first
    out += std::string(4, '\0');
    out += std::string(4, '\1');
    return out;
}

/// A BMP whose header declares more pixels than any picture may have; the pixels are missing.
inline std::string HugeBmpHeader() {
    return BmpHeader(12000, 10000, 24, 0, 12000LL * 3 * 10000);
}

/// An opaque image of the given colour.
inline platform::Image Filled(int width, int height, std::uint32_t colour) {
    platform::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, 0xFF000000u | colour);
    return image;
}

/// An opaque image whose red channel counts columns and green channel rows.
inline platform::Image Gradient(int width, int height) {
    platform::Image image = Filled(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels[static_cast<std::size_t>(y) * width + x] = 0xFF000000u |
                                                                    static_cast<std::uint32_t>(x * 10) << 16 |
                                                                    static_cast<std::uint32_t>(y * 10) << 8;
    return image;
}

}  // namespace picturetest
