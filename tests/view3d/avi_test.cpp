// The AVI films of the 3-D view, read back by FFmpeg's own demuxer and decoders: the stream's
// codec, size, rate and frame count, every frame's MD5 against the pixels written, OpenDML films
// beyond the first RIFF list, the file numbering and the failures a user sees.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/testsupport.h"
#include "view3d/avirecorder.h"
#include "view3d/aviwriter.h"
#include "view3dfixture.h"

namespace {

using commontest::RunProgram;
using commontest::TempFolder;

/// A frame whose every byte depends on its place and the frame number.
std::vector<std::uint8_t> PatternFrame(int width, int height, int frame) {
    // The size is computed in size_t and the rows follow each other without padding. AVI bitmap
    // rows end on multiples of four bytes, which the widths used here meet by themselves: 64 * 3 =
    // 192 and 1280 * 3 = 3840.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 3);
    // At width 64, byte 192 of frame 2 starts row 1: 192 * 7 + 13 + 62 = 1419, stored as 139. Row
    // starts differ by 1357, which is 77 modulo 256; as 77 is odd, no two of 48 rows begin alike,
    // so a flipped or swapped row changes the MD5.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + (i / (3 * width)) * 13 + frame * 31);
    return bytes;
}

/// MD5 of the frame as a top-down picture (FFmpeg's decoded bgr24 frame), by md5sum.
std::string TopDownMd5(const std::vector<std::uint8_t>& bottomUp, int width, int height,
                       const std::string& file) {
    std::string topDown;
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    // The top row is stored last, so the copy runs backwards. y must stay signed: an unsigned
    // counter would never fall below 0 and the loop would not end.
    for (int y = height - 1; y >= 0; --y)
        topDown.append(reinterpret_cast<const char*>(bottomUp.data()) + y * row, row);
    commontest::WriteBytes(file, topDown);
    // md5sum prints 32 hex digits and then the file name, which is cut off here.
    return RunProgram("md5sum " + file).output.substr(0, 32);
}

/// The MD5 column of `ffmpeg -f framemd5` of the film's video frames as bgr24.
std::vector<std::string> FfmpegFrameMd5s(const std::string& film) {
    const auto run = RunProgram("ffmpeg -v error -i " + film + " -f framemd5 -pix_fmt bgr24 -");
    std::vector<std::string> md5s;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // The hash is the last column. On a line without a space, npos + 1 wraps to 0 and the
        // whole line is kept, so unexpected output fails the comparison instead of throwing.
        md5s.push_back(line.substr(line.find_last_of(' ') + 1));
    }
    return md5s;
}

// With -count_frames ffprobe decodes the stream and counts, so nb_read_frames does not rest on the
// header's own figure. nw=1 leaves out the section wrapper, and the plain key=value lines can be
// compared as text.
std::string Probe(const std::string& film) {
    return RunProgram(
               "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
               "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of default=nw=1 " +
               film)
        .output;
}

// The name ends up in the folder name and in the test name, where gtest takes only letters, digits
// and underscores.
struct CodecCase {
    const char* name;
    AviCodec codec;
    const char* ffmpegCodec;
};

class AviCodecs : public ::testing::TestWithParam<CodecCase> {};

// Motion JPEG is lossy, so this test compares the stream's properties and the decoded frame count,
// not the pixels.
TEST_P(AviCodecs, FfprobeReadsCodecSizeRateAndEveryFrame) {
    TempFolder folder(std::string("avi_codec_") + GetParam().name);
    const std::string film = folder.File("film.avi");
    AviWriter writer;
    ASSERT_TRUE(writer.Open(film, 64, 48, 20, GetParam().codec));
    for (int frame = 0; frame < 7; ++frame)
        ASSERT_TRUE(writer.WriteFrame(PatternFrame(64, 48, frame).data()));
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(Probe(film), std::string("codec_name=") + GetParam().ffmpegCodec +
                               "\nwidth=64\nheight=48\nr_frame_rate=20/1\nnb_read_frames=7\n");
}

