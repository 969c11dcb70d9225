#pragma once

// Stand-in until the case parameter file of the acquisition object lands: the display settings
// of one case view as the case stores them.

/// The display settings of one case view, kept with the case (at most kMaxCaseViews per case).
struct CaseViewAttributes {
    static constexpr int kMaxChannels = 10;
    static constexpr int kWaveformAttributes = 14;

    int firstQuantity = 0;
    int secondQuantity = 0;
    int firstQuantityMode = 1;
    int secondQuantityMode = 0;
    int plotMode = 0;
    int viewFlag1 = 0;
    int viewFlag2 = 0;
    double zoom = 1.0;
    int scrollPosition = 0;
    int channelCount = 1;
    int channels[kMaxChannels] = {};
    int waveformAttributes[kWaveformAttributes] = {};
};

inline constexpr int kMaxCaseViews = 32;
