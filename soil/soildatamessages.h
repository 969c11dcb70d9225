#pragma once

#include <string>

class CSoilMeasurement;

// The words the soil forms use for measurements the interpretation cannot take: which measurement
// it is and what the user can do about it, never how the program found out.

/// "probe 2Y of case CASE7" for a record of one of the instrument's probes, "measurement 3" (index
/// counted from 0) for a record typed in or imported.
std::string SoilMeasurementName(const CSoilMeasurement& m, int index);

/// The lines that refuse a measurement whose resistance or apparent resistivity is zero or negative
/// (a probe lead swapped or broken, or no soil on a line as measured), ending with a line break.
std::string NonpositiveResistanceText(const CSoilMeasurement& m, int index);

/// The faults of the probe and meter settings of the Schlumberger-Palmer and instrument data.
inline constexpr const char* kNonPositiveProbeLength = "Non-Positive probe length\r\n";
inline constexpr const char* kNonPositiveFrequency = "Non-Positive measurememt frequency\r\n";
inline constexpr const char* kNonPositiveProbeDiameter = "Non-Positive probe diameter\r\n";
