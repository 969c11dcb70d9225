/*
 * Keeps a plan rectangle that can be turned about its centre, lets the user drag its edges and
 * angle, and computes and draws a voltage map over it. The corners are stored unturned; the angle
 * is applied through a cached cosine, sine and centre, so UpdateRotation has to follow a change of
 * corner or angle before points are converted. Members hold metres and radians, vParameters feet
 * and degrees. A map goes from GridRequest through ComputeVoltageGrid into m_grid, from which
 * drawing and value queries read it, both relying on the same rotation.
 */
#include "elements/grd_ge14.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "common/programsettings.h"
#include "common/statustext.h"
#include "common/wholenumbers.h"
#include "elements/elementeditstate.h"
#include "elements/elementhost.h"
#include "elements/elementtransforms.h"
#include "elements/picktolerance.h"
#include "elements/plot/equipotentialplot.h"
#include "elements/plotframesettings.h"
#include "elements/pointsets.h"
#include "elements/twopointline.h"
#include "geometry/segmentgeometry.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"
#include "solver/groundsolution.h"
#include "solver/m139slvr.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;

// At most one full turn is added or taken off, so the input has to lie within three pi either way.
// That covers the sum of an angle, a bearing and a second bearing, each within pi, which the turn
// drag passes in. An angle of 3.5 becomes about -2.78.
double WithinPi(double a) {
    if (a > std::numbers::pi)
        a -= 2 * std::numbers::pi;
    else if (a < -std::numbers::pi)
        a += 2 * std::numbers::pi;
    return a;
}

}  // namespace

GRD_GE14::GRD_GE14(ElementHost* host) : ElementClass(host) {
    SetDefaults();
}

void GRD_GE14::SetDefaults() {
    ApplyFrameDefaults(kType, 2);
    // The values stand in the order of Param, so a new entry there needs one here at the same
    // place. They give a square of 200 ft about the origin with no turn, a resolution of 64, 10
    // levels over 3 decades, labels on, and the extra contour off with its level at 300.
    SetParameters({-100, -100, 100, 100, 0, 64, NewFrameStepDistanceFeet(), 0, 0, 0, 10, 3, 0, 0,
                   1,    1.0,  0,   300, 1, 4});
    ParametersToGeometry();
}

void GRD_GE14::ParametersToGeometry() {
    const auto& p = vParameters;
    ptCorner1 = Point3D(p[Param::kX1], p[Param::kY1], 0.0) * kMetresPerFoot;
    ptCorner2 = Point3D(p[Param::kX2], p[Param::kY2], 0.0) * kMetresPerFoot;
    // Degrees become radians in the half turn either way: 270 degrees is kept as -90.
    dAngle = WithinPi(p[Param::kAngle] * kRadians);
    iResolution = common::TruncatedWholeNumber(p[Param::kResolution], 2, 512, 64);
    // Checked here, so that painting never meets a scale it does not know.
    iEqpotScale = common::TruncatedWholeNumber(p[Param::kScale]) == 1 ? 1 : 0;
    iLevelCount = common::TruncatedWholeNumber(p[Param::kLevelCount]);
    iDecades = common::TruncatedWholeNumber(p[Param::kDecades]);
    iQuantityFilter = common::TruncatedWholeNumber(p[Param::kQuantity]);
    // Outside the developer tree the step method is 0 whatever the parameter says, and
    // GeometryToParameters writes 0 back.
    iStepMethod = g_DeveloperTree ? common::TruncatedWholeNumber(p[Param::kStepMethod]) : 0;
    iLabels = common::TruncatedWholeNumber(p[Param::kLabels]);
    dTextSize = p[Param::kTextSize] * kMetresPerFoot;
    iExtraContour = common::TruncatedWholeNumber(p[Param::kExtraContour]);
    dExtraLevel = p[Param::kExtraLevel];
    iEnabled = common::TruncatedWholeNumber(p[Param::kEnabled]);
    iGndLayer = -1;
    dAngleOffset = dAngle;
    UpdateRotation();
}

