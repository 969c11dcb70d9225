#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view3d/aviwriter.h"

/// The next film of a case: "<base>_NNN.avi" with NNN one above the largest number of the files
/// named "<base>_" and three digits ".avi" beside it, 000 when there is none.
std::string MakeAviFileName(const std::string& base);

/// Records the frames a 3-D view draws into a numbered AVI film beside the case. One recorder
/// serves the program (GetAviRecorder); the view that started it grabs each frame it paints,
/// after the drawing and before the buffer swap. User-interface thread only.
class AviRecorder {
public:
    AviRecorder() = default;
    ~AviRecorder() { Stop(); }
    AviRecorder(const AviRecorder&) = delete;
    AviRecorder& operator=(const AviRecorder&) = delete;

    /// Opens the film for frames of the client size cut down to multiples of 4, in `codec`.
    /// False with the reason in GetMessage when it cannot start.
    bool Start(int clientWidth, int clientHeight, const std::string& basePath, int frameRate, AviCodec codec);
    /// Appends the lower-left frame of the current context's picture. A write failure stops the
    /// recording and leaves the reason in GetMessage; false then and while not recording.
    bool GrabFrame();
    /// Completes and closes the film; "AVI File Created: <name>" once a frame was written.
    void Stop();

    bool IsRecording() const { return m_writer.IsOpen(); }
    const std::string& GetMessage() const { return m_message; }
    /// The codec's name ("Uncompressed", "Motion JPEG") of the recording, or of the program's
    /// setting while idle. Always true: the codec is always known.
    bool GetCodecName(std::string& name) const;
    const std::string& FileName() const { return m_fileName; }
    int FrameCount() const { return m_frames; }
    int FrameWidth() const { return m_width; }
    int FrameHeight() const { return m_height; }
    /// Lowers the size of each RIFF list (tests reach OpenDML with small films).
    void SetRiffLimit(std::uint64_t bytes) { m_riffLimit = bytes; }

private:
    AviWriter m_writer;
    AviCodec m_codec = AviCodec::Uncompressed;
    std::string m_fileName;
    std::string m_message;
    std::vector<std::uint8_t> m_frame;
    int m_width = 0;
    int m_height = 0;
    int m_frames = 0;
    std::uint64_t m_riffLimit = AviWriter::kRiffLimit;
};

/// The program's recorder.
AviRecorder& GetAviRecorder();
/// The name of a codec.
const char* AviCodecName(AviCodec codec);
