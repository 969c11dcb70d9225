/*
 * Models a straight level conductor held in two forms: end points in metres for drawing, cutting
 * and segmenting, and parameters in feet for the form, the lists and the substitutes. Methods that
 * read the parameters first call GeometryToParameters, because dragging and trimming move only the
 * end points. A pick leaves its position in dPickFraction, which Draw2D passes on and TrimAtPick
 * uses up. Splitting and trimming make further pieces by cloning the conductor and moving the
 * clone's ends, so a piece keeps the other properties.
 */
#include "elements/grd_ge02.h"

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "common/lengthunits.h"
#include "common/pathnames.h"
#include "elements/elementeditstate.h"
#include "elements/elementform.h"
#include "elements/elementhost.h"
#include "elements/formbinding.h"
#include "elements/grd_ge29.h"
#include "elements/materialitem.h"
#include "elements/pointsets.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxdialog.h"
#include "geometry/segmentgeometry.h"

namespace {

/// Conductors shorter than this many conductor diameters are left out of the analysis.
constexpr double kMinimumDiameters = 3.0;
/// Crossings closer than this (metres) to the previous one along the conductor are dropped.
constexpr double kSplitPointTolerance = 0.1;

// Items of the properties form.
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 0, .groupBox = 8, .typeButton = 1, .sizeButton = 2, .layerButton = 3};
// The four end boxes run on from firstBox, 1 to 4, in the order of kX1 to kY2. One row of kFields
// covers them with its count of 4, so both orders must stay in step.
constexpr elementform::LengthAndAngleItems kEndItems{
    .firstBox = 1, .lengthBox = 6, .lengthButton = 0, .firstEndButton = 4, .secondEndButton = 7};
constexpr int kDepthBox = 5;
// The texts 0 to 5 all show the length unit.
constexpr int kUnitTextBoxes = 6;

using elementform::ShownUnit;
/// The two ends' x and y, then the depth.
const elementform::ParameterField kFields[] = {
    {kEndItems.firstBox, GRD_GE02::Param::kX1, ShownUnit::Length, "%.3f", 4, "End coordinate"},
    {kDepthBox, GRD_GE02::Param::kDepth, ShownUnit::Length, "%.3f", 1, "Burial depth"},
};

}  // namespace

// SetDefaults fills both the parameters and the end points; -1 says that no pick has been
// accepted.
GRD_GE02::GRD_GE02(ElementHost* host) : ElementClass(host, "GRD_GE02", false, 2, 7) {
    SetDefaults();
    dPickFraction = -1.0;
}

std::vector<double> GRD_GE02::ParametersBetween(double x1, double y1, double x2, double y2, double depth) {
    std::vector<double> p(Param::kCount);
    p[Param::kX1] = x1;
    p[Param::kY1] = y1;
    p[Param::kX2] = x2;
    p[Param::kY2] = y2;
    p[Param::kDepth] = depth;
    return p;
}

void GRD_GE02::ParametersToGeometry() {
    LevelEndsFromParameters();
}

void GRD_GE02::GeometryToParameters() {
    LevelEndsToParameters();
}

// The end points are derived from the parameters, so the conversion comes last. The default runs
// from (0, 0) to (40, 40) feet, about 56.57 feet long.
void GRD_GE02::SetDefaults() {
    ApplyDirectiveDefaults(kType, 2, 2, true);
    SetParameters({0, 0, 40, 40, g_DefaultBurialDepth});
    ParametersToGeometry();
}

void GRD_GE02::AcceptPick(const ElementEditState& edit) {
    StraightConductor::AcceptPick(edit);
    dPickFraction = edit.dPickFraction;
}

std::vector<double> GRD_GE02::EndsInFeet() {
    GeometryToParameters();
    const auto& p = vParameters;
    return {p[0], p[1], -p[4], p[2], p[3], -p[4]};
}

