// The 3-D view's pictures outside its window: copies at the chosen size, BMP files read back by
// FFmpeg's decoder, bitmap files beside the case or where the user says, prints in bands placed
// from the bottom up, and a print to PDF.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/api/clipboard.h"
#include "platform/api/printing.h"
#include "platform/testing/recordingdc.h"
#include "tests/common/testsupport.h"
#include "tests/platform/scopeddrawingservices.h"
#include "view3d/bitmapfile.h"
#include "view3d/printbands.h"
#include "view3dfixture.h"

namespace {

using commontest::ReadBytes;
using commontest::RunProgram;
using commontest::TempFolder;

// Each byte passes through uint8_t because a plain char may be signed, and 0x80 or more would then
// spread ones over the higher bits. The top byte is widened to 32 unsigned bits before its shift
// by 24. The bytes 36 EE 02 00 give 0x2EE36 = 192054.
std::uint32_t Le32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint8_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

// For the two-byte header fields. Read with Le32, the plane count 1 at offset 26 would also take
// in the bit count 24 behind it and come out as 1572865.
std::uint32_t Le16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
}

// Gives each test a small model already attached to the view, drawing services that live as long
// as the fixture, and a temporary folder named after the running test.
class View3dPictures : public view3dtest::View3dTest {
protected:
    // The base class sets up first. The view is attached last, when the conductor and both rods
    // are already in the model.
    void SetUp() override {
        View3dTest::SetUp();
        Conductor(-10, 0, 10, 0, 0.5);
        Rod(10, 0, 0.5, 3);
        Rod(-10, 0, 0.5, 3);
        view.AttachGroundSystem(&model);
    }
    winkyr_test::ScopedDrawingServices drawing;
    TempFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

struct CopySizeCase {
    int width;
    int height;
    int choice;
    int copyWidth;
    int copyHeight;
};

// Choices 0, 1 and 2 scale the window by 1, 2 and 4. The width is padded to a multiple of 4 after
// scaling: 1001 x 4 = 4004 stays as it is, while padding first would give 1004 x 4 = 4016. The
// height is not padded.
TEST_F(View3dPictures, CopySizeFollowsTheChoiceWithPaddedWidth) {
    const CopySizeCase cases[] = {
        {1001, 500, 2, 4004, 2000},  // four times: already a multiple of 4
        {1001, 500, 0, 1004, 500},   // as the window: rounded up
        {638, 300, 1, 1276, 600},    // twice
        {640, 480, 0, 640, 480},
    };
    for (const CopySizeCase& c : cases) {
        view.SetClientSize(c.width, c.height);
        const platform::IntSize size = view.CopySize(c.choice);
        EXPECT_EQ(size.cx, c.copyWidth) << c.width << " choice " << c.choice;
        EXPECT_EQ(size.cy, c.copyHeight) << c.width << " choice " << c.choice;
    }
}

TEST_F(View3dPictures, CopyDrawingPutsThePictureOfTheChosenSizeOnTheClipboard) {
    view.SetClientSize(201, 150);
    host.bitmapSize = 1;
    ASSERT_TRUE(view.CopyDrawing());
    const auto copied = platform::GetClipboard().GetImage();
    ASSERT_TRUE(copied.has_value());
    // Twice 201 is 402, which is padded to 404; the height is simply 2 x 150.
    EXPECT_EQ(copied->width, 404);
    EXPECT_EQ(copied->height, 300);
    EXPECT_TRUE(user->Messages().empty());
}

TEST_F(View3dPictures, CancelledCopyLeavesTheClipboard) {
    platform::Image before{3, 2, std::vector<std::uint32_t>(6, 0xFF112233u)};
    platform::GetClipboard().SetImage(before);
    // A size of -1 is the host's answer for a cancelled choice. The count checked below shows that
    // the question was really asked, so the false result does not come from an earlier exit.
    host.bitmapSize = -1;
    EXPECT_FALSE(view.CopyDrawing());
    EXPECT_EQ(host.bitmapSizeAsked, 1);
    const auto after = platform::GetClipboard().GetImage();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->width, 3);
    EXPECT_EQ(after->height, 2);
}

// The window never built a font here: the picture's own context must, or the text is missing.
TEST_F(View3dPictures, PicturesShowTheTexts) {
    model.vInterfaceDataTitles = {"Touch Voltage Wwwww"};
    view.Settings().bUseText[0] = 1;
    // The two pictures differ only in the third argument, so a pixel that changes between them
    // belongs to the texts. Only the 150 by 45 pixel corner at the bottom left is compared.
    const platform::Image with = view.RenderPicture(kWidth, kHeight, true, false);
    const platform::Image without = view.RenderPicture(kWidth, kHeight, false, false);
    ASSERT_FALSE(with.IsNull());
    int changed = 0;
    for (int y = kHeight - 45; y < kHeight; ++y)
        for (int x = 0; x < 150; ++x)
            changed += with.Pixel(x, y) != without.Pixel(x, y);
    EXPECT_GT(changed, 50);
}

