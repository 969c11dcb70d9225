/*
 * Turns a polyline of 3-D vertices into the forms other parts work with: solver segments, a shield
 * item for the lightning analysis, a DXF polyline, a buried element in its place, and drawings.
 * Editing, length and export use vVertices, while the segment methods and the substitution read
 * the vertices from the parameters into local copies. Heights z are negative below ground, but the
 * substitutes take depths as positive numbers.
 */
#include "elements/aerialconductor.h"

#include <algorithm>
#include <cmath>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/textfile.h"
#include "common/wholenumbers.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/lsashielditem.h"
#include "geometry/segmentgeometry.h"
#include "render/elementsymbols.h"
#include "render/gldrawcontext.h"
#include "render/glmaterials.h"
#include "render/glrenderer.h"
#include "render/markers.h"
#include "render/viewtransform.h"
#include "solver/ccondseg.h"
#include "solver/elementtype.h"

namespace {

constexpr std::uint32_t kStrikingColour = 0x000080;  // RGB(128, 0, 0)
constexpr double kStrikingOpacity = 0.5;
constexpr double kStrikingRadius = 1.5;  // metres
constexpr int kStrikingSlices = 8;

}  // namespace

AerialConductor::AerialConductor(ElementHost* host, int labelMargin)
    : PolylineElement(
          host,
          Options{true, kPickTolerancePixels, labelMargin, {Param::kVertexCount, Param::kVertices, 3}}) {}

// The count comes first, then x, y and z of each vertex, so two vertices give seven values.
std::vector<double> AerialConductor::VertexParameters(const std::vector<Point3D>& feet) {
    std::vector<double> values = {static_cast<double>(feet.size())};
    for (const Point3D& v : feet)
        values.insert(values.end(), {v.x, v.y, v.z});
    return values;
}

// The caller's third coordinate is ignored; a new vertex takes its height from dNewVertexZ.
void AerialConductor::AppendVertex(double x, double y, double) {
    InsertVertexAt(vVertices.size(), Point3D(x, y, dNewVertexZ));
    // Read after the insertion, the size is the one-based number of the new vertex: 3 for the
    // third.
    iDragMode = static_cast<int>(vVertices.size());
}

void AerialConductor::UpdateConductorRadius() {
    dRadius = ConductorRadiusFromLibrary();
}

double AerialConductor::GetLength() {
    return PolylineLength(vVertices, 0);
}

// Returns the number of items added, 0 or 1; an element whose iLsaType is not 2 adds none.
int AerialConductor::GetLsaGeometry(std::vector<std::unique_ptr<LsaShieldItem>>& items) {
    if (iLsaType != 2 || vVertices.empty())
        return 0;
    auto item = std::make_unique<LsaShieldItem>();
    item->points = vVertices;
    items.push_back(std::move(item));
    return 1;
}

int AerialConductor::GetPointList(std::vector<Point3D>& points) {
    // A caller may pass the element's own list, which is then left alone.
    if (&points != &vVertices)
        points = vVertices;
    return 1;
}

int AerialConductor::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    std::string layer;
    if (!BeginDxfEntity(sClassLabel.c_str(), true, factor, layer))
        return 0;
    file.WriteString(DxfPolyline(layer, vVertices, factor));
    return 1;
}

// Picks the buried element by shape: two vertices can become a rod or a horizontal conductor,
// three or more a polyline at one depth. A shape that fits none of them gives nullptr.
std::unique_ptr<Electrode> AerialConductor::SubstituteBuriedConductor() {
    GeometryToParameters();
    const std::vector<Point3D> v = ParameterTriples();
    const std::size_t n = v.size();
    if (n == 2) {
        const Point3D& a = v[0];
        const Point3D& b = v[1];
        const bool samePlan = std::fabs(a.x - b.x) < 0.01 && std::fabs(a.y - b.y) < 0.01;
        const bool level = std::fabs(a.z - b.z) < 0.01;
        const double lower = std::min(a.z, b.z);
        if (lower >= 0.0)
            return nullptr;
        // Vertical means within 0.01 in plan and more than 0.1 in height. Ends at z = -0.5 and
        // -3.5 give a rod with top depth 0.5 and length 3.
        if (samePlan && std::fabs(a.z - b.z) > 0.1) {
            const double top = std::max(a.z, b.z);
            return Substitute(ElementType::kSingleRod, {a.x, a.y, -top, top - lower, 1});
        }
        if (!samePlan && level)
            return Substitute(ElementType::kHorizontalConductor, {a.x, a.y, b.x, b.y, -lower});
        return nullptr;
    }
    // The substitute has a single depth, taken from the first vertex, so the others must lie
    // within 0.01 of it: -0.505 passes beside -0.5, while -0.52 gives nullptr.
    if (n < 3 || v[0].z > -0.01)
        return nullptr;
    std::vector<double> values = {static_cast<double>(n), -v[0].z};
    for (const Point3D& vertex : v) {
        if (std::fabs(vertex.z - v[0].z) > 0.01)
            return nullptr;
        values.insert(values.end(), {vertex.x, vertex.y});
    }
    return Substitute(ElementType::kPolylineConductor, std::move(values));
}

