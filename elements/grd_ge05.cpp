/*
 * Handles a straight row of equal vertical rods, kept both as parameters in feet and as two points
 * in metres. ptFirst is the top of the first rod and ptLast the bottom of the last, so together
 * they are opposite corners of the upright rectangle that holds the row. Drawing, picking and the
 * drawing export work from these points through RodTop; exploding and segmenting work from the
 * parameters through RodFeet. A snapshot taken when the parameters are decoded tells
 * GeometryToParameters whether the points have moved since, and a kept unit direction serves when
 * the two ends coincide in plan.
 */
#include "elements/grd_ge05.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/pathnames.h"
#include "common/programsettings.h"
#include "common/textfile.h"
#include "common/wholenumbers.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementform.h"
#include "elements/elementtransforms.h"
#include "elements/feetparameters.h"
#include "elements/materialitem.h"
#include "elements/picktolerance.h"
#include "elements/propertiesformrunner.h"
#include "elements/verticalrod.h"
#include "forms/cxdialog.h"
#include "geometry/segmentgeometry.h"
#include "render/gldrawcontext.h"
#include "render/glsolids.h"
#include "render/markers.h"
#include "render/viewtransform.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
/// Half size of the handle squares of a selected array, pixels.
constexpr int kHandleHalfSize = 5;
/// Closest spacing in rod diameters, shortest rod in diameters, for the data check.
constexpr double kFewestDiametersApart = 3.0;

// Items of the form.
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 0, .groupBox = 9, .typeButton = 2, .sizeButton = 3, .layerButton = 4};
constexpr int kUnitText = 0;

using elementform::ShownUnit;
using P = GRD_GE05::Param;
const elementform::ParameterField kFields[] = {
    {1, P::kX, ShownUnit::Length, "%.3f", 1, "X of the first rod"},
    {2, P::kY, ShownUnit::Length, "%.3f", 1, "Y of the first rod"},
    {3, P::kDirectionX, ShownUnit::Length, "%.3f", 1, "X of the second rod"},
    {4, P::kDirectionY, ShownUnit::Length, "%.3f", 1, "Y of the second rod"},
    {5, P::kDepth, ShownUnit::Length, "%.3f", 1, "Burial depth"},
    {6, P::kRods, ShownUnit::Count, "%.0f", 1, "Number of rods"},
    {7, P::kLength, ShownUnit::Length, "%.3f", 1, "Rod length"},
    {8, P::kSpacing, ShownUnit::Length, "%.3f", 1, "Distance between rods"},
};

/// 1 when (x, y) lies inside the convex quadrilateral (either turning sense).
bool InsideQuadrilateral(double x, double y, const platform::IntPoint (&q)[4]) {
    // The cross product's sign tells on which side of an edge the point lies. Inside a convex
    // outline no two edges disagree, whichever way the corners turn. A zero counts for neither
    // side, so a point on an edge is inside.
    int positive = 0;
    int negative = 0;
    for (int i = 0; i < 4; ++i) {
        const platform::IntPoint& a = q[i];
        const platform::IntPoint& b = q[(i + 1) % 4];
        const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        positive += cross > 0;
        negative += cross < 0;
    }
    return positive == 0 || negative == 0;
}

}  // namespace

GRD_GE05::GRD_GE05(ElementHost* host)
    : ElementClass(host, {.placedHandle = 1, .roundsEveryPoint = true, .handlesKeepHeight = true}) {
    SetDefaults();
}

// Only the bearing matters, so the caller may pass feet or metres: (3, 4) becomes (0.6, 0.8). A
// zero vector has no bearing and leaves the previous direction in force.
void GRD_GE05::TakeDirection(double dx, double dy) {
    const double d = std::hypot(dx, dy);
    if (d > 0.0) {
        m_directionX = dx / d;
        m_directionY = dy / d;
    }
}