INSTANTIATE_TEST_SUITE_P(View3d, AviCodecs,
                         ::testing::Values(CodecCase{"Uncompressed", AviCodec::Uncompressed, "rawvideo"},
                                           CodecCase{"MotionJpeg", AviCodec::MotionJpeg, "mjpeg"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A film many times the (lowered) RIFF limit continues in AVIX lists and is read whole, frame for
// frame, through its OpenDML index.
TEST(AviWriter, OpenDmlFilmPastTheRiffLimitReadsWhole) {
    TempFolder folder("avi_opendml");
    const std::string film = folder.File("long.avi");
    constexpr int kFrames = 40;
    AviWriter writer;
    writer.SetRiffLimit(100000);  // about ten frames a list
    ASSERT_TRUE(writer.Open(film, 64, 48, 20, AviCodec::Uncompressed));
    std::vector<std::string> expected;
    for (int frame = 0; frame < kFrames; ++frame) {
        const auto pixels = PatternFrame(64, 48, frame);
        ASSERT_TRUE(writer.WriteFrame(pixels.data()));
        expected.push_back(TopDownMd5(pixels, 64, 48, folder.File("frame.raw")));
    }
    ASSERT_TRUE(writer.Close());
    const std::string bytes = commontest::ReadBytes(film);
    std::size_t lists = 0;
    // The pattern cannot fake a match inside a frame: neighbouring bytes rise by 7, or by 20
    // across a row end, while 'A' to 'V' is a step of 21.
    for (std::size_t at = bytes.find("AVIX"); at != std::string::npos; at = bytes.find("AVIX", at + 4))
        ++lists;
    // A frame takes 64 * 48 * 3 = 9216 bytes, so at most ten fit below 100000. Forty frames need
    // at least four lists: the first and three AVIX ones.
    EXPECT_GE(lists, 3u);
    EXPECT_EQ(FfmpegFrameMd5s(film), expected);
    // The newline belongs to the match; without it a count of 400 would pass too.
    EXPECT_NE(Probe(film).find("nb_read_frames=40\n"), std::string::npos);
}

// On Linux /dev/full can be opened, but writes to it fail with ENOSPC, so the error must surface
// after Open has succeeded.
TEST(AviWriter, AFullDiskFailsTheWriteWithItsReason) {
    AviWriter writer;
    ASSERT_TRUE(writer.Open("/dev/full", 1280, 720, 20, AviCodec::Uncompressed)) << writer.Error();
    // At 2764800 bytes the frame is far larger than a usual stream buffer, so the failure shows in
    // WriteFrame and does not wait for Close.
    const auto pixels = PatternFrame(1280, 720, 0);
    EXPECT_FALSE(writer.WriteFrame(pixels.data()));
    EXPECT_NE(writer.Error().find("No space left on device"), std::string::npos) << writer.Error();
}

struct NumberingCase {
    const char* name;
    std::vector<const char*> present;
    const char* next;
};

// The files in the folder hold a single byte, because only their names matter for the next number.
class AviNumbering : public ::testing::TestWithParam<NumberingCase> {};

TEST_P(AviNumbering, NextFilmOfTheCase) {
    TempFolder folder(std::string("avi_numbering_") + GetParam().name);
    for (const char* name : GetParam().present)
        commontest::WriteBytes(folder.File(name), "x");
    EXPECT_EQ(MakeAviFileName(folder.File("site1")), folder.File(GetParam().next));
}

// The next number follows the largest one and gaps stay open: 000 and 007 give 008. In the last
// case only site1_002.avi counts; the others have another base name, no number, a letter, a
// further extension or four digits, so 003 follows.
INSTANTIATE_TEST_SUITE_P(
    View3d, AviNumbering,
    ::testing::Values(NumberingCase{"None", {}, "site1_000.avi"},
                      NumberingCase{"AfterTheLargest", {"site1_000.avi", "site1_007.avi"}, "site1_008.avi"},
                      NumberingCase{"OtherCasesAndNamesIgnored",
                                    {"site10_123.avi", "site1.avi", "site1_x12.avi", "site1_004.avi.bak",
                                     "site1_0005.avi", "site1_002.avi"},
                                    "site1_003.avi"}),
    [](const auto& info) { return std::string(info.param.name); });

class View3dFilm : public view3dtest::View3dTest {
protected:
    void SetUp() override {
        View3dTest::SetUp();
        Conductor(-10, 0, 10, 0, 0.5);
        Rod(10, 0, 0.5, 3);
        view.AttachGroundSystem(&model);
    }
    // gtest sets the current test before it constructs the fixture, so this initialiser can
    // already read the name and each test gets a folder of its own.
    TempFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

// The frames the view painted, as FFmpeg decodes them from the film, bit for bit.
TEST_F(View3dFilm, RecordedFramesDecodeToThePaintedPictures) {
    ASSERT_NE(context, nullptr);
    AviRecorder recorder;
    // The size asked for is 403 x 302 and the recorder must cut it to 400 x 300. Uncompressed
    // frames are needed for the bit-for-bit comparison below.
    ASSERT_TRUE(recorder.Start(kWidth + 3, kHeight + 2, folder.File("site1"), 20, AviCodec::Uncompressed))
        << recorder.GetMessage();
    EXPECT_EQ(recorder.FrameWidth(), kWidth);
    EXPECT_EQ(recorder.FrameHeight(), kHeight);
    std::vector<std::string> expected;
    ASSERT_TRUE(context->MakeCurrent());
    for (int frame = 0; frame < 3; ++frame) {
        view.SetAngles(25.0 * frame, -60.0);
        view.Paint();
        ASSERT_TRUE(recorder.GrabFrame());
        // The pixels are read after the grab and before the next Paint, so both copies show the
        // same picture.
        const platform::Image image = context->ReadPixels();
        // TopDownMd5 expects the bottom row first, hence the descending y. The shifts 0, 8 and 16
        // give blue, green and red, the byte order of bgr24.
        std::vector<std::uint8_t> bottomUp;
        for (int y = image.height - 1; y >= 0; --y)
            for (int x = 0; x < image.width; ++x)
                for (int shift : {0, 8, 16})
                    bottomUp.push_back(static_cast<std::uint8_t>(image.Pixel(x, y) >> shift));
        expected.push_back(TopDownMd5(bottomUp, kWidth, kHeight, folder.File("frame.raw")));
    }
    context->DoneCurrent();
    // Without this check, a view that painted the same picture each time would still pass.
    EXPECT_NE(expected[0], expected[1]) << "the model turned";
    recorder.Stop();
    EXPECT_EQ(FfmpegFrameMd5s(folder.File("site1_000.avi")), expected);
    EXPECT_EQ(Probe(folder.File("site1_000.avi")),
              "codec_name=rawvideo\nwidth=400\nheight=300\nr_frame_rate=20/1\nnb_read_frames=3\n");
}

TEST_F(View3dFilm, RecordingStartsAndStopsWithTheCommand) {
    host.basePath = folder.File("site1");
    view.ToggleAviRecording();
    ASSERT_TRUE(view.IsRecording()) << (user->Messages().empty() ? "" : user->Messages()[0].text);
    ASSERT_TRUE(context->MakeCurrent());
    view.Paint();
    view.RecordFrame();
    context->DoneCurrent();
    view.ToggleAviRecording();
    EXPECT_FALSE(view.IsRecording());
    // The view records through this shared recorder, not a local one as in the test above, so it
    // must be idle again for the tests that follow.
    EXPECT_FALSE(GetAviRecorder().IsRecording());
    EXPECT_NE(Probe(folder.File("site1_000.avi")).find("nb_read_frames=1\n"), std::string::npos);
    EXPECT_TRUE(user->Messages().empty());
}

/// Caps the size of the files this process writes, as a full disk would, for one scope.
class FileSizeCap {
public:
    // SIGXFSZ would end the process by default, so it is ignored before the cap takes effect. Only
    // the soft limit is lowered; the hard one stays, which lets an unprivileged process raise the
    // soft limit again.
    explicit FileSizeCap(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit cap = m_saved;
        cap.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &cap);
    }
    // The limit is lifted first. In the other order a write between the two calls could still meet
    // the cap with the signal's default action back in force.
    ~FileSizeCap() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit m_saved{};
};

// Recording starts before the cap applies, so creating the film succeeds and only the frame fails:
// 400 * 300 * 3 = 360000 bytes against 200000.
TEST_F(View3dFilm, AWriteFailureStopsTheRecordingSaysWhyAndClearsTheMark) {
    host.basePath = folder.File("site1");
    view.ToggleAviRecording();
    ASSERT_TRUE(view.IsRecording());
    {
        FileSizeCap cap(200000);  // less than one 400 x 300 frame
        ASSERT_TRUE(context->MakeCurrent());
        view.Paint();
        view.RecordFrame();
        context->DoneCurrent();
    }
    // Nothing toggles the recording off here; the failed RecordFrame must have stopped it.
    EXPECT_FALSE(view.IsRecording());
    EXPECT_FALSE(GetAviRecorder().IsRecording());
    ASSERT_EQ(user->Messages().size(), 1u);
    // A result of 0 means that the message begins with this text; the system's reason for EFBIG
    // follows somewhere after it.
    EXPECT_EQ(user->Messages()[0].text.find("Avi Stream Write Failed"), 0u) << user->Messages()[0].text;
    EXPECT_NE(user->Messages()[0].text.find("File too large"), std::string::npos) << user->Messages()[0].text;
}

// The folder "missing" is never created, so the start itself fails, and the message must give the
// numbered film name, not just the base path.
TEST_F(View3dFilm, AnUnwritableFolderRefusesTheStartWithAMessage) {
    host.basePath = folder.File("missing/site1");
    view.ToggleAviRecording();
    EXPECT_FALSE(view.IsRecording());
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_NE(user->Messages()[0].text.find("could not be created"), std::string::npos);
    EXPECT_NE(user->Messages()[0].text.find("missing/site1_000.avi"), std::string::npos);
}

}  // namespace
