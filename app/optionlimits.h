#pragma once

// The ranges the Options dialog holds its settings to. The configuration file is read with the
// same ones, so a damaged or hand-edited kyr.cfg cannot set what the dialog would refuse.

namespace optionlimits {

struct Range {
    double low;
    double high;
};

inline constexpr Range kZMagnification{1.0, 100.0};
inline constexpr Range kGridSpacing{1.0, 1000.0};
inline constexpr Range kSymbolFactor{0.1, 10.0};
/// Snap sizes in metres.
inline constexpr Range kSnapSize{0.001, 100.0};
/// Playback delay in milliseconds.
inline constexpr int kMaxPlaybackDelay = 3000;
/// Link types: 0 none, 1 serial, 2 USB.
inline constexpr int kMaxComType = 2;
/// Clipboard types: 0, 1, 2.
inline constexpr int kMaxClipboardType = 2;

}  // namespace optionlimits
