/*
 * Turns a list of parameters in feet into a rectangular grid of conductors with uneven spacings,
 * and back again. The geometry is two opposite corners in metres in the mat's own unturned frame,
 * the spacings as fractions of each side, and one angle about the centre. Moving, scaling, turning
 * and mirroring change only that geometry, and ToWorld applies the turn when points or lines are
 * needed. Listing, material totals and solver segments read the parameters instead, so those
 * methods call GeometryToParameters first. The angle and its cosine and sine change together
 * through SetAngle.
 */
#include "elements/grd_ge06.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <optional>
#include <utility>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/wholenumbers.h"
#include "elements/elementeditstate.h"
#include "elements/elementfactory.h"
#include "elements/elementtransforms.h"
#include "elements/matcheckmessages.h"
#include "elements/materialitem.h"
#include "elements/pointsets.h"
#include "geometry/segmentgeometry.h"
#include "render/markers.h"
#include "render/viewtransform.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;
/// An angle this close to 0 is no turn (what is left of turning there and back).
constexpr double kNoTurn = 1e-9;

/// The spacing counts of the parameters, P4 and P5 rounded, held to the spacings the array holds.
std::pair<int, int> SpacingCounts(const std::vector<double>& p) {
    using P = GRD_GE06::Param;
    const auto most = [](std::size_t held) {
        return std::min<std::size_t>(held, static_cast<std::size_t>(GRD_GE06::kMostSpacings));
    };
    const std::size_t held = common::ItemsHeld(p.size(), P::kSpacings, 1);
    const std::size_t nx = common::ClampedCount(p[P::kCountX], most(held));
    // The x count is served first and y gets only what is left, so nx + ny stays within the
    // spacings held. With 9 held, counts of 7 and 4 come out as 7 and 2.
    const std::size_t ny = common::ClampedCount(p[P::kCountY], most(held - nx));
    return {static_cast<int>(nx), static_cast<int>(ny)};
}

double Sum(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0);
}

/// The line positions from the lower of two corner coordinates on, each spacing a fraction of the
/// distance between them.
std::vector<double> SpacedPositions(double a, double b, const std::vector<double>& fractions) {
    // The corners may stand in either order, so the extent is absolute and the walk starts at the
    // smaller one. Corners 10 and 0 with fractions 0.25 and 0.75 give 0, 2.5 and 10: one position
    // more than there are fractions.
    const double extent = std::fabs(a - b);
    std::vector<double> positions = {std::min(a, b)};
    for (double f : fractions)
        positions.push_back(positions.back() + extent * f);
    return positions;
}

/// The screen coordinates of the outline points.
void ProjectOutline(const std::array<Point3D, 4>& outline, const ViewTransform& view,
                    std::array<double, 4>& sx, std::array<double, 4>& sy) {
    for (std::size_t k = 0; k < 4; ++k)
        view.Project(outline[k], sx[k], sy[k]);
}

}  // namespace

GRD_GE06::GRD_GE06(ElementHost* host) : ElementClass(host, {"GRD_GE06", true, 0.99}) {
    SetDefaults();
}

void GRD_GE06::SetAngle(double angle) {
    // The snap to exactly 0 matters because EndDrag, Scale and GeometryToParameters compare the
    // angle with 0.0. A remainder of 1e-12 would otherwise make the mat count as turned and store
    // an angle.
    dAngle = std::fabs(angle) < kNoTurn ? 0.0 : angle;
    dCos = std::cos(dAngle);
    dSin = std::sin(dAngle);
}

// Each count may fit by itself while the two together do not, so the sum is tested as well. With
// 14 values there are 9 after the head: 5 and 4 pass, 6 and 4 fail. A value left over after the
// spacings is accepted, since a turned mat puts its angle there.
int GRD_GE06::HasConsistentParameters(int) {
    const auto& p = vParameters;
    if (p.size() < Param::kSpacings)
        return 0;
    // Both counts must be whole numbers of spacings that the array holds.
    const std::size_t available = p.size() - Param::kSpacings;
    const std::optional<std::size_t> nx = common::WholeCount(p[Param::kCountX], available);
    const std::optional<std::size_t> ny = common::WholeCount(p[Param::kCountY], available);
    return nx && ny && *nx + *ny <= available;
}