// The result and `remove` say different things: 0 means the diameter check failed, and `remove` is
// 1 when fewer than two vertices survive the dropping, which leaves no segment.
int AerialConductor::CheckVertexSpacing(int& remove, double fraction) {
    remove = 0;
    double inches = 0.0;
    if (!CheckConductorDiameter(inches))
        return 0;
    // The element's own vertices stay: the analysis works on a copy, and the segmentation merges
    // the close vertices again.
    std::vector<Point3D> vertices = ParameterTriples();
    DropShortSegments(vertices, fraction * inches / 12.0, false);
    remove = vertices.size() < 2 ? 1 : 0;
    return 1;
}

int AerialConductor::AddAerialSegments(SegmentTable& segments, int group, int elementIndex, double fraction) {
    const auto conductor = ConductorForSegments();
    if (!conductor)
        return 0;
    std::vector<Point3D> vertices = ParameterVertices();
    DropShortSegments(vertices, fraction * conductor->diameter, false);
    // Writing i + 1 on the left matters: size() - 1 would wrap round for an empty list. Four
    // vertices give three segments, and fewer than two give none, still with the result 1.
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
        AddSegment(segments, group, CCondSeg::kAerial, vertices[i], vertices[i + 1], conductor->diameter,
                   conductor->resistance, conductor->permeability, elementIndex);
    return 1;
}

void AerialConductor::DrawStrikingSphere(GlDrawContext& context, const Point3D& first,
                                         const Point3D& last) const {
    // The negated comparison also turns away a factor that is NaN.
    if (!context.pRenderer || !context.iStrikeMarkers || !(dStrikingFactor > 1.0))
        return;
    context.pRenderer->Materials().SetTranslucentMaterial(ColorRefArg(kStrikingColour), kStrikingOpacity);
    // The sphere sits at the higher end; at equal heights it goes to `last`.
    context.pRenderer->DrawSphere(first.z > last.z ? first : last, kStrikingRadius, kStrikingSlices);
}

void AerialConductor::DrawConductor2D(platform::Dc& dc, const ViewTransform& view,
                                      const std::vector<Point3D>& points, bool thick) {
    const platform::Pen pen = LayerPen(view);
    const platform::Pen previous = dc.SelectPen(pen);
    // Half the conductor's width in pixels: a radius of 0.01 at 500 pixels per metre gives 5,
    // enough for the thick form, while at 100 it gives 1 and a plain line.
    const double halfWidth = dRadius * view.dScale;
    double ax = 0, ay = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        double bx = 0, by = 0;
        view.Project(points[i], bx, by);
        // The first point only supplies the start of the first segment.
        if (i > 0) {
            if (thick && halfWidth >= 3.0)
                DrawThickSegment(dc, ax, ay, bx, by, halfWidth, view);
            else if (std::fabs(bx - ax) > 2 || std::fabs(by - ay) > 2)
                DrawClippedLine(dc, view, ax, ay, bx, by);
            else
                DrawCircleMarker(dc, view, 0.5 * (ax + bx), 0.5 * (ay + by), 2);
        }
        ax = bx;
        ay = by;
    }
    std::vector<double> sx, sy;
    // The markers come from the element's own vertices and not from `points`, and are drawn before
    // the previous pen is put back.
    ProjectVertices(view, sx, sy);
    DrawVertexMarkers(dc, view, sx, sy);
    dc.SelectPen(previous);
}
