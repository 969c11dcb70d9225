#include "elements/grd_ge03.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/elementdefaults.h"
#include "common/functiontables.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"
#include "common/textfile.h"
#include "elements/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementhost.h"
#include "elements/elementtransforms.h"
#include "elements/materialitem.h"
#include "geometry/segmentgeometry.h"
#include "render/gldrawcontext.h"
#include "render/glrenderer.h"
#include "render/markers.h"
#include "render/viewtransform.h"
#include "solver/elementtype.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
/// Rods longer than this (feet) get a second ring in the plan view.
constexpr double kLongRodFeet = 11.0;
/// A conductor end within this distance (metres) of the rod top is joined to it.
constexpr double kJoinDistance = 0.5;
/// A connector element within this distance (metres) of the top already counts the joint.
constexpr double kConnectorDistance = 0.15;
constexpr int kJoinableTypes[] = {
    ElementType::kRectangularMat,    ElementType::kHorizontalConductor, ElementType::kSingleRod,
    ElementType::kRodArray,          ElementType::kNonUniformMat,       ElementType::kSlantConductor,
    ElementType::kPolylineConductor, ElementType::kCircularConductor,   ElementType::kShieldConductor,
    ElementType::kOverheadConductor, ElementType::kGemConductor,        ElementType::kGemRod,
    ElementType::kChemicalRod};

struct ProbeMarker {
    const char* label;
    platform::Color colour;
};

/// Label and colour of the probe names 1 to 7 (entry 0 is the main ground).
constexpr ProbeMarker kProbeMarkers[] = {
    {"CR", platform::Rgb(255, 0, 0)},   {"1Y", platform::Rgb(255, 255, 0)},
    {"2Y", platform::Rgb(255, 255, 0)}, {"3Y", platform::Rgb(255, 255, 0)},
    {"1B", platform::Rgb(0, 0, 255)},   {"2B", platform::Rgb(0, 0, 255)},
    {"3B", platform::Rgb(0, 0, 255)},
};

/// A circle of radius `r` pixels filled with the selected brush, with `label` beside it.
void DrawLabeledCircle(platform::Dc& dc, double x, double y, double r, const std::string& label,
                       platform::Color textColour) {
    const int ir = static_cast<int>(r);
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    dc.Ellipse({ix - ir, iy - ir, ix + ir + 1, iy + ir + 1});
    if (label.empty())
        return;
    const platform::Color previous = dc.SetTextColor(textColour);
    dc.TextOut(ix + ir + 2, iy - ir - 2, label);
    dc.SetTextColor(previous);
}

}  // namespace

GRD_GE03::GRD_GE03(ElementHost* host) : ElementClass(host) {
    SetDefaults();
    bDragging = 0;
}

void GRD_GE03::ParametersToGeometry() {
    const auto& p = vParameters;
    ptTop = Point3D(p[Param::kX], p[Param::kY], -p[Param::kDepth]) * kMetresPerFoot;
    ptBottom = Point3D(p[Param::kX], p[Param::kY], -(p[Param::kDepth] + p[Param::kLength])) * kMetresPerFoot;
    iConnectorType = static_cast<int>(p[Param::kConnector] + 0.5);
}

void GRD_GE03::GeometryToParameters() {
    auto& p = vParameters;
    p[Param::kX] = ptTop.x * kFeetPerMetre;
    p[Param::kY] = ptTop.y * kFeetPerMetre;
    p[Param::kDepth] = -ptTop.z * kFeetPerMetre;
    p[Param::kLength] = std::fabs(ptBottom.z - ptTop.z) * kFeetPerMetre;
    p[Param::kConnector] = iConnectorType;
}

void GRD_GE03::SetDefaults() {
    ApplyDirectiveDefaults(kType, 1, 4, true);
    sCondName = "COP_CLAD";
    sCondSize = "3/4";
    SetParameters({0, 0, g_DefaultBurialDepth, 10, kDefaultConnectorType});
    ParametersToGeometry();
}

void GRD_GE03::PlaceAt(double x, double y, double z, int viewMode) {
    PlaceInView(ptTop, x, y, z, viewMode);
    PlaceInView(ptBottom, x, y, z, viewMode);
}

void GRD_GE03::BeginDrag(ElementEditState& edit, double x, double y, double z) {
    const Point3D grab(x, y, z);
    edit.GrabOffset(0) = ptTop - grab;
    edit.GrabOffset(1) = ptBottom - grab;
}

