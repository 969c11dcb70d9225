#pragma once

#include <vector>

#include "geometry/point3d.h"

/// One node of a segmentation: where segment ends meet (or the centre of a buried segment).
struct GndSegNode {
    enum Kind { kUnset = 0, kBuriedNetwork = 1, kAerialOnly = 2, kCentre = 3 };

    Point3D ptPosition;          ///< metres
    std::vector<int> vSegments;  ///< indices into the solver's segment table
    int iIsland = -1;
    int iGroup = -1;
    int iKind = kUnset;
};
