/*
 * Keeps a rod along a polyline in two records: vVertices in metres for drawing and editing, and
 * the parameters in feet for the form and the analysis. ParametersToGeometry rebuilds the first
 * from the second, GeometryToParameters the reverse. Check writes a merged vertex list into the
 * parameters alone, so the two may differ until Segment has made its conductors and restores the
 * parameters from vVertices. Code that needs the drawn shape from the parameters has to call
 * GeometryToParameters first, as GetMaterials does.
 */
#include "elements/grd_ge39.h"

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "common/wholenumbers.h"
#include "elements/grd_ge38.h"
#include "elements/materialitem.h"
#include "elements/pointsets.h"
#include "geometry/segmentgeometry.h"
#include "render/gldrawcontext.h"
#include "render/glrenderer.h"
#include "render/markers.h"
#include "render/viewtransform.h"
#include "solver/ccondseg.h"

namespace {

constexpr double kDefaultDiameter = 2.0;           // inches
// Half of 0.0254, so one factor does both the unit change and the halving: 2 inches give a radius
// of 0.0254 m.
constexpr double kMetresPerDiameterInch = 0.0127;  // a diameter in inches to a radius in metres
/// Vertices closer than this (feet) are merged for the analysis.
constexpr double kMergeFeet = 0.125;
constexpr double kRodResistance = 0.0001;  // ohm per metre
constexpr double kHeadLength = 0.2;        // metres
constexpr int kVertexSlices = 6;

}  // namespace

GRD_GE39::GRD_GE39(ElementHost* host)
    : ElementClass(host,
                   Options{false, kPickTolerancePixels, 16, {Param::kVertexCount, Param::kVertices, 3}}) {
    SetDefaults();
}

std::string GRD_GE39::ClassValueFault() {
    return SizeFault("diameter", vParameters[Param::kDiameter] * kMetresPerInch);
}

void GRD_GE39::ParametersToGeometry() {
    // An element without parameters still gets a usable radius, that of the default diameter.
    const double diameter = vParameters.empty() ? kDefaultDiameter : vParameters[Param::kDiameter];
    dRadius = diameter * kMetresPerDiameterInch;
    SetVertices(ParameterVertices());
}

void GRD_GE39::GeometryToParameters() {
    // The count is taken from the vertex list itself, so it agrees with the triples that follow
    // it.
    std::vector<double> values = {dRadius / kMetresPerDiameterInch, static_cast<double>(vVertices.size())};
    for (const Point3D& v : vVertices)
        values.insert(values.end(), {v.x * kFeetPerMetre, v.y * kFeetPerMetre, v.z * kFeetPerMetre});
    SetParameters(std::move(values));
}

void GRD_GE39::SetDefaults() {
    ApplyDirectiveDefaults(kType, 3, 2, false);
    sCondName = "ChemRod";
    sCondSize = "ChemRod";
    // Set before the parameters because the first vertex takes its z from it. It is in feet and
    // negative below ground, like the z values of the triples.
    dNewVertexZ = -g_DefaultBurialDepth;
    SetParameters({kDefaultDiameter, 1, 0, 0, dNewVertexZ});
    ParametersToGeometry();
}

// The z passed in is ignored: the new vertex gets dNewVertexZ, converted from feet. iDragMode
// counts vertices from 1, so the new size is the number of the vertex just added.
void GRD_GE39::AppendVertex(double x, double y, double) {
    InsertVertexAt(vVertices.size(), Point3D(x, y, dNewVertexZ * kMetresPerFoot));
    iDragMode = static_cast<int>(vVertices.size());
}

void GRD_GE39::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    // Without vertices the caller's rectangle stays as it was.
    if (!vVertices.empty())
        rect = ProjectedBounds(vVertices, view, enlarge ? 16 : 1);
}

void GRD_GE39::DrawRodSymbol(platform::Dc& dc, const ViewTransform& view, double x, double y) const {
    const double s = std::max(1.0, 4.0 * g_SymbolScale);
    DrawCircleMarker(dc, view, x, y, 2 * s);
    const double c = s * view.dPixelFactor;
    for (const int sx : {1, -1}) {
        for (const int sy : {1, -1}) {
            const double ex = x + sx * 2.12132 * c;
            const double ey = y + sy * 2.12132 * c;
            DrawClippedLine(dc, view, x + sx * 1.41421 * c, y + sy * 1.41421 * c, ex, ey);
            // The barb runs across the stroke.
            const double flip = sx == sy ? 1.0 : -1.0;
            // For sx = sy = 1 the bar runs from (-0.7, 0.7) to (0.7, -0.7) about the stroke's end,
            // at right angles to (1, 1). Where the signs differ, flip mirrors it to suit the other
            // diagonal.
            DrawClippedLine(dc, view, ex - 0.7 * c, ey + flip * 0.7 * c, ex + 0.7 * c, ey - flip * 0.7 * c);
        }
    }
}

void GRD_GE39::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    DrawWithVertexMarkers(dc, view, [&](const std::vector<double>& sx, const std::vector<double>& sy) {
        if (!vVertices.empty())
            DrawRodSymbol(dc, view, sx[0], sy[0]);
        DrawPieces(dc, view, sx, sy);
    });
}

