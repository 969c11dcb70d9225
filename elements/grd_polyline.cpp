/*
 * Keeps a chain of points as vVertices in metres and as one flat list in vParameters in feet:
 * seven leading values, then x, y and z of each vertex. The mode decides whether the chain is
 * closed, filled, given an arrow head or counted as ground cover. The methods that list materials
 * or make conductors from the line first copy the geometry into vParameters, because they work in
 * feet. iDragMode numbers the current vertex from 1, and 0 means none.
 */
#include "elements/grd_polyline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/textfile.h"
#include "common/wholenumbers.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/materialitem.h"
#include "elements/picktolerance.h"
#include "elements/pointsets.h"
#include "geometry/segmentgeometry.h"
#include "library/clbe.h"
#include "render/arrows.h"
#include "render/dcobjects.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

namespace {

/// A two-point line shorter than this, in feet as metres, turns into a small circle.
constexpr double kShortLine = 2.7432;
/// Below this height difference (feet) a line counts as level.
constexpr double kLevel = 0.01;
/// Depth (feet) of a level polyline conductor made from a line above ground.
constexpr double kDefaultDepth = 1.5;

using P = GRD_PolyLine::Param;

// NaN compares false with every number, so a plain range test may not notice such a point; it has
// to be looked for explicitly.
bool HasNan(const Point3D& p) {
    return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
}

}  // namespace

GRD_PolyLine::GRD_PolyLine(ElementHost* host)
    : ElementClass(host, {true, kPickTolerancePixels, 6, {P::kVertexCount, P::kVertices, 3}}) {
    SetDefaults();
}

std::vector<double> GRD_PolyLine::SubstitutionParameters(const std::vector<Point3D>& feet) {
    // The order must follow Param, because ParametersToGeometry reads by position. Two points give
    // 7 + 6 = 13 values.
    std::vector<double> values = {1, 1, kOpen, -1, -1, -2, static_cast<double>(feet.size())};
    for (const Point3D& v : feet)
        values.insert(values.end(), {v.x, v.y, v.z});
    return values;
}

void GRD_PolyLine::ParametersToGeometry() {
    const auto& p = vParameters;
    // A list too short for the leading values leaves the geometry as it was, which keeps the reads
    // below within bounds.
    if (p.size() < P::kVertices)
        return;
    iLineType = common::TruncatedWholeNumber(p[P::kLineType]);
    iLineWidth = common::TruncatedWholeNumber(p[P::kLineWidth]);
    iMode = common::TruncatedWholeNumber(p[P::kMode]);
    iLineColour = common::TruncatedWholeNumber(p[P::kLineColour]);
    iFillColour = common::TruncatedWholeNumber(p[P::kFillColour]);
    // In ground-cover mode this place holds inches, yet it passes through the same factor.
    // GeometryToParameters divides it out again, so the parameter survives the round trip, but
    // dArrowLength is a length in metres only for arrows.
    dArrowLength = p[P::kArrowOrThickness] * kMetresPerFoot;
    SetVertices(ParameterVertices());
    dNewVertexZ = vVertices.empty() ? 0.0 : vVertices[0].z;
}

void GRD_PolyLine::GeometryToParameters() {
    // The values must stand in the order of Param, with the vertex count right before the
    // coordinates.
    std::vector<double> p{double(iLineType),       double(iLineWidth),  double(iMode),
                          double(iLineColour),     double(iFillColour), dArrowLength * kFeetPerMetre,
                          double(vVertices.size())};
    for (const Point3D& v : vVertices) {
        p.push_back(v.x * kFeetPerMetre);
        p.push_back(v.y * kFeetPerMetre);
        p.push_back(v.z * kFeetPerMetre);
    }
    SetParameters(std::move(p));
}

void GRD_PolyLine::SetDefaults() {
    ApplyNonConductorDefaults(kType, 3, 2);
    // One vertex at the origin. The arrow place is negative, which keeps the head off, since
    // Draw2D draws one only for a positive length.
    SetParameters({1, 1, 1, -1, -1, -2, 1, 0, 0, 0});
    ParametersToGeometry();
}

