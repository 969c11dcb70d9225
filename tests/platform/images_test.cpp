/*
 * Tests the image codec on files that each test writes to a temporary folder, which is removed
 * afterwards. The files come from Qt's writers, from bytes listed by hand, from a small PNG
 * encoder built on zlib, or from the codec's own Save. Load is checked for pixels, given as
 * 0xAARRGGBB with the top row first, and for the bit depth and palette size it reports for the
 * file. Damaged, missing and foreign files must give an empty result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <zlib.h>
#include <QColor>
#include <QImage>
#include <QImageWriter>

#include "platform/impl/qtimagecodec.h"
#include "tests/common/testsupport.h"
#include "tests/platform/qtapplication.h"

namespace {

namespace fs = std::filesystem;
using platform::Image;
using platform::QtImageCodec;

class ImageCodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        winkyr_test::TestApplication();
        m_dir = fs::temp_directory_path() /
                ("winkyr-images-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 commontest::TempFolder::FolderTag(
                     ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }
    std::string WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file, so it is complete on disk before its path is returned to a caller that
        // loads it.
        std::ofstream(PathOf(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return PathOf(name);
    }

    fs::path m_dir;
    QtImageCodec m_codec;
};

// Files written by Qt's own writers; the expected depths follow from the formats: PNG colour type
// and bit depth, JPEG component count.
struct WrittenCase {
    const char* name;
    const char* file;
    std::function<QImage()> make;
    int bitDepth;
    int paletteSize;
};
void PrintTo(const WrittenCase& c, std::ostream* os) {
    *os << c.name;
}

QImage Rgb3x2() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    // One pixel differs from the fill, in the last column of the last row, so a picture read with
    // its rows or columns swapped round fails the comparison at (2, 1).
    image.setPixel(2, 1, qRgb(255, 0, 0));
    return image;
}

QImage Argb3x2() {
    QImage image(3, 2, QImage::Format_ARGB32);
    // Half-transparent blue: the alpha of 128 must survive the PNG, so pixel (2, 1) is expected as
    // 0x800000FF.
    image.fill(qRgba(0, 0, 255, 128));
    return image;
}

QImage Indexed3x2() {
    QImage image(3, 2, QImage::Format_Indexed8);
    // The table has 18 entries, the palette size that the PngIndexed case expects, although the
    // picture uses just one of them.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 255, 0),
                         qRgb(0, 0, 255), qRgb(9, 9, 9), qRgb(7, 7, 7), qRgb(5, 5, 5), qRgb(3, 3, 3),
                         qRgb(1, 1, 1), qRgb(2, 2, 2), qRgb(4, 4, 4), qRgb(6, 6, 6), qRgb(8, 8, 8),
                         qRgb(10, 10, 10), qRgb(11, 11, 11), qRgb(12, 12, 12), qRgb(13, 13, 13)});
    // For an indexed image fill takes a table index, not a colour: entry 2 is red.
    image.fill(2);
    return image;
}

QImage Grey3x2() {
    QImage image(3, 2, QImage::Format_Grayscale8);
    image.fill(QColor(90, 90, 90));
    return image;
}

// Joins the fixture to the parameter interface, so that the parameterised test has the same
// folder, codec and helpers as the plain ones.
class ImageCodecWritten : public ImageCodecTest, public ::testing::WithParamInterface<WrittenCase> {};

TEST_P(ImageCodecWritten, ReportsSizeAndTheFilesDeclaredDepth) {
    const WrittenCase& c = GetParam();
    const QImage source = c.make();
    ASSERT_TRUE(source.save(QString::fromStdString(PathOf(c.file))));
    const std::optional<Image> image = m_codec.Load(PathOf(c.file));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->fileBitDepth, c.bitDepth);
    EXPECT_EQ(image->filePaletteSize, c.paletteSize);
    // JPEG is lossy and may shift colours, so the pixel is compared for the PNG files alone. The
    // source is converted to ARGB32 first, which turns palette indexes and grey levels into the
    // same form that Pixel returns; grey 90 becomes 0xFF5A5A5A.
    if (std::string(c.file).ends_with(".png")) {
        EXPECT_EQ(image->Pixel(2, 1), source.convertToFormat(QImage::Format_ARGB32).pixel(2, 1))
            << "lossless";
    }
}

const WrittenCase kWritten[] = {
    {"PngRgb", "rgb.png", Rgb3x2, 24, 0},
    {"PngRgba", "rgba.png", Argb3x2, 32, 0},
    {"PngIndexed", "indexed.png", Indexed3x2, 8, 18},
    {"PngGrey", "grey.png", Grey3x2, 8, 0},
    {"BmpRgb", "rgb.bmp", Rgb3x2, 24, 0},
    {"JpegColour", "colour.jpg", Rgb3x2, 24, 0},
    {"JpegGrey", "grey.jpg", Grey3x2, 8, 0},
};
INSTANTIATE_TEST_SUITE_P(Formats, ImageCodecWritten, ::testing::ValuesIn(kWritten),
                         [](const auto& info) { return std::string(info.param.name); });

// The offsets in the headers must agree with the layout: 14 bytes of file header, 40 of info
// header and 2 palette entries of 4 bytes put the pixels at 62, and two rows of 4 bytes make the
// file 70 bytes long. A change to the palette or the rows means changing these numbers too.
TEST_F(ImageCodecTest, ReadsAHandMadeIndexedBmpWithItsUsedColours) {
    // 2x2, 8 bits per pixel, biClrUsed = 2: rows bottom-up, each padded to 4 bytes.
    std::vector<std::uint8_t> bmp = {
        'B', 'M', 70,  0, 0,   0, 0, 0, 0, 0, 62, 0, 0, 0,        // file header, pixels at 62
        40,  0,   0,   0, 2,   0, 0, 0, 2, 0, 0,  0, 1, 0, 8, 0,  // size, width, height, planes, bits
        0,   0,   0,   0, 8,   0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,  // ..., clrUsed = 2
        0,   0,   255, 0, 255, 0, 0, 0,  // palette: red, blue (B, G, R, 0)
        0,   1,   0,   0,                // bottom row: red, blue
        1,   1,   0,   0,                // top row: blue, blue
    };
    const std::optional<Image> image = m_codec.Load(WriteBytes("indexed.bmp", bmp));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->fileBitDepth, 8);
    EXPECT_EQ(image->filePaletteSize, 2);
    EXPECT_EQ(image->Pixel(0, 1), 0xFFFF0000u) << "bottom-left is red";
    EXPECT_EQ(image->Pixel(0, 0), 0xFF0000FFu) << "top-left is blue";
}

// The codes are packed from the lowest bit up: 4 + 1 * 8 + 5 * 64 = 332 = 0x14C, which is stored
// low byte first as 0x4C 0x01.
TEST_F(ImageCodecTest, ReadsAMinimalGifWithItsGlobalColourTable) {
    // A 1x1 GIF89a: a global table of 2 colours (black, white); the pixel is colour 1, coded in LZW
    // with 3-bit codes clear (4), 1, end (5): 0x4C 0x01.
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1,   0,    1,    0, 0x80, 0,
                                           0,   0,   0,   0,   255, 255, 255, ',',  0,    0, 0,    0,
                                           1,   0,   1,   0,   0,   2,   2,   0x4C, 0x01, 0, ';'};
    const std::optional<Image> image = m_codec.Load(WriteBytes("dot.gif", gif));
    ASSERT_TRUE(image.has_value()) << "GIF reader present";
    EXPECT_EQ(image->width, 1);
    EXPECT_EQ(image->filePaletteSize, 2);
    // The depth is reported as 8 although a table of two colours needs just one bit per pixel.
    EXPECT_EQ(image->fileBitDepth, 8);
    EXPECT_EQ(image->Pixel(0, 0), 0xFFFFFFFFu);
}

TEST_F(ImageCodecTest, SavesThroughTheExtensionAndReadsBack) {
    Image picture;
    picture.width = 2;
    picture.height = 2;
    // Four different colours, so that swapped channels, rows or columns would show up when the
    // whole pixel vector is compared.
    picture.pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (const char* name : {"p.bmp", "p.png"}) {
        ASSERT_TRUE(m_codec.Save(picture, PathOf(name))) << name;
        const std::optional<Image> back = m_codec.Load(PathOf(name));
        ASSERT_TRUE(back.has_value()) << name;
        EXPECT_EQ(back->pixels, picture.pixels) << name;
        EXPECT_EQ(back->fileBitDepth, 24) << name << ": opaque pictures are written as 24-bit colour";
    }
    EXPECT_FALSE(m_codec.Save(picture, PathOf("p.xyz"))) << "unknown extension";
}

/// A PNG of `width` x `height` black pixels of 16 bits a channel (8 bytes a pixel decoded),
/// compressed row by row so that the file and the writing stay small.
std::vector<std::uint8_t> BlackPng16(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Appends one PNG chunk: length, type, data and checksum, with the numbers written high byte
    // first. The length counts the data alone, while the CRC covers type and data, which is why
    // the two are joined in one buffer before crc32 runs.
    const auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        const auto put32 = [&](std::uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                png.push_back(static_cast<std::uint8_t>(v >> shift));
        };
        put32(static_cast<std::uint32_t>(data.size()));
        std::vector<std::uint8_t> typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        png.insert(png.end(), typed.begin(), typed.end());
        put32(static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    };
    std::vector<std::uint8_t> header;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<std::uint8_t>(v >> shift));
    header.insert(header.end(), {16, 6, 0, 0, 0});  // 16 bits, RGBA, deflate, no filter, no interlace
    chunk("IHDR", header);
    // The zeroed structure matters: null allocator fields make deflateInit use zlib's default
    // allocation.
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    // One filter byte and 8 bytes per pixel, 48001 bytes for a width of 6000. The zeros mean no
    // filtering and black pixels, and they also set the alpha to 0.
    std::vector<std::uint8_t> row(1 + 8 * static_cast<std::size_t>(width), 0);
    std::vector<std::uint8_t> compressed;
    std::vector<std::uint8_t> buffer(1 << 16);
    // Runs once more than there are rows: the extra round has no input and passes Z_FINISH, which
    // makes deflate write out what it still holds and end the stream.
    for (std::uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = last ? nullptr : row.data();
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        // A full output buffer means deflate may have more to give, so it is called again until it
        // leaves some room. Stopping earlier could lose compressed data.
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.insert(compressed.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk("IDAT", compressed);
    chunk("IEND", {});
    return png;
}

TEST_F(ImageCodecTest, AThirtySixMegapixelPngBelowTheProgramsLimitIsRead) {
    // The toolkit's own default limit of decoded pixels (128 MB) refused this PNG, and the picture
    // element called it "not a picture or it is damaged", while the program allows 100 megapixels.
    const std::string path = WriteBytes("large.png", BlackPng16(6000, 6000));
    const auto image = m_codec.Load(path);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 6000);
    EXPECT_EQ(image->height, 6000);
    // The decoded picture takes 6000 * 6000 * 8 = 288,000,000 bytes, well over 128 MB. The mask
    // leaves out the alpha, which BlackPng16 writes as 0, and compares the colour of the last
    // pixel.
    EXPECT_EQ(image->Pixel(5999, 5999) & 0xFFFFFFu, 0u);
}

TEST_F(ImageCodecTest, RejectsMissingAndDamagedFilesWithoutCrashing) {
    EXPECT_FALSE(m_codec.Load(PathOf("missing.png")).has_value());
    ASSERT_TRUE(Rgb3x2().save(QString::fromStdString(PathOf("whole.png"))));
    std::ifstream in(PathOf("whole.png"), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // The signature takes 8 bytes, the chunk's length and type another 8 and the header data 13,
    // 29 in all, so the cut falls inside the header's checksum and no pixel data follows.
    bytes.resize(30);  // signature and part of the header only
    EXPECT_FALSE(m_codec.Load(WriteBytes("cut.png", bytes)).has_value());
    EXPECT_FALSE(m_codec.Load(WriteBytes("text.bmp", {'B', 'M', 'x'})).has_value());
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
    // The content decides, not the name: an SVG is refused even when its file is called .png.
    EXPECT_FALSE(m_codec.Load(WriteBytes("vector.png", {svg.begin(), svg.end()})).has_value())
        << "only JPG, PNG, BMP and GIF are pictures here";
}

}  // namespace

TEST_F(ImageCodecTest, ReadsTheSizeFromTheHeaderAndTakesUtf8Paths) {
    // "Plan Ærø ü.png": letters outside ASCII (UTF-8 bytes), as a site folder may well be named.
    const std::string name = "Plan \xC3\x86r\xC3\xB8 \xC3\xBC.png";
    ASSERT_TRUE(Rgb3x2().save(QString::fromUtf8(PathOf(name).c_str())));
    // The source is 3 wide and 2 high, so a swap of the two would be noticed.
    const auto size = m_codec.ReadSize(PathOf(name));
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, (platform::IntSize{3, 2}));
    const auto image = m_codec.Load(PathOf(name));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 3);
    // Saving has to take UTF-8 paths as loading does; the check through the file system afterwards
    // shows that the file got exactly this name and not a re-encoded one.
    EXPECT_TRUE(m_codec.Save(*image, PathOf("\xC3\xA9t\xC3\xA9.bmp")));
    EXPECT_TRUE(fs::exists(PathOf("\xC3\xA9t\xC3\xA9.bmp")));

    EXPECT_FALSE(m_codec.ReadSize(PathOf("missing.png")).has_value());
    EXPECT_FALSE(m_codec.ReadSize(WriteBytes("text.bmp", {'B', 'M', 'x'})).has_value());
}