void GRD_GE05::ParametersToGeometry() {
    const auto& p = vParameters;
    nRods = common::ClampedWholeNumber(p[Param::kRods], 0, kMostRods);
    TakeDirection(p[Param::kDirectionX] - p[Param::kX], p[Param::kDirectionY] - p[Param::kY]);
    // The direction point does not set the distance between rods; the spacing does. Three rods 10
    // ft apart give a run of 20 ft, however far away the direction point is. With no rods or one,
    // the run is zero.
    const double run = std::max(nRods - 1, 0) * p[Param::kSpacing];
    ptFirst = PlanPointFromFeet(p, Param::kX, -p[Param::kDepth]);
    // The z of ptLast is the rods' bottom: a depth of 2.5 ft and a length of 10 ft put it at -12.5
    // ft before conversion to metres.
    ptLast = Point3D(p[Param::kX] + run * m_directionX, p[Param::kY] + run * m_directionY,
                     -(p[Param::kDepth] + p[Param::kLength])) *
             kMetresPerFoot;
    // The snapshot must be taken after both points and the count are final, as
    // GeometryToParameters compares against it exactly.
    m_decodedFirst = ptFirst;
    m_decodedLast = ptLast;
    m_decodedRods = nRods;
}

void GRD_GE05::GeometryToParameters() {
    auto& p = vParameters;
    const auto same = [](const Point3D& a, const Point3D& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    };
    // Without a change since decoding, the parameters stay exactly as entered. Converting back
    // would bring in rounding and move the direction point to one spacing from the first rod.
    if (same(ptFirst, m_decodedFirst) && same(ptLast, m_decodedLast) && nRods == m_decodedRods)
        return;
    TakeDirection(ptLast.x - ptFirst.x, ptLast.y - ptFirst.y);
    // Five rods whose ends are 40 m apart get a spacing of 40 / 4 = 10 m. Below kFewestRods the
    // stored spacing is kept, which also avoids dividing by zero for one rod.
    const double spacing = nRods >= kFewestRods
                               ? std::hypot(ptLast.x - ptFirst.x, ptLast.y - ptFirst.y) / (nRods - 1)
                               : p[Param::kSpacing] * kMetresPerFoot;
    PlanPointToFeet(ptFirst, p, Param::kX);
    // The direction point is rewritten as the place of the second rod, one spacing along the
    // current direction.
    p[Param::kDirectionX] = (ptFirst.x + spacing * m_directionX) * kFeetPerMetre;
    p[Param::kDirectionY] = (ptFirst.y + spacing * m_directionY) * kFeetPerMetre;
    p[Param::kDepth] = -ptFirst.z * kFeetPerMetre;
    p[Param::kRods] = nRods;
    p[Param::kLength] = std::fabs(ptLast.z - ptFirst.z) * kFeetPerMetre;
    p[Param::kSpacing] = spacing * kFeetPerMetre;
}

void GRD_GE05::SetDefaults() {
    ApplyDirectiveDefaults(kType, 2, 3, true);
    sCondName = "COP_CLAD";
    sCondSize = "3/4";
    SetParameters({10, 10, 20, 10, g_DefaultBurialDepth, 5, 10, 10});
    ParametersToGeometry();
}

int GRD_GE05::HasConsistentParameters(int defaultCount) {
    // The margin of 0.5 lets through a count that is up to half a rod below kFewestRods.
    return Electrode::HasConsistentParameters(defaultCount) && vParameters[Param::kRods] + 0.5 >= kFewestRods;
}

std::string GRD_GE05::ClassValueFault() {
    const double rods = vParameters[Param::kRods];
    if (!common::WholeNumber(rods, kFewestRods, kMostRods))
        return common::CFormat("has %g rods, not %d to the %d an array may have", rods, kFewestRods,
                               kMostRods);
    return {};
}

// Interpolates between the two points in metres, so the rods follow a drag before the parameters
// do. Three rods take t = 0, 0.5 and 1; a lone rod takes 0 instead of dividing by zero. The height
// is that of ptFirst, because ptLast.z is the bottom.
Point3D GRD_GE05::RodTop(int i) const {
    const double t = nRods > 1 ? static_cast<double>(i) / (nRods - 1) : 0.0;
    return Point3D(ptFirst.x + t * (ptLast.x - ptFirst.x), ptFirst.y + t * (ptLast.y - ptFirst.y), ptFirst.z);
}