int GRD_PolyLine::IsInsideLimits(const ViewTransform* view, int check) {
    // Runs before the base class looks at the vertices, so even a call that only asks about limits
    // can shorten the list.
    std::erase_if(vVertices, HasNan);
    return Electrode::IsInsideLimits(view, check);
}

void GRD_PolyLine::AppendVertex(double x, double y, double) {
    // The z passed in is ignored. As iDragMode counts from 1, the new size is also the number of
    // the new vertex.
    vVertices.emplace_back(x, y, dNewVertexZ);
    iDragMode = static_cast<int>(vVertices.size());
}

int GRD_PolyLine::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    // Only the vertex: an annotation line keeps no pick point.
    const int vertex =
        PickPointList(ProjectedPixels(vVertices, view), screenX, screenY, iMode != kOpen).vertex;
    // A negative result is a miss and returns 0. A result of 0 is a hit that leaves no vertex
    // current.
    edit.iDragMode = std::max(vertex, 0);
    return vertex >= 0 ? 1 : 0;
}

void GRD_PolyLine::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    const platform::Color drawColour = GetDrawColor();
    const platform::Color lineColour =
        iLineColour < 0 ? drawColour : static_cast<platform::Color>(iLineColour);
    const platform::Color fillColour =
        iFillColour < 0 ? drawColour : static_cast<platform::Color>(iFillColour);
    platform::Pen pen{platform::PenStyle::Solid, render::Trunc(iLineWidth * view.dPixelFactor), lineColour};
    if (iLineType == 2 || iLineType == 3 || iLineType == 4) {
        pen.style = iLineType == 2   ? platform::PenStyle::Dot
                    : iLineType == 3 ? platform::PenStyle::Dash
                                     : platform::PenStyle::DashDot;
        // Patterned lines ask for width 0, so iLineWidth shows only on solid ones.
        pen.width = 0;
    }
    const std::size_t n = vVertices.size();
    // The unrounded positions feed the clipped lines, the whole pixels feed the arrow head and the
    // filled polygon. A change to an end point has to go into both.
    std::vector<double> sx(n), sy(n);
    std::vector<platform::IntPoint> points(n);
    for (std::size_t i = 0; i < n; ++i) {
        view.Project(vVertices[i], sx[i], sy[i]);
        points[i] = {render::Trunc(sx[i]), render::Trunc(sy[i])};
    }
    if (iMode == kOpen && dArrowLength > 0.0 && n >= 2) {
        const platform::IntPoint tip = points[n - 1];
        const platform::IntPoint back = points[n - 2];
        const double dx = tip.x - back.x;
        const double dy = tip.y - back.y;
        const double d = std::hypot(dx, dy);
        // Two end points on the same pixel give no direction and would divide by zero, so no head
        // is drawn.
        if (d > 0.0) {
            // k is the share of the last segment, in pixels, that the head covers. A 1.5 m arrow
            // at 10 pixels per metre is 15 pixels; on a segment from x = 100 to 130, k is 0.5 and
            // the base falls at 115.
            const double k = dArrowLength * view.dScale / d;
            const int bx = render::PlusHalf(tip.x - k * dx);
            const int by = render::PlusHalf(tip.y - k * dy);
            render::ScopedBrush brush(dc, render::SolidBrush(fillColour));
            // The null pen leaves the head without an outline, so it keeps its computed size.
            render::ScopedPen noPen(dc, {platform::PenStyle::Null, 0, 0});
            DrawArrowHead(dc, bx, by, tip.x, tip.y);
            // The line stops at the base of the head.
            points[n - 1] = {bx, by};
            sx[n - 1] = bx;
            sy[n - 1] = by;
        }
    }
    {
        render::ScopedPen scopedPen(dc, pen);
        if (iMode == kOpen || iMode == kClosed) {
            if (iMode == kClosed && n > 1)
                DrawClippedLine(dc, view, sx[n - 1], sy[n - 1], sx[0], sy[0]);
            for (std::size_t i = 1; i < n; ++i)
                DrawClippedLine(dc, view, sx[i - 1], sy[i - 1], sx[i], sy[i]);
        } else if (n > 0) {
            // The filled and ground-cover modes come here. The polygon closes itself, so no
            // closing edge is drawn.
            render::ScopedBrush brush(dc, render::SolidBrush(fillColour));
            dc.Polygon(points);
        }
    }
    DrawVertexMarkers(dc, view, sx, sy);
}