// Checks the file in three steps: its header fields byte by byte, its pixels as an independent
// decoder sees them, and the padding columns on the right.
TEST_F(View3dPictures, BitmapFileHeaderAndPixelsReadBackByFfmpeg) {
    constexpr int kClientWidth = 638;
    constexpr int kRows = 100;
    view.SetClientSize(kClientWidth, kRows);
    view.Settings().dBackGround = 0.2;  // not black, so that unrendered columns would show
    const std::string path = folder.File("site1.BMP");
    ASSERT_TRUE(view.WriteBitmapFile(path, false));
    const std::string bytes = ReadBytes(path);
    // The client width of 638 is padded to 640. A row then takes 640 x 3 = 1920 bytes, already a
    // multiple of 4 as the format demands, so no filler bytes enter the sum and the file has 54 +
    // 192000 bytes.
    constexpr std::uint32_t kImage = 640 * kRows * 3;
    ASSERT_EQ(bytes.size(), 54u + kImage);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    const std::uint32_t header[] = {Le32(bytes, 2),  Le32(bytes, 6),  Le32(bytes, 10), Le32(bytes, 14),
                                    Le32(bytes, 18), Le32(bytes, 22), Le16(bytes, 26), Le16(bytes, 28),
                                    Le32(bytes, 30), Le32(bytes, 34), Le32(bytes, 38), Le32(bytes, 42),
                                    Le32(bytes, 46), Le32(bytes, 50)};
    // In the order of the offsets read above; the two lists must stay equally long, since
    // std::equal takes its length from the first alone. The positive height means that the rows
    // are stored bottom first.
    const std::uint32_t expected[] = {54 + kImage, 0, 54, 40, 640, kRows, 1, 24, 0, kImage, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(header), std::end(header), std::begin(expected)));

    const auto decoded = RunProgram("ffmpeg -v error -i " + path + " -f rawvideo -pix_fmt rgb24 -");
    ASSERT_EQ(decoded.output.size(), kImage) << decoded.output.substr(0, 200);
    // The reference is rendered at the padded width, to match the file. The decoder delivers the
    // top row first, so both sides can use the same y.
    const platform::Image picture = view.RenderPicture(640, kRows, true, false);
    int different = 0;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t pixel = picture.Pixel(x, y);
            // Three bytes a pixel in the order red, green, blue: x = 2 in row 1 starts at (640 +
            // 2) x 3 = 1926.
            const std::size_t at = (static_cast<std::size_t>(y) * 640 + x) * 3;
            different += static_cast<std::uint8_t>(decoded.output[at]) != ((pixel >> 16) & 0xFF) ||
                         static_cast<std::uint8_t>(decoded.output[at + 1]) != ((pixel >> 8) & 0xFF) ||
                         static_cast<std::uint8_t>(decoded.output[at + 2]) != (pixel & 0xFF);
        }
    EXPECT_EQ(different, 0);
    // Drawn at the padded width: the right-hand columns are background like the left-hand ones.
    for (int y : {0, kRows / 2, kRows - 1})
        EXPECT_EQ(picture.Pixel(639, y), picture.Pixel(0, y)) << y;
    // Without this, the comparison above would also pass if both edges had been left black. The
    // mask drops the alpha byte.
    EXPECT_NE(picture.Pixel(639, 0) & 0xFFFFFF, 0u);
}

TEST_F(View3dPictures, BitmapFileGoesBesideTheCaseOrWhereTheUserSays) {
    view.SetClientSize(64, 48);
    host.basePath = folder.File("site1");
    ASSERT_TRUE(view.PrintToBitmapFile());
    EXPECT_TRUE(std::filesystem::exists(folder.File("site1.BMP")));
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, "Bitmap File Created: " + folder.File("site1.BMP"));

    // With no base path, the name comes from the host's file choice instead.
    host.basePath.clear();
    host.bitmapFile = folder.File("chosen.bmp");
    ASSERT_TRUE(view.PrintToBitmapFile());
    EXPECT_TRUE(std::filesystem::exists(folder.File("chosen.bmp")));

    host.bitmapFile.clear();  // the user cancels the file dialog
    EXPECT_FALSE(view.PrintToBitmapFile());
    // An empty base path with the extension simply appended would have left this file in the
    // working directory. The message count stays at the two from the successful writes.
    EXPECT_FALSE(std::filesystem::exists(".BMP"));
    EXPECT_EQ(user->Messages().size(), 2u);
}