std::string GRD_GE06::ClassValueFault() {
    const auto& p = vParameters;
    // The counts are read by position, so the array must already hold the whole head.
    for (const std::size_t at : {Param::kCountX, Param::kCountY}) {
        if (!common::WholeNumber(p[at], 0, kMostSpacings))
            return common::CFormat("has %g spacings along %s, more than the %d a mat may have", p[at],
                                   at == Param::kCountX ? "x" : "y", kMostSpacings);
    }
    // A negative spacing turns the mat's side over, and it would not be written back as it was read.
    const auto [nx, ny] = SpacingCounts(p);
    // The x spacings come first in the shared list, so an index below nx belongs to x and the rest
    // to y. The first negative spacing found is the one reported.
    for (int k = 0; k < nx + ny; ++k) {
        const double spacing = p[Param::kSpacings + static_cast<std::size_t>(k)];
        if (spacing < 0.0)
            return common::CFormat("has a negative spacing of %g ft along %s", spacing, k < nx ? "x" : "y");
    }
    return {};
}

void GRD_GE06::ParametersToGeometry() {
    const auto& p = vParameters;
    const auto [nx, ny] = SpacingCounts(p);
    vSpacingFractionsX.assign(p.begin() + Param::kSpacings, p.begin() + Param::kSpacings + nx);
    vSpacingFractionsY.assign(p.begin() + Param::kSpacings + nx, p.begin() + Param::kSpacings + nx + ny);
    // Both sums are taken before the lists are divided, because the corners below still need the
    // side lengths in feet. Spacings of 20, 30, 40, 30 and 20 sum to 140, so the first fraction
    // becomes 1/7 and the corners lie 70 ft either side of the centre.
    const double sx = Sum(vSpacingFractionsX);
    const double sy = Sum(vSpacingFractionsY);
    // Spacings that sum to nothing stay as they are.
    if (sx > 0)
        for (double& f : vSpacingFractionsX)
            f /= sx;
    if (sy > 0)
        for (double& f : vSpacingFractionsY)
            f /= sy;
    const double z = -p[Param::kDepth] * kMetresPerFoot;
    ptCorner1 = {(p[Param::kCentreX] - sx / 2) * kMetresPerFoot,
                 (p[Param::kCentreY] - sy / 2) * kMetresPerFoot, z};
    ptCorner2 = {(p[Param::kCentreX] + sx / 2) * kMetresPerFoot,
                 (p[Param::kCentreY] + sy / 2) * kMetresPerFoot, z};
    // The angle has no fixed position: it follows the last spacing, at index 5 + nx + ny. With 5
    // and 4 spacings that is index 14, so an array of 14 values has none and the mat is unturned.
    const std::size_t angleAt = Param::kSpacings + static_cast<std::size_t>(nx + ny);
    SetAngle(p.size() > angleAt ? p[angleAt] * kRadiansPerDegree : 0.0);
}

void GRD_GE06::GeometryToParameters() {
    const int nx = static_cast<int>(vSpacingFractionsX.size());
    const int ny = static_cast<int>(vSpacingFractionsY.size());
    // The sides are absolute lengths because dragging can carry one corner past the other, and a
    // signed length would write negative spacings, which ClassValueFault refuses.
    const double lx = std::fabs(ptCorner1.x - ptCorner2.x) * kFeetPerMetre;
    const double ly = std::fabs(ptCorner1.y - ptCorner2.y) * kFeetPerMetre;
    std::vector<double> p = {0.5 * (ptCorner1.x + ptCorner2.x) * kFeetPerMetre,
                             0.5 * (ptCorner1.y + ptCorner2.y) * kFeetPerMetre, -ptCorner1.z * kFeetPerMetre,
                             static_cast<double>(nx), static_cast<double>(ny)};
    for (double f : vSpacingFractionsX)
        p.push_back(lx * f);
    for (double f : vSpacingFractionsY)
        p.push_back(ly * f);
    // Only a turned mat stores its angle, so that an unturned mat writes the record it always did.
    if (dAngle != 0.0)
        p.push_back(dAngle * kDegreesPerRadian);
    SetParameters(std::move(p));
}