void GRD_PolyLine::Draw3D(GlDrawContext&) {}

int GRD_PolyLine::GetMaterials(std::vector<MaterialItem>& items) {
    GeometryToParameters();
    if (iMode != kGroundCover)
        return 0;
    MaterialItem item;
    item.sDescription = "Ground Cover";
    item.sUnit = "cubic feet";
    // Inches become feet and square metres become square feet: 6 inches over 100 square metres is
    // 0.5 * 1076.4, or about 538 cubic feet. The absolute value makes the direction of drawing
    // irrelevant.
    item.dQuantity = vParameters[P::kArrowOrThickness] / 12.0 * std::fabs(PolygonArea(vVertices)) *
                     kFeetPerMetre * kFeetPerMetre;
    items.assign(1, std::move(item));
    return 1;
}

int GRD_PolyLine::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    std::string layer;
    if (!BeginDxfEntity("GRD_PolyLine", false, factor, layer))
        return 0;
    // Group 66 announces that vertices follow and SEQEND ends them. Filled and ground-cover areas
    // are written as closed outlines, without their fill.
    std::string text = "0\nPOLYLINE\n" + layer + "66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n" +
                       (iMode == kOpen ? "70\n0\n" : "70\n1\n");
    for (const Point3D& v : vVertices)
        text += "0\nVERTEX\n" + layer + DxfPointGroups(v, factor);
    text += "0\nSEQEND\n";
    file.WriteString(text);
    return 1;
}

void GRD_PolyLine::GetDescription(std::string& text) {
    const double f = g_EnglishUnits ? kFeetPerMetre : 1.0;
    const char* unit = g_EnglishUnits ? "feet" : "meters";
    // Every mode above kOpen counts the side from the last vertex back to the first.
    const double length = PolylineLength(vVertices, iMode > kOpen) * f;
    // The range test protects the index below when the current vertex number is 0 or exceeds the
    // list; the text then gives the length alone.
    if (iDragMode > 0 && iDragMode <= static_cast<int>(vVertices.size())) {
        const Point3D& v = vVertices[static_cast<std::size_t>(iDragMode - 1)];
        text = common::CFormat("%s, x=%.3f, y=%.3f, z=%.3f, L=%.3f  %s", sName.c_str(), v.x * f, v.y * f,
                               v.z * f, length, unit);
    } else {
        text = common::CFormat("%s, %.3f %s", sName.c_str(), length, unit);
    }
}

double GRD_PolyLine::GetDepth() const {
    return vVertices.empty() ? 0.0 : -vVertices[0].z;
}

