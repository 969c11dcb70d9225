/*
 * Keeps an extruded polygon as a flat parameter list in feet and as geometry in metres, with
 * ParametersToGeometry and GeometryToParameters converting between them. Drawing, picking,
 * distance and export work from the geometry, and edits such as SetDepth or Scale change only that
 * side, so the list is stale until it is rebuilt. Vertices are stored unturned, in the model
 * frame; ModelToDisplay turns them about ptCentre for the screen and DisplayToModel brings query
 * points back. Code that moves vertices therefore ends with RecomputeCentre, and bCentroidValid is
 * cleared when the mass properties no longer fit the shape.
 */
#include "elements/grd_prism.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/angleunits.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"
#include "common/textfile.h"
#include "common/wholenumbers.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementtransforms.h"
#include "elements/lsashielditem.h"
#include "elements/materialitem.h"
#include "elements/picktolerance.h"
#include "elements/pointsets.h"
#include "geometry/segmentgeometry.h"
#include "library/clbe.h"
#include "render/dcobjects.h"
#include "render/gldrawcontext.h"
#include "render/glmaterials.h"
#include "render/glrenderer.h"
#include "render/glsolids.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

namespace {

using P = GRD_Prism::Param;
using T = GRD_Prism::Tail;

// Returned as the distance of a prism without vertices, so it loses every nearest-element
// comparison.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr platform::Color kStrikeMark = platform::Rgb(128, 0, 0);
constexpr double kStrikeMarkRadius = 1.5;
constexpr double kStrikeMarkOpacity = 0.5;
constexpr double kCubicFeetPerCubicMetre = 35.31466672148848;
/// Burial depth (feet) of the ring a prism becomes.
constexpr double kRingDepth = 1.5;

std::pair<double, double> Screen(const ViewTransform& view, const Point3D& p) {
    double x = 0, y = 0;
    view.Project(p, x, y);
    return {x, y};
}

}  // namespace

// The layout handed to the base gives the position of the count, the position of the first vertex,
// two values per vertex and the one elevation they share. SetDefaults then leaves a valid
// one-vertex element.
GRD_Prism::GRD_Prism(ElementHost* host)
    : ElementClass(host,
                   {false, kPickTolerancePixels, 6, {P::kVertexCount, P::kVertices, 2, P::kElevation}}) {
    SetDefaults();
}

// Needs at least the four fixed values; a shorter list leaves the geometry untouched.
void GRD_Prism::ParametersToGeometry() {
    auto& p = vParameters;
    if (p.size() < P::kVertices)
        return;
    // The parameters are sized for the count before any vertex is read from them; a count beyond
    // what they hold (one no reader let in) takes what is there.
    const std::size_t n = HeldVertexCount();
    // The full size is 4 fixed values, 2 per vertex and 10 in the tail, so a 4-vertex outline
    // needs 22. A short list is padded with zeros, which keeps the tail reads below in bounds. The
    // lambda resizes a copy and hands that to SetParameters.
    if (p.size() != P::kVertices + 2 * n + T::kCount)
        SetParameters([&] {
            std::vector<double> sized = p;
            sized.resize(P::kVertices + 2 * n + T::kCount, 0.0);
            return sized;
        }());
    std::vector<Point3D> vertices;
    for (const Point3D& v : ParameterTriples())
        vertices.push_back(v * kMetresPerFoot);
    SetVertices(std::move(vertices));
    dHeight = p[P::kHeight] * kMetresPerFoot;
    iColor = common::ColourValue(p[P::kColour]);
    // The tail has no fixed position: it starts after the last vertex, at 4 + 2n, so at index 12
    // for four vertices.
    const std::size_t tail = P::kVertices + 2 * n;
    ReadTurn(p, tail + T::kAngle0, p[tail + T::kRotated]);
    dMass = p[tail + T::kMass];
    bTranslucent = common::TruncatedWholeNumber(p[tail + T::kTranslucent]);
    bFoundation = common::TruncatedWholeNumber(p[tail + T::kFoundation]);
    // The grounding flag has no parameter of its own and follows the foundation flag on each load.
    bGroundingModel = bFoundation;
    RecomputeCentre();
}

