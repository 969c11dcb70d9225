#pragma once

/// The angle factors of the element parameters, the forms and the coordinate texts (degrees in
/// files, forms and texts; radians inside the program).
inline constexpr double kDegreesPerRadian = 57.29577951308232;
inline constexpr double kRadiansPerDegree = 0.017453292519943295;
