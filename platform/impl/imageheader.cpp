/*
 * Recognises a picture by its leading signature and picks bit depth and palette size out of the
 * raw header bytes without decoding any pixels. ReadDeclaredPixelFormat chooses the parser; each
 * parser checks the length before it reads and returns what it has found so far when the data
 * stops making sense. BMP fields are little-endian, while PNG and JPEG lengths are big-endian.
 */
#include "platform/impl/imageheader.h"

#include <cstring>

#include "common/littleendian.h"

namespace platform {
namespace {

// A header field beyond the bytes read counts as 0.
std::uint32_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
    return common::ReadLittleEndian<std::uint16_t>(b, at).value_or(0);
}
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    return common::ReadLittleEndian<std::uint32_t>(b, at).value_or(0);
}
// Unlike the little-endian readers, this and Be32 index without a bounds check, so the caller must
// have made sure the bytes exist.
std::uint32_t Be16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>((b[at] << 8) | b[at + 1]);
}
std::uint32_t Be32(std::span<const std::uint8_t> b, std::size_t at) {
    return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
           (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
}
bool StartsWith(std::span<const std::uint8_t> b, const char* magic, std::size_t n) {
    return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
}

// The information header starts after the 14-byte file header, and its own size field tells the
// 12-byte core layout from the layouts of 40 bytes or more. Other sizes give zeros.
DeclaredPixelFormat Bmp(std::span<const std::uint8_t> b) {
    DeclaredPixelFormat f;
    if (b.size() < 14 + 12)
        return f;
    const std::uint32_t infoSize = Le32(b, 14);
    std::uint32_t colorsUsed = 0;
    if (infoSize == 12) {
        f.bitDepth = static_cast<int>(Le16(b, 14 + 10));  // BITMAPCOREHEADER
    } else {
        if (infoSize < 40 || b.size() < 14 + 40)
            return f;
        f.bitDepth = static_cast<int>(Le16(b, 14 + 14));
        colorsUsed = Le32(b, 14 + 32);
    }
    // A depth outside 1 to 64 discards the whole result; it also keeps the shift below from seeing
    // a negative count.
    if (f.bitDepth <= 0 || f.bitDepth > 64)
        return {};
    // A count of 0 or above 65536 is ignored. Up to 8 bits the full table is then assumed, so 4
    // bits give 16 entries; deeper pictures keep 0.
    if (colorsUsed > 0 && colorsUsed <= 65536)
        f.paletteSize = static_cast<int>(colorsUsed);
    else if (f.bitDepth <= 8)
        f.paletteSize = 1 << f.bitDepth;
    return f;
}

DeclaredPixelFormat Png(std::span<const std::uint8_t> b) {
    DeclaredPixelFormat f;
    // Signature, then the IHDR chunk: length, type, width, height, bit depth, colour type.
    if (b.size() < 8 + 8 + 13 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
        return f;
    const int depth = b[8 + 8 + 8];
    const int colorType = b[8 + 8 + 9];
    int channels = 0;
    switch (colorType) {
        case 0:
            channels = 1;
            break;  // grey
        case 2:
            channels = 3;
            break;  // RGB
        case 3:
            channels = 1;
            break;  // indexed
        case 4:
            channels = 2;
            break;  // grey + alpha
        case 6:
            channels = 4;
            break;  // RGBA
        default:
            return f;
    }
    // The stored depth is per channel: 8-bit RGBA gives 32, 8-bit indexed stays 8.
    f.bitDepth = depth * channels;
    // Walk the chunks up to the image data for the palette.
    std::size_t at = 8;
    // A chunk's length and type take 8 bytes, and both must be present before they are read.
    while (at + 8 <= b.size()) {
        const std::uint32_t length = Be32(b, at);
        if (std::memcmp(b.data() + at + 4, "PLTE", 4) == 0) {
            // An entry is three bytes, so a length of 768 means 256 colours. The entries
            // themselves need not be within the bytes given.
            f.paletteSize = static_cast<int>(length / 3);
            break;
        }
        if (std::memcmp(b.data() + at + 4, "IDAT", 4) == 0 || std::memcmp(b.data() + at + 4, "IEND", 4) == 0)
            break;
        // The loop condition guarantees at + 8 <= size, so the subtraction cannot wrap; a chunk
        // running past the end stops the walk.
        if (length > b.size() - at - 8)
            break;
        // Header, data and the 4-byte CRC: from offset 8, the 13-byte IHDR leads to the next chunk
        // at 33.
        at += 8 + static_cast<std::size_t>(length) + 4;
    }
    return f;
}

DeclaredPixelFormat Gif(std::span<const std::uint8_t> b) {
    DeclaredPixelFormat f;
    if (b.size() < 13)
        return f;
    const std::uint8_t packed = b[10];
    f.bitDepth = 8;
    // The top bit announces a global colour table and the low three bits hold its size exponent
    // less one, so 7 means 256 entries.
    if (packed & 0x80)
        f.paletteSize = 1 << ((packed & 0x07) + 1);
    return f;
}

DeclaredPixelFormat Jpeg(std::span<const std::uint8_t> b) {
    DeclaredPixelFormat f;
    // Segments after SOI: marker, length (including itself); the start-of-frame segment holds
    // precision, height, width and the number of components.
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF)
            return f;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        const std::uint32_t length = Be16(b, at + 2);
        // C4, C8 and CC lie in the frame range but mark Huffman tables, a reserved extension and
        // arithmetic conditioning.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (at + 10 > b.size())
                return f;
            // The component count follows marker, length, precision, height and width; three
            // components give 24. The bounds check above covers this last byte.
            f.bitDepth = 8 * b[at + 9];
            return f;
        }
        // At the end of the image or the start of the scan no frame header has been seen, so the
        // result stays zero. A length below 2 could not even cover its own field.
        if (marker == 0xD9 || marker == 0xDA || length < 2)
            return f;
        at += 2 + length;
    }
    return f;
}

}  // namespace

DeclaredPixelFormat ReadDeclaredPixelFormat(std::span<const std::uint8_t> bytes) {
    if (StartsWith(bytes, "BM", 2))
        return Bmp(bytes);
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8))
        return Png(bytes);
    if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6))
        return Gif(bytes);
    if (StartsWith(bytes, "\xFF\xD8", 2))
        return Jpeg(bytes);
    return {};
}

}  // namespace platform