// The reverse of ParametersToGeometry, so the order of the inserts must match Param and Tail
// exactly. Only the first vertex's z is written, since the outline is horizontal; an empty outline
// writes elevation 0.
void GRD_Prism::GeometryToParameters() {
    const std::size_t n = vVertices.size();
    std::vector<double> p{double(n), vVertices.empty() ? 0.0 : vVertices[0].z * kFeetPerMetre,
                          dHeight * kFeetPerMetre, double(iColor)};
    for (const Point3D& v : vVertices)
        p.insert(p.end(), {v.x * kFeetPerMetre, v.y * kFeetPerMetre});
    // Angle and axis alternate, as in kAngle0, kAxis0, kAngle1 and so on.
    for (std::size_t k = 0; k < 3; ++k)
        p.insert(p.end(), {dRotAngle[k], double(iRotAxis[k])});
    p.insert(p.end(), {double(bRotated), dMass, double(bTranslucent), double(bFoundation)});
    SetParameters(std::move(p));
}

void GRD_Prism::SetDefaults() {
    ApplyDirectiveDefaults(kType, 3, 1, false);
    sGroup = "MAIN-GND";
    sSdaGroup = "NON-SDA";
    sCondName = "HS";
    sCondSize = "1/2HS";
    iLsaType = 1;
    bGroundingModel = 0;
    iDragMode = 0;
    bCentroidValid = false;
    // One vertex at the origin, 1.5 ft below zero and 2 ft high, with angles 0, axes 0, 1, 2,
    // rotation off and mass 100. That is 4 + 2 + 10 = 16 values, the exact size for a count of 1.
    SetParameters({1, -1.5, 2.0, 8421504, 0, 0, 0, 0, 0, 1, 0, 2, 0, 100.0, 0, 0});
    ParametersToGeometry();
}

// Averages the vertices, not the area: (0,0), (3,0), (0,3) give (1,1), and extra vertices along
// one side pull the centre towards it. Since the solid turns about this point, a stale centre
// would displace a turned solid. An empty outline keeps the old centre.
void GRD_Prism::RecomputeCentre() {
    if (vVertices.empty())
        return;
    Point3D sum;
    for (const Point3D& v : vVertices)
        sum += v;
    const double n = static_cast<double>(vVertices.size());
    ptCentre = Point3D(sum.x / n, sum.y / n, vVertices[0].z);
}

Point3D GRD_Prism::ModelToDisplay(const Point3D& p) const {
    return TurnedAbout(ptCentre, p);
}

Point3D GRD_Prism::DisplayToModel(const Point3D& p) const {
    return UnturnedAbout(ptCentre, p);
}

// Both rings keep the vertex order, so base[k] and top[k] are the two ends of one vertical edge.
void GRD_Prism::DisplayRings(std::vector<Point3D>& base, std::vector<Point3D>& top) const {
    base.clear();
    top.clear();
    for (const Point3D& v : vVertices) {
        base.push_back(ModelToDisplay(v));
        top.push_back(ModelToDisplay(v + Point3D(0, 0, dHeight)));
    }
}

// Takes a model-frame point; a display point must go through DisplayToModel first. The height is
// signed, so the bounds are sorted: base -1 with height -2 spans -3 to -1. Both end faces count as
// inside.
bool GRD_Prism::IsInsideSolid(const Point3D& model) const {
    if (vVertices.empty())
        return false;
    const double z0 = vVertices[0].z;
    const double low = std::min(z0, z0 + dHeight);
    const double high = std::max(z0, z0 + dHeight);
    return model.z >= low && model.z <= high && PointInPolygon(vVertices, model);
}