// The corners are written in sorted order, but the members are not swapped: with ptCorner1.x at
// 30.48 m and ptCorner2.x at 0, kX1 becomes 0 and kX2 100. Step distance, group, terminal and the
// stored number have no member, so they live in vParameters alone and are left as they are.
void GRD_GE14::GeometryToParameters() {
    auto& p = vParameters;
    p[Param::kX1] = std::min(ptCorner1.x, ptCorner2.x) * kFeetPerMetre;
    p[Param::kY1] = std::min(ptCorner1.y, ptCorner2.y) * kFeetPerMetre;
    p[Param::kX2] = std::max(ptCorner1.x, ptCorner2.x) * kFeetPerMetre;
    p[Param::kY2] = std::max(ptCorner1.y, ptCorner2.y) * kFeetPerMetre;
    p[Param::kAngle] = dAngle * kDegrees;
    p[Param::kResolution] = iResolution;
    p[Param::kScale] = iEqpotScale;
    p[Param::kLevelCount] = iLevelCount;
    p[Param::kDecades] = iDecades;
    p[Param::kQuantity] = iQuantityFilter;
    p[Param::kStepMethod] = g_DeveloperTree ? iStepMethod : 0;
    p[Param::kLabels] = iLabels;
    p[Param::kTextSize] = dTextSize * kFeetPerMetre;
    p[Param::kExtraContour] = iExtraContour;
    p[Param::kExtraLevel] = dExtraLevel;
    p[Param::kEnabled] = iEnabled;
    // A decade count of 0 or less turns into 1 and one of 12 into 10.
    iDecades = iDecades <= 0 ? 1 : std::min(iDecades, 10);
    iLevelCount = std::clamp(iLevelCount, 2, 50);
    iResolution = std::clamp(iResolution, 2, 512);
}

void GRD_GE14::UpdateRotation() {
    dCos = std::cos(dAngle);
    dSin = std::sin(dAngle);
    dCentreX = 0.5 * (ptCorner1.x + ptCorner2.x);
    dCentreY = 0.5 * (ptCorner1.y + ptCorner2.y);
}

// Turns the point anticlockwise by dAngle about the centre, in place: about (0, 0) at 90 degrees,
// (1, 0) becomes (0, 1). Both offsets are taken first because x is overwritten before y is worked
// out.
void GRD_GE14::GridToWorld(double& x, double& y) const {
    const double u = x - dCentreX, v = y - dCentreY;
    x = u * dCos + dCentreX - v * dSin;
    y = u * dSin + dCentreY + v * dCos;
}

// The exact inverse of GridToWorld: with the same centre and 90 degrees, (0, 1) goes back to (1,
// 0). Both need the centre, cosine and sine of the current rectangle.
void GRD_GE14::WorldToGrid(double& x, double& y) const {
    const double u = x - dCentreX, v = y - dCentreY;
    x = u * dCos + dCentreX + v * dSin;
    y = dCentreY - u * dSin + v * dCos;
}

// Neighbours in this order share an edge, so corner k and corner (k + 1) % 4 bound the edge that
// handle k + 1 moves. HitTest and Draw2D depend on that order.
std::array<Point3D, 4> GRD_GE14::TurnedCorners() const {
    std::array<Point3D, 4> corners = {
        Point3D(ptCorner1.x, ptCorner1.y, ptCorner1.z), Point3D(ptCorner1.x, ptCorner2.y, ptCorner1.z),
        Point3D(ptCorner2.x, ptCorner2.y, ptCorner2.z), Point3D(ptCorner2.x, ptCorner1.y, ptCorner2.z)};
    for (Point3D& c : corners)
        GridToWorld(c.x, c.y);
    return corners;
}

void GRD_GE14::PlaceAt(double x, double y, double z, int viewMode) {
    // The placing drag pulls the second corner out, so that a frame is drawn from corner to corner
    // as a mat is: the one edge of handle 1 left a frame of no height, which the data check removes.
    iDragMode = kPlacingHandle;
    PlacePointsInView({&ptCorner1, &ptCorner2}, x, y, z, viewMode);
    UpdateRotation();
}

void GRD_GE14::GetExtent(Point3D& minimum, Point3D& maximum) const {
    TwoPointExtent(ptCorner1, ptCorner2, minimum, maximum);
}

void GRD_GE14::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int) {
    const ScreenBox box = ProjectedBox(TurnedCorners(), view);
    // The six pixels on each side leave room for the markers Draw2D sets on the outline, whatever
    // margin the caller asks for.
    rect = {render::Trunc(box.left) - 6, render::Trunc(box.top) - 6, render::Trunc(box.right) + 6,
            render::Trunc(box.bottom) + 6};
}

