#pragma once

#include <cstddef>
#include <vector>

#include "common/lengthunits.h"
#include "geometry/point3d.h"

// A point kept in an element's parameters as x, y and z in feet at three positions from `first`
// on, while the geometry holds it in metres.

inline Point3D PointFromFeet(const std::vector<double>& parameters, std::size_t first) {
    return Point3D(parameters[first], parameters[first + 1], parameters[first + 2]) * kMetresPerFoot;
}

inline void PointToFeet(const Point3D& point, std::vector<double>& parameters, std::size_t first) {
    parameters[first] = point.x * kFeetPerMetre;
    parameters[first + 1] = point.y * kFeetPerMetre;
    parameters[first + 2] = point.z * kFeetPerMetre;
}

// A plan point kept as x and y in feet at two positions from `first` on; its height is given
// apart (feet).

inline Point3D PlanPointFromFeet(const std::vector<double>& parameters, std::size_t first,
                                 double zFeet = 0.0) {
    return Point3D(parameters[first], parameters[first + 1], zFeet) * kMetresPerFoot;
}

inline void PlanPointToFeet(const Point3D& point, std::vector<double>& parameters, std::size_t first) {
    parameters[first] = point.x * kFeetPerMetre;
    parameters[first + 1] = point.y * kFeetPerMetre;
}