// iDragMode counts vertices from 1, so k is also the index of the vertex after the current one.
// With four vertices, k = 2 puts the midpoint of indices 1 and 2 at index 2, and k = 4 wraps to
// put the midpoint of indices 3 and 0 at index 0.
void GRD_Prism::InsertVertex() {
    const int n = static_cast<int>(vVertices.size());
    const int k = iDragMode;
    if (!VertexChosenForInsert())
        return;
    // Between the current vertex and the one before it; after the last, closing back to the first.
    const auto j = static_cast<std::size_t>(k < n ? k : 0);
    InsertVertexAt(j, (vVertices[static_cast<std::size_t>(k - 1)] + vVertices[j]) * 0.5);
}

void GRD_Prism::AppendVertex(double x, double y, double z) {
    // Only the first vertex sets the elevation; later ones take it over, which keeps the outline
    // horizontal.
    vVertices.emplace_back(x, y, vVertices.empty() ? z : vVertices[0].z);
    iDragMode = static_cast<int>(vVertices.size());
}

void GRD_Prism::VerticesDragged(const ElementEditState& edit) {
    // A drag of the whole solid keeps the centroid valid, because it is stored relative to the
    // reference centre, which moves along.
    if (edit.iDragMode > 0)
        bCentroidValid = false;
    RecomputeCentre();
}

int GRD_Prism::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    // Vertices are picked at their stored positions, which match the drawing only while the solid
    // is not turned. A turned solid can therefore be picked by its edges alone.
    edit.iDragMode = bRotated ? 0 : PickedPoint(vVertices, screenX, screenY, view);
    if (edit.iDragMode != 0)
        return 1;
    std::vector<Point3D> base, top;
    DisplayRings(base, top);
    const std::size_t n = base.size();
    const auto near = [&](const Point3D& a, const Point3D& b) {
        platform::IntPoint sa, sb;
        view.ProjectToPoint(a, sa);
        view.ProjectToPoint(b, sb);
        return ReachesPiece(screenX, screenY, sa, sb);
    };
    for (std::size_t k = 0; k < n; ++k) {
        // The vertex before the first is the last, which closes the ring; the other outline loops
        // use the same step.
        const std::size_t j = k == 0 ? n - 1 : k - 1;
        if (near(base[j], base[k]) || near(top[j], top[k]) || near(base[k], top[k]))
            return 1;
    }
    return 0;
}

void GRD_Prism::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    std::vector<Point3D> base, top;
    DisplayRings(base, top);
    if (base.empty())
        return;
    base.insert(base.end(), top.begin(), top.end());
    rect = ProjectedBounds(base, view, enlarge ? 6 : 1);
}

void GRD_Prism::GetExtent(Point3D& minimum, Point3D& maximum) const {
    if (vVertices.empty())
        return;
    // The extremes of a turned prism lie at its corners, so both rings are measured. Without a
    // turn the plan extent of the base is enough and z comes from the signed height.
    if (bRotated) {
        std::vector<Point3D> base, top;
        DisplayRings(base, top);
        base.insert(base.end(), top.begin(), top.end());
        PointsExtent(base, minimum, maximum);
        return;
    }
    PointsExtent(vVertices, minimum, maximum);
    const double z0 = vVertices[0].z;
    minimum.z = std::min(z0, z0 + dHeight);
    maximum.z = std::max(z0, z0 + dHeight);
}

// Works in the model frame, where the solid is upright; turning keeps lengths, so the distance
// holds in the display frame too. An empty outline leaves nearest unset.
double GRD_Prism::DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) {
    if (vVertices.empty())
        return kInfinity;
    if (endsOnly)
        return PolylineElement::DistanceToPoint(point, nearest, 1);
    const Point3D m = DisplayToModel(point);
    const double z0 = vVertices[0].z;
    const double low = std::min(z0, z0 + dHeight);
    const double high = std::max(z0, z0 + dHeight);
    // The vertical gap is 0 between the two faces and otherwise the distance to the nearer one.
    const double dz = m.z > high ? m.z - high : (m.z < low ? low - m.z : 0.0);
    const double zOn = std::clamp(m.z, low, high);
    double distance = 0.0;
    Point3D model;
    // Over or under the outline only the vertical gap counts; a point within the solid gets
    // distance 0 and is its own nearest point.
    if (PointInPolygon(vVertices, m)) {
        distance = dz;
        model = Point3D(m.x, m.y, zOn);
    } else {
        double planar = kInfinity;
        const std::size_t n = vVertices.size();
        for (std::size_t k = 0; k < n; ++k) {
            Point3D onEdge;
            const double b =
                PointSegmentNearestXY(m, vVertices[k == 0 ? n - 1 : k - 1], vVertices[k], onEdge);
            if (b < planar) {
                planar = b;
                model = Point3D(onEdge.x, onEdge.y, zOn);
            }
        }
        // Plan and vertical gaps are at right angles: 4 beside the outline and 3 above the top
        // give 5.
        distance = std::hypot(planar, dz);
    }
    nearest = ModelToDisplay(model);
    return distance;
}

