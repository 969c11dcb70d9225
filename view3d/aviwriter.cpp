/*
 * Writes a video file frame by frame in the AVI format, with OpenDML indexes so that a film can
 * grow past one RIFF list. Open writes headers with empty counts and begins the first list;
 * WriteFrame appends chunks and starts a further list when the limit would be passed; Close writes
 * the last indexes and patches the headers. m_segment holds the chunks of the current list,
 * m_superIndex one entry per finished list, and m_position the append point that patches return
 * to. A film is complete only after Close succeeds.
 */
#include "view3d/aviwriter.h"

#include <cerrno>
#include <cstring>

#include "view3d/jpegframe.h"

namespace {

constexpr std::uint32_t kHasIndex = 0x10;
constexpr std::uint32_t kKeyFrame = 0x10;
/// Room for the super index: one entry per RIFF list, so 256 lists of up to 1 GB.
constexpr int kSuperEntries = 256;
// 24 bytes of index header and 16 per entry: 24 + 256 * 16 = 4120.
constexpr std::uint32_t kSuperIndexBytes = 24 + kSuperEntries * 16;
constexpr std::uint32_t kDmlhBytes = 248;
constexpr std::uint32_t kBiRgb = 0;

// The first character goes into the lowest byte, so Put32, which writes the low byte first, puts
// the tag in the file in reading order.
std::uint32_t FourCc(const char* tag) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(tag[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[3])) << 24;
}

}  // namespace

AviWriter::~AviWriter() {
    // Closing here, before the members are destroyed, matters because the stream still writes
    // through m_buffer.
    Close();
}

bool AviWriter::Fail(const std::string& what) {
    m_error = what;
    // errno is added only when set, so public calls zero it first to keep out a stale reason.
    if (errno != 0)
        m_error += std::string(": ") + std::strerror(errno);
    return false;
}

bool AviWriter::Put(const void* data, std::size_t size) {
    if (size != 0 && std::fwrite(data, 1, size, m_file) != size)
        return false;
    m_position += size;
    return true;
}

bool AviWriter::Put32(std::uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 24)};
    return Put(bytes, 4);
}

// Overwrites four bytes already written and returns to the append point, so that writing can go
// on.
bool AviWriter::Patch32(std::uint64_t offset, std::uint32_t value) {
    if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0 || !Put32(value))
        return false;
    // Put32 counted these bytes as appended, but they replaced old ones.
    m_position -= 4;
    return std::fseek(m_file, static_cast<long>(m_position), SEEK_SET) == 0;
}

bool AviWriter::Open(const std::string& path, int width, int height, int framesPerSecond, AviCodec codec,
                     int jpegQuality) {
    Close();
    m_error.clear();
    m_width = width;
    m_height = height;
    m_rate = framesPerSecond;
    m_codec = codec;
    m_quality = jpegQuality;
    m_frames = 0;
    m_framesInFirst = 0;
    m_largestChunk = 0;
    m_position = 0;
    m_superIndex.clear();
    errno = 0;
    m_file = std::fopen(path.c_str(), "wb");
    if (m_file == nullptr)
        return Fail("Cannot create " + path);
    m_buffer.resize(1 << 20);
    // setvbuf must come before any other use of the stream, and the buffer must outlive it, hence
    // a member.
    std::setvbuf(m_file, m_buffer.data(), _IOFBF, m_buffer.size());
    if (!WriteHeaders() || !BeginSegment(true)) {
        // Fail reads errno, so it runs before fclose can change it.
        Fail("Cannot write " + path);
        std::fclose(m_file);
        m_file = nullptr;
        return false;
    }
    return true;
}

