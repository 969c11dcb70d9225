#include "elements/grd_ge01.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "common/appdefaults.h"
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
/// Half a foot in metres: half extent = spacing x this x meshes.
constexpr double kHalfFoot = 0.1524;
/// Angles within this of 0 or of a half turn count as unturned after a rotation.
constexpr double kAngleSnap = 1e-4;

/// Brings an angle into [-pi, pi] by half turns, which leave a rectangular mat on itself.
double NormaliseAngle(double angle) {
    while (angle > kPi)
        angle -= kPi;
    while (angle < -kPi)
        angle += kPi;
    return angle;
}

/// i / n, and 0 for a family without meshes (its single line).
double Fraction(int i, int n) {
    return n > 0 ? static_cast<double>(i) / n : 0.0;
}

}  // namespace

GRD_GE01::GRD_GE01(ElementHost* host) : ElementClass(host, {"GRD_GE01", false, 1.0}) {
    SetDefaults();
}

void GRD_GE01::SetAngle(double angle) {
    dAngle = angle;
    dCos = std::cos(angle);
    dSin = std::sin(angle);
}

Point3D GRD_GE01::LocalToWorld(double u, double v) const {
    return {u * dCos - v * dSin + ptCentre.x, u * dSin + v * dCos + ptCentre.y, ptCentre.z};
}

void GRD_GE01::RotateAboutCentre(Point3D& p) const {
    RotatePointXY(p, ptCentre.x, ptCentre.y, dCos, dSin);
}

void GRD_GE01::UnrotateAboutCentre(Point3D& p) const {
    RotatePointXY(p, ptCentre.x, ptCentre.y, dCos, -dSin);
}

void GRD_GE01::RebuildCorners() {
    const double a = dHalfLength;
    const double b = dHalfWidth;
    ptCorners = {LocalToWorld(a, b), LocalToWorld(-a, b), LocalToWorld(-a, -b), LocalToWorld(a, -b)};
}

void GRD_GE01::ParametersToGeometry() {
    const auto& p = vParameters;
    ptCentre = {p[Param::kCentreX] * kMetresPerFoot, p[Param::kCentreY] * kMetresPerFoot,
                -p[Param::kDepth] * kMetresPerFoot};
    dHalfLength = p[Param::kSpacingX] * kHalfFoot * p[Param::kMeshesX];
    dHalfWidth = p[Param::kSpacingY] * kHalfFoot * p[Param::kMeshesY];
    nMeshX = common::TruncatedWholeNumber(p[Param::kMeshesX], 0, kMaxMeshes);
    nMeshY = common::TruncatedWholeNumber(p[Param::kMeshesY], 0, kMaxMeshes);
    SetAngle(p[Param::kAngle] * kRadiansPerDegree);
    RebuildCorners();
}

void GRD_GE01::GeometryToParameters() {
    auto& p = vParameters;
    p[Param::kCentreX] = ptCentre.x * kFeetPerMetre;
    p[Param::kCentreY] = ptCentre.y * kFeetPerMetre;
    // A family without meshes has no spacing to derive; the stored one stays.
    if (nMeshX != 0)
        p[Param::kSpacingX] = 2 * dHalfLength * kFeetPerMetre / nMeshX;
    if (nMeshY != 0)
        p[Param::kSpacingY] = 2 * dHalfWidth * kFeetPerMetre / nMeshY;
    p[Param::kDepth] = -ptCentre.z * kFeetPerMetre;
    p[Param::kMeshesX] = nMeshX;
    p[Param::kMeshesY] = nMeshY;
    p[Param::kAngle] = dAngle * kDegreesPerRadian;
}

void GRD_GE01::SetDefaults() {
    ApplyDirectiveDefaults(kType, 2, 1, true);
    SetParameters({0, 0, 40, 40, g_DefaultBurialDepth, 3, 2, 0});
    ParametersToGeometry();
}

