#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

/// How the frames of an AVI film are stored.
enum class AviCodec { Uncompressed, MotionJpeg };

/// Writes a video-only AVI film frame by frame: `avih`, one `vids` stream whose `strf` is a 24-bit
/// BITMAPINFOHEADER, `00db` frames, the `idx1` index of the first RIFF list, and OpenDML (`AVIX`
/// lists with their `ix00` indexes, an `indx` super index, `dmlh`) once the film outgrows the
/// first RIFF list, so that a recording may pass 1 GB. Frames are given as the 24-bit bottom-up
/// rows (blue, green, red) of the frame size; Motion-JPEG encodes them.
class AviWriter {
public:
    /// The size a RIFF list grows to before the next one starts (AVI 1.0 readers stop at 1 GB).
    static constexpr std::uint64_t kRiffLimit = 1ull << 30;

    AviWriter() = default;
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    /// Creates the file. width and height in pixels, width a multiple of 4. False with Error() set
    /// when the file cannot be created.
    bool Open(const std::string& path, int width, int height, int framesPerSecond, AviCodec codec,
              int jpegQuality = 90);
    /// Appends one frame of width x height x 3 bytes; false with Error() set when writing fails
    /// (the file stays open until Close).
    bool WriteFrame(const std::uint8_t* bottomUpBgr);
    /// Completes the headers and indexes and closes the file; false when that failed.
    bool Close();
    bool IsOpen() const { return m_file != nullptr; }
    int FrameCount() const { return m_frames; }
    const std::string& Error() const { return m_error; }
    /// Lowers the RIFF list size limit (tests reach OpenDML with small films).
    void SetRiffLimit(std::uint64_t bytes) { m_riffLimit = bytes; }
    int ImageSize() const { return m_width * m_height * 3; }

private:
    struct ChunkEntry {
        std::uint64_t offset;  // file offset of the chunk's data
        std::uint32_t size;
    };
    struct Segment {
        std::uint64_t riffStart;  // offset of the "RIFF" tag
        std::uint64_t moviStart;  // offset of the "movi" tag
        std::vector<ChunkEntry> chunks;
    };

    bool WriteHeaders();
    bool BeginSegment(bool first);
    bool EndSegment();
    bool PatchHeaders();
    bool Put(const void* data, std::size_t size);
    bool Put32(std::uint32_t value);
    bool PutTag(const char* tag) { return Put(tag, 4); }
    bool Patch32(std::uint64_t offset, std::uint32_t value);
    std::uint64_t Tell() const { return m_position; }
    bool Fail(const std::string& what);

    std::FILE* m_file = nullptr;
    std::string m_error;
    int m_width = 0;
    int m_height = 0;
    int m_rate = 20;
    int m_quality = 90;
    AviCodec m_codec = AviCodec::Uncompressed;
    int m_frames = 0;
    int m_framesInFirst = 0;
    std::uint32_t m_largestChunk = 0;
    std::uint64_t m_position = 0;
    std::uint64_t m_riffLimit = kRiffLimit;
    std::uint64_t m_avihAt = 0;
    std::uint64_t m_strhAt = 0;
    std::uint64_t m_indxAt = 0;
    std::uint64_t m_dmlhAt = 0;
    Segment m_segment{};
    struct SuperEntry {
        std::uint64_t offset;
        std::uint32_t size;
        std::uint32_t duration;
    };
    std::vector<SuperEntry> m_superIndex;
    std::vector<std::uint8_t> m_encoded;
    std::vector<char> m_buffer;
};
