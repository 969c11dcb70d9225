#pragma once

#include <array>
#include <vector>

// The soil measurement blocks of a ground model, as the ground-system file carries them (lengths in
// feet, diameters in inches, resistances in ohms, resistivities in ohm-metres). The soil
// interpretation turns them into its measurement records.

/// WENNER_SOIL_DATA: one row per probe spacing.
struct WennerSoilData {
    int nRows = 0;  ///< equals the length of the row lists
    std::vector<double> vSpacing;
    std::vector<double> vProbeLength;
    std::vector<double> vResistance;
    std::vector<double> vResistivity;
    std::vector<int> vMark;
    double dProbeLength = 1.0;    ///< PROBE_LENGTH
    double dProbeDiameter = 0.5;  ///< PROBE_DIAMETER
    int iInducedVoltage = 0;      ///< SOIL_IND_VOLT_WENNER
    double dFrequency = 72.0;     ///< SOIL_MEAS_FREQ_WENNER, hertz
    double dLeadSeparation = 20.0;

    bool operator==(const WennerSoilData&) const = default;
};

/// SCHLUMBERGER_SOIL_DATA: one row per electrode arrangement.
struct SchlumbergerSoilData {
    int nRows = 0;
    std::vector<double> vFirstDistance;
    std::vector<double> vSecondDistance;
    std::vector<double> vResistance;
    std::vector<double> vResistivity;
    std::vector<double> vProbeLength;
    std::vector<int> vMark;
    int iInducedVoltage = 0;
    double dProbeLength = 1.0;
    double dProbeDiameter = 0.5;
    double dLeadSeparation = 20.0;
    double dFrequency = 90.0;

    bool operator==(const SchlumbergerSoilData&) const = default;
};

/// DRIVEN_ROD_SOIL_DATA: one row per rod length; the three electrodes are the driven rod, the
/// potential probe and the current probe.
struct DrivenRodSoilData {
    int nRows = 0;
    std::vector<double> vRodLength;
    std::vector<double> vResistance;
    std::vector<double> vResistivity;
    std::vector<int> vMark;
    int iInducedVoltage = 0;
    double dLeadSeparation = 20.0;
    double dFrequency = 72.0;
    std::array<double, 3> dX{0.0, 62.0, 100.0};
    std::array<double, 3> dY{0.0, 0.0, 0.0};
    std::array<double, 3> dDiameter{0.625, 0.625, 0.625};
    std::array<double, 3> dRodLength{1.0, 1.0, 1.0};

    bool operator==(const DrivenRodSoilData&) const = default;
};

/// The real columns of each block's measurement rows, in the order of the file's row line; the
/// row's mark follows them.
inline constexpr std::array kWennerRowColumns = {&WennerSoilData::vSpacing, &WennerSoilData::vResistance,
                                                 &WennerSoilData::vResistivity,
                                                 &WennerSoilData::vProbeLength};
inline constexpr std::array kSchlumbergerRowColumns = {
    &SchlumbergerSoilData::vFirstDistance, &SchlumbergerSoilData::vSecondDistance,
    &SchlumbergerSoilData::vResistance, &SchlumbergerSoilData::vResistivity,
    &SchlumbergerSoilData::vProbeLength};
inline constexpr std::array kDrivenRodRowColumns = {
    &DrivenRodSoilData::vRodLength, &DrivenRodSoilData::vResistance, &DrivenRodSoilData::vResistivity};