bool AviWriter::WriteHeaders() {
    const std::uint32_t imageSize = static_cast<std::uint32_t>(ImageSize());
    const bool jpeg = m_codec == AviCodec::MotionJpeg;
    bool ok = PutTag("RIFF") && Put32(0) && PutTag("AVI ");
    // List sizes are computed ahead, each chunk counted with its 8-byte header: strl is 4 + 64 +
    // 48 + 4128 = 4244. A field added below must be added here too.
    const std::uint32_t strlBytes = 4 + (8 + 56) + (8 + 40) + (8 + kSuperIndexBytes);
    const std::uint32_t hdrlBytes = 4 + (8 + 56) + (8 + strlBytes) + (8 + 4 + 8 + kDmlhBytes);
    ok = ok && PutTag("LIST") && Put32(hdrlBytes) && PutTag("hdrl");
    // avih: the frame time, rates and sizes; the frame counts are patched when the film ends.
    m_avihAt = Tell() + 8;
    // m_rate divides here, so it must not be zero; 30 frames per second give 33333 microseconds.
    ok = ok && PutTag("avih") && Put32(56) && Put32(static_cast<std::uint32_t>(1000000 / m_rate)) &&
         Put32(imageSize * static_cast<std::uint32_t>(m_rate)) && Put32(0) && Put32(kHasIndex) && Put32(0) &&
         Put32(0) && Put32(1) && Put32(imageSize) && Put32(static_cast<std::uint32_t>(m_width)) &&
         Put32(static_cast<std::uint32_t>(m_height)) && Put32(0) && Put32(0) && Put32(0) && Put32(0);
    ok = ok && PutTag("LIST") && Put32(strlBytes) && PutTag("strl");
    m_strhAt = Tell() + 8;
    // Scale 1 and rate m_rate give the frames per second. The last value packs the right and
    // bottom edges of the frame as two 16-bit numbers.
    ok = ok && PutTag("strh") && Put32(56) && PutTag("vids") && PutTag(jpeg ? "MJPG" : "DIB ") && Put32(0) &&
         Put32(0) && Put32(0) && Put32(1) && Put32(static_cast<std::uint32_t>(m_rate)) && Put32(0) &&
         Put32(0) && Put32(imageSize) && Put32(0xFFFFFFFFu) && Put32(0) && Put32(0) &&
         Put32(static_cast<std::uint32_t>(m_width) | static_cast<std::uint32_t>(m_height) << 16);
    // strf: the 24-bit BITMAPINFOHEADER of the frames.
    ok = ok && PutTag("strf") && Put32(40) && Put32(40) && Put32(static_cast<std::uint32_t>(m_width)) &&
         Put32(static_cast<std::uint32_t>(m_height)) && Put32(1 | 24 << 16) &&
         Put32(jpeg ? FourCc("MJPG") : kBiRgb) && Put32(imageSize) && Put32(0) && Put32(0) && Put32(0) &&
         Put32(0);
    m_indxAt = Tell() + 8;
    const std::vector<std::uint8_t> zeros(kDmlhBytes > kSuperIndexBytes ? kDmlhBytes : kSuperIndexBytes, 0);
    // The whole super index is reserved as zeros now, since the film's data follows and nothing
    // can be inserted later.
    ok = ok && PutTag("indx") && Put32(kSuperIndexBytes) && Put(zeros.data(), kSuperIndexBytes);
    ok = ok && PutTag("LIST") && Put32(4 + 8 + kDmlhBytes) && PutTag("odml");
    m_dmlhAt = Tell() + 8;
    ok = ok && PutTag("dmlh") && Put32(kDmlhBytes) && Put(zeros.data(), kDmlhBytes);
    return ok;
}

bool AviWriter::BeginSegment(bool first) {
    m_segment.chunks.clear();
    m_segment.riffStart = Tell();
    if (!first && !(PutTag("RIFF") && Put32(0) && PutTag("AVIX")))
        return false;
    // A start of 0 marks the first list, whose RIFF header WriteHeaders has already written;
    // EndSegment and WriteFrame test for it.
    if (first)
        m_segment.riffStart = 0;
    if (!(PutTag("LIST") && Put32(0)))
        return false;
    // The position of the "movi" tag itself, the base for the offsets in both indexes; the list's
    // size field lies 4 bytes before it.
    m_segment.moviStart = Tell();
    return PutTag("movi");
}

bool AviWriter::EndSegment() {
    const bool first = m_segment.riffStart == 0;
    const auto count = static_cast<std::uint32_t>(m_segment.chunks.size());
    // The OpenDML standard index of this list's frames, at the end of its movi list.
    const std::uint64_t ixAt = Tell();
    // The third value packs 2 longs per entry and index type 1, an index of chunks. The 64-bit
    // base offset follows, low half first, so entries need only 32 bits.
    bool ok = PutTag("ix00") && Put32(24 + 8 * count) && Put32(2 | 1u << 24) && Put32(count) &&
              PutTag("00db") && Put32(static_cast<std::uint32_t>(m_segment.moviStart)) &&
              Put32(static_cast<std::uint32_t>(m_segment.moviStart >> 32)) && Put32(0);
    for (const ChunkEntry& chunk : m_segment.chunks)
        ok = ok && Put32(static_cast<std::uint32_t>(chunk.offset - m_segment.moviStart)) && Put32(chunk.size);
    if (!ok)
        return false;
    // The header has no room for another entry, so the film fails here instead of overrunning the
    // reserved space.
    if (m_superIndex.size() >= kSuperEntries)
        return false;
    m_superIndex.push_back({ixAt, static_cast<std::uint32_t>(Tell() - ixAt), count});
    // Patched before idx1 is written, because that index lies outside the movi list.
    ok = Patch32(m_segment.moviStart - 4, static_cast<std::uint32_t>(Tell() - m_segment.moviStart));
    if (first) {
        // The AVI 1.0 index: offsets of the chunk headers from the "movi" tag.
        ok = ok && PutTag("idx1") && Put32(16 * count);
        // The first frame's header lies 4 bytes after the "movi" tag and its data 12 bytes after:
        // this index stores 4, while ix00 above stores 12.
        for (const ChunkEntry& chunk : m_segment.chunks)
            ok = ok && PutTag("00db") && Put32(kKeyFrame) &&
                 Put32(static_cast<std::uint32_t>(chunk.offset - 8 - m_segment.moviStart)) &&
                 Put32(chunk.size);
        m_framesInFirst = static_cast<int>(count);
    }
    // A RIFF size leaves out its own tag and size field, hence the 8.
    return ok &&
           Patch32(m_segment.riffStart + 4, static_cast<std::uint32_t>(Tell() - m_segment.riffStart - 8));
}