std::unique_ptr<Electrode> GRD_PolyLine::SubstituteBuriedConductor() {
    GeometryToParameters();
    const std::vector<Point3D> v = ParameterTriples();
    const std::size_t n = v.size();
    if (n < 2)
        return nullptr;
    // Must be asked before the two-point branch puts rod names into this element. A level
    // two-point line passes through that branch as well, and still needs the earlier answer to
    // receive its copper default below.
    const bool known = g_Lbe.ConductorExists(sCondName, sCondSize) != 0;
    const auto made = [this](int type, std::vector<double> parameters) {
        std::unique_ptr<Electrode> element = Substitute(type, std::move(parameters));
        if (element)
            element->UpdateConductorRadius();
        return element;
    };
    if (n == 2) {
        if (!known) {
            sCondName = "COP_CLAD";
            sCondSize = "3/4";
        }
        const double top = std::max(v[0].z, v[1].z);
        const double rise = std::fabs(v[0].z - v[1].z);
        // For ends at z = -1.5 and -9.5 on one spot, top is -1.5 and rise is 8, which makes a rod
        // with its top 1.5 ft deep and 8 ft long. A horizontal offset of 0.01 ft or more makes a
        // slant conductor instead.
        if (rise > 0.1 && top <= 0.0) {
            if (std::fabs(v[0].x - v[1].x) + std::fabs(v[0].y - v[1].y) < 0.01)
                return made(ElementType::kSingleRod, {v[0].x, v[0].y, -top, rise, 1.0});
            return made(ElementType::kSlantConductor, {v[0].x, v[0].y, v[0].z, v[1].x, v[1].y, v[1].z});
        }
    }
    const auto [low, high] =
        std::minmax_element(v.begin(), v.end(), [](const Point3D& a, const Point3D& b) { return a.z < b.z; });
    // Sloping lines not taken above end here, including two-point lines that rise above ground.
    if (high->z - low->z >= kLevel)
        return nullptr;
    const double z = v[0].z;
    // Depth is positive downwards: z = -2 gives 2, while a line at or above ground gets the
    // default.
    std::vector<double> parameters{double(n), z < 0.0 ? -z : kDefaultDepth};
    for (const Point3D& p : v) {
        parameters.push_back(p.x);
        parameters.push_back(p.y);
    }
    auto conductor = made(ElementType::kPolylineConductor, std::move(parameters));
    if (conductor && !known) {
        conductor->sCondName = "COPPER";
        conductor->sCondSize = "4/0";
        conductor->UpdateConductorRadius();
    }
    return conductor;
}

std::unique_ptr<Electrode> GRD_PolyLine::SubstituteFencePosts() {
    GeometryToParameters();
    const std::vector<Point3D> v = ParameterTriples();
    if (v.size() < 2)
        return nullptr;
    // Only x and y of the vertices are passed on; their heights are dropped.
    std::vector<double> parameters{2.5, 12.5, 10, double(v.size())};
    for (const Point3D& p : v) {
        parameters.push_back(p.x);
        parameters.push_back(p.y);
    }
    std::unique_ptr<Electrode> posts = Substitute(ElementType::kFencePosts, std::move(parameters));
    if (!posts)
        return nullptr;
    // One missing name replaces both, so that name and size stay a matching pair. The radius is
    // refreshed afterwards because it depends on them.
    if (posts->sCondName == "N/A" || posts->sCondSize == "N/A") {
        posts->sCondName = "ALU_PIPE";
        posts->sCondSize = "2INCH";
    }
    posts->UpdateConductorRadius();
    return posts;
}

int GRD_PolyLine::ConvertShortLineToCircle() {
    if (vVertices.size() != 2)
        return 0;
    const Point3D a = vVertices[0];
    const Point3D b = vVertices[1];
    // Magnitudes: a line drawn the other way round is the same line.
    if (a.Distance(b) < kShortLine || std::fabs(b.y - a.y) > kShortLine || std::fabs(b.x - a.x) > kShortLine)
        return 1;
    // Only a line at least kShortLine long with neither plan span above it gets here. One that
    // runs 2 m along both x and y is 2.83 m long and gives a radius of 0.71 m.
    const double r = 0.25 * a.Distance(b);
    const Point3D centre = (a + b) * 0.5;
    std::vector<Point3D> circle;
    for (int k = 0; k < 8; ++k) {
        // The steps are sevenths of a turn, so the eighth point falls on the first and the circle
        // looks closed even in open mode.
        const double angle = k * 2.0 * std::numbers::pi / 7.0;
        circle.emplace_back(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle), 0.0);
    }
    SetVertices(std::move(circle));
    iSelected = 0;
    GeometryToParameters();
    return 0;
}
