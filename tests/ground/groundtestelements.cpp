/*
 * Decodes the test elements' parameters, held in feet, into points in metres, and writes a
 * polyline's vertices as DXF text. The record element picks its layout by type number and takes
 * its extent from the decoded points alone, so changed parameters show in the extent only after
 * ParametersToGeometry has run again.
 */
#include "tests/ground/groundtestelements.h"

#include <algorithm>

#include "common/textfile.h"

namespace groundtest {

int TestPolyline::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    if (!GetDxfScaleFactor(factor))
        return 0;
    std::string layer;
    WriteDxfLayer(layer);
    file.WriteString(DxfPolyline(layer, vertices, factor));
    return 1;
}

void TestRecordElement::ParametersToGeometry() {
    points.clear();
    const std::vector<double>& p = vParameters;
    const auto at = [&](std::size_t i) { return i < p.size() ? p[i] * kMetresPerFoot : 0.0; };
    // A count is rounded from the raw value without the feet conversion, so 2.6 gives 3; negative
    // values, NaN and values from a million up give 0.
    const auto count = [&](std::size_t i) {
        return i < p.size() && p[i] >= 0 && p[i] < 1e6 ? static_cast<std::size_t>(p[i] + 0.5) : 0;
    };
    switch (m_type) {
        case 2:
            points = {{at(0), at(1), -at(4)}, {at(2), at(3), -at(4)}};
            break;
        case 3:
            // Depth counts downwards but z upwards: top depth 2 ft and length 8 ft run from z = -2
            // ft to -10 ft.
            points = {{at(0), at(1), -at(2)}, {at(0), at(1), -at(2) - at(3)}};
            break;
        case 10:
            points = {{at(0), at(1), at(2)}, {at(3), at(4), at(5)}};
            break;
        case 11:
            for (std::size_t i = 0; i < count(0); ++i)
                points.emplace_back(at(2 + 2 * i), at(3 + 2 * i), -at(1));
            break;
        case 12:
            points = {{at(1), at(2), -at(3)}, {at(1) + at(0), at(2), -at(3)}};
            break;
        case 17:
            points = {{at(0), at(1), at(2)}};
            break;
        case 20:
            points = {{at(1), at(2), at(3)}, {at(1) + at(0), at(2), at(3)}};
            break;
        case 26:
            for (std::size_t i = 0; i < count(6); ++i)
                points.emplace_back(at(7 + 3 * i), at(8 + 3 * i), at(9 + 3 * i));
            break;
        default:
            break;
    }
}

void TestRecordElement::GetExtent(Point3D& minimum, Point3D& maximum) const {
    // With no points the caller's minimum and maximum stay as they were.
    if (points.empty())
        return;
    minimum = maximum = points.front();
    for (const Point3D& q : points) {
        minimum.SetMin(minimum, q);
        maximum.SetMax(maximum, q);
    }
}

}  // namespace groundtest