void GRD_GE06::SetDefaults() {
    ApplyDirectiveDefaults(kType, 2, 1, true);
    const double depth = g_DefaultBurialDepth;
    // Five spacings along x (140 ft together) and four along y (120 ft), centred on the origin. No
    // value follows them, so ParametersToGeometry sets the angle to 0.
    SetParameters({0, 0, depth, 5, 4, 20, 30, 40, 30, 20, 20, 30, 40, 30});
    ParametersToGeometry();
}

// The mat turns about this point, so it has the same coordinates in the own frame and in the
// world. Rotate, Scale and Transform rely on that when they move it as a world point.
Point3D GRD_GE06::Centre() const {
    return {0.5 * (ptCorner1.x + ptCorner2.x), 0.5 * (ptCorner1.y + ptCorner2.y), ptCorner1.z};
}

Point3D GRD_GE06::ToWorld(double x, double y) const {
    const Point3D c = Centre();
    Point3D p(x, y, ptCorner1.z);
    RotatePointXY(p, c.x, c.y, dCos, dSin);
    return p;
}

std::vector<double> GRD_GE06::PositionsX() const {
    return SpacedPositions(ptCorner1.x, ptCorner2.x, vSpacingFractionsX);
}

std::vector<double> GRD_GE06::PositionsY() const {
    return SpacedPositions(ptCorner1.y, ptCorner2.y, vSpacingFractionsY);
}

std::vector<GRD_GE06::Line> GRD_GE06::Lines(bool constantX, bool withOutline) const {
    std::vector<Line> lines;
    const std::vector<double> positions = constantX ? PositionsX() : PositionsY();
    // Starting at 1 drops only the line at the smallest coordinate; the one on the far edge stays.
    // Five spacings have six positions and so give six lines with the outline, five without.
    for (std::size_t k = withOutline ? 0 : 1; k < positions.size(); ++k) {
        const double t = positions[k];
        if (constantX)
            lines.emplace_back(ToWorld(t, ptCorner1.y), ToWorld(t, ptCorner2.y));
        else
            lines.emplace_back(ToWorld(ptCorner1.x, t), ToWorld(ptCorner2.x, t));
    }
    return lines;
}

std::vector<GRD_GE06::Line> GRD_GE06::LinesOfConstantX() const {
    return Lines(true, true);
}

std::vector<GRD_GE06::Line> GRD_GE06::LinesOfConstantY() const {
    return Lines(false, true);
}

std::array<Point3D, 4> GRD_GE06::OutlinePoints() const {
    return {ToWorld(ptCorner1.x, ptCorner1.y), ToWorld(ptCorner1.x, ptCorner2.y),
            ToWorld(ptCorner2.x, ptCorner2.y), ToWorld(ptCorner2.x, ptCorner1.y)};
}