void GRD_GE39::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer || vVertices.empty())
        return;
    GlRenderer& gl = *context.pRenderer;
    const double r = std::max(dRadius, context.dMinRadius);
    // The head points along the first span; a rod of one vertex points down.
    Point3D direction(0, 0, -1);
    // The distance test keeps two coinciding vertices from causing a division by zero; the head
    // then points down as for a single vertex.
    if (vVertices.size() > 1 && vVertices[1].Distance(vVertices[0]) > 0.0)
        direction = (vVertices[1] - vVertices[0]) * (1.0 / vVertices[1].Distance(vVertices[0]));
    const Point3D head = vVertices[0] + direction * kHeadLength;
    gl.DrawCappedCylinder(vVertices[0], head, 3 * r);
    Point3D from = head;
    for (std::size_t i = 1; i < vVertices.size(); ++i) {
        gl.DrawCylinder(from, vVertices[i], r);
        // A sphere of the pipe's radius fills the gap where two cylinders meet at an angle and
        // rounds off the last end.
        gl.DrawSphere(vVertices[i], r, kVertexSlices);
        from = vVertices[i];
    }
}

int GRD_GE39::GetMaterials(std::vector<MaterialItem>& items) {
    GeometryToParameters();
    // MaterialRow expects feet, so the length is summed over the parameter triples and not over
    // vVertices, which are in metres.
    items.assign(1, GRD_GE38::MaterialRow(PolylineLength(ParameterTriples(), 0)));
    return 1;
}

void GRD_GE39::GetDescription(std::string& text) {
    const double metres = PolylineLength(vVertices, 0);
    const double length = g_EnglishUnits ? metres * kFeetPerMetre : metres;
    const char* unit = g_EnglishUnits ? "ft" : "m";
    // A number from 1 to the vertex count picks the text with that vertex's coordinates; other
    // values give the general text with conductor and group.
    const int k = iDragMode;
    if (k > 0 && k <= static_cast<int>(vVertices.size())) {
        const Point3D& v = vVertices[static_cast<std::size_t>(k - 1)];
        const char* mark = LengthMark();
        text = common::CFormat("%s, x=%.3f%s, y=%.3f%s, z=%.3f%s, L=%.3f %s", sName.c_str(),
                               LengthToDisplayUnits(1, v.x), mark, LengthToDisplayUnits(1, v.y), mark,
                               LengthToDisplayUnits(1, v.z), mark, length, unit);
        return;
    }
    text = common::CFormat("%s, (%s), Grp:%s, L=%.3f %s", sName.c_str(), sCondName.c_str(), sGroup.c_str(),
                           length, unit);
}

std::vector<Point3D> GRD_GE39::AnalysisVertices() const {
    // Works on a copy in feet, the unit of kMergeFeet, and leaves the parameters and vVertices
    // untouched.
    std::vector<Point3D> vertices = ParameterTriples();
    DropShortSegments(vertices, kMergeFeet, false);
    return vertices;
}

int GRD_GE39::Check(int& remove) {
    // The merged vertices go into the parameters the segmentation reads; the vertex list stays.
    const std::vector<Point3D> vertices = AnalysisVertices();
    const double diameter = vParameters.empty() ? kDefaultDiameter : vParameters[Param::kDiameter];
    std::vector<double> values = {diameter, static_cast<double>(vertices.size())};
    for (const Point3D& v : vertices)
        values.insert(values.end(), {v.x, v.y, v.z});
    SetParameters(std::move(values));
    // One vertex makes no span, so there would be nothing to analyse. The result is 1 even then;
    // the caller learns of it through remove.
    remove = vertices.size() < 2 ? 1 : 0;
    return 1;
}

int GRD_GE39::Segment(SegmentTable& segments, int group, int elementIndex) {
    std::vector<Point3D> vertices = AnalysisVertices();
    for (std::size_t i = 1; i < vertices.size(); ++i)
        AddRodSegments(segments, group, elementIndex, vertices[i - 1] * kMetresPerFoot,
                       vertices[i] * kMetresPerFoot);
    // The merge served this segmentation: the record is the vertex list's again, so that a run on a
    // snapshot hands no merged vertices back to the rod the user drew.
    GeometryToParameters();
    return 1;
}

void GRD_GE39::AddRodSegments(SegmentTable& segments, int group, int elementIndex, Point3D p1, Point3D p2) {
    const double d = 2 * dRadius;
    const auto add = [&](const Point3D& a, const Point3D& b) {
        AddSegment(segments, group, CCondSeg::kBuried, a, b, d, kRodResistance, 1.0, elementIndex);
    };
    // The rod is added before the ends may be swapped, so it keeps the direction of the polyline.
    add(p1, p2);
    // From here p1 is the upper end, which the start offset and the depth test below rely on.
    if (p2.z > p1.z)
        std::swap(p1, p2);
    const Point3D axis = p2 - p1;
    const double length = axis.Length();
    // A span of no length has no direction to place the fill around, so it gets the rod segment
    // alone.
    if (!(length > 0.0))
        return;
    const Point3D u = axis * (1.0 / length);
    // Distance of the fill conductors from the rod: a span of 10 m with a 2 inch rod gives 0.0508
    // + 2 = 2.0508 m.
    const double w = d + 0.2 * length;
    // The fill starts a quarter span below the upper end of a vertical span.
    const Point3D start = p1 + axis * (0.25 * std::fabs(u.z));
    Point3D e(0, w, 0);
    Point3D f(w, 0, 0);
    const Point3D across = u.Cross(Point3D(0, 0, 1));
    // The cross product vanishes for a vertical span, which keeps the fixed y and x offsets.
    // Otherwise e is level and f leans upward: for u = (1, 0, 0), e is (0, -w, 0) and f is (0, 0,
    // w).
    if (across.Length() > 1e-12) {
        e = across * (w / across.Length());
        f = e.Cross(u);  // length w: e and u are perpendicular
    }
    add(start + e, p2 + e);
    add(start - e, p2 - e);
    // On a shallow span the upper conductor could come too near the surface or above it, so it is
    // left out unless it starts more than two diameters down. Testing the start is enough, since
    // p2 is never higher.
    if ((start + f).z < -2 * d)
        add(start + f, p2 + f);
    add(start - f, p2 - f);
}