void GRD_GE14::GetDescription(std::string& text) {
    GeometryToParameters();
    // The corners as the parameters order them, in the units lengths are shown in.
    const auto& p = vParameters;
    // Parameters are in feet, so each value goes to metres before it is converted for display.
    const auto shown = [&p](std::size_t k) { return LengthToDisplayUnits(1, p[k] * kMetresPerFoot); };
    text = common::CFormat("%s, x1=%.1f, y1=%.1f, x2=%.1f, y2=%.1f (%s)", sName.c_str(), shown(Param::kX1),
                           shown(Param::kY1), shown(Param::kX2), shown(Param::kY2),
                           LengthUnitName(1, false).c_str());
}

void GRD_GE14::SetCorners(const Point3D& first, const Point3D& second) {
    ptCorner1 = first;
    ptCorner2 = second;
    GeometryToParameters();
    UpdateRotation();
    InvalidateLegend();
    InvalidateEquiScales();
}

void GRD_GE14::PlanPointsMoved() {
    UpdateRotation();
    OutlineMoved();
}

void GRD_GE14::Rotate(double, double, double, double) {}

void GRD_GE14::Transform(double, double, double, int) {}

int GRD_GE14::Check(int& remove) {
    // Absolute differences are used because a drag can carry one corner past the other. One thin
    // side is enough: a frame 100 m wide and 0.01 m high is marked.
    remove = std::fabs(ptCorner2.x - ptCorner1.x) <= 0.01 || std::fabs(ptCorner2.y - ptCorner1.y) <= 0.01;
    return 1;
}

int GRD_GE14::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    // The edge handles at the middles of the edges come first, then the corners (the turn), then
    // the edges.
    const auto corners = TurnedCorners();
    for (std::size_t k = 0; k < 4; ++k) {
        platform::IntPoint middle;
        view.ProjectToPoint((corners[k] + corners[(k + 1) % 4]) * 0.5, middle);
        if (ReachesPoint(screenX, screenY, middle)) {
            edit.iDragMode = static_cast<int>(k) + 1;
            return 1;
        }
    }
    const int hit = PickOutline(corners, screenX, screenY, view);
    if (hit < 0)
        return 0;
    // PickOutline gives a positive number for a corner, which starts a turn, and 0 for an edge,
    // which moves the whole frame; a negative one was a miss.
    edit.iDragMode = hit > 0 ? 5 : 0;
    return 1;
}

void GRD_GE14::BeginDrag(ElementEditState& edit, double x, double y, double) {
    // Whole-frame offsets in the world, edge offsets in the frame's own coordinates.
    double u = x, v = y;
    if (edit.iDragMode >= 1 && edit.iDragMode <= 4)
        WorldToGrid(u, v);
    edit.GrabPoints({ptCorner1, ptCorner2}, Point3D(u, v, 0.0));
    // The offset keeps the frame from jumping to the cursor's bearing. A frame at 10 degrees
    // grabbed at a bearing of 45 gets -35, so moving to a bearing of 60 turns it to 25. At the
    // centre itself there is no bearing, and the old offset stays.
    if (edit.iDragMode == 5 && (x != dCentreX || y != dCentreY))
        dAngleOffset = dAngle - std::atan2(y - dCentreY, x - dCentreX);
}

