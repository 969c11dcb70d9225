/*
 * Models a vertical rod by its top and bottom points and covers its editing, drawing, export and
 * splitting for the solver. The points are in metres with z negative below ground; the parameters
 * hold plan x and y, burial depth and length in feet, both positive downwards. RodFromParameters
 * and RodToParameters carry changes between the two, and the substitutes refresh the parameters
 * before reading them. Both ends share one plan position, so code that moves the top must bring
 * the bottom along.
 */
#include "elements/verticalrod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"
#include "common/textfile.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementhost.h"
#include "elements/elementtransforms.h"
#include "elements/feetparameters.h"
#include "elements/picktolerance.h"
#include "elements/pointsets.h"
#include "geometry/segmentgeometry.h"
#include "render/gldrawcontext.h"
#include "render/glsolids.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"
#include "solver/elementtype.h"
#include "solver/soillayer.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
/// Interface height (metres) of a model without layered soil: below everything.
constexpr double kNoInterface = -1.0e6;
/// Margin of the extent around the rod, metres.
constexpr double kExtentMargin = 0.1;

}  // namespace

// `connector` is the index of the parameter that the buried substitute receives as its fifth
// value. `rectMinimum` and `rectFactor` set the half-size of the symbol's rectangle in
// GetScreenRect.
VerticalRod::VerticalRod(ElementHost* host, const char* className, std::size_t connector, double rectMinimum,
                         double rectFactor)
    : VerticalSpanElement(host, {.placedHandle = 0}),
      m_className(className),
      m_connector(connector),
      m_rectMinimum(rectMinimum),
      m_rectFactor(rectFactor) {}

void VerticalRod::RodFromParameters() {
    std::tie(ptTop, ptBottom) = SegmentEnds();
}

void VerticalRod::RodToParameters() {
    auto& p = vParameters;
    PlanPointToFeet(ptTop, p, 0);
    // Depth is the negated height, and SegmentEnds negates it again on the way back.
    p[2] = -ptTop.z * kFeetPerMetre;
    p[3] = std::fabs(ptBottom.z - ptTop.z) * kFeetPerMetre;
}

std::string VerticalRod::RodFormRefusal() const {
    // Depth 0, a rod starting at the surface, is accepted, while length 0 is not. An empty result
    // means no objection.
    if (vParameters[2] < 0.0)
        return "ERROR: Burial depth must be positive";
    if (vParameters[3] <= 0.0)
        return "ERROR: Rod Length must be positive.";
    return {};
}

std::pair<Point3D, Point3D> VerticalRod::SegmentEnds() const {
    const auto& p = vParameters;
    // Depth 2 and length 10 put the ends at heights of -2 and -12 feet.
    return {PlanPointFromFeet(p, 0, -p[2]), PlanPointFromFeet(p, 0, -(p[2] + p[3]))};
}

int VerticalRod::SnapWhole(ElementEditState& edit, const EditorViewState& state) {
    // While this flag is set DistanceToPoint answers infinity, so the rod cannot be found as the
    // nearest conductor to its own top.
    bDragging = 1;
    const int snapped = SnapToConductor(state, ptTop);
    bDragging = 0;
    if (snapped) {
        // Only the plan position follows, which keeps the rod vertical; the bottom keeps its own
        // height.
        ptBottom.x = ptTop.x;
        ptBottom.y = ptTop.y;
    }
    // A rod that snapped to a conductor point stays on it: the grid rounding leaves it alone.
    edit.SetMoved(0, !snapped);
    return snapped;
}

void VerticalRod::EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) {
    if (!g_Snapping || !edit.Moved(0))
        return;
    // Rounding the ends separately could change the length: with a step of 1, heights -0.4 and
    // -2.6 would round to 0 and -3. The remembered drop of -2.2 puts the bottom at -2.2 instead.
    const double drop = ptBottom.z - ptTop.z;
    SnapToGrid(ptTop, stepX, stepY, stepZ);
    SnapToGrid(ptBottom, stepX, stepY, stepZ);
    ptBottom.z = ptTop.z + drop;
}

int VerticalRod::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    edit.iHitPart = 0;
    // The pick distance grows with the symbol scale but does not fall below the general tolerance.
    const double tolerance = std::max(static_cast<double>(kPickTolerancePixels), 12.0 * g_SymbolScale);
    platform::IntPoint top;
    platform::IntPoint bottom;
    view.ProjectToPoint(ptTop, top);
    view.ProjectToPoint(ptBottom, bottom);
    if (std::abs(screenX - top.x) <= tolerance && std::abs(screenY - top.y) <= tolerance)
        return 1;
    return PointSegmentDistance2D(screenX, screenY, top.x, top.y, bottom.x, bottom.y) < tolerance;
}

