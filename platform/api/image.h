#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/geometrytypes.h"

namespace platform {

/// Most pixels a picture the program reads may have.
inline constexpr long long kMostImagePixels = 100'000'000;

/// A decoded picture: 32-bit pixels 0xAARRGGBB, rows top to bottom, no padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    /// Bit depth and palette size as the file itself declares them (0 when unknown).
    int fileBitDepth = 0;
    int filePaletteSize = 0;

    bool IsNull() const { return width <= 0 || height <= 0; }
    std::uint32_t Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

/// Decodes JPG, PNG, BMP (and GIF where the backend has it).
class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    /// Reads a picture file; nullopt when the file is missing or not a picture.
    virtual std::optional<Image> Load(const std::string& path) = 0;
    /// Width and height from the file's header alone, without decoding the pixels (so a huge or
    /// hostile file can be refused before it takes memory); nullopt when the file is missing or
    /// not a picture. Codecs that cannot read headers alone answer from a whole read.
    virtual std::optional<IntSize> ReadSize(const std::string& path) {
        const std::optional<Image> image = Load(path);
        if (!image)
            return std::nullopt;
        return IntSize{image->width, image->height};
    }
    /// Writes a picture; the format follows the extension (bmp, png, jpg). Returns false on failure.
    virtual bool Save(const Image& image, const std::string& path) = 0;
};

}  // namespace platform