// Starts from the nearer end of the segment, which covers an end facing the middle of a face, then
// tries each edge of the prism for something closer. The results are in the display frame.
double GRD_Prism::SolidDistanceToSegment(const Point3D& a, const Point3D& b, Point3D& onSolid,
                                         Point3D& onSegment) {
    Point3D nearA, nearB;
    const double da = DistanceToPoint(a, nearA, 0);
    const double db = DistanceToPoint(b, nearB, 0);
    double best = da <= db ? da : db;
    onSegment = da <= db ? a : b;
    onSolid = da <= db ? nearA : nearB;
    const Point3D ma = DisplayToModel(a);
    const Point3D mb = DisplayToModel(b);
    const std::size_t n = vVertices.size();
    const Point3D up(0, 0, dHeight);
    for (std::size_t k = 0; k < n; ++k) {
        const Point3D& p = vVertices[k == 0 ? n - 1 : k - 1];
        const Point3D& v = vVertices[k];
        // Each vertex contributes the base edge leading to it, its vertical edge and the matching
        // top edge, so each edge is tested once.
        const std::pair<Point3D, Point3D> edges[] = {{p, v}, {v, v + up}, {p + up, v + up}};
        for (const auto& [e1, e2] : edges) {
            Point3D onLine, onEdge;
            int parallel = 0;
            const double d = SegmentSegmentClosest(ma, mb, e1, e2, onLine, onEdge, parallel);
            // If the segment's closest point to an edge is within the solid, the search ends with
            // -1 and both result points at that spot. Touching a face counts, as IsInsideSolid
            // includes its bounds.
            if (IsInsideSolid(onLine)) {
                onSegment = onSolid = ModelToDisplay(onLine);
                return -1.0;
            }
            if (d < best) {
                best = d;
                onSegment = ModelToDisplay(onLine);
                onSolid = ModelToDisplay(onEdge);
            }
        }
    }
    return best;
}

int GRD_Prism::GetVertices(std::vector<Point3D>& points, int flag) {
    (void)flag;
    // The stored points are not where a turned solid is shown, so none are offered then.
    if (bRotated)
        return 0;
    points = vVertices;
    return 1;
}

