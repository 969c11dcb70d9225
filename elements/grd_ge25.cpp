/*
 * Turns a row of supports, a sag and an insulator length into a sagging line and serves it to the
 * plan view, the 3D view, picking and the material list. ParametersToGeometry decodes the record
 * (feet, percent) into metres and fractions, and GeometryToParameters encodes them back.
 * ComputeCurve derives vCurve from these fields, and both drawing methods and the material length
 * read that curve. It must run after every change to a support, the sag or the insulator length,
 * because vCurve and iPointsPerSpan have to describe the same state.
 */
#include "elements/grd_ge25.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "elements/elementeditstate.h"
#include "elements/grd_polyline.h"
#include "elements/materialitem.h"
#include "elements/picktolerance.h"
#include "elements/pointsets.h"
#include "geometry/segmentgeometry.h"
#include "render/gldrawcontext.h"
#include "render/glmaterials.h"
#include "render/glrenderer.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kDefaultHeight = 30.0;     // feet
constexpr double kMaximumSag = 100.0;       // percent
constexpr double kMaximumInsulator = 20.0;  // feet
constexpr double kSpacingDiameters = 0.1;   // supports closer than this many diameters
/// The labelled screen rectangle takes the conductor's own margin.
constexpr int kConductorLabelMargin = 0;
/// Spheres at the curve points: coarse for thin conductors.
constexpr double kThickRadius = 0.2;
constexpr std::uint32_t kInsulatorColour = 0xFFFFFF;
constexpr int kInsulatorGenerators = 12;

double Clamp(double value, double high) {
    return std::clamp(value, 0.0, high);
}

/// The wire frame of a cylinder from P to Q of radius r in the plan view's projection; nothing for
/// a vertical cylinder.
void DrawInsulatorOutline(platform::Dc& dc, const ViewTransform& view, const Point3D& p, const Point3D& q,
                          double r) {
    // e1 is horizontal and at right angles to the axis, and e2 is at right angles to both, so they
    // span the cross-section. A vertical axis makes e1 zero.
    const Point3D d = q - p;
    Point3D e1(d.y, -d.x, 0);
    Point3D e2 = d.Cross(e1);
    if (e1.Length() < 0.001 || e2.Length() < 0.001)
        return;
    e1 *= r / e1.Length();
    e2 *= r / e2.Length();
    Point3D previousP;
    Point3D previousQ;
    for (int i = 0; i < kInsulatorGenerators; ++i) {
        // Dividing by 11 puts the last of the 12 generators at angle 2 pi, on top of the first, so
        // the lines between neighbours close both end rings.
        const double a = i * 2 * M_PI / (kInsulatorGenerators - 1);
        const Point3D g = e1 * std::cos(a) + e2 * std::sin(a);
        DrawClippedLine3D(dc, view, p + g, q + g);
        if (i > 0) {
            DrawClippedLine3D(dc, view, previousP, p + g);
            DrawClippedLine3D(dc, view, previousQ, q + g);
        }
        previousP = p + g;
        previousQ = q + g;
    }
}

/// A core of half the radius with truncated-cone sheds along it.
void DrawInsulatorSheds(GlRenderer& gl, const Point3D& p, const Point3D& q, double w) {
    const double length = p.Distance(q);
    // The added 2 keeps at least one shed on a very short string. A length of 1 m with w = 0.1524
    // gives 6 + 2 = 8, so the loop draws 7 sheds, 0.125 m apart.
    const int m = static_cast<int>(length / w) + 2;
    gl.DrawCylinder(p, q, w / 2);
    const Point3D step = (q - p) * (1.0 / m);
    for (int i = 1; i < m; ++i)
        gl.DrawCappedCone(p + step * (i - 0.5), p + step * i, w, 1.5 * w);
}

}  // namespace

GRD_GE25::GRD_GE25(ElementHost* host) : ElementClass(host, kConductorLabelMargin) {
    iDraggedVertex = -1;
    SetDefaults();
    dInsulatorRadius = 0.1524;
}

void GRD_GE25::ParametersToGeometry() {
    SetVertices(ParameterVertices());
    auto& p = vParameters;
    dNewVertexZ = p.size() > 3 ? p[3] * kMetresPerFoot : 0.0;
    // Older or shorter records lack the sag or the insulator length: they count as 0.
    const std::size_t tail = Param::kVertices + 3 * vVertices.size();
    // For one support tail is 1 + 3 = 4: the sag sits at index 4 and the insulator length at 5,
    // and both must exist before they are read below. Longer records are not cut.
    if (p.size() < tail + 2)
        p.resize(tail + 2, 0.0);
    // The clamped values go back into the record so that it agrees with the geometry: 150 percent
    // becomes 100.
    p[tail] = Clamp(p[tail], kMaximumSag);
    p[tail + 1] = Clamp(p[tail + 1], kMaximumInsulator);
    nParameters = static_cast<int>(p.size());
    dSagFraction = p[tail] * 0.01;
    dInsulatorLength = p[tail + 1] * kMetresPerFoot;
    ComputeCurve();
}