void VerticalRod::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    platform::IntPoint top;
    platform::IntPoint bottom;
    view.ProjectToPoint(ptTop, top);
    view.ProjectToPoint(ptBottom, bottom);
    // The symbol's half-size follows zoom and symbol scale, with the constructor's minimum as its
    // floor.
    const int e = render::Trunc(std::max(m_rectMinimum, m_rectFactor * view.dPixelFactor * g_SymbolScale));
    // The enlarged rectangle reaches further to the right and down. With e = 10 and the top at
    // (100, 100) it is 85, 85, 135, 125 before the bottom end and the last pixel are added.
    if (enlarge)
        rect = {top.x - e - 5, top.y - e - 5, top.x + e + 25, top.y + e + 15};
    else
        rect = {top.x - e, top.y - e, top.x + e, top.y + e};
    // In a side view the bottom can lie well away from the symbol, so the rectangle is stretched
    // to hold it too.
    rect.left = std::min(rect.left, bottom.x - 2);
    rect.top = std::min(rect.top, bottom.y - 2);
    rect.right = std::max(rect.right, bottom.x + 2);
    rect.bottom = std::max(rect.bottom, bottom.y + 2);
    rect = {rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
}

void VerticalRod::GetExtent(Point3D& minimum, Point3D& maximum) const {
    // The ends share x and y, so without a margin the extent would have no width.
    PointsExtent(std::array{ptTop, ptBottom}, kExtentMargin, minimum, maximum);
}

double VerticalRod::DistanceToPoint(const Point3D& point, Point3D& nearest, int) {
    // `nearest` is not written here, so a caller must look at the distance before using it.
    if (bDragging)
        return kInfinity;
    return PointSegmentNearest(point, ptTop, ptBottom, nearest);
}

void VerticalRod::PlanPointsMoved() {
    ptBottom.x = ptTop.x;
    ptBottom.y = ptTop.y;
}

void VerticalRod::UpdateConductorRadius() {
    dRodRadius = ConductorRadiusFromLibrary();
}

void VerticalRod::Draw3D(GlDrawContext& context) {
    // A rod thinner than the context's minimum radius is drawn at that minimum.
    if (context.pRenderer)
        DrawHexPrism(ptTop, ptBottom, std::max(dRodRadius, context.dMinRadius));
}

void VerticalRod::DrawRodSymbol(platform::Dc& dc, const ViewTransform& view, double dot,
                                const std::function<void(const SymbolFrame&)>& outline) {
    // Other projections get no symbol, and `outline` is not called for them.
    if (view.iProjection < 1 || view.iProjection > 4)
        return;
    SymbolFrame frame{};
    frame.plan = view.iProjection == 1;
    frame.r = std::max(1.0, 4.0 * g_SymbolScale);
    view.Project(ptTop, frame.x, frame.y);
    view.Project(ptBottom, frame.xb, frame.yb);
    frame.pen = LayerPen(view);
    // The dot is filled without an edge, then the pen is set and the brush emptied so that
    // `outline` draws lines only. The pen and brush saved here are the ones put back at the end;
    // later selections are not saved.
    const platform::Pen previousPen = dc.SelectPen({platform::PenStyle::Null, 0, frame.pen.color});
    const platform::Brush previousBrush = dc.SelectBrush({platform::BrushStyle::Solid, frame.pen.color});
    DrawCircleMarker(dc, view, frame.x, frame.y, dot * frame.r);
    dc.SelectPen(frame.pen);
    dc.SelectBrush({platform::BrushStyle::Null, frame.pen.color});
    outline(frame);
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
}

elementform::PropertiesForm VerticalRod::RodForm(const char* file,
                                                 std::span<const elementform::ParameterField> fields,
                                                 const elementform::CommonItems& common) {
    elementform::PropertiesForm form{.file = file, .fields = fields, .common = common};
    // The hooks keep `this`, so the form must not outlive the rod. This one writes the current
    // points into the parameters that the fields show.
    form.prepare = [this] { GeometryToParameters(); };
    form.apply = elementform::TakeConductorGeometry(*this);
    form.check = [this] { return RodFormRefusal(); };
    return form;
}

