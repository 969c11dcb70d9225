/*
 * Keeps a buried polyline in two forms, metres in vVertices and feet in vParameters, and converts
 * between them. Defaults enter through the parameters, while appended vertices go straight into
 * the geometry, so GeometryToParameters has to run before the parameters are read after an edit.
 * Explode turns the spans into separate level or sloping conductors.
 */
#include "elements/grd_ge09.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/wholenumbers.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge10.h"
#include "elements/materialitem.h"

namespace {

/// Feet: a segment whose ends differ by less in depth is level.
constexpr double kLevelTolerance = 0.1;

}  // namespace

GRD_GE09::GRD_GE09(ElementHost* host) : ElementClass(host, true, {Param::kVertexCount, Param::kVertices, 3}) {
    SetDefaults();
}

void GRD_GE09::ParametersToGeometry() {
    SetVertices(ParameterVertices());
}

void GRD_GE09::GeometryToParameters() {
    std::vector<double> p = {static_cast<double>(vVertices.size())};
    for (const Point3D& vertex : vVertices)
        p.insert(p.end(), {vertex.x * kFeetPerMetre, vertex.y * kFeetPerMetre, vertex.z * kFeetPerMetre});
    SetParameters(std::move(p));
}

void GRD_GE09::SetDefaults() {
    ApplyDirectiveDefaults(kType, 3, 2, true);
    SetParameters({1, 0, 0, -g_DefaultBurialDepth});
    ParametersToGeometry();
}

// The z argument is ignored. iDragMode counts vertices from 1, so after a third vertex is added it
// is 3.
void GRD_GE09::AppendVertex(double x, double y, double) {
    InsertVertexAt(vVertices.size(), Point3D(x, y, -g_DefaultBurialDepth * kMetresPerFoot));
    iDragMode = static_cast<int>(vVertices.size());
}

int GRD_GE09::Explode(std::vector<std::unique_ptr<Electrode>>* pieces) {
    return ExplodeSpans(pieces, [](const Point3D& a, const Point3D& b) -> std::optional<SpanPiece> {
        // The ends are in feet here. A level piece takes its depth from the first end: z of -1.50
        // and -1.55 give one at depth 1.50.
        const double dz = std::fabs(a.z - b.z);
        // A run without length (the same point twice) gives no piece.
        if (dz < kLevelTolerance && std::fabs(a.x - b.x) + std::fabs(a.y - b.y) > kLevelTolerance)
            return SpanPiece{GRD_GE02::kType, GRD_GE02::ParametersBetween(a.x, a.y, b.x, b.y, -a.z)};
        // Vertical runs land here too, as only dz counts.
        if (dz > kLevelTolerance)
            return SpanPiece{GRD_GE10::kType, GRD_GE10::ParametersBetween(a, b)};
        return std::nullopt;
    });
}