// Works in feet from the parameters alone, so callers must have these up to date. From (10, 10)
// towards (10, 30) with a spacing of 5, rod 2 stands at (10, 20). The z is left at 0, and callers
// put in the depth themselves.
Point3D GRD_GE05::RodFeet(int i) const {
    const auto& p = vParameters;
    const double along = i * p[Param::kSpacing];
    double ux = p[Param::kDirectionX] - p[Param::kX];
    double uy = p[Param::kDirectionY] - p[Param::kY];
    const double d = std::hypot(ux, uy);
    // When the direction point lies on the first rod, the last known direction is used, just as
    // ParametersToGeometry does.
    ux = d > 0.0 ? ux / d : m_directionX;
    uy = d > 0.0 ? uy / d : m_directionY;
    return Point3D(p[Param::kX] + along * ux, p[Param::kY] + along * uy, 0.0);
}

void GRD_GE05::PointsDragged(const ElementEditState&) {
    // Keeps the direction current during a drag; if one end is dropped on the other in plan, the
    // bearing from before is kept.
    TakeDirection(ptLast.x - ptFirst.x, ptLast.y - ptFirst.y);
}

int GRD_GE05::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    edit.iDragMode = 0;
    // Picks the handle height: the rod tops when they are buried, ground level when the rods cross
    // it, and the rod bottoms when they end above ground. Tops at 1 m with bottoms at -2 m give 0.
    const double hz = std::min(ptFirst.z, std::max(ptLast.z, 0.0));
    platform::IntPoint first;
    platform::IntPoint last;
    view.ProjectToPoint(Point3D(ptFirst.x, ptFirst.y, hz), first);
    view.ProjectToPoint(Point3D(ptLast.x, ptLast.y, hz), last);
    // The end handles are tested before the body, which they overlap. A hit on the body alone
    // leaves iDragMode at 0.
    if (ReachesPoint(screenX, screenY, first)) {
        edit.iDragMode = 1;
        return 1;
    }
    if (ReachesPoint(screenX, screenY, last)) {
        edit.iDragMode = 2;
        return 1;
    }
    // In plan the tops and bottoms of the rods coincide and the rectangle shrinks to a line, so
    // the distance to that line is tested instead.
    if (view.iProjection == 1) {
        view.ProjectToPoint(ptFirst, first);
        view.ProjectToPoint(Point3D(ptLast.x, ptLast.y, ptFirst.z), last);
        return ReachesPiece(screenX, screenY, first, last);
    }
    // The corners must go round the outline in order, first top, last top, last bottom, first
    // bottom, because InsideQuadrilateral takes neighbours in the array as edges.
    platform::IntPoint q[4];
    view.ProjectToPoint(ptFirst, q[0]);
    view.ProjectToPoint(Point3D(ptLast.x, ptLast.y, ptFirst.z), q[1]);
    view.ProjectToPoint(ptLast, q[2]);
    view.ProjectToPoint(Point3D(ptFirst.x, ptFirst.y, ptLast.z), q[3]);
    return InsideQuadrilateral(screenX, screenY, q);
}

void GRD_GE05::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    const Point3D corners[] = {ptFirst, Point3D(ptLast.x, ptLast.y, ptFirst.z), ptLast,
                               Point3D(ptFirst.x, ptFirst.y, ptLast.z)};
    platform::IntPoint q;
    view.ProjectToPoint(corners[0], q);
    // Starting from a real corner rather than zeros keeps the screen origin out of the rectangle.
    rect = {q.x, q.y, q.x, q.y};
    for (const Point3D& c : corners) {
        view.ProjectToPoint(c, q);
        rect = {std::min(rect.left, q.x), std::min(rect.top, q.y), std::max(rect.right, q.x),
                std::max(rect.bottom, q.y)};
    }
    const int grow = enlarge ? 12 : 2;
    rect = {rect.left - grow, rect.top - grow, rect.right + grow, rect.bottom + grow};
}

void GRD_GE05::UpdateConductorRadius() {
    dRodRadius = ConductorRadiusFromLibrary();
}

