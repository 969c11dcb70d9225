#pragma once

#include <array>
#include <vector>

#include "geometry/point3d.h"

namespace render {

/// Draws one lightning protection surface with the current material: a cone (triangles sharing
/// their first point, the apex, and following each other round the ground circle) as one
/// triangle fan, anything else as separate triangles, each with its own normal.
void DrawShieldTriangles(const std::vector<std::array<Point3D, 3>>& triangles, bool cone);

}  // namespace render
