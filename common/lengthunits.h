#pragma once

// Length factors of the element parameters, the text files and the data library. Lengths are
// metres inside the program; parameters and most files use feet and inches, the conductor
// library ohms per mile.

inline constexpr double kMetresPerFoot = 0.3048;
/// Not 1 / 0.3048 computed: the files were written with this constant.
inline constexpr double kFeetPerMetre = 3.28083989501312;
inline constexpr double kMetresPerInch = 0.0254;
inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kCubicMetresPerCubicFoot = 0.028316846592;
inline constexpr double kMetresPerMile = 1609.344;
