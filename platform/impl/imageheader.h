#pragma once

#include <cstdint>
#include <span>

namespace platform {

/// What a picture file declares about its pixels, read from its header.
struct DeclaredPixelFormat {
    /// Bits per pixel: BMP biBitCount; PNG bit depth × channels; GIF 8 (decoded as 8-bit indexed);
    /// JPEG 8 × components.
    int bitDepth = 0;
    /// Colour-table entries: BMP biClrUsed (or 2^bits for 8 bits or fewer when 0), PNG PLTE entries,
    /// GIF global colour table entries; 0 when the file has none.
    int paletteSize = 0;
};

/// Reads the declared format from the first bytes of a BMP, PNG, GIF or JPEG file (the whole file
/// is safest for PNG and JPEG, whose information may come after other chunks or segments). Returns
/// zeros for anything it does not recognise; never reads past `bytes`.
DeclaredPixelFormat ReadDeclaredPixelFormat(std::span<const std::uint8_t> bytes);

}  // namespace platform