int GRD_GE01::HasConsistentParameters(int defaultCount) {
    if (static_cast<int>(vParameters.size()) < defaultCount)
        return 0;
    const auto counted = [](double value) { return value >= 0.0 && value <= kMaxMeshes; };
    return counted(vParameters[5]) && counted(vParameters[6]);
}

std::vector<GRD_GE01::Line> GRD_GE01::MeshLines(int meshesX, int meshesY) const {
    const auto& c = ptCorners;
    std::vector<Line> lines;
    lines.reserve(static_cast<std::size_t>(std::max(meshesX, 0) + std::max(meshesY, 0) + 2));
    for (int i = 0; i <= meshesX; ++i) {
        const double t = Fraction(i, meshesX);
        lines.emplace_back(c[1] * (1 - t) + c[0] * t, c[2] * (1 - t) + c[3] * t);
    }
    for (int j = 0; j <= meshesY; ++j) {
        const double t = Fraction(j, meshesY);
        lines.emplace_back(c[0] * t + c[3] * (1 - t), c[1] * t + c[2] * (1 - t));
    }
    return lines;
}

std::array<std::vector<GroundMat::Line>, 2> GRD_GE01::Families() const {
    const std::vector<Line> lines = MeshLines();
    const auto split = lines.begin() + std::min(static_cast<std::ptrdiff_t>(std::max(nMeshX + 1, 0)),
                                                static_cast<std::ptrdiff_t>(lines.size()));
    return {std::vector<Line>(lines.begin(), split), std::vector<Line>(split, lines.end())};
}

GroundMat::ListedLines GRD_GE01::LinesToList() {
    return {MeshLines(), kFeetPerMetre, GetDepth() * kFeetPerMetre};
}

std::array<Point3D, 4> GRD_GE01::Outline() const {
    return ptCorners;
}

double GRD_GE01::PlaneZ() const {
    return ptCentre.z;
}

void GRD_GE01::PlaceAt(double x, double y, double z, int viewMode) {
    iDragMode = 1;
    Point3D& first = ptCorners[0];
    PlaceInView(first, x, y, z, viewMode);
    ptCorners[1] = ptCorners[2] = ptCorners[3] = first;
}

std::vector<Point3D*> GRD_GE01::PlanPoints() {
    return {&ptCorners[0], &ptCorners[1], &ptCorners[2], &ptCorners[3]};
}

void GRD_GE01::PointsDragged(const ElementEditState& edit) {
    if (edit.iDragMode == 0)
        ptCentre.SetMidpoint(ptCorners[0], ptCorners[2]);
}

void GRD_GE01::SpanDiagonal(std::size_t corner, const Point3D& dragged, const Point3D& opposite,
                            double centreX, double centreY) {
    auto& c = ptCorners;
    ptCentre.x = centreX;
    ptCentre.y = centreY;
    c[corner] = dragged;
    c[(corner + 2) % 4] = opposite;
    if (corner % 2 == 0) {
        c[1] = {c[2].x, c[0].y, c[0].z};
        c[3] = {c[0].x, c[2].y, c[0].z};
    } else {
        c[0] = {c[3].x, c[1].y, c[1].z};
        c[2] = {c[1].x, c[3].y, c[1].z};
    }
    dHalfLength = std::fabs(c[0].x - c[2].x) / 2;
    dHalfWidth = std::fabs(c[0].y - c[2].y) / 2;
    for (Point3D& p : c)
        RotateAboutCentre(p);
}

void GRD_GE01::EndDrag(const ElementEditState&, double stepX, double stepY, double stepZ) {
    // A turned mat keeps its corners where the drag left them.
    if (!g_Snapping || std::fabs(dAngle) > 1e-8)
        return;
    for (Point3D& corner : ptCorners)
        SnapToGrid(corner, stepX, stepY, stepZ);
    // The centre follows the rounded corners, their height as well: it holds the mat's depth.
    ptCentre.x = 0.5 * (ptCorners[0].x + ptCorners[2].x);
    ptCentre.y = 0.5 * (ptCorners[0].y + ptCorners[2].y);
    ptCentre.z = ptCorners[0].z;
    dHalfLength = std::fabs(ptCorners[0].x - ptCorners[2].x) / 2;
    dHalfWidth = std::fabs(ptCorners[0].y - ptCorners[2].y) / 2;
}

