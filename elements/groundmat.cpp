/*
 * Turns the corners and conductor lines that a concrete mat supplies into its drawings, DXF text,
 * conductor list, exploded conductors, intersection points and data check. Nothing here caches
 * lines: Outline, Families or LinesToList is asked anew on each call, so the results follow the
 * mat's current geometry. Dragging a corner runs the other way, handing a new diagonal back to the
 * class through SpanDiagonal. The list and the explosion share LinesToList and convert to feet,
 * while drawing and DXF start from the world lines. The data check settles the conductor first,
 * since the smallest spacing depends on its diameter.
 */
#include "elements/groundmat.h"

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "common/lengthunits.h"
#include "common/textfile.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementtransforms.h"
#include "elements/grd_ge02.h"
#include "elements/materialitem.h"
#include "elements/picktolerance.h"
#include "elements/pointsets.h"
#include "geometry/segmentgeometry.h"
#include "render/gldrawcontext.h"
#include "render/glrenderer.h"
#include "render/markers.h"
#include "render/viewtransform.h"

namespace {

/// Relative size of the rounding noise of lengths that went through the geometry and back.
constexpr double kRoundingNoise = 1e-9;

}  // namespace

GroundMat::GroundMat(ElementHost* host, MatTraits traits)
    : HandlePointsElement(host, {.closed = true, .levelDepth = true, .screenMargin = 5}), m_traits(traits) {}

// Handle n is Outline()[n - 1]; MoveHandle relies on this order to find the dragged corner and the
// one across from it.
std::vector<Point3D> GroundMat::Handles() const {
    const std::array<Point3D, 4> outline = Outline();
    return {outline.begin(), outline.end()};
}

int GroundMat::MoveHandle(ElementEditState&, const EditorViewState&, int corner, const Point3D& to) {
    const std::array<Point3D, 4> outline = Outline();
    const auto k = static_cast<std::size_t>(corner - 1);
    // The cursor gives only the plan place; the height stays the corner's own, so a drag cannot
    // tilt the mat out of its horizontal plane.
    Point3D dragged(to.x, to.y, outline[k].z);
    // Two steps round the four corners is the diagonal: handle 4 has k = 3, and (3 + 2) % 4 = 1 is
    // the index of handle 2.
    Point3D opposite = outline[(k + 2) % 4];
    const double cx = 0.5 * (dragged.x + opposite.x);
    const double cy = 0.5 * (dragged.y + opposite.y);
    // Turning both ends back by the mat's angle about their midpoint gives the diagonal along the
    // mat's own axes. The midpoint is unmoved by this, so it serves as the new centre in both
    // frames.
    RotatePointXY(dragged, cx, cy, dCos, -dSin);
    RotatePointXY(opposite, cx, cy, dCos, -dSin);
    SpanDiagonal(k, dragged, opposite, cx, cy);
    return 0;
}

void GroundMat::UpdateConductorRadius() {
    dCondRadius = ConductorRadiusFromLibrary();
}

double GroundMat::GetConductorDiameter() const {
    return 2.0 * dCondRadius;
}

int GroundMat::IntersectLineX(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) {
    const double z = PlaneZ();
    // Both ends must lie in the plane within the tolerance; a segment that merely pierces the mat
    // adds no point.
    if (std::fabs(a.z - z) > g_GeomTolerance || std::fabs(b.z - z) > g_GeomTolerance)
        return 0;
    return AppendIntersections(SearchedLines(), a, b, points, false);
}

int GroundMat::IntersectLineY(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) {
    const double z = PlaneZ();
    if (std::fabs(a.z - z) > g_GeomTolerance || std::fabs(b.z - z) > g_GeomTolerance)
        return 0;
    return AppendIntersections(SearchedLines(), a, b, points, true);
}

std::vector<GroundMat::Line> GroundMat::SearchedLines() const {
    std::array<std::vector<Line>, 2> families = Families();
    std::vector<Line> lines = std::move(families[0]);
    lines.insert(lines.end(), families[1].begin(), families[1].end());
    return lines;
}

void GroundMat::DrawPlanView(platform::Dc& dc, const ViewTransform& view) {
    for (const Line& line : SearchedLines()) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        view.Project(line.first, x1, y1);
        view.Project(line.second, x2, y2);
        DrawClippedLine(dc, view, x1, y1, x2, y2);
    }
    if (!iSelected)
        return;
    for (const Point3D& corner : Outline()) {
        double x = 0, y = 0;
        view.Project(corner, x, y);
        DrawSquareMarker(dc, view, x, y, 3);
    }
}

