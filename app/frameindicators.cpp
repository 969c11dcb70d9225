#include "app/frameindicators.h"

#include <iterator>

#include "common/soundeffect.h"

namespace {
constexpr int kUnitFoundSound = 5;
constexpr int kUnitLostSound = 6;
}  // namespace

std::optional<std::array<int, 3>> FrameIndicators::SetActivityLamps(int mode) {
    if (mode == m_activityLampMode)
        return std::nullopt;
    m_activityLampMode = mode;
    switch (mode) {
        case 0:
            return std::array<int, 3>{kLampReady, kLampOff, kLampOff};
        case 1:
            return std::array<int, 3>{kLampOff, kLampOn, kLampOff};
        case 2:
            return std::array<int, 3>{kLampOff, kLampOff, kLampOn};
        default:
            return std::nullopt;
    }
}

std::optional<int> FrameIndicators::SetPauseLamp(int on) {
    if (on == m_pauseLampState)
        return std::nullopt;
    m_pauseLampState = on;
    return on != 0 ? kLampPause : kLampOff;
}

std::optional<int> FrameIndicators::LinkBitmapOf(int state) {
    constexpr int kBitmaps[] = {kLinkNoUnit,
                                kLinkIdle,
                                kLinkMeasuring,
                                kLinkSourceOn,
                                kLinkCalibrationDownload,
                                kLinkCalibrationSourceOn};
    if (state < 0 || state >= static_cast<int>(std::size(kBitmaps)))
        return std::nullopt;
    return kBitmaps[state];
}

std::optional<int> FrameIndicators::UpdateLinkBitmap(int state) {
    const auto bitmap = LinkBitmapOf(state);
    if (!bitmap || *bitmap == m_linkBitmapShown)
        return std::nullopt;
    if (m_linkBitmapShown == kLinkNoUnit) {
        PlaySoundEffect(kUnitFoundSound);
        m_unitFoundSoundDone = 1;
    } else if (m_unitFoundSoundDone != 0 && *bitmap == kLinkNoUnit) {
        PlaySoundEffect(kUnitLostSound);
        m_unitFoundSoundDone = 0;
    }
    m_linkBitmapShown = *bitmap;
    return *bitmap;
}