int GRD_GE03::DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
                     int) {
    const Point3D p(x, y, z);
    bDragging = 1;
    ptTop = p + edit.GrabOffset(0);
    ptBottom = p + edit.GrabOffset(1);
    const int snapped = SnapToConductor(state, ptTop);
    bDragging = 0;
    if (snapped) {
        ptBottom.x = ptTop.x;
        ptBottom.y = ptTop.y;
    }
    return snapped;
}

void GRD_GE03::EndDrag(const ElementEditState&, double stepX, double stepY, double stepZ) {
    if (!g_Snapping)
        return;
    const double drop = ptBottom.z - ptTop.z;
    SnapToGrid(ptTop, stepX, stepY, stepZ);
    SnapToGrid(ptBottom, stepX, stepY, stepZ);
    ptBottom.z = ptTop.z + drop;
}

int GRD_GE03::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    edit.iHitPart = 0;
    const double tolerance = std::max(8.0, 12.0 * g_SymbolScale);
    platform::IntPoint top;
    platform::IntPoint bottom;
    view.ProjectToPoint(ptTop, top);
    view.ProjectToPoint(ptBottom, bottom);
    if (std::abs(screenX - top.x) <= tolerance && std::abs(screenY - top.y) <= tolerance)
        return 1;
    return PointSegmentDistance2D(screenX, screenY, top.x, top.y, bottom.x, bottom.y) < tolerance;
}

void GRD_GE03::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    platform::IntPoint top;
    platform::IntPoint bottom;
    view.ProjectToPoint(ptTop, top);
    view.ProjectToPoint(ptBottom, bottom);
    const int e = static_cast<int>(std::max(6.0, 6.0 * view.dPixelFactor * g_SymbolScale));
    if (enlarge)
        rect = {top.x - e - 5, top.y - e - 5, top.x + e + 25, top.y + e + 15};
    else
        rect = {top.x - e, top.y - e, top.x + e, top.y + e};
    rect.left = std::min(rect.left, bottom.x - 2);
    rect.top = std::min(rect.top, bottom.y - 2);
    rect.right = std::max(rect.right, bottom.x + 2);
    rect.bottom = std::max(rect.bottom, bottom.y + 2);
    rect = {rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
}

void GRD_GE03::GetExtent(Point3D& minimum, Point3D& maximum) const {
    const Point3D margin(0.1, 0.1, 0.1);
    minimum.SetMin(ptTop, ptBottom);
    maximum.SetMax(ptTop, ptBottom);
    minimum = minimum - margin;
    maximum = maximum + margin;
}

void GRD_GE03::UpdateConductorRadius() {
    dRodRadius = ConductorRadiusFromLibrary();
}

double GRD_GE03::DistanceToPoint(const Point3D& point, Point3D& nearest, int) {
    if (bDragging)
        return kInfinity;
    return PointSegmentNearest(point, ptTop, ptBottom, nearest);
}

int GRD_GE03::UpdateProbeMarker() {
    for (int i = 1; i <= 7; ++i) {
        if (sGroup == g_ProbeNames[static_cast<std::size_t>(i)]) {
            sProbeLabel = kProbeMarkers[i - 1].label;
            iProbeColor = kProbeMarkers[i - 1].colour;
            return 1;
        }
    }
    sProbeLabel.clear();
    iProbeColor = sGroup == g_ProbeNames[0] ? 0 : GetDrawColor();
    return 0;
}

void GRD_GE03::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    if (view.iProjection == 1)
        DrawPlanView(dc, view);
    else if (view.iProjection >= 2 && view.iProjection <= 4)
        DrawSideView(dc, view);
}

void GRD_GE03::DrawPlanView(platform::Dc& dc, const ViewTransform& view) {
    const double r = std::max(1.0, 4.0 * g_SymbolScale);
    double x = 0, y = 0;
    view.Project(ptTop, x, y);
    platform::Pen pen;
    GetLayerPen(view, pen.style, pen.width, pen.color);
    const platform::Pen previousPen = dc.SelectPen(pen);
    const bool probe = UpdateProbeMarker() == 1;
    platform::Brush previousBrush;
    if (iKyrFunction == 1 || probe) {
        previousBrush = dc.SelectBrush({platform::BrushStyle::Solid, iProbeColor});
        DrawLabeledCircle(dc, x, y, r, sProbeLabel, pen.color);
    } else {
        dc.SelectPen({platform::PenStyle::Null, 0, pen.color});
        previousBrush = dc.SelectBrush({platform::BrushStyle::Solid, pen.color});
        DrawCircleMarker(dc, view, x, y, r / 2);
        dc.SelectPen(pen);
        dc.SelectBrush({platform::BrushStyle::Null, pen.color});
        DrawCircleMarker(dc, view, x, y, r);
        if (std::fabs(ptTop.z - ptBottom.z) * kFeetPerMetre > kLongRodFeet)
            DrawCircleMarker(dc, view, x, y, 1.5 * r);
    }
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
}