// Works in feet directly from the parameters but takes the turn from dAngle, not from the stored
// degrees. Parameters and geometry must therefore agree, which callers ensure by running
// GeometryToParameters first.
std::vector<GRD_GE06::Line> GRD_GE06::ParameterLines() const {
    const auto& p = vParameters;
    const auto [nx, ny] = SpacingCounts(p);
    const auto first = p.begin() + Param::kSpacings;
    const double sx = std::accumulate(first, first + nx, 0.0);
    const double sy = std::accumulate(first + nx, first + nx + ny, 0.0);
    const double c = std::cos(dAngle);
    const double s = std::sin(dAngle);
    const auto turned = [&](double x, double y) {
        Point3D point(x, y, -p[Param::kDepth]);
        RotatePointXY(point, p[Param::kCentreX], p[Param::kCentreY], c, s);
        return point;
    };
    std::vector<Line> lines;
    double x = p[Param::kCentreX] - sx / 2;
    for (int k = 0; k <= nx; ++k) {
        lines.emplace_back(turned(x, p[Param::kCentreY] - sy / 2), turned(x, p[Param::kCentreY] + sy / 2));
        // There is one line more than there are spacings. Without this test the last pass would
        // step on into the y spacings, and the y loop below would step past its own.
        if (k < nx)
            x += first[k];
    }
    double y = p[Param::kCentreY] - sy / 2;
    for (int k = 0; k <= ny; ++k) {
        lines.emplace_back(turned(p[Param::kCentreX] - sx / 2, y), turned(p[Param::kCentreX] + sx / 2, y));
        if (k < ny)
            y += first[nx + k];
    }
    return lines;
}

void GRD_GE06::SpanDiagonal(std::size_t corner, const Point3D& dragged, const Point3D& opposite, double,
                            double) {
    // Outline point 1 is (x1, y1), 2 (x1, y2), 3 (x2, y2), 4 (x2, y1).
    Point3D& xOwner = (corner == 0 || corner == 1) ? ptCorner1 : ptCorner2;
    // Each corner holds one x and one y of the outline, so a dragged point may write to both.
    // Dragging outline point 2 (corner 1) puts its x in ptCorner1 and its y in ptCorner2, and the
    // opposite point fills the other two coordinates. The fractions are untouched, so the spacings
    // stretch with the sides.
    Point3D& yOwner = (corner == 0 || corner == 3) ? ptCorner1 : ptCorner2;
    Point3D& xOther = &xOwner == &ptCorner1 ? ptCorner2 : ptCorner1;
    Point3D& yOther = &yOwner == &ptCorner1 ? ptCorner2 : ptCorner1;
    xOwner.x = dragged.x;
    yOwner.y = dragged.y;
    xOther.x = opposite.x;
    yOther.y = opposite.y;
}

void GRD_GE06::EndDrag(const ElementEditState&, double stepX, double stepY, double stepZ) {
    // The corners are kept in the unturned frame. On a turned mat they are not where the outline
    // lies in the world, so snapping them would not put the visible corners on the grid.
    if (dAngle == 0.0)
        SnapPointsToGrid({&ptCorner1, &ptCorner2}, stepX, stepY, stepZ);
}

double GRD_GE06::DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) {
    double best = kInfinity;
    if (endsOnly) {
        const std::vector<double> xs = PositionsX();
        // Every x position is paired with every y position, so 5 by 4 spacings give 30 nodes. Of
        // nodes equally far away the first one found is kept.
        for (double y : PositionsY()) {
            for (double x : xs) {
                const Point3D node = ToWorld(x, y);
                const double d = node.Distance(point);
                if (d < best) {
                    best = d;
                    nearest = node;
                }
            }
        }
        return best;
    }
    SegmentList lines = LinesOfConstantY();
    const SegmentList across = LinesOfConstantX();
    lines.insert(lines.end(), across.begin(), across.end());
    return NearestOnPieces(lines, point, nearest);
}

std::array<std::vector<GroundMat::Line>, 2> GRD_GE06::Families() const {
    return {LinesOfConstantX(), LinesOfConstantY()};
}

GroundMat::ListedLines GRD_GE06::LinesToList() {
    // Must come before ParameterLines, which reads vParameters: a drag or a move has changed only
    // the corners, fractions and angle.
    GeometryToParameters();
    return {ParameterLines(), 1.0, vParameters[Param::kDepth]};
}

std::array<Point3D, 4> GRD_GE06::Outline() const {
    return OutlinePoints();
}