void GRD_GE25::GeometryToParameters() {
    std::vector<Point3D> feet = vVertices;
    for (Point3D& vertex : feet)
        vertex *= kFeetPerMetre;
    std::vector<double> values = VertexParameters(feet);
    // SetPercentParameter stores its value as given, so the range 0 to 1 is applied here, before
    // the fraction is encoded as a percentage.
    dSagFraction = Clamp(dSagFraction, 1.0);
    values.insert(values.end(), {dSagFraction * 100.0, dInsulatorLength * kFeetPerMetre});
    SetParameters(std::move(values));
}

void GRD_GE25::SetDefaults() {
    ApplyDirectiveDefaults(kType, 3, 2, true);
    sGroup.clear();
    bGroundingModel = 0;
    iLsaType = 1;
    SetParameters({1, 0, 0, kDefaultHeight, 0, 0});
    ParametersToGeometry();
}

// Builds the curve span by span. A sagged span adds 15 inner points and its far support, so
// support k stands at vCurve[16 * k]. Insulators, GetPointList and DistanceToPoint rely on this
// spacing, and both branches must keep the same point count.
void GRD_GE25::ComputeCurve() {
    const double s = dSagFraction;
    const double b = dInsulatorLength;
    if (s == 0.0 || vVertices.size() < 2) {
        iPointsPerSpan = s == 0.0 ? 1 : kSaggedSteps;
        vCurve = vVertices;
        return;
    }
    iPointsPerSpan = kSaggedSteps;
    vCurve.assign(1, vVertices[0]);
    for (std::size_t k = 1; k < vVertices.size(); ++k) {
        const Point3D& from = vVertices[k - 1];
        const Point3D chord = vVertices[k] - from;
        const double length = chord.Length();
        const double sag = s * length;
        if (b <= 0.0) {
            for (int j = 1; j < kSaggedSteps; ++j) {
                Point3D point = from + chord * (j / 16.0);
                // The parabola is 0 at both supports and lowest halfway. A 40 m chord with s =
                // 0.05 has a sag of 2 m: j = 8 gives -2, and j = 4 gives 16 * 2 / 64 - 2 = -1.5.
                point.z += (j - 8) * (j - 8) * sag / 64.0 - sag;
                vCurve.push_back(point);
            }
        } else {
            // The conductor hangs from the insulators' ends, c along the chord from each support.
            const double c = std::cos(std::atan(4 * s)) * 1.25 * b;
            // In c, 1.25 * b is the quarter length left free at the support plus the string
            // itself, and 4 * s is the parabola's slope at its ends. With s = 0.05 and b = 2 m, c
            // is about 2.45 m. A span of length 0 gets a zero direction instead of a division by
            // 0.
            const Point3D u = length > 0.0 ? chord * (1.0 / length) : Point3D();
            const double half = length / 2;
            // Fifteen points, as in the branch above, from c to length - c; the first and last are
            // the insulators' lower ends.
            for (int j = 0; j < kSaggedSteps - 1; ++j) {
                const double t = c + j * (length - 2 * c) / 14.0;
                Point3D point = from + u * t;
                const double r = half > 0.0 ? (t - half) / half : 0.0;
                point.z -= sag * (1 - r * r);
                vCurve.push_back(point);
            }
        }
        vCurve.push_back(vVertices[k]);
    }
}

// The base class changes the supports first and the curve is built from the result. Each override
// down to SetDepth keeps this order; swapped, vCurve would still show the old supports.
void GRD_GE25::PlaceAt(double x, double y, double z, int viewMode) {
    AerialConductor::PlaceAt(x, y, z, viewMode);
    ComputeCurve();
}

void GRD_GE25::InsertVertex() {
    AerialConductor::InsertVertex();
    ComputeCurve();
}

int GRD_GE25::RemoveVertex(int doIt) {
    const int result = AerialConductor::RemoveVertex(doIt);
    ComputeCurve();
    return result;
}

void GRD_GE25::AppendVertex(double x, double y, double z) {
    AerialConductor::AppendVertex(x, y, z);
    ComputeCurve();
}