// Measures to each rod's position at ground level, not to its buried top. On equal distances the
// first rod wins. Without rods the result is infinity and `nearest` is left untouched.
double GRD_GE05::DistanceToPoint(const Point3D& point, Point3D& nearest, int) {
    double best = kInfinity;
    for (int i = 0; i < nRods; ++i) {
        Point3D head = RodTop(i);
        head.z = 0.0;
        const double d = (head - point).Length();
        if (d < best) {
            best = d;
            nearest = head;
        }
    }
    return best;
}

void GRD_GE05::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    if (view.iProjection < 1 || view.iProjection > 4)
        return;
    const bool plan = view.iProjection == 1;
    const double r = std::max(1.0, 4.0 * g_SymbolScale);
    const platform::Pen pen = LayerPen(view);
    // The first pass fills the dots without an outline; the second uses the layer's pen and no
    // fill for rings and rod axes. The pen and brush found here are put back at the end.
    const platform::Pen previousPen = dc.SelectPen({platform::PenStyle::Null, 0, pen.color});
    const platform::Brush previousBrush = dc.SelectBrush({platform::BrushStyle::Solid, pen.color});
    double fx = 0, fy = 0, lx = 0, ly = 0;
    view.Project(ptFirst, fx, fy);
    view.Project(Point3D(ptLast.x, ptLast.y, ptFirst.z), lx, ly);
    // Plan positions are spaced on the screen, to whole pixels; side views place each rod in the
    // model and project it.
    const auto top = [&](int i, double& x, double& y) {
        if (plan) {
            const double t = nRods > 1 ? static_cast<double>(i) / (nRods - 1) : 0.0;
            x = std::round(fx + t * (lx - fx));
            y = std::round(fy + t * (ly - fy));
        } else {
            view.Project(RodTop(i), x, y);
        }
    };
    double x = 0, y = 0;
    for (int i = 0; i < nRods; ++i) {
        top(i, x, y);
        DrawCircleMarker(dc, view, x, y, r);
    }
    dc.SelectPen(pen);
    dc.SelectBrush({platform::BrushStyle::Null, pen.color});
    for (int i = 0; i < nRods; ++i) {
        top(i, x, y);
        if (!plan) {
            Point3D bottom = RodTop(i);
            bottom.z = ptLast.z;
            double bx = 0, by = 0;
            view.Project(bottom, bx, by);
            DrawClippedLine(dc, view, x, y, bx, by);
        }
        DrawCircleMarker(dc, view, x, y, 2 * r);
    }
    if (iSelected) {
        // These heights must match the ones HitTest uses in side views, or the squares would be
        // drawn away from where a click grabs them.
        const double hz = plan ? ptFirst.z : std::min(ptFirst.z, std::max(ptLast.z, 0.0));
        for (const Point3D& end : {ptFirst, ptLast}) {
            view.Project(Point3D(end.x, end.y, hz), x, y);
            DrawSquareMarker(dc, view, x, y, kHandleHalfSize);
        }
    }
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
}

void GRD_GE05::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer)
        return;
    const double r = std::max(dRodRadius, context.dMinRadius);
    for (int i = 0; i < nRods; ++i) {
        const Point3D top = RodTop(i);
        DrawHexPrism(top, Point3D(top.x, top.y, ptLast.z), r);
    }
}

int GRD_GE05::GetMaterials(std::vector<MaterialItem>& items) {
    // Brings a dragged array's parameters up to date before they are multiplied: five rods of 10
    // ft make 50 ft.
    GeometryToParameters();
    items.assign(1, ConductorLengthItem(vParameters[Param::kRods] * vParameters[Param::kLength]));
    return 1;
}

int GRD_GE05::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    std::string layer;
    if (!BeginDxfEntity("GRD_GE05", true, factor, layer))
        return 0;
    for (int i = 0; i < nRods; ++i) {
        const Point3D top = RodTop(i);
        // A flat drawing gets a symbol per rod sized by the drawing settings; otherwise each rod
        // is a solid from its top to the common bottom, with its real radius.
        if (iDxfDimensions == 0)
            file.WriteString(DxfRodSymbol(layer, DxfCoordinate(top.x, 0, factor),
                                          DxfCoordinate(top.y, 1, factor), factor * dDxfSymbolSize));
        else
            file.WriteString(
                DxfRodSolid(layer, top, Point3D(top.x, top.y, ptLast.z), factor, factor * dRodRadius));
    }
    return 1;
}