TEST_F(View3dPictures, UnwritableBitmapFileIsReported) {
    view.SetClientSize(64, 48);
    // The folder "missing" is never created, so opening the file fails.
    const std::string path = folder.File("missing/site1.BMP");
    EXPECT_FALSE(view.WriteBitmapFile(path, true));
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, "Cannot Create Channel File: " + path);
}

// A band holds its first row counted from the bottom, its number of rows, and the rows left above
// it. The three add up to the picture's height: 128 + 128 + 44 = 300. A height of 256 ends exactly
// on a band and gets no empty third one.
TEST(PrintBands, FromTheBottomUpInBandsOfAtMost128Rows) {
    using Bands = std::vector<PrintBand>;
    EXPECT_EQ(PrintBands(300), (Bands{{0, 128, 172}, {128, 128, 44}, {256, 44, 0}}));
    EXPECT_EQ(PrintBands(256), (Bands{{0, 128, 128}, {128, 128, 0}}));
    EXPECT_EQ(PrintBands(90), (Bands{{0, 90, 0}}));
}

TEST(PrintBands, PictureFitsNinetyPercentOfThePageCentred) {
    // Ninety percent of 334 is 300.6, which allows a scale of 1.002; cut to whole pixels the size
    // stays 400 by 300. The margins are (1000 - 400) / 2 = 300 and (334 - 300) / 2 = 17.
    const PrintPlacement wide = FitPictureToPage(400, 300, 1000, 334);  // the height limits
    EXPECT_EQ((std::vector<int>{wide.width, wide.height, wide.left, wide.top}),
              (std::vector<int>{400, 300, 300, 17}));
    // Here the width becomes 900 and the height 300 x 2.25 = 675. The top margin of 662.5 is cut
    // to 662.
    const PrintPlacement tall = FitPictureToPage(400, 300, 1000, 2000);  // the width limits
    EXPECT_EQ((std::vector<int>{tall.width, tall.height, tall.left, tall.top}),
              (std::vector<int>{900, 675, 50, 662}));
}

// On this page the picture is placed unscaled, from y = 17 to 317, so each band's target is as
// high as its source. The bands climb from 317 to 189, 61 and 17. The last has only 44 rows but
// still arrives in an image 128 high, so its source begins at row 128 - 44 = 84.
TEST_F(View3dPictures, PrintsThreeBandsFromTheBottomOfA300RowPicture) {
    const double background = view.Settings().dBackGround;
    platform::DeviceCaps caps;
    caps.isPrinter = true;
    caps.horzRes = 1000;
    caps.vertRes = 334;
    platform::testing::RecordingDc dc;
    dc.SetDeviceCaps(caps);
    ASSERT_TRUE(view.PrintPage(dc));
    EXPECT_EQ(dc.Forms("StretchBlt"),
              (std::vector<std::string>{"StretchBlt(300,189,700,317,img=400x128,0,0,400,128,ColorOnColor)",
                                        "StretchBlt(300,61,700,189,img=400x128,0,0,400,128,ColorOnColor)",
                                        "StretchBlt(300,17,700,61,img=400x128,0,84,400,128,ColorOnColor)"}));
    ASSERT_FALSE(dc.Forms("FillRect").empty());
    // A prefix test: the fill must start at the page's corner and span it, whatever follows in the
    // recorded text.
    EXPECT_EQ(dc.Forms("FillRect")[0].find("FillRect(0,0,1000,334"), 0u);
    EXPECT_EQ(view.Settings().dBackGround, background) << "white only while printing";
}

// The page is the same as in the band test, so the target is again 17 to 317, but in preview it is
// filled by a single blit.
TEST_F(View3dPictures, PreviewStretchesOnePictureOfTheClientSize) {
    platform::DeviceCaps caps;
    caps.isPrinter = true;
    caps.horzRes = 1000;
    caps.vertRes = 334;
    platform::testing::RecordingDc dc;
    dc.SetDeviceCaps(caps);
    dc.SetPrintPreview(1, 1, {0, 0});
    ASSERT_TRUE(view.PrintPage(dc));
    EXPECT_EQ(dc.Forms("StretchBlt"),
              (std::vector<std::string>{"StretchBlt(300,17,700,317,img=400x300,0,0,400,300,ColorOnColor)"}));
}

TEST_F(View3dPictures, PrintsToPdf) {
    const std::string pdf = folder.File("view.pdf");
    bool printed = false;
    ASSERT_TRUE(platform::GetPrinting().PrintToPdf(pdf, "3-D view", {}, [&](platform::Dc& dc, int) {
        // Kept in a variable because the callback's own return value does not carry PrintPage's
        // result.
        printed = view.PrintPage(dc);
        return false;
    }));
    EXPECT_TRUE(printed);
    const std::string bytes = ReadBytes(pdf);
    EXPECT_EQ(bytes.substr(0, 4), "%PDF");
    EXPECT_GT(bytes.size(), 5000u) << "a page with a picture";
}

}  // namespace