int GRD_GE14::DragTo(ElementEditState& edit, const EditorViewState&, double a, double b, double, int) {
    // While plots are being updated no handle moves the frame, because its rectangle and angle are
    // what the maps are computed for.
    if (g_PlotUpdateCount.load() != 0)
        return 0;
    const int mode = edit.iDragMode;
    if (mode == 0) {
        if (m_grid->Present()) {
            ptGrab = Point3D(a, b, 0.0);  // a frame with a map stays; the map would no longer fit
            return 0;
        }
        ptCorner1 = Point3D(a, b, ptCorner1.z) + Point3D(edit.GrabOffset(0).x, edit.GrabOffset(0).y, 0.0);
        ptCorner2 = Point3D(a, b, ptCorner2.z) + Point3D(edit.GrabOffset(1).x, edit.GrabOffset(1).y, 0.0);
    } else if (mode == kPlacingHandle) {
        ptCorner2 = Point3D(a + edit.GrabOffset(1).x, b + edit.GrabOffset(1).y, ptCorner2.z);
    } else if (mode == 5) {
        // The wrap comes before the limit: a sum of 190 degrees becomes -170 and therefore stops
        // at -54, not at 54.
        dAngle = std::clamp(WithinPi(std::atan2(b - dCentreY, a - dCentreX) + dAngleOffset), -kMaxAngle,
                            kMaxAngle);
    } else if (mode >= 1 && mode <= 4) {
        // The cursor moves one edge in the frame's own coordinates; the opposite edge stays put
        // in the world, so the centre moves with half the change.
        double u = a, v = b;
        WorldToGrid(u, v);
        const Point3D before1 = ptCorner1, before2 = ptCorner2;
        if (mode == 1)
            ptCorner1.x = u + edit.GrabOffset(0).x;
        else if (mode == 2)
            ptCorner2.y = v + edit.GrabOffset(1).y;
        else if (mode == 3)
            ptCorner2.x = u + edit.GrabOffset(1).x;
        else
            ptCorner1.y = v + edit.GrabOffset(0).y;
        // Two opposite corners are enough to find the new centre in the world. With corners (-1,
        // -1) and (1, 1) at 90 degrees, moving x2 to 3 puts them at (1, -1) and (-1, 3) in the
        // world, so the centre becomes (0, 1) and the unturned corners (-2, 0) and (2, 2).
        Point3D c1 = ptCorner1, c2 = ptCorner2;
        GridToWorld(c1.x, c1.y);
        GridToWorld(c2.x, c2.y);
        dCentreX = 0.5 * (c1.x + c2.x);
        dCentreY = 0.5 * (c1.y + c2.y);
        // Corners back into the frame about the new centre.
        for (Point3D* c : {&c1, &c2}) {
            const double x = c->x - dCentreX, y = c->y - dCentreY;
            c->x = x * dCos + dCentreX + y * dSin;
            c->y = dCentreY - x * dSin + y * dCos;
        }
        ptCorner1 = Point3D(c1.x, c1.y, ptCorner1.z);
        ptCorner2 = Point3D(c2.x, c2.y, ptCorner2.z);
        edit.GrabOffset(0) = edit.GrabOffset(0) + (ptCorner1 - before1);
        edit.GrabOffset(1) = edit.GrabOffset(1) + (ptCorner2 - before2);
    }
    // The whole-frame, placing and turn modes have changed only corners or the angle so far; the
    // cached centre, cosine and sine catch up here.
    UpdateRotation();
    // A moved edge or a turn leaves the map behind.
    FreeMapIfMoved(a, b);
    return 0;
}

void GRD_GE14::EndDrag(const ElementEditState&, double stepX, double stepY, double stepZ) {
    if (!g_Snapping)
        return;
    // The unturned corners are snapped, not the turned ones seen on screen. Each may move by a
    // different amount, so the centre is worked out again afterwards.
    SnapToGrid(ptCorner1, stepX, stepY, stepZ);
    SnapToGrid(ptCorner2, stepX, stepY, stepZ);
    SetDragTolerance(stepX, stepY);
    UpdateRotation();
}