std::unique_ptr<Electrode> VerticalRod::SubstituteBuriedConductor() {
    GeometryToParameters();
    const auto& p = vParameters;
    // The single rod takes x, y, depth and length in the same order and units as this rod's own
    // parameters.
    return Substitute(ElementType::kSingleRod, {p[0], p[1], p[2], p[3], p[m_connector]});
}

std::unique_ptr<Electrode> VerticalRod::SubstituteShieldConductor() {
    GeometryToParameters();
    const auto& p = vParameters;
    // Here the ends are given as two x, y, z triples, so the depths change sign: depth 2 and
    // length 10 give -2 and -12.
    return Substitute(ElementType::kShieldConductor, {2, p[0], p[1], -p[2], p[0], p[1], -(p[2] + p[3])});
}

int VerticalRod::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    std::string layer;
    if (!BeginDxfEntity(m_className, false, factor, layer))
        return 0;
    // With dimensions 0 the rod becomes a flat symbol at its plan position; otherwise it is
    // written with its real ends and radius. Sizes are multiplied by the same factor as the
    // coordinates.
    if (iDxfDimensions == 0)
        file.WriteString(DxfRodSymbol(layer, DxfCoordinate(ptTop.x, 0, factor),
                                      DxfCoordinate(ptTop.y, 1, factor), factor * dDxfSymbolSize));
    else
        file.WriteString(DxfRodSolid(layer, ptTop, ptBottom, factor, factor * dRodRadius));
    return 1;
}

// Draws a filled disc as a wide polyline. A bulge of -1 makes each segment a half circle, and the
// three vertices close the ring. Its centre line has radius w / 2 and its width is w, so the ink
// runs from the centre out to radius w: with w = 1 the vertices lie 0.5 from the centre and the
// disc has radius 1.
std::string DxfRodSymbol(const std::string& layerGroup, double x, double y, double w) {
    std::string text = "0\nPOLYLINE\n" + layerGroup + "66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n" +
                       common::CFormat("40\n%.4f\n41\n%.4f\n", w, w);
    for (const double vertexY : {y + w / 2, y - w / 2, y + w / 2})
        text += "0\nVERTEX\n" + layerGroup + common::CFormat("10\n%.4f\n20\n%.4f\n", x, vertexY) +
                "30\n0.0\n42\n-1.0\n";
    return text + "0\nSEQEND\n";
}

// Writes the axis as a line with a circle at each end. The points are scaled by `factor` in here,
// but `radius` is written as given, so the caller must scale it beforehand.
std::string DxfRodSolid(const std::string& layerGroup, const Point3D& top, const Point3D& bottom,
                        double factor, double radius) {
    std::string text = DxfLineEntity(layerGroup, top, bottom, factor);
    for (const Point3D& end : {top, bottom})
        text +=
            "0\nCIRCLE\n" + layerGroup + DxfPointGroups(end, factor) + common::CFormat("40\n%.4f\n", radius);
    return text;
}

double VerticalRod::SoilInterfaceZ() const {
    if (!pDocument)
        return kNoInterface;
    const std::vector<SoilLayer>& layers = pDocument->GetSoilLayers();
    // Only the lower face of the first layer counts: a thickness of 3 gives -3. With fewer than
    // two layers the height lies so deep that no ordinary rod reaches it.
    return layers.size() >= 2 ? -layers[0].dThickness : kNoInterface;
}

// Expects `a` above `b`, since a piece given upwards is never cut. The result is that of the last
// segment added.
int VerticalRod::AddSegmentSplitAtLayer(SegmentTable& segments, int group, const Point3D& a, const Point3D& b,
                                        double diameter, double resistance, int elementIndex) {
    // Only a piece that really crosses the interface is cut: one ending on it stays whole, so that
    // no piece of zero length reaches the solver.
    const double z = SoilInterfaceZ();
    if (a.z > z && b.z < z) {
        // The cut takes x and y from `a`, which is right for a vertical piece. With the interface
        // at -3, a rod from -1 to -5 becomes -1 to -3 and -3 to -5.
        const Point3D cut(a.x, a.y, z);
        AddSegment(segments, group, 1, a, cut, diameter, resistance, 1.0, elementIndex);
        return AddSegment(segments, group, 1, cut, b, diameter, resistance, 1.0, elementIndex);
    }
    return AddSegment(segments, group, 1, a, b, diameter, resistance, 1.0, elementIndex);
}