void GRD_Prism::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    render::ScopedPen pen(dc, LayerPen(view));
    std::vector<Point3D> base, top;
    DisplayRings(base, top);
    const std::size_t n = base.size();
    const auto line = [&](const Point3D& a, const Point3D& b) {
        const auto [x1, y1] = Screen(view, a);
        const auto [x2, y2] = Screen(view, b);
        DrawClippedLine(dc, view, x1, y1, x2, y2);
    };
    for (std::size_t k = 0; k < n; ++k)
        line(base[k == 0 ? n - 1 : k - 1], base[k]);
    for (std::size_t k = 0; k < n; ++k)
        line(top[k == 0 ? n - 1 : k - 1], top[k]);
    for (std::size_t k = 0; k < n; ++k)
        line(base[k], top[k]);
    // Vertex markers are drawn at stored positions, so they are limited to an unturned solid, as
    // picking is in HitTest.
    if (iSelected && !bRotated) {
        for (const Point3D& v : vVertices) {
            const auto [x, y] = Screen(view, v);
            DrawSquareMarker(dc, view, x, y, 3);
        }
        const int k = iDragMode;
        if (k > 0 && k <= static_cast<int>(n)) {
            const Point3D& current = vVertices[static_cast<std::size_t>(k - 1)];
            const auto [x, y] = Screen(view, current);
            DrawSquareMarker(dc, view, x, y, 5);
            // The cross shows where InsertVertex would place a new vertex; the remainder wraps the
            // last vertex to the first.
            if (n >= 2) {
                const auto [mx, my] =
                    Screen(view, (current + vVertices[static_cast<std::size_t>(k) % n]) * 0.5);
                DrawCrossMarker(dc, view, mx, my, 4);
            }
        }
    }
    // Two conditions: the mass properties still fit the shape, and the grid had a cell centre
    // inside the outline. The centroid is an offset, so the centre is added before turning.
    if (bCentroidValid && mass.hasCentroid) {
        const auto [x, y] = Screen(view, ModelToDisplay(ptCentre + mass.centroid));
        DrawSquareMarker(dc, view, x, y, 3);
        DrawCrossMarker(dc, view, x, y, 5);
    }
}

void GRD_Prism::Draw2DSolid(platform::Dc& dc, const ViewTransform& view) {
    if (view.iProjection != 1 || vVertices.size() < 3)
        return;
    const platform::Color colour = LayerPen(view).color;
    std::vector<platform::IntPoint> points;
    for (const Point3D& v : vVertices) {
        const auto [x, y] = Screen(view, ModelToDisplay(v));
        points.push_back({render::PlusHalf(x), render::PlusHalf(y)});
    }
    // Without a pen the polygon is only hatched and draws no border of its own.
    render::ScopedPen nullPen(dc, {platform::PenStyle::Null, 0, colour});
    render::ScopedBrush hatch(dc,
                              {platform::BrushStyle::Hatch, colour, platform::HatchStyle::ForwardDiagonal});
    dc.Polygon(points);
}

namespace {

/// The solid in the display frame. The outline is drawn from an oriented copy (positive area in
/// PolygonArea's sense), so drawing never changes the stored vertex order.
void DrawPrismSolid(const GRD_Prism& prism, GlDrawContext& context) {
    // The normals below are taken from one side of each edge, so the direction of the outline
    // decides where they point. A uniform orientation gives the same side for every prism.
    std::vector<Point3D> outline = prism.vVertices;
    if (PolygonArea(outline) < 0)
        ReversePoints(outline);
    const std::size_t n = outline.size();
    const Point3D rise(0, 0, prism.dHeight);
    std::vector<Point3D> base, top, normals;
    for (std::size_t k = 0; k < n; ++k) {
        base.push_back(prism.ModelToDisplay(outline[k]));
        top.push_back(prism.ModelToDisplay(outline[k] + rise));
        const Point3D& p = outline[k == 0 ? n - 1 : k - 1];
        const Point3D& v = outline[k];
        const double length = p.DistanceXY(v);
        Point3D normal;
        // The edge direction turned a quarter and scaled to length 1: from (0,0) to (2,0) gives
        // (0,1). ModelToDisplay turns points, not directions, so the vector is attached to the
        // centre and the centre subtracted again. An edge without length keeps a zero normal,
        // avoiding a division by zero.
        if (length > 0)
            normal = prism.ModelToDisplay(prism.ptCentre +
                                          Point3D(-(v.y - p.y) / length, (v.x - p.x) / length, 0)) -
                     prism.ptCentre;
        normals.push_back(normal);
    }
    const Point3D up = prism.ModelToDisplay(prism.ptCentre + Point3D(0, 0, 1)) - prism.ptCentre;
    DrawRingSolid(base, top, normals, up, context.pTess);
    // A striking factor above 1 is shown as a translucent sphere at the mean point of the top
    // ring.
    if (prism.dStrikingFactor > 1.0 && n > 0) {
        Point3D sum;
        for (const Point3D& t : top)
            sum += t;
        context.pRenderer->Materials().SetTranslucentMaterial(static_cast<int>(kStrikeMark),
                                                              kStrikeMarkOpacity);
        context.pRenderer->DrawSphere(sum * (1.0 / static_cast<double>(n)), kStrikeMarkRadius, 8);
    }
}

}  // namespace

