#pragma once

#include <array>
#include <span>

#include <QImage>
#include <QRect>

#include "platform/api/dc.h"

namespace platform {

/// Renders Gouraud-shaded triangles into an image covering `area` (device units) at `scale` image
/// pixels per device unit (1 = one pixel per device pixel). Image pixel (i, j) samples the device
/// point area.topLeft() + (i, j) / scale, so at scale 1 a corner pixel gets its corner's colour
/// exactly; colours are the barycentric mix of the corners. Pixels outside every triangle stay
/// transparent; triangles naming a missing corner are skipped.
QImage RenderGouraud(std::span<const TriVertex> vertices, std::span<const std::array<int, 3>> triangles,
                     const QRect& area, double scale);

/// Device bounds of the valid triangles (empty when there are none).
QRect GouraudBounds(std::span<const TriVertex> vertices, std::span<const std::array<int, 3>> triangles);

}  // namespace platform