// Collects the crossings with the outline, sorts them along the conductor together with its ends,
// and judges each stretch by its midpoint. With 0 the caller leaves the conductor as it is; with 1
// it goes, replaced by whatever is in pieces, which may be nothing.
int GRD_GE02::SplitAtIntersections(int side, const std::vector<Point3D>& polygon, double zMinimum,
                                   double zMaximum, double gap,
                                   std::vector<std::unique_ptr<Electrode>>& pieces) {
    if (polygon.empty())
        return 0;
    // The conductor is level, so the height of one end stands for all of it. An empty or reversed
    // range switches this test off.
    if (zMaximum > zMinimum && (ptEnd1.z < zMinimum || ptEnd1.z > zMaximum))
        return 0;
    std::vector<Point3D> cuts;
    const std::size_t n = polygon.size();
    // Adding n - 1 before the remainder makes the first side run from the last corner to the
    // first, which closes the polygon.
    for (std::size_t i = 0; i < n; ++i) {
        const Point3D& from = polygon[(i + n - 1) % n];
        Point3D crossing;
        if (SegmentCrossesSegmentXY(ptEnd1, ptEnd2, from, polygon[i], crossing))
            cuts.push_back(crossing);
    }
    const auto inside = [&](const Point3D& a, const Point3D& b) {
        return PointInPolygon(polygon, (a + b) * 0.5) != 0;
    };
    // Without a crossing the conductor lies wholly on one side. For side 0 an inside conductor
    // gives true != false, so 1 and it is removed; for side 1 it gives true != true, so 0 and it
    // stays.
    if (cuts.empty())
        return inside(ptEnd1, ptEnd2) != (side == 1);

    Point3D direction = ptEnd2 - ptEnd1;
    direction.Normalize();
    cuts.push_back(ptEnd1);
    cuts.push_back(ptEnd2);
    // Sorts by distance from the first end along the conductor, since the crossings were found in
    // the order of the polygon's sides.
    std::sort(cuts.begin(), cuts.end(), [&](const Point3D& a, const Point3D& b) {
        return (a - ptEnd1).Dot(direction) < (b - ptEnd1).Dot(direction);
    });
    std::vector<Point3D> points;
    // A crossing at a polygon corner can be found on both adjoining sides, and one may fall almost
    // on an end. Merging such points avoids tiny pieces between them.
    for (const Point3D& p : cuts)
        if (points.empty() || p.Distance(points.back()) >= kSplitPointTolerance)
            points.push_back(p);
    if (points.size() < 2)
        return 0;
    // Only one stretch is left, so the crossings lay close to an end and the conductor is kept or
    // removed whole.
    if (points.size() == 2)
        return inside(points[0], points[1]) != (side != 0);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (inside(points[i], points[i + 1]) != (side != 0))
            continue;
        auto piece = Clone();
        auto* conductor = static_cast<GRD_GE02*>(piece.get());
        // The gap is taken off at cuts only, never at the conductor's own ends. With a 10 m
        // conductor, cuts at 4 and 6 m and a gap of 0.5 m, side 0 yields 0 to 3.5 and 6.5 to 10,
        // and side 1 yields 4.5 to 5.5.
        conductor->ptEnd1 = points[i] + (i > 0 ? direction * gap : Point3D());
        conductor->ptEnd2 = points[i + 1] - (i + 2 < points.size() ? direction * gap : Point3D());
        conductor->GeometryToParameters();
        pieces.push_back(std::move(piece));
    }
    return 1;
}

// The code tells which part survives: 1 the part up to the first end's neighbour crossing, 2 the
// part beyond the other crossing, 3 both. Any other code, or no document, changes nothing and
// leaves the counter alone.
std::unique_ptr<Electrode> GRD_GE02::TrimAtPick(int& counter) {
    std::unique_ptr<Electrode> remainder;
    Point3D before;
    Point3D after;
    const int code =
        pDocument ? pDocument->FindConductorConnection(dPickFraction, ptEnd1, ptEnd2, before, after) : 0;
    if (code == 1) {
        ptEnd2 = before;
    } else if (code == 2) {
        ptEnd1 = after;
    } else if (code == 3) {
        remainder = Clone();
        auto* conductor = static_cast<GRD_GE02*>(remainder.get());
        conductor->ptEnd1 = after;
        // The clone must take the far end before this conductor is shortened to the near crossing
        // below.
        conductor->ptEnd2 = ptEnd2;
        conductor->GeometryToParameters();
        ptEnd2 = before;
    }
    if (code >= 1 && code <= 3)
        ++counter;
    // The fraction referred to the old length, so it is dropped whether or not anything was cut.
    dPickFraction = -1.0;
    return remainder;
}