int GRD_GE25::DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
                     int keyFlags) {
    const int snapped = AerialConductor::DragTo(edit, state, x, y, z, keyFlags);
    ComputeCurve();
    return snapped;
}

void GRD_GE25::EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) {
    AerialConductor::EndDrag(edit, stepX, stepY, stepZ);
    ComputeCurve();
}

void GRD_GE25::Scale(double cx, double cy, double cz, double fx, double fy, double fz) {
    AerialConductor::Scale(cx, cy, cz, fx, fy, fz);
    ComputeCurve();
}

void GRD_GE25::Rotate(double cx, double cy, double cz, double angle) {
    AerialConductor::Rotate(cx, cy, cz, angle);
    ComputeCurve();
}

void GRD_GE25::Transform(double x, double y, double z, int mode) {
    AerialConductor::Transform(x, y, z, mode);
    ComputeCurve();
}

void GRD_GE25::SetDepth(double depth) {
    AerialConductor::SetDepth(depth);
    ComputeCurve();
}

// The drag mode is the support's index plus 1, and 0 means the whole conductor. Supports are tried
// first because the curve passes through them and would take their hits.
int GRD_GE25::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    edit.iDragMode = 0;
    // The supports, then the sagging curve between them, which a thick conductor widens.
    for (std::size_t i = 0; i < vVertices.size(); ++i) {
        platform::IntPoint pixel;
        view.ProjectToPoint(vVertices[i], pixel);
        if (ReachesPoint(screenX, screenY, pixel)) {
            edit.iDragMode = static_cast<int>(i) + 1;
            return 1;
        }
    }
    const int reach = std::max(kPickTolerancePixels, render::Trunc(dRadius * view.dScale));
    return PickPointList(ProjectedPixels(vCurve, view), screenX, screenY, false, reach).vertex >= 0 ? 1 : 0;
}

double GRD_GE25::DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) {
    iNearestSegment = -1;
    if (endsOnly)
        return AerialConductor::DistanceToPoint(point, nearest, endsOnly);
    // Stays infinite, with nearest untouched, when there is no segment or each one is skipped.
    double best = kInfinity;
    const int dragged = iDraggedVertex;
    for (std::size_t i = 1; i < vCurve.size(); ++i) {
        // Spans count from 1: with 16 steps, segments 1 to 16 are span 1 and segment 17 begins
        // span 2.
        const int span = static_cast<int>(i - 1) / iPointsPerSpan + 1;
        // Span k joins supports k - 1 and k, so a dragged support touches spans dragged and
        // dragged + 1. Both move with it and are left out.
        if (dragged >= 0 && (span == dragged || span == dragged + 1))
            continue;
        Point3D onCurve;
        const double d = PointSegmentNearest(point, vCurve[i - 1], vCurve[i], onCurve);
        if (d < best) {
            best = d;
            nearest = onCurve;
            iNearestSegment = span;
        }
    }
    return best;
}

int GRD_GE25::GetPointList(std::vector<Point3D>& points) {
    points = vCurve;
    // Only the copy is changed. With two supports and a sag, entries 0 and 16 of the 17 become
    // infinite.
    if (dInsulatorLength > 0.0 && points.size() > 1)
        for (std::size_t i = 0; i < points.size(); i += static_cast<std::size_t>(iPointsPerSpan))
            points[i] = Point3D(kInfinity, kInfinity, kInfinity);
    return 1;
}

std::vector<std::pair<Point3D, Point3D>> GRD_GE25::Insulators() const {
    std::vector<std::pair<Point3D, Point3D>> insulators;
    if (dInsulatorLength <= 0.0)
        return insulators;
    const double quarter = dInsulatorLength / 4;
    const auto towards = [quarter](const Point3D& from, const Point3D& to) {
        const Point3D d = to - from;
        const double length = d.Length();
        return length > 0.0 ? from + d * (quarter / length) : from;
    };
    const auto step = static_cast<std::size_t>(iPointsPerSpan);
    // One pass per span, ending before the last support. A sagged curve over three supports has 33
    // points, is visited at k = 0 and 16, and yields four insulators, two of them at the middle
    // support.
    for (std::size_t k = 0; k + step < vCurve.size(); k += step) {
        const Point3D& support = vCurve[k];
        const Point3D& next = vCurve[k + 1];
        const Point3D& nextSupport = vCurve[k + step];
        const Point3D& last = vCurve[k + step - 1];
        insulators.emplace_back(towards(support, next), next);
        insulators.emplace_back(towards(nextSupport, last), last);
    }
    return insulators;
}

