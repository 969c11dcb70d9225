// The re-bar of a concrete foundation as solver conductors: rings along the outline and bars
// across it, never shallower than 1.5 ft below ground.

#include <algorithm>
#include <cmath>

#include "elements/grd_prism.h"
#include "geometry/linecrossings.h"

namespace {

/// Depth (metres, as a z) above which no reinforcement lies.
constexpr double kShallowest = -0.4572;
/// The steel's relative permeability, whatever the library says.
constexpr double kSteelPermeability = 10.0;
/// Largest bar spacing (metres) of the upper and of the lower bars.
constexpr double kUpperSpacing = 2.0;
constexpr double kLowerSpacing = 5.0;

}  // namespace

int GRD_Prism::Segment(SegmentTable& segments, int group, int elementIndex) {
    if (!bGroundingModel || vVertices.empty())
        return 1;
    sCondName = "HS";
    sCondSize = "1/2HS";
    const auto conductor = ConductorForSegments();
    if (!conductor)
        return 1;
    const auto add = [&](const Point3D& a, const Point3D& b) {
        AddSegment(segments, group, 1, a, b, conductor->diameter, conductor->resistance, kSteelPermeability,
                   elementIndex);
    };
    const double base = vVertices[0].z;
    const double zLow = std::min(kShallowest, base);
    const double zHigh = std::min(kShallowest, base + dHeight);
    const std::size_t n = vVertices.size();
    const auto at = [](const Point3D& v, double z) { return Point3D(v.x, v.y, z); };
    const auto ring = [&](double z) {
        for (std::size_t k = 0; k < n; ++k)
            add(at(vVertices[k == 0 ? n - 1 : k - 1], z), at(vVertices[k], z));
    };
    Point3D low, high;
    for (std::size_t k = 0; k < n; ++k) {
        low = k == 0 ? vVertices[k]
                     : Point3D(std::min(low.x, vVertices[k].x), std::min(low.y, vVertices[k].y), 0);
        high = k == 0 ? vVertices[k]
                      : Point3D(std::max(high.x, vVertices[k].x), std::max(high.y, vVertices[k].y), 0);
    }
    const double dx = high.x - low.x;
    const double dy = high.y - low.y;
    ring(zHigh);
    // A second ring and the verticals only for a footing deep against its plan size.
    const bool twoRings = std::fabs(zHigh - zLow) > 0.1 * (dx + dy);
    if (twoRings) {
        ring(zLow);
        for (const Point3D& v : vVertices)
            add(at(v, zLow), at(v, zHigh));
    }
    // Bars along the longer side of the box, each cut to the pieces inside the outline.
    const auto bars = [&](double z, double spacing) {
        const int cols = static_cast<int>(dx / spacing + 1);
        const int rows = static_cast<int>(dy / spacing + 1);
        if (cols < 2 || rows < 2)
            return false;
        const bool alongX = cols > rows;
        const int lines = alongX ? rows : cols;
        for (int g = 1; g < lines; ++g) {
            const double c = alongX ? low.y + g * dy / rows : low.x + g * dx / cols;
            for (const auto& [from, to] : InsidePieces(vVertices, c, !alongX))
                add(alongX ? Point3D(from, c, z) : Point3D(c, from, z),
                    alongX ? Point3D(to, c, z) : Point3D(c, to, z));
        }
        return true;
    };
    if (bars(zHigh, std::min(kUpperSpacing, std::fabs(2 * zHigh))) && twoRings)
        bars(zLow, std::min(kLowerSpacing, std::fabs(2 * zLow)));
    return 1;
}
