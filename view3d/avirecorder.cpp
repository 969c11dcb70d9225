/*
 * Turns the picture of the current 3-D view into a numbered film, passing each frame on to an
 * AviWriter. Start fixes the frame size and file name, GrabFrame reads and appends one picture at
 * a time, and Stop completes the file. Whether a recording runs is decided by the writer's open
 * state alone. Reasons for failure stay in m_message, and progress goes to the coordinates text.
 */
#include "view3d/avirecorder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "common/pathnames.h"
#include "common/statustext.h"
#include "render/scene3d.h"
#include "view3d/view3dglobals.h"

namespace fs = std::filesystem;

std::string MakeAviFileName(const std::string& base) {
    const fs::path basePath(base);
    const std::string stem = basePath.filename().string() + "_";
    fs::path folder = basePath.parent_path();
    std::error_code error;
    int largest = -1;
    // With the error_code overload a folder that cannot be read yields no entries, and the number
    // becomes 000.
    for (const auto& entry : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, error)) {
        const std::string name = entry.path().filename().string();
        // Only "<stem>NNN.avi" counts: "site10_123.avi" is no film of "site1".
        if (name.size() != stem.size() + 7 || name.compare(0, stem.size(), stem) != 0)
            continue;
        const std::string digits = name.substr(stem.size(), 3);
        const std::string extension = name.substr(stem.size() + 3);
        if (!std::isdigit(static_cast<unsigned char>(digits[0])) ||
            !std::isdigit(static_cast<unsigned char>(digits[1])) ||
            !std::isdigit(static_cast<unsigned char>(digits[2])))
            continue;
        if (extension != ".avi" && extension != ".AVI")
            continue;
        // Gaps are not refilled: with 000 and 002 present the next film is 003.
        largest = std::max(largest, std::stoi(digits));
    }
    char number[16];
    std::snprintf(number, sizeof number, "%03d", largest + 1);
    return base + "_" + number + ".avi";
}

const char* AviCodecName(AviCodec codec) {
    return codec == AviCodec::MotionJpeg ? "Motion JPEG" : "Uncompressed";
}

bool AviRecorder::Start(int clientWidth, int clientHeight, const std::string& basePath, int frameRate,
                        AviCodec codec) {
    // A running film is completed first, before its size, name and count are overwritten.
    Stop();
    m_message = "Ok";
    // Integer division rounds down: 1023 becomes 1020, and 3 becomes 0, which is refused below. A
    // width divisible by 4 also makes each 24-bit row a multiple of 4 bytes, so rows need no
    // padding.
    m_width = clientWidth / 4 * 4;
    m_height = clientHeight / 4 * 4;
    m_codec = codec;
    m_frames = 0;
    if (m_width <= 0 || m_height <= 0) {
        m_message = "The window is too small to record";
        return false;
    }
    m_fileName = MakeAviFileName(basePath);
    m_frame.assign(static_cast<std::size_t>(m_width) * m_height * 3, 0);
    m_writer.SetRiffLimit(m_riffLimit);
    if (!m_writer.Open(m_fileName, m_width, m_height, frameRate, codec)) {
        m_message = "AVI file could not be created:\r\n" + m_writer.Error();
        return false;
    }
    m_message.clear();
    return true;
}

bool AviRecorder::GrabFrame() {
    if (!m_writer.IsOpen())
        return false;
    ReadSceneBgr(m_width, m_height, m_frame.data());
    if (!m_writer.WriteFrame(m_frame.data())) {
        // Copied before Stop, whose closing of the writer can replace the error; the message is
        // set afterwards because Stop clears it.
        const std::string reason = m_writer.Error();
        Stop();
        m_message = "Avi Stream Write Failed: " + reason;
        return false;
    }
    m_frames = m_writer.FrameCount();
    SetCoordinatesText("RECORDING to AVI (Frame " + std::to_string(m_frames) + ")");
    return true;
}

void AviRecorder::Stop() {
    // Returning here while idle keeps the message of a failed Start.
    if (!m_writer.IsOpen())
        return;
    m_message.clear();
    const bool closed = m_writer.Close();
    if (!closed)
        m_message = "Avi Stream Write Failed: " + m_writer.Error();
    if (m_frames > 0 && closed)
        SetCoordinatesText("AVI File Created: " + GetFileTitle(m_fileName));
    m_frame.clear();
    m_frame.shrink_to_fit();
    m_frames = 0;
}

bool AviRecorder::GetCodecName(std::string& name) const {
    // A running film keeps the codec it was started with, even if the setting changes meanwhile.
    name = AviCodecName(IsRecording() ? m_codec : g_AviCodec);
    return true;
}

AviRecorder& GetAviRecorder() {
    static AviRecorder recorder;
    return recorder;
}