void GRD_GE25::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    DrawConductor2D(dc, view, vCurve, true);
    const platform::Pen pen = LayerPen(view);
    const platform::Pen previous = dc.SelectPen(pen);
    for (const auto& [p, q] : Insulators())
        DrawInsulatorOutline(dc, view, p, q, dInsulatorRadius);
    dc.SelectPen(previous);
}

void GRD_GE25::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer || vCurve.size() < 2)
        return;
    GlRenderer& gl = *context.pRenderer;
    const double r = std::max(dRadius, context.dMinRadius);
    const int slices = r < kThickRadius ? 6 : 16;
    for (std::size_t i = 1; i < vCurve.size(); ++i) {
        gl.DrawCylinder(vCurve[i - 1], vCurve[i], r);
        if (i + 1 < vCurve.size())
            gl.DrawSphere(vCurve[i], r, slices);
    }
    if (r < kThickRadius && vCurve.size() == 2)
        gl.DrawSphere(vCurve[1], r, slices);
    const auto insulators = Insulators();
    if (!insulators.empty()) {
        // Set after the conductor's cylinders and spheres, which therefore keep the material that
        // was active before.
        gl.Materials().SetMaterial(ColorRefArg(kInsulatorColour));
        for (const auto& [p, q] : insulators)
            DrawInsulatorSheds(gl, p, q, dInsulatorRadius);
    }
    DrawStrikingSphere(context, vCurve.front(), vCurve.back());
}

// The length follows the sagging curve, not the chords, so more sag means more conductor. Earlier
// content of items is replaced.
int GRD_GE25::GetMaterials(std::vector<MaterialItem>& items) {
    GeometryToParameters();
    items.assign(1, AerialLengthItem(PolylineLength(vCurve, 0) * kFeetPerMetre));
    return 1;
}

void GRD_GE25::GetDescription(std::string& text) {
    const int k = iDragMode;
    if (k > 0 && k <= static_cast<int>(vVertices.size())) {
        const Point3D& v = vVertices[static_cast<std::size_t>(k - 1)];
        const char* mark = LengthMark();
        text = common::CFormat("%s, (%s-%s), x=%.1f%s, y=%.1f%s, z=%.1f%s", sName.c_str(), sCondName.c_str(),
                               sCondSize.c_str(), LengthToDisplayUnits(1, v.x), mark,
                               LengthToDisplayUnits(1, v.y), mark, LengthToDisplayUnits(1, v.z), mark);
        return;
    }
    text = common::CFormat("%s, Cond: %s, Size: %s", sName.c_str(), sCondName.c_str(), sCondSize.c_str());
}

// Updates the fraction and the curve, but the record follows only at the next
// GeometryToParameters.
void GRD_GE25::SetPercentParameter(double value) {
    dSagFraction = value * 0.01;
    ComputeCurve();
}

double GRD_GE25::GetPercentParameter() {
    return dSagFraction * 100.0;
}

// Encodes first so that the triples read back include the latest edits. Only the supports are
// handed on, without sag or insulators; fewer than two give a null pointer.
std::unique_ptr<Electrode> GRD_GE25::SubstituteShieldConductor() {
    GeometryToParameters();
    const std::vector<Point3D> feet = ParameterTriples();
    return feet.size() < 2 ? nullptr : Substitute(ElementType::kShieldConductor, VertexParameters(feet));
}

std::unique_ptr<Electrode> GRD_GE25::SubstitutePolygonalLine() {
    GeometryToParameters();
    const std::vector<Point3D> feet = ParameterTriples();
    if (feet.size() < 2)
        return nullptr;
    return Substitute(ElementType::kPolygonalLine, GRD_PolyLine::SubstitutionParameters(feet));
}

int GRD_GE25::Explode(std::vector<std::unique_ptr<Electrode>>* pieces) {
    // Every span keeps the sag and the insulator length that follow the vertices.
    return ExplodeSpans(pieces, [this](const Point3D& a, const Point3D& b) -> std::optional<SpanPiece> {
        // The same position ParametersToGeometry computes, and the two values are appended in the
        // order it reads them.
        const std::size_t tail = Param::kVertices + 3 * HeldVertexCount();
        std::vector<double> values = VertexParameters({a, b});
        values.insert(values.end(), {vParameters[tail], vParameters[tail + 1]});
        return SpanPiece{kType, std::move(values)};
    });
}

int GRD_GE25::Check(int& remove) {
    return CheckVertexSpacing(remove, kSpacingDiameters);
}

// An ungrounded conductor leaves the table untouched and still returns 1.
int GRD_GE25::Segment(SegmentTable& segments, int group, int elementIndex) {
    if (!bGroundingModel)
        return 1;
    return AddAerialSegments(segments, group, elementIndex, kSpacingDiameters);
}