double GRD_GE01::DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) {
    double best = kInfinity;
    if (endsOnly) {
        for (int i = 0; i <= nMeshY; ++i) {
            for (int j = 0; j <= nMeshX; ++j) {
                Point3D node(ptCentre.x - dHalfLength + 2 * dHalfLength * Fraction(j, nMeshX),
                             ptCentre.y - dHalfWidth + 2 * dHalfWidth * Fraction(i, nMeshY), ptCentre.z);
                RotateAboutCentre(node);
                const double d = node.Distance(point);
                if (d < best) {
                    best = d;
                    nearest = node;
                }
            }
        }
        return best;
    }
    return NearestOnPieces(MeshLines(), point, nearest);
}

double GRD_GE01::DistanceToSegment(const Point3D& a, const Point3D& b, Point3D& nearest) {
    double best = kInfinity;
    for (const Line& line : MeshLines()) {
        Point3D onQuery;
        Point3D onLine;
        if (!std::isfinite(LineLineDistance(a, b, line.first, line.second, onQuery, onLine)))
            continue;
        Point3D unused;
        const double value =
            std::max(a.Distance(onLine), PointSegmentNearest(onQuery, line.first, line.second, unused));
        if (value < best) {
            best = value;
            nearest = onQuery;
        }
    }
    return best;
}

void GRD_GE01::DrawSideView(platform::Dc& dc, const ViewTransform& view) {
    double left = kInfinity;
    double right = -kInfinity;
    double y = 0;
    for (const Point3D& corner : ptCorners) {
        double x = 0;
        view.Project(corner, x, y);
        left = std::min(left, x);
        right = std::max(right, x);
    }
    // The mat is seen edge-on at the height of corner 4 (all corners share it).
    double x4 = 0;
    view.Project(ptCorners[3], x4, y);
    DrawClippedLine(dc, view, left, y, right, y);
    // The lines seen end-on: those of constant own y in the X-Z view of an unturned mat, the
    // other family from a quarter turn on.
    const bool unturned = std::fabs(dAngle) < kPi / 2;
    const int seen = (view.iProjection == 2) == unturned ? nMeshX : nMeshY;
    const int n = std::max(seen, 1);
    for (int i = 0; i <= n; ++i)
        DrawCircleMarker(dc, view, left + std::trunc((right - left) / n * i), y, 2);
    if (iSelected) {
        DrawSquareMarker(dc, view, left, y, 3);
        DrawSquareMarker(dc, view, right, y, 3);
    }
}

int GRD_GE01::GetMaterials(std::vector<MaterialItem>& items) {
    GeometryToParameters();
    const auto& p = vParameters;
    const int nx = nMeshX;
    const int ny = nMeshY;
    items.assign(1, ConductorLengthItem(ny * p[3] * (nx + 1) + nx * p[2] * (ny + 1)));
    return 1;
}

void GRD_GE01::SetDepth(double depth) {
    GroundMat::SetDepth(depth);
    ptCentre.z = -depth;
}

int GRD_GE01::ReduceDetail(double spacing) {
    if (nMeshX < 1 || nMeshY < 1)
        return 0;
    if (spacing <= 0.0)
        return 1;
    if (2 * dHalfLength / nMeshX < spacing)
        nMeshX = static_cast<int>(std::max(1.0, 2 * dHalfLength / spacing));
    if (2 * dHalfWidth / nMeshY < spacing)
        nMeshY = static_cast<int>(std::max(1.0, 2 * dHalfWidth / spacing));
    GeometryToParameters();
    return 1;
}

