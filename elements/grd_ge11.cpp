/*
 * Keeps a buried polyline conductor in two forms, a parameter list in feet and vertices in metres,
 * and converts between them. ParametersToGeometry rebuilds the vertices and drops vertex edits not
 * yet written back; GeometryToParameters stores them. The equivalent-radius values sit behind the
 * last vertex, so both directions find them through the vertex count. The fence post element is
 * built from the parameters, which are therefore refreshed from the vertices first.
 */
#include "elements/grd_ge11.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/wholenumbers.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge02.h"
#include "elements/materialitem.h"
#include "solver/elementtype.h"

GRD_GE11::GRD_GE11(ElementHost* host)
    : ElementClass(host, false, {Param::kVertexCount, Param::kVertices, 2, Param::kDepth, true}) {
    SetDefaults();
}

// The conductor's own diameter is the fallback unless the switch is exactly 1 and the stored value
// is positive and finite.
double GRD_GE11::SegmentDiameter(double conductorDiameter) const {
    const bool known = dEquivalentRadius > 0.0 && std::isfinite(dEquivalentRadius);
    return bUseEquivalentRadius == 1 && known ? dEquivalentRadius : conductorDiameter;
}

void GRD_GE11::ParametersToGeometry() {
    const auto& p = vParameters;
    SetVertices(ParameterVertices());
    // Records written before the equivalent radius existed stop after the vertices.
    const std::size_t tail = Param::kVertices + 2 * vVertices.size();
    // With two vertices the tail starts at 2 + 2 * 2 = 6: switch in p[6], logarithm in p[7],
    // resistance in p[8]. Each is read only if the list reaches that far.
    bUseEquivalentRadius = p.size() > tail ? common::TruncatedWholeNumber(p[tail]) : 0;
    if (p.size() > tail + 1) {
        // The stored 1000 for "none" overflows exp to infinity, which the isfinite tests here and
        // in the form recognise as no radius.
        dEquivalentRadius = std::exp(p[tail + 1]);
        dElementResistance = p.size() > tail + 2 ? p[tail + 2] : 1.0;
    } else {
        dEquivalentRadius = -1.0;
        dElementResistance = 1.0;
    }
}

void GRD_GE11::GeometryToParameters() {
    const std::size_t n = vVertices.size();
    auto& p = vParameters;
    // Must be read before assign clears the list: without vertices the old entry is the only
    // source of the depth.
    const double depth = n > 0 ? -vVertices[0].z * kFeetPerMetre : p[Param::kDepth];
    // The equivalent-radius switch, its logarithm and the resistance follow the vertices.
    const std::size_t tail = Param::kVertices + 2 * n;
    p.assign(tail + 3, 0.0);
    p[Param::kVertexCount] = static_cast<double>(n);
    p[Param::kDepth] = depth;
    for (std::size_t i = 0; i < n; ++i) {
        p[Param::kVertices + 2 * i] = vVertices[i].x * kFeetPerMetre;
        p[Param::kVertices + 2 * i + 1] = vVertices[i].y * kFeetPerMetre;
    }
    p[tail] = bUseEquivalentRadius;
    // A radius that is missing (-1) or endless has no logarithm to store: "none" is stored instead.
    const bool radius = dEquivalentRadius > 0.0 && std::isfinite(dEquivalentRadius);
    p[tail + 1] = radius ? std::log(dEquivalentRadius) : kNoEquivalentRadius;
    p[tail + 2] = dElementResistance;
    nParameters = static_cast<int>(p.size());
}

void GRD_GE11::SetDefaults() {
    ApplyDirectiveDefaults(kType, 3, 2, true);
    // One vertex at the origin, so the switch (0), "none" and the resistance (1) follow from
    // position 4.
    SetParameters({1, g_DefaultBurialDepth, 0, 0, 0, kNoEquivalentRadius, 1});
    ParametersToGeometry();
}

void GRD_GE11::AppendVertex(double x, double y, double z) {
    // The conductor stays at one depth.
    const double depth = vVertices.empty() ? z : vVertices[0].z;
    InsertVertexAt(vVertices.size(), Point3D(x, y, depth));
    // The current vertex is counted from 1, so the new size denotes the vertex just added.
    iDragMode = static_cast<int>(vVertices.size());
}

std::unique_ptr<Electrode> GRD_GE11::SubstituteFencePosts() {
    const std::size_t n = vVertices.size();
    if (n < 2)
        return nullptr;
    std::unique_ptr<Electrode> fence = CreateElement(ElementType::kFencePosts, pDocument);
    if (!fence)
        return nullptr;
    // The coordinates below are copied from the parameters, which may lag behind the vertices.
    GeometryToParameters();
    CopyAttributesTo(*fence);
    if (fence->sCondName == "N/A" || fence->sCondSize == "N/A") {
        fence->sCondName = "ALU_PIPE";
        fence->sCondSize = "2INCH";
    }
    const auto& p = vParameters;
    std::vector<double> values = {2.5, 12.5, 10.0, static_cast<double>(n)};
    for (std::size_t i = 0; i < n; ++i)
        values.insert(values.end(), {p[Param::kVertices + 2 * i], p[Param::kVertices + 2 * i + 1]});
    fence->vParameters = std::move(values);
    fence->nParameters = static_cast<int>(fence->vParameters.size());
    fence->ParametersToGeometry();
    // Comes last because the conductor names may just have been replaced.
    fence->UpdateConductorRadius();
    return fence;
}

int GRD_GE11::Explode(std::vector<std::unique_ptr<Electrode>>* pieces) {
    return ExplodeSpans(pieces, [this](const Point3D& a, const Point3D& b) -> std::optional<SpanPiece> {
        return SpanPiece{GRD_GE02::kType,
                         GRD_GE02::ParametersBetween(a.x, a.y, b.x, b.y, vParameters[Param::kDepth])};
    });
}