void GRD_GE14::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    const platform::Color colour = FrameColour();
    const auto corners = TurnedCorners();
    std::array<double, 4> sx{}, sy{};
    for (std::size_t k = 0; k < 4; ++k)
        view.Project(corners[k], sx[k], sy[k]);
    const platform::Pen previousPen = dc.SelectPen(OutlinePen(view));
    for (std::size_t k = 0; k < 4; ++k)
        DrawClippedLine(dc, view, sx[k], sy[k], sx[(k + 1) % 4], sy[(k + 1) % 4]);
    dc.SelectPen({platform::PenStyle::Solid, view.iPenWidth, colour});
    const platform::Brush previousBrush =
        dc.SelectBrush({platform::BrushStyle::Solid, platform::Rgb(255, 255, 255)});
    for (std::size_t k = 0; k < 4; ++k) {
        const double mx = 0.5 * (sx[k] + sx[(k + 1) % 4]), my = 0.5 * (sy[k] + sy[(k + 1) % 4]);
        // Circles mark the corners that turn a selected frame, larger squares the edge middles
        // that move one edge. The small squares are drawn without a selection too.
        if (GetSelected()) {
            DrawSquareMarker(dc, view, mx, my, 4);
            DrawCircleMarker(dc, view, sx[k], sy[k], 3);
        }
        DrawSquareMarker(dc, view, mx, my, 2);
    }
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);

    // One fetched map serves the whole drawing. The outline above appears regardless; the map
    // needs the frame enabled and projection 1.
    const auto grid = m_grid->Get();
    if (!grid || !iEnabled || view.iProjection != 1)
        return;
    // The brace list makes minmax return values; its two-argument form would return references.
    const auto [minX, maxX] = std::minmax({sx[0], sx[1], sx[2], sx[3]});
    const auto [minY, maxY] = std::minmax({sy[0], sy[1], sy[2], sy[3]});
    if (!view.RectVisible(render::Trunc(minX), render::Trunc(minY), render::Trunc(maxX), render::Trunc(maxY)))
        return;
    // The map is drawn in the unturned rectangle's screen box and turned with the frame.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    view.Project(ptCorner1, x1, y1);
    view.Project(ptCorner2, x2, y2);
    EquipotentialPlotPlacement at;
    // Minimum and maximum are taken again because the corners may be in either order and
    // projection can reverse an axis.
    at.left = std::min(x1, x2);
    at.right = std::max(x1, x2);
    at.top = std::min(y1, y2);
    at.bottom = std::max(y1, y2);
    at.cosine = dCos;
    at.sine = dSin;
    at.client = view.rcClient;
    EquipotentialPlotStyle style = PlotStyle(*grid, view, at);
    style.quantityTitle = PlotQuantityTitle(grid->quantity);
    const PermissibleVoltage limit =
        pDocument != nullptr ? pDocument->GetPermissibleVoltage(grid->quantity) : PermissibleVoltage{};
    style.vperm = limit.volts;
    style.nativeSoil = limit.nativeSoil;
    DrawEquipotentialPlot(dc, *grid, style, at);
}

PlotFrameOutline GRD_GE14::Outline3D() const {
    PlotFrameOutline outline;
    outline.turn = dAngle * kDegrees;
    outline.centre = Point3D(dCentreX, dCentreY, 0.0);
    return outline;
}

double GRD_GE14::GetValueAt(double x, double y) const {
    const auto grid = m_grid->Get();
    if (!grid || !iEnabled)
        return kInfinity;
    // The map is stored on the unturned rectangle, so the world point is turned back first. The
    // arguments are copies, and the caller's values stay as they were.
    WorldToGrid(x, y);
    return grid->ValueAt(x, y);
}

bool GRD_GE14::ReadsValueAt(double x, double y) const {
    return !std::isinf(GetValueAt(x, y));
}

std::optional<VoltageGridRequest> GRD_GE14::GridRequest(const GroundSolution& solution, int quantity,
                                                        std::string* failure) const {
    const auto model = RequestModel(solution, quantity, quantity == kConductorVoltage, "GRD_Frame", failure);
    if (!model)
        return std::nullopt;
    Point3D low, high;
    TwoPointExtent(ptCorner1, ptCorner2, low, high);
    // The box is unturned and the angle travels beside it. The request is a value of its own, so
    // computing it needs nothing more from the frame.
    VoltageGridRequest request = BoxRequest(quantity, low, high, Param::kStepDistance);
    request.angle = dAngle;
    request.stepMethod = iStepMethod;
    if (!SetTouchReference(request, solution, *model, Param::kGroup, Param::kTerminal,
                           quantity == kTouchVoltage, failure))
        return std::nullopt;
    return request;
}

int GRD_GE14::UpdateVoltageGrid(int quantity, const std::atomic<int>* stop, std::string* failure) {
    // Computed here and now from the solution of the model as it is.
    const auto solution = pDocument != nullptr ? pDocument->Solution() : nullptr;
    if (solution == nullptr)
        return 0;
    // This test comes before GridRequest, which also returns nothing when the map is already
    // current; otherwise that case would be reported as 0.
    if (CurrentVoltageGrid() && TakesQuantity(quantity) && iEnabled)
        return 1;
    const auto request = GridRequest(*solution, quantity, failure);
    if (!request)
        return 0;
    auto grid = ComputeVoltageGrid(*solution, *request, stop, failure);
    // A stopped or failed computation ends before Publish, so the map held until then is not
    // replaced.
    if (!grid)
        return 0;
    m_grid->Publish(std::make_shared<const VoltageGrid>(std::move(*grid)));
    // Scales derived from the previous map are dropped only once the new one is in place.
    InvalidateEquiScales();
    return 1;
}