void GRD_Prism::DrawSolid(GlDrawContext& context) {
    DrawPrismSolid(*this, context);
}

int GRD_Prism::GetMaterials(std::vector<MaterialItem>& items) {
    // The list is refreshed even when the prism is no foundation and contributes no material.
    GeometryToParameters();
    if (!bFoundation)
        return 0;
    MaterialItem item;
    item.sDescription = "Concrete";
    // The sign of PolygonArea depends on the vertex order, hence the absolute value. A 2 by 3 m
    // outline 0.5 m high gives 3 cubic metres, or about 105.9 cubic feet.
    item.dQuantity = std::fabs(PolygonArea(vVertices)) * dHeight;
    item.sUnit = "Cubic Meters";
    if (g_EnglishUnits == 1) {
        item.dQuantity *= kCubicFeetPerCubicMetre;
        item.sUnit = "cubic feet";
    }
    items.assign(1, std::move(item));
    return 1;
}

int GRD_Prism::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    std::string layer;
    if (!BeginDxfEntity("GRD_Prism", false, factor, layer))
        return 0;
    // Flag 70 = 1 marks the polyline as closed, so the first vertex is not repeated at the end.
    std::string text = "0\nPOLYLINE\n" + layer + "66\n1\n70\n1\n10\n0.0\n20\n0.0\n30\n0.0\n";
    for (const Point3D& v : vVertices)
        text += "0\nVERTEX\n" + layer + DxfPointGroups(v, factor);
    file.WriteString(text + "0\nSEQEND\n");
    return 1;
}

void GRD_Prism::GetDescription(std::string& text) {
    const double f = g_EnglishUnits ? kFeetPerMetre : 1.0;
    const char* unit = g_EnglishUnits ? "feet" : "meters";
    // The area needs the length factor twice: 10 square metres print as about 107.639 square feet.
    text = common::CFormat("%s, area %.3f sq %s, height %.3f %s", sName.c_str(),
                           std::fabs(PolygonArea(vVertices)) * f * f, unit, dHeight * f, unit);
}

// Depth counts downwards, so 0.5 puts the base at z = -0.5. All vertices get the same z, which
// keeps the base level, and the centre takes it over.
void GRD_Prism::SetDepth(double depth) {
    for (Point3D& v : vVertices)
        v.z = -depth;
    RecomputeCentre();
}

double GRD_Prism::GetDepth() const {
    return vVertices.empty() ? 0.0 : -vVertices[0].z;
}

void GRD_Prism::SetLength(double length) {
    dHeight = std::fabs(length);
}

double GRD_Prism::GetVolume() {
    ComputeMassProperties();
    return std::max(mass.sideAreaX, mass.sideAreaY);
}

std::unique_ptr<Electrode> GRD_Prism::SubstitutePolygonalLine() {
    GeometryToParameters();
    // Needs a real outline and no turn, since the vertices are passed on in the model frame. The
    // caller must handle null, here and when Substitute yields nothing.
    if (vVertices.size() < 3 || bRotated)
        return nullptr;
    std::vector<double> p{1, 1, 1, -1, -1, -2, double(vVertices.size())};
    for (const Point3D& v : vVertices)
        p.insert(p.end(), {v.x * kFeetPerMetre, v.y * kFeetPerMetre, 0.0});
    std::unique_ptr<Electrode> line = Substitute(ElementType::kPolygonalLine, std::move(p));
    if (line)
        line->UpdateConductorRadius();
    return line;
}