void GRD_GE01::Scale(double cx, double cy, double, double fx, double fy, double fz) {
    if (std::fabs(fx - fy) > 1e-4 && std::fabs(dAngle) > 1e-4) {
        KyrMessageBox("Non-uniform Scaling is Incompatible with Rotated Rectangular Ground Mats");
        return;
    }
    ScalePoints(ptCorners, cx, cy, fx, fy, fz);
    ptCentre.SetMidpoint(ptCorners[0], ptCorners[2]);
    // A negative factor mirrors the mat; its half extents stay lengths.
    dHalfLength *= std::fabs(fx);
    dHalfWidth *= std::fabs(fy);
}

void GRD_GE01::Rotate(double cx, double cy, double, double angle) {
    RotatePointXY(ptCentre, cx, cy, std::cos(angle), std::sin(angle));
    double turned = NormaliseAngle(dAngle + angle);
    if (std::fabs(turned) < kAngleSnap || std::fabs(std::fabs(turned) - kPi) < kAngleSnap)
        turned = 0.0;
    SetAngle(turned);
    RebuildCorners();
}

void GRD_GE01::Transform(double x, double y, double, int mode) {
    MirrorPoint(ptCentre, x, y, mode);
    SetAngle(NormaliseAngle(-dAngle));
    RebuildCorners();
}

GroundMat::MeshFault GRD_GE01::FindMeshFault(double smallestSpacing) const {
    const auto& p = vParameters;
    // A family without meshes counts as one mesh of its stored spacing: the mat is kept and
    // segmented so (see Segment), and the element itself stays as the user made it.
    const double spacingX = p[2];
    const double spacingY = p[3];
    if (smallestSpacing > spacingX || smallestSpacing > spacingY) {
        const bool alongX = smallestSpacing > spacingX;
        return {MatMeshSizeFault("ground mat", alongX ? 'x' : 'y', alongX ? spacingX : spacingY, p[0], p[1]),
                true};
    }
    return {};
}

int GRD_GE01::Segment(SegmentTable& segments, int group, int elementIndex) {
    GeometryToParameters();
    // A family without meshes is segmented as one mesh of its stored spacing, on a copy, so that
    // the element keeps what the user made.
    if (nMeshX < 1 || nMeshY < 1) {
        const auto raised = Clone();
        raised->vParameters[Param::kMeshesX] = std::max(1.0, vParameters[Param::kMeshesX]);
        raised->vParameters[Param::kMeshesY] = std::max(1.0, vParameters[Param::kMeshesY]);
        raised->ParametersToGeometry();
        return raised->Segment(segments, group, elementIndex);
    }
    const auto conductor = ConductorForSegments();
    if (!conductor)
        return 0;
    // A mat the data check reports has no conductors to hand over.
    if (kMinimumDiameters * conductor->diameter > 2 * dHalfLength / nMeshX ||
        kMinimumDiameters * conductor->diameter > 2 * dHalfWidth / nMeshY)
        return 0;
    const double target = std::clamp(1.5 * GetDepth(), 0.1, 2.0);
    // Along its own x, meshes narrower than the target spacing are merged. Along its own y the
    // target is compared with the half width itself, so that only a mat narrower than twice the
    // target is merged there.
    int m1 = nMeshX;
    if (target > 2 * dHalfLength / nMeshX)
        m1 = static_cast<int>(std::max(1.0, 2 * dHalfLength / target));
    int m2 = nMeshY;
    if (target > dHalfWidth)
        m2 = static_cast<int>(std::max(1.0, 2 * dHalfWidth / target));
    if (!SegmentsFit(segments, m1 + m2 + 2.0))
        return 0;
    for (const Line& line : MeshLines(m1, m2))
        AddSegment(segments, group, line.first, line.second, *conductor, elementIndex);
    return 1;
}