void GRD_GE03::DrawSideView(platform::Dc& dc, const ViewTransform& view) {
    const double r = std::max(1.0, 4.0 * g_SymbolScale);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    view.Project(ptTop, x1, y1);
    view.Project(ptBottom, x2, y2);
    platform::Pen pen;
    GetLayerPen(view, pen.style, pen.width, pen.color);
    const platform::Pen previousPen = dc.SelectPen(pen);
    platform::Brush previousBrush;
    if (UpdateProbeMarker() == 1) {
        previousBrush = dc.SelectBrush({platform::BrushStyle::Solid, iProbeColor});
        DrawClippedLine(dc, view, x1, y1, x2, y2);
        DrawLabeledCircle(dc, x1, y1, r, sProbeLabel, pen.color);
    } else {
        dc.SelectPen({platform::PenStyle::Null, 0, pen.color});
        previousBrush = dc.SelectBrush({platform::BrushStyle::Solid, pen.color});
        DrawCircleMarker(dc, view, x1, y1, r / 2);
        dc.SelectPen(pen);
        dc.SelectBrush({platform::BrushStyle::Null, pen.color});
        DrawClippedLine(dc, view, x1, y1, x2, y2);
        DrawCircleMarker(dc, view, x1, y1, r);
    }
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
}

void GRD_GE03::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer)
        return;
    context.pRenderer->DrawCylinder(ptTop, ptBottom, std::max(dRodRadius, context.dMinRadius));
    if (iConnectorType == 0)
        return;
    const double d = std::max(0.1, 2.0 * context.dMinRadius);
    context.pRenderer->DrawCylinder(Point3D(ptTop.x, ptTop.y, ptTop.z + d),
                                    Point3D(ptTop.x, ptTop.y, ptTop.z - d), d);
}

int GRD_GE03::FindJoinedConductor() {
    sJoinedSize.clear();
    if (!pDocument)
        return 1;
    double best = kJoinDistance;
    const int count = pDocument->GetElementCount();
    for (int i = 0; i < count; ++i) {
        Electrode* other = pDocument->GetElementAt(i);
        if (other == nullptr || other == this)
            continue;
        Point3D nearest;
        if (other->iType == ElementType::kConnector) {
            if (other->DistanceToPoint(ptTop, nearest, 0) < kConnectorDistance)
                return 0;
            continue;
        }
        if (std::find(std::begin(kJoinableTypes), std::end(kJoinableTypes), other->iType) ==
            std::end(kJoinableTypes))
            continue;
        const double distance = other->DistanceToPoint(ptTop, nearest, 0);
        if (distance < best) {
            best = distance;
            sJoinedSize = other->sCondSize;
        }
    }
    return 1;
}

int GRD_GE03::GetMaterials(std::vector<MaterialItem>& items) {
    GeometryToParameters();
    items.assign(1, ConductorLengthItem(vParameters[3]));
    if (iConnectorType == 0 || !FindJoinedConductor())
        return 1;
    static const char* const kConnectorNames[] = {"Exothermic Connector", "Compression Connector",
                                                  "Screw Connector"};
    MaterialItem connector;
    connector.iCount = 1;
    connector.sDescription =
        iConnectorType >= 1 && iConnectorType <= 3 ? kConnectorNames[iConnectorType - 1] : "Connector";
    if (!sJoinedSize.empty()) {
        const bool joinedFirst = sJoinedSize < sCondSize;
        connector.sDescription += " (" + (joinedFirst ? sJoinedSize : sCondSize) + " to " +
                                  (joinedFirst ? sCondSize : sJoinedSize) + ")";
    }
    items.push_back(std::move(connector));
    return 1;
}

int GRD_GE03::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    std::string layer;
    if (!BeginDxfEntity("GRD_GE03", false, factor, layer))
        return 0;
    if (iDxfDimensions == 0) {
        const double x = DxfCoordinate(ptTop.x, 0, factor);
        const double y = DxfCoordinate(ptTop.y, 1, factor);
        const double w = factor * dDxfSymbolSize;
        std::string text = "0\nPOLYLINE\n" + layer + "66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n" +
                           common::CFormat("40\n%.4f\n41\n%.4f\n", w, w);
        for (const double vertexY : {y + w / 2, y - w / 2, y + w / 2})
            text += "0\nVERTEX\n" + layer + common::CFormat("10\n%.4f\n20\n%.4f\n", x, vertexY) +
                    "30\n0.0\n42\n-1.0\n";
        file.WriteString(text + "0\nSEQEND\n");
        return 1;
    }
    const double r = factor * dRodRadius;
    file.WriteString(DxfLineEntity(layer, ptTop, ptBottom, factor));
    for (const Point3D& end : {ptTop, ptBottom})
        file.WriteString("0\nCIRCLE\n" + layer + DxfPointGroups(end, factor) +
                         common::CFormat("40\n%.4f\n", r));
    return 1;
}