double GRD_GE06::PlaneZ() const {
    return ptCorner1.z;
}

SegmentList GRD_GE06::SearchedLines() const {
    const std::array<Point3D, 4> outline = OutlinePoints();
    SegmentList pieces;
    // The remainder closes the outline by joining point 4 back to point 1. With 5 by 4 spacings
    // the result is 4 edges, 5 lines of constant x and 4 of constant y.
    for (std::size_t k = 0; k < 4; ++k)
        pieces.emplace_back(outline[k], outline[(k + 1) % 4]);
    for (const std::vector<Line>& family : {Lines(true, false), Lines(false, false)})
        pieces.insert(pieces.end(), family.begin(), family.end());
    return pieces;
}

int GRD_GE06::IntersectLineY(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) {
    // The junction search has no plane test.
    return AppendIntersections(SearchedLines(), a, b, points, true);
}

void GRD_GE06::DrawSideView(platform::Dc& dc, const ViewTransform& view) {
    // The mat seen edge-on: a line between its outermost outline points, circles where the
    // conductors of one family run towards the viewer.
    std::array<double, 4> sx{};
    std::array<double, 4> sy{};
    ProjectOutline(OutlinePoints(), view, sx, sy);
    // Which outline points are outermost on the screen depends on the angle, so they are picked by
    // projected x rather than by a fixed index.
    const auto low = static_cast<std::size_t>(std::min_element(sx.begin(), sx.end()) - sx.begin());
    const auto high = static_cast<std::size_t>(std::max_element(sx.begin(), sx.end()) - sx.begin());
    DrawClippedLine(dc, view, sx[low], sy[low], sx[high], sy[high]);
    DrawCircleMarker(dc, view, sx[low], sy[low], 3);
    DrawCircleMarker(dc, view, sx[high], sy[high], 3);
    for (const Line& line : Lines(view.iProjection == 2, false)) {
        double x = 0, y = 0;
        view.Project((line.first + line.second) * 0.5, x, y);
        DrawCircleMarker(dc, view, x, y, 3);
    }
    if (iSelected) {
        DrawSquareMarker(dc, view, sx[low], sy[low], 3);
        DrawSquareMarker(dc, view, sx[high], sy[high], 3);
    }
}

int GRD_GE06::GetMaterials(std::vector<MaterialItem>& items) {
    GeometryToParameters();
    const auto& p = vParameters;
    const auto [nx, ny] = SpacingCounts(p);
    const double sx = std::accumulate(p.begin() + Param::kSpacings, p.begin() + Param::kSpacings + nx, 0.0);
    const double sy =
        std::accumulate(p.begin() + Param::kSpacings + nx, p.begin() + Param::kSpacings + nx + ny, 0.0);
    // The nx + 1 lines of constant x are each as long as the y side, and the other way round. The
    // default mat needs 6 * 120 + 5 * 140 = 1420 ft.
    items.assign(1, ConductorLengthItem((nx + 1) * sy + (ny + 1) * sx));
    return 1;
}

void GRD_GE06::Scale(double cx, double cy, double, double fx, double fy, double fz) {
    // Unequal factors would shear a turned rectangle into a shape that two corners and an angle
    // cannot describe, so the mat is left unchanged.
    if (std::fabs(fx - fy) > 1e-4 && dAngle != 0.0) {
        KyrMessageBox("Non-uniform Scaling is Incompatible with Rotated Non-Uniform Ground Mats");
        return;
    }
    // The centre moves in the world; the sides scale in the mat's own frame (the same factor
    // along both axes when the mat is turned).
    const Point3D centre = Centre();
    // Old and new centre are both fixed before the loop, since Centre() would give another answer
    // once the first corner has moved. A corner 10 m left of the centre lies 20 m left of the
    // moved centre after a factor of 2.
    Point3D moved = centre;
    ScalePoint(moved, cx, cy, fx, fy, fz);
    for (Point3D* corner : {&ptCorner1, &ptCorner2}) {
        corner->x = moved.x + (corner->x - centre.x) * fx;
        corner->y = moved.y + (corner->y - centre.y) * fy;
        // Depth scales from ground level, z = 0, not from the centre of scaling.
        corner->z *= fz;
    }
}

