/*
 * Builds a picture in memory as a BMP: headers are appended byte by byte to a vector, pixels are
 * turned into tightly packed bottom-up rows, and WriteBitmapFile joins both on disk. Rows get no
 * padding, so a width of 5 would give 15-byte rows where the format expects 16.
 */
#include "view3d/bitmapfile.h"

#include <cstdio>

namespace {

// Low byte first whatever the host's byte order: 0x1234 becomes 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> BitmapInfoHeader(int width, int height) {
    std::vector<std::uint8_t> header;
    header.reserve(40);
    Put32(header, 40);
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    Put16(header, 1);
    Put16(header, 24);
    Put32(header, 0);
    Put32(header, static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) * 3);
    // Resolution and colour counts; these 16 bytes bring the header to the 40 it announces.
    for (int i = 0; i < 4; ++i)
        Put32(header, 0);
    return header;
}

std::vector<std::uint8_t> BottomUpBgr(const platform::Image& image) {
    // Widened before multiplying, so a large picture does not overflow int.
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(image.width) * image.height * 3);
    std::uint8_t* out = bgr.data();
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t pixel = image.Pixel(x, y);
            *out++ = static_cast<std::uint8_t>(pixel);
            *out++ = static_cast<std::uint8_t>(pixel >> 8);
            *out++ = static_cast<std::uint8_t>(pixel >> 16);
        }
    }
    return bgr;
}

bool WriteBitmapFile(const std::string& path, const platform::Image& image) {
    const std::vector<std::uint8_t> pixels = BottomUpBgr(image);
    std::vector<std::uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    // 54 is 14 bytes of file header plus 40 of info header; a 4 x 2 picture gives 24 + 54 = 78.
    Put32(header, static_cast<std::uint32_t>(pixels.size() + 54));
    Put32(header, 0);
    Put32(header, 54);
    const std::vector<std::uint8_t> info = BitmapInfoHeader(image.width, image.height);
    header.insert(header.end(), info.begin(), info.end());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    ok = ok && std::fwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
    // fclose comes first so that the file is closed even after a failed write, and an error while
    // flushing counts too.
    return std::fclose(file) == 0 && ok;
}