void GRD_GE03::SetDepth(double depth) {
    const double length = ptTop.z - ptBottom.z;
    ptTop.z = -depth;
    ptBottom.z = ptTop.z - length;
}

double GRD_GE03::GetDepth() const {
    return -std::max(ptTop.z, ptBottom.z);
}

void GRD_GE03::SetLength(double length) {
    ptTop.z = std::max(ptTop.z, ptBottom.z);
    ptBottom.z = ptTop.z - std::fabs(length);
}

double GRD_GE03::GetLength() {
    return std::fabs(ptTop.z - ptBottom.z);
}

double GRD_GE03::GetConductorDiameter() const {
    return 0.0;
}

void GRD_GE03::Scale(double cx, double cy, double, double fx, double fy, double fz) {
    ScalePoints({&ptTop, &ptBottom}, cx, cy, fx, fy, fz);
    ptBottom.x = ptTop.x;
    ptBottom.y = ptTop.y;
}

void GRD_GE03::Rotate(double cx, double cy, double, double angle) {
    RotatePointXY(ptTop, cx, cy, std::cos(angle), std::sin(angle));
    ptBottom.x = ptTop.x;
    ptBottom.y = ptTop.y;
}

void GRD_GE03::Transform(double x, double y, double, int mode) {
    MirrorPoints({&ptTop, &ptBottom}, x, y, mode);
}

std::unique_ptr<Electrode> GRD_GE03::SubstituteChemicalRod(double diameter) {
    GeometryToParameters();
    const auto& p = vParameters;
    return Substitute(ElementType::kChemicalRod,
                      {p[Param::kX], p[Param::kY], p[Param::kDepth], p[Param::kLength],
                       diameter / kMetresPerInch, p[Param::kConnector]});
}

std::array<double, 4> GRD_GE03::EndsInFeet() {
    GeometryToParameters();
    const auto& p = vParameters;
    return {p[Param::kX], p[Param::kY], -p[Param::kDepth], -(p[Param::kDepth] + p[Param::kLength])};
}

std::unique_ptr<Electrode> GRD_GE03::SubstituteShieldConductor() {
    const auto [x, y, top, bottom] = EndsInFeet();
    return Substitute(ElementType::kShieldConductor, {2, x, y, top, x, y, bottom});
}

std::unique_ptr<Electrode> GRD_GE03::SubstituteOverheadConductor() {
    const auto [x, y, top, bottom] = EndsInFeet();
    return Substitute(ElementType::kOverheadConductor, {2, x, y, top, x, y, bottom, 0, 0});
}

std::unique_ptr<Electrode> GRD_GE03::SubstitutePolygonalLine() {
    const auto [x, y, top, bottom] = EndsInFeet();
    return Substitute(ElementType::kPolygonalLine, {1, 1, 1, -1, -1, -2, 2, x, y, top, x, y, bottom});
}

std::unique_ptr<Electrode> GRD_GE03::SubstituteGemElement(double wellDiameter, double resistivity) {
    GeometryToParameters();
    const auto& p = vParameters;
    return Substitute(ElementType::kGemRod,
                      {p[Param::kX], p[Param::kY], p[Param::kDepth], p[Param::kLength], 1, resistivity,
                       wellDiameter / kMetresPerInch, p[Param::kConnector]});
}

int GRD_GE03::Check(int& remove) {
    remove = 0;
    double inches = 0.0;
    if (!CheckConductorDiameter(inches))
        return 0;
    if (inches / 12.0 > vParameters[3])
        remove = 1;
    return 1;
}

int GRD_GE03::Segment(SegmentTable& segments, int group, int elementIndex) {
    const auto conductor = ConductorForSegments();
    if (!conductor)
        return 0;
    const auto& p = vParameters;
    const Point3D top = Point3D(p[Param::kX], p[Param::kY], -p[Param::kDepth]) * kMetresPerFoot;
    const Point3D bottom =
        Point3D(p[Param::kX], p[Param::kY], -(p[Param::kDepth] + p[Param::kLength])) * kMetresPerFoot;
    return AddSegment(segments, group, top, bottom, *conductor, elementIndex);
}