void GRD_GE06::Rotate(double cx, double cy, double, double angle) {
    const Point3D centre = Centre();
    Point3D moved = centre;
    RotatePointXY(moved, cx, cy, std::cos(angle), std::sin(angle));
    // The corners only shift with the centre and keep their own frame; the turn itself goes
    // entirely into the angle.
    for (Point3D* corner : {&ptCorner1, &ptCorner2}) {
        corner->x += moved.x - centre.x;
        corner->y += moved.y - centre.y;
    }
    // A half turn does not leave this mat on itself (its spacings run the other way): only whole
    // turns come off the angle.
    SetAngle(std::remainder(dAngle + angle, 2 * kPi));
}

void GRD_GE06::Transform(double x, double y, double, int mode) {
    Point3D centre = Centre();
    const Point3D before = centre;
    // When MirrorPoint declines the mode, the mat must stay as it is, so this comes before any
    // change.
    if (!MirrorPoint(centre, x, y, mode))
        return;
    for (Point3D* corner : {&ptCorner1, &ptCorner2}) {
        corner->x += centre.x - before.x;
        corner->y += centre.y - before.y;
    }
    // Mirrored, the mat's own axis turns the other way and the spacings along the mirrored own
    // axis run from the other side.
    std::vector<double>& mirrored = mode == 1 ? vSpacingFractionsX : vSpacingFractionsY;
    // Positions are summed from the smallest coordinate, so mirroring has to reverse the list:
    // fractions 0.2 and 0.8 become 0.8 and 0.2. Together with the opposite angle, 30 degrees to
    // -30, this gives the mirror image.
    std::reverse(mirrored.begin(), mirrored.end());
    SetAngle(-dAngle);
}

// Counts come from the fractions but spacings from the parameters, and this const method cannot
// refresh them, so the parameters must already match the geometry. Missing meshes are reported
// before fine ones, and smallestSpacing is compared in feet.
GroundMat::MeshFault GRD_GE06::FindMeshFault(double smallestSpacing) const {
    const auto& p = vParameters;
    const int nx = static_cast<int>(vSpacingFractionsX.size());
    const int ny = static_cast<int>(vSpacingFractionsY.size());
    if (nx < 1)
        return {MatMeshCountFault('X', nx, p[Param::kCentreX], p[Param::kCentreY])};
    if (ny < 1)
        return {MatMeshCountFault('Y', ny, p[Param::kCentreX], p[Param::kCentreY])};
    for (int k = 0; k < nx + ny; ++k) {
        const double spacing = p[Param::kSpacings + static_cast<std::size_t>(k)];
        if (spacing < smallestSpacing)
            return {MatMeshSizeFault("non-uniform ground mat", k < nx ? 'x' : 'y', spacing,
                                     p[Param::kCentreX], p[Param::kCentreY])};
    }
    return {};
}

int GRD_GE06::Segment(SegmentTable& segments, int group, int elementIndex) {
    GeometryToParameters();
    const auto conductor = ConductorForSegments();
    if (!conductor)
        return 0;
    const std::vector<Line> lines = ParameterLines();
    // The room for all lines is tested before the first one is added, so a mat never goes into the
    // table in part. Each line is one segment over its full length: 5 by 4 spacings make 6 + 5 =
    // 11.
    if (!SegmentsFit(segments, static_cast<double>(lines.size())))
        return 0;
    // ParameterLines works in feet and the segments are in metres, so both ends are converted
    // here.
    for (const Line& line : lines)
        AddSegment(segments, group, line.first * kMetresPerFoot, line.second * kMetresPerFoot, *conductor,
                   elementIndex);
    return 1;
}
