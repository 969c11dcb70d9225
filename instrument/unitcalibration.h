#pragma once

#include <array>

/// The calibration of a unit's input channels as its calibration file (and a case's copy of it)
/// carries them. Readers fill a copy and take it over only after the whole file was read.
struct UnitCalibration {
    static constexpr int kPhaseRows = 7;     ///< six voltage channels, then the current channel
    static constexpr int kPhaseColumns = 8;  ///< gain index 0..7

    UnitCalibration() {
        CAL_FACTOR.fill(1.0);
        RV_SERIES.fill(10000.0);
        RV_SHUNT.fill(10000.0);
    }

    std::array<double, 6> CAL_FACTOR{};  ///< gain correction per voltage channel
    std::array<double, 6> RV_SERIES{};   ///< series resistance of each input divider, ohm
    std::array<double, 6> RV_SHUNT{};    ///< shunt resistance of each input divider, ohm
    std::array<double, 6> dMeasuredDivider{};
    double PHASE_CAL_FREQ = 0;  ///< Hz
    double dTestFrequency = 0;  ///< Hz
    /// Phase correction in radians by channel row and gain column (models 2001 and 3001).
    std::array<std::array<double, kPhaseColumns>, kPhaseRows> PHASE_COR{};
    /// Phase correction in radians per voltage channel for every gain (model 4001).
    std::array<double, 6> dPhaseCor4001{};

    bool operator==(const UnitCalibration&) const = default;
};