void GroundMat::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    const platform::Pen pen = LayerPen(view);
    const platform::Pen previous = dc.SelectPen(pen);
    if (view.iProjection == 1 || view.iProjection == 4)
        DrawPlanView(dc, view);
    else if (view.iProjection == 2 || view.iProjection == 3)
        DrawSideView(dc, view);
    // Reached for every projection, so the earlier pen returns even when neither view was drawn.
    dc.SelectPen(previous);
}

void GroundMat::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer)
        return;
    const double r = std::max(dCondRadius, context.dMinRadius);
    const auto families = Families();
    for (const Line& line : families[0])
        context.pRenderer->DrawCylinder(line.first, line.second, r);
    for (const Line& line : families[1])
        context.pRenderer->DrawCylinder(line.first, line.second, m_traits.secondFamilyRadius * r);
}

int GroundMat::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    std::string layer;
    if (!BeginDxfEntity(m_traits.className, m_traits.dxfDimensionsFirst, factor, layer))
        return 0;
    std::string text;
    for (const std::vector<Line>& family : Families())
        for (const Line& line : family)
            text += DxfLineEntity(layer, line.first, line.second, factor);
    // The text is written in one go after the last line; a refusal above leaves the file
    // untouched.
    file.WriteString(text);
    return 1;
}

int GroundMat::GetConductorList(std::vector<ConductorListItem>& items) {
    const auto [lines, feetPerUnit, depthFeet] = LinesToList();
    items.clear();
    for (const Line& line : lines) {
        ConductorListItem item;
        item.sKind = "Horizontal Conductor";
        item.sCondType = sCondName;
        item.sCondSize = sCondSize;
        item.dDepth = depthFeet;
        item.dLength = line.first.DistanceXY(line.second) * feetPerUnit;
        item.vX = {line.first.x * feetPerUnit, line.second.x * feetPerUnit};
        item.vY = {line.first.y * feetPerUnit, line.second.y * feetPerUnit};
        items.push_back(std::move(item));
    }
    return 1;
}

int GroundMat::Explode(std::vector<std::unique_ptr<Electrode>>* pieces) {
    // Without a list to fill, the answer is 1 and no conductor is made.
    if (!pieces)
        return 1;
    const auto [lines, feetPerUnit, depthFeet] = LinesToList();
    // Pieces gather here first, so a failure halfway drops them and leaves the caller's list
    // unchanged.
    std::vector<std::unique_ptr<Electrode>> made;
    for (const Line& line : lines) {
        auto conductor = MakeConductorPiece(
            GRD_GE02::kType,
            GRD_GE02::ParametersBetween(line.first.x * feetPerUnit, line.first.y * feetPerUnit,
                                        line.second.x * feetPerUnit, line.second.y * feetPerUnit, depthFeet));
        if (!conductor)
            return 0;
        made.push_back(std::move(conductor));
    }
    return HandOverPieces(made, *pieces);
}

std::optional<double> GroundMat::CheckedSmallestSpacing() {
    double inches = 0.0;
    if (!CheckConductorDiameter(inches))
        return std::nullopt;
    GeometryToParameters();
    // The diameter comes in inches, the spacing in feet: 0.5 inch gives 3 * 0.5 / 12 = 0.125 feet.
    // The tiny reduction keeps a mesh entered as exactly 0.125 from failing when its trip through
    // the geometry returns it a hair smaller.
    return kMinimumDiameters * inches / 12.0 * (1.0 - kRoundingNoise);
}

// A result of 1 lets the analysis go on, with `remove` telling whether the mat takes part; 0 stops
// it, and `remove` is then 0.
int GroundMat::Check(int& remove) {
    remove = 0;
    const std::optional<double> smallest = CheckedSmallestSpacing();
    if (!smallest)
        return 0;
    const MeshFault fault = FindMeshFault(*smallest);
    if (fault.text.empty())
        return 1;
    // A mat whose meshes are too fine for its conductor is left out of the analysis, which goes on;
    // a fault of the mat's own values must be mended first.
    if (fault.removes) {
        remove = 1;
        return 1;
    }
    ReportCheckFault(fault.text);
    return 0;
}