int GRD_GE05::Explode(std::vector<std::unique_ptr<Electrode>>* pieces) {
    // A call without a list returns 1 and creates nothing.
    if (!pieces)
        return 1;
    // RodFeet and the values below read the parameters, so these must first take over any moved
    // points.
    GeometryToParameters();
    const auto& p = vParameters;
    return ExplodeIntoPieces(
        *pieces, ElementType::kSingleRod, static_cast<std::size_t>(std::max(nRods, 0)), [&](std::size_t i) {
            const Point3D at = RodFeet(static_cast<int>(i));
            // The values follow the single rod's parameter order: x, y, depth, length and
            // connector type, where 1 is exothermic.
            return std::vector<double>{at.x, at.y, p[Param::kDepth], p[Param::kLength], 1};
        });
}

int GRD_GE05::Check(int& remove) {
    return CheckRemovalForDiameter(remove, [&](double inches) {
        // The parameters are in feet. A 0.75 inch rod is 0.0625 ft thick, so a spacing under
        // 0.1875 ft or a length under 0.0625 ft meets the condition.
        const double feet = inches / 12.0;
        return vParameters[Param::kSpacing] < kFewestDiametersApart * feet ||
               vParameters[Param::kLength] < feet;
    });
}

int GRD_GE05::Segment(SegmentTable& segments, int group, int elementIndex) {
    const auto conductor = ConductorForSegments();
    if (!conductor)
        return 0;
    const auto& p = vParameters;
    // Room for the whole array is tested before the first rod is added, so a full table never
    // receives part of an array. nRods comes from the last decoding and must match the parameters
    // read in the loop.
    if (!SegmentsFit(segments, nRods))
        return 0;
    for (int i = 0; i < nRods; ++i) {
        const Point3D at = RodFeet(i);
        AddSegment(segments, group, Point3D(at.x, at.y, -p[Param::kDepth]) * kMetresPerFoot,
                   Point3D(at.x, at.y, -(p[Param::kDepth] + p[Param::kLength])) * kMetresPerFoot, *conductor,
                   elementIndex);
    }
    return 1;
}

int GRD_GE05::Properties() {
    using namespace elementform;
    PropertiesForm form{.file = "GRD_GE05.DFE", .fields = kFields, .common = kCommonItems};
    // Set in the apply step and read in the check step, so it lives outside both. The test is made
    // on the values as entered, because GeometryToParameters can later replace a coinciding
    // direction point with one along the kept direction, which would hide the mistake.
    bool onFirstRod = false;
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [](CxDialog& f) { SetTextBox(f, kUnitText, LengthUnitWord()); };
    form.apply = TakeConductorGeometry(*this, [this, &onFirstRod](CxDialog&) {
        const auto& p = vParameters;
        onFirstRod = p[Param::kDirectionX] == p[Param::kX] && p[Param::kDirectionY] == p[Param::kY];
    });
    form.check = [this, &onFirstRod]() -> std::string {
        const auto& p = vParameters;
        if (p[Param::kDepth] < 0.0)
            return "ERROR: Burial depth must be zero or positive.";
        if (p[Param::kRods] < kFewestRods)
            return "ERROR: A ground rod array has at least 2 rods.";
        if (onFirstRod)
            return "ERROR: The second rod must not stand on the first one.";
        if (p[Param::kLength] <= 0.0)
            return "ERROR: Rod Length must be positive.";
        // The parameters are in feet whatever unit the form shows, so the limit is one foot in
        // either unit.
        if (p[Param::kSpacing] < 1.0)
            return "ERROR: Distance Between Ground Rods must be at least 1.0 foot";
        return {};
    };
    return RunPropertiesForm(*this, form);
}

std::span<const elementform::ParameterField> GRD_GE05::FormFields() {
    return kFields;
}