bool AviWriter::WriteFrame(const std::uint8_t* bottomUpBgr) {
    if (m_file == nullptr)
        return false;
    errno = 0;
    const std::uint8_t* data = bottomUpBgr;
    std::size_t size = static_cast<std::size_t>(ImageSize());
    if (m_codec == AviCodec::MotionJpeg) {
        // A failed compression returns before anything is written, so the file keeps its last
        // whole frame.
        if (!EncodeJpegFrame(bottomUpBgr, m_width, m_height, m_quality, m_encoded))
            return Fail("JPEG compression failed");
        data = m_encoded.data();
        size = m_encoded.size();
    }
    // RIFF chunks start at even offsets: 1001 bytes take 1002 in the file, while the chunk header
    // and the indexes keep 1001.
    const std::size_t padded = size + (size & 1);
    // Room for this chunk and the indexes that close the list.
    const std::uint64_t count = m_segment.chunks.size() + 1;
    // These terms must match what EndSegment writes: for 10 frames 32 + 80 = 112 bytes, and 8 +
    // 160 more in the first list.
    const std::uint64_t closing = 32 + 8 * count + (m_segment.riffStart == 0 ? 8 + 16 * count : 0);
    // A list without frames is never closed here, so a frame larger than the limit still gets a
    // list of its own.
    if (!m_segment.chunks.empty() && Tell() - m_segment.riffStart + 8 + padded + closing > m_riffLimit) {
        if (!EndSegment() || !BeginSegment(false))
            return Fail("Cannot write the video file");
    }
    // The offset of the data, past the 8-byte chunk header.
    const std::uint64_t at = Tell() + 8;
    static const std::uint8_t kPad = 0;
    if (!(PutTag("00db") && Put32(static_cast<std::uint32_t>(size)) && Put(data, size) &&
          (padded == size || Put(&kPad, 1)) && std::fflush(m_file) == 0))
        return Fail("Cannot write the video file");  // flushed, so that a full disk shows at once
    m_segment.chunks.push_back({at, static_cast<std::uint32_t>(size)});
    if (size > m_largestChunk)
        m_largestChunk = static_cast<std::uint32_t>(size);
    ++m_frames;
    return true;
}

bool AviWriter::PatchHeaders() {
    const auto frames = static_cast<std::uint32_t>(m_frames);
    // The avih header counts only the frames of the first list, as AVI 1.0 readers see no others;
    // strh and dmlh get the whole film. The buffer sizes come from the largest chunk actually
    // written.
    bool ok = Patch32(m_avihAt + 16, static_cast<std::uint32_t>(m_framesInFirst)) &&
              Patch32(m_avihAt + 4, m_largestChunk * static_cast<std::uint32_t>(m_rate)) &&
              Patch32(m_avihAt + 28, m_largestChunk) && Patch32(m_strhAt + 32, frames) &&
              Patch32(m_strhAt + 36, m_largestChunk) && Patch32(m_dmlhAt, frames);
    // 4 longs per entry with index type 0, an index of indexes; the number of entries in use and
    // the chunk tag follow.
    ok = ok && Patch32(m_indxAt, 4) &&
         Patch32(m_indxAt + 4, static_cast<std::uint32_t>(m_superIndex.size())) &&
         Patch32(m_indxAt + 8, FourCc("00db"));
    // Entries start after the 24-byte index header.
    std::uint64_t at = m_indxAt + 24;
    for (const SuperEntry& entry : m_superIndex) {
        ok = ok && Patch32(at, static_cast<std::uint32_t>(entry.offset)) &&
             Patch32(at + 4, static_cast<std::uint32_t>(entry.offset >> 32)) && Patch32(at + 8, entry.size) &&
             Patch32(at + 12, entry.duration);
        at += 16;
    }
    return ok;
}

bool AviWriter::Close() {
    if (m_file == nullptr)
        return true;
    errno = 0;
    // The last list must be ended first, since that adds its super index entry and, for a short
    // film, sets the first list's frame count.
    bool ok = EndSegment() && PatchHeaders();
    // fclose stands on the left so that it runs even after a failure; it can also fail itself
    // while writing out buffered data.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    if (!ok)
        Fail("Cannot complete the video file");
    return ok;
}
