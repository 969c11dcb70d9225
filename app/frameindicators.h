#pragma once

#include <array>
#include <optional>

// The lamps and the link picture of the main frame's dialog bar: which picture each shows, when a
// change needs a new picture, and the sounds of a unit found or lost.

/// Pictures (bitmap resources) of the lamps and the link states.
inline constexpr int kLampOff = 237;
inline constexpr int kLampOn = 238;
inline constexpr int kLampReady = 239;
inline constexpr int kLampPause = 240;
inline constexpr int kLinkNoUnit = 258;
inline constexpr int kLinkCalibrationDownload = 259;
inline constexpr int kLinkCalibrationSourceOn = 260;
inline constexpr int kLinkMeasuring = 261;
inline constexpr int kLinkIdle = 266;
inline constexpr int kLinkSourceOn = 267;

/// Controls of the lamps: above STOP, above Measure, above PlayBack; and above Pause.
inline constexpr int kLampStopControl = 1111;
inline constexpr int kLampMeasureControl = 1108;
inline constexpr int kLampPlayBackControl = 1110;
inline constexpr int kLampPauseControl = 1109;

/// The state of the frame's indicators; the frame shows the pictures each call returns.
class FrameIndicators {
public:
    /// Activity mode 0 idle, 1 measuring, 2 playback: the pictures of the lamps above STOP,
    /// Measure and PlayBack; nullopt when the mode is the one shown or names no lamps (a later
    /// change is still compared with it).
    std::optional<std::array<int, 3>> SetActivityLamps(int mode);
    /// The pause lamp's picture; nullopt when unchanged.
    std::optional<int> SetPauseLamp(int on);
    /// The link state 0..5 chosen picture; nullopt when the picture stays. Plays sound effect 5
    /// when the picture leaves "no unit" and 6 when it comes back to it after a unit was found.
    std::optional<int> UpdateLinkBitmap(int state);
    /// The picture of a link state, or nullopt for a state without one.
    static std::optional<int> LinkBitmapOf(int state);

private:
    int m_activityLampMode = -1;
    int m_pauseLampState = -1;
    int m_linkBitmapShown = -1;
    int m_unitFoundSoundDone = 0;
};