std::unique_ptr<Electrode> GRD_Prism::SubstituteBuriedConductor() {
    GeometryToParameters();
    if (vVertices.size() < 3 || bRotated)
        return nullptr;
    const bool known = g_Lbe.ConductorExists(sCondName, sCondSize) != 0;
    // The conductor is an open line, so the ring is closed by repeating the first vertex after the
    // loop. The count is therefore one higher: a triangle gives 4 points.
    std::vector<double> p{double(vVertices.size() + 1), kRingDepth};
    for (const Point3D& v : vVertices)
        p.insert(p.end(), {v.x * kFeetPerMetre, v.y * kFeetPerMetre});
    p.insert(p.end(), {vVertices[0].x * kFeetPerMetre, vVertices[0].y * kFeetPerMetre});
    std::unique_ptr<Electrode> ring = Substitute(ElementType::kPolylineConductor, std::move(p));
    if (!ring)
        return nullptr;
    // A conductor the library does not hold is replaced by one named here. This comes before
    // UpdateConductorRadius, so the radius is worked out with the final name and size.
    if (!known) {
        ring->sCondName = "COPPER";
        ring->sCondSize = "4/0";
    }
    ring->UpdateConductorRadius();
    return ring;
}

void GRD_Prism::Scale(double cx, double cy, double, double fx, double fy, double fz) {
    ScalePoints(std::span<Point3D>(vVertices), cx, cy, fx, fy, fz);
    // The height is a length, not a position, so it takes the vertical factor without a centre; a
    // negative factor turns the rise into a drop.
    dHeight *= fz;
    bCentroidValid = false;
    RecomputeCentre();
}

void GRD_Prism::Rotate(double cx, double cy, double, double angle) {
    if (!bRotated) {
        RotatePointsXY(std::span<Point3D>(vVertices), cx, cy, angle);
        bCentroidValid = false;
        RecomputeCentre();
        return;
    }
    // The turned solid moves with its centre.
    AddPlanTurn(angle);
    Point3D centre = ptCentre;
    RotatePointXY(centre, cx, cy, std::cos(angle), std::sin(angle));
    const Point3D shift = centre - ptCentre;
    for (Point3D& v : vVertices)
        v += Point3D(shift.x, shift.y, 0);
    RecomputeCentre();
}

void GRD_Prism::Transform(double x, double y, double, int mode) {
    for (Point3D& v : vVertices)
        MirrorPoint(v, x, y, mode);
    RecomputeCentre();
}

int GRD_Prism::GetLsaGeometry(std::vector<std::unique_ptr<LsaShieldItem>>& items) {
    const double top = ptCentre.z + dHeight;
    // Only type 2 with its top above zero gives an item; the default type 1 gives none.
    if (iLsaType != 2 || top <= 0 || vVertices.empty())
        return 0;
    Point3D low, high;
    PointsExtent(vVertices, low, high);
    const double xmin = low.x, xmax = high.x, ymin = low.y, ymax = high.y;
    const double dx = xmax - xmin;
    const double dy = ymax - ymin;
    auto item = std::make_unique<LsaShieldItem>();
    // A 20 by 8 plan with height 6 gives a line along x at the centre's y; at height 25 it gives a
    // single point. Equal sides also give a point, whatever the height.
    if (dx > dy && dHeight < dx)
        item->points = {{xmin, ptCentre.y, top}, {xmax, ptCentre.y, top}};
    else if (dx < dy && dHeight < dy)
        item->points = {{ptCentre.x, ymin, top}, {ptCentre.x, ymax, top}};
    else
        item->points = {{ptCentre.x, ptCentre.y, top}};
    items.push_back(std::move(item));
    return 1;
}

bool GRD_Prism::HasSurfaceRotation() const {
    // A changed axis order counts as a rotation even with all angles 0, so this is false exactly
    // in the state ResetSurfaceModel leaves.
    for (std::size_t k = 0; k < 3; ++k)
        if (dRotAngle[k] != 0 || iRotAxis[k] != static_cast<int>(k))
            return true;
    return bRotated != 0;
}

void GRD_Prism::ResetSurfaceModel() {
    bRotated = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        dRotAngle[k] = 0;
        iRotAxis[k] = static_cast<int>(k);
        // Called once the angle and axis of this turn are reset, so that it works from the new
        // values.
        RefreshRotation(k);
    }
}