int GRD_GE02::ExtendEndsToCrossings() {
    return pDocument ? pDocument->RegisterConductorEndPoints(3, ptEnd1, ptEnd2) : 0;
}

int GRD_GE02::IntersectLineX(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) {
    return AppendIntersections({{ptEnd1, ptEnd2}}, a, b, points, false);
}

int GRD_GE02::IntersectLineY(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) {
    return AppendIntersections({{ptEnd1, ptEnd2}}, a, b, points, true);
}

void GRD_GE02::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    DrawConductorLine(dc, view, dPickFraction);
}

// Both ends share one depth, so the length in plan is the full length, in feet.
int GRD_GE02::GetMaterials(std::vector<MaterialItem>& items) {
    GeometryToParameters();
    const auto& p = vParameters;
    items.assign(1, ConductorLengthItem(std::hypot(p[2] - p[0], p[3] - p[1])));
    return 1;
}

int GRD_GE02::GetConductorList(std::vector<ConductorListItem>& items) {
    GeometryToParameters();
    const auto& p = vParameters;
    FillConductorList(items, "Horizontal Conductor", p[4], std::hypot(p[2] - p[0], p[3] - p[1]));
    return 1;
}

// The ends and depth carry over in feet unchanged, while the width turns from metres into inches:
// 0.3048 m becomes 12.
std::unique_ptr<Electrode> GRD_GE02::SubstituteGemElement(double width, double resistivity) {
    GeometryToParameters();
    const auto& p = vParameters;
    std::vector<double> gem(GRD_GE29::Param::kCount);
    gem[GRD_GE29::Param::kX1] = p[Param::kX1];
    gem[GRD_GE29::Param::kY1] = p[Param::kY1];
    gem[GRD_GE29::Param::kX2] = p[Param::kX2];
    gem[GRD_GE29::Param::kY2] = p[Param::kY2];
    gem[GRD_GE29::Param::kDepth] = p[Param::kDepth];
    gem[GRD_GE29::Param::kFilling] = 1;
    gem[GRD_GE29::Param::kResistivity] = resistivity;
    gem[GRD_GE29::Param::kWidth] = width / kMetresPerInch;
    return Substitute(GRD_GE29::kType, std::move(gem));
}

// Uses the same minimum as Segment; change the two together, or the data check and the analysis
// would work from different limits.
int GRD_GE02::Check(int& remove) {
    return CheckConductorLength(remove, PlanLength(), kMinimumDiameters, true);
}

int GRD_GE02::Segment(SegmentTable& segments, int group, int elementIndex) {
    return SegmentBetweenEnds(segments, group, elementIndex, kMinimumDiameters, true);
}

int GRD_GE02::Properties() {
    using namespace elementform;
    PropertiesForm form{.file = "GRD_GE02.DFE", .fields = kFields, .common = kCommonItems};
    // The form can move the ends, which would make an earlier pick position meaningless, so it is
    // cleared as the form begins.
    form.begin = [this] {
        GeometryToParameters();
        dPickFraction = -1.0;
    };
    form.show = [](CxDialog& f) {
        ShowLengthAndAngle(f, kEndItems);
        for (int i = 0; i < kUnitTextBoxes; ++i)
            SetTextBox(f, i, LengthUnitWord());
    };
    form.apply = TakeConductorGeometry(*this);
    form.check = CheckBurialDepth(*this, Param::kDepth);
    return RunPropertiesForm(*this, form);
}

std::span<const elementform::ParameterField> GRD_GE02::FormFields() {
    return kFields;
}
