/*
 * Models a vertical ground rod with an optional connector at its top, adding the connector, the
 * probe markings and the substitutes to what VerticalRod supplies. The connector type lives both
 * in iConnectorType and in the parameters, and the two conversion methods keep them in step.
 * Drawing first works out the probe label and colour from the group name, then picks the symbol.
 * The material list asks the neighbouring elements whether the joint is already counted and which
 * size is joined.
 */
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
#include "common/wholenumbers.h"
#include "elements/conductorjoints.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementhost.h"
#include "elements/elementtransforms.h"
#include "elements/grd_polyline.h"
#include "elements/materialitem.h"
#include "geometry/segmentgeometry.h"
#include "render/elementsymbols.h"
#include "render/gldrawcontext.h"
#include "render/glsolids.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"
#include "solver/elementtype.h"

namespace {

/// Rods longer than this (feet) get a second ring in the plan view.
constexpr double kLongRodFeet = 11.0;
/// Symbol square of the screen rectangle: at least this many pixels ...
constexpr double kRectMinimum = 6.0;
/// ... or this many times the view's pixel factor and the symbol scale.
constexpr double kRectFactor = 6.0;
/// A connector element within this distance (metres) of the top already counts the joint.
constexpr double kConnectorDistance = 0.15;

// The label points to a string literal, so the table owns nothing and UpdateProbeMarker copies the
// text out.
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

}  // namespace

// SetDefaults sets up parameters and geometry, so a new rod has its connector type before anything
// is read.
GRD_GE03::GRD_GE03(ElementHost* host)
    : ElementClass(host, "GRD_GE03", Param::kConnector, kRectMinimum, kRectFactor) {
    SetDefaults();
    bDragging = 0;
}

// The type is brought into 0 to kLastConnectorType here, so the drawing and the material list can
// rely on its range.
void GRD_GE03::ParametersToGeometry() {
    RodFromParameters();
    iConnectorType = common::ClampedWholeNumber(vParameters[Param::kConnector], 0, kLastConnectorType,
                                                kDefaultConnectorType);
}

// Looks at the raw parameter, since iConnectorType has already been forced into range and would
// hide a bad value. An empty text means no fault; %g shows an entry such as 2.5 as it was given.
std::string GRD_GE03::ClassValueFault() {
    const double connector = vParameters[Param::kConnector];
    if (!common::WholeNumber(connector, 0, kLastConnectorType))
        return common::CFormat("has connector type %g, not one of 0 to %d", connector, kLastConnectorType);
    return {};
}

void GRD_GE03::GeometryToParameters() {
    RodToParameters();
    // This writes back the value in range, so an unusable connector type in the parameters does
    // not survive the call.
    vParameters[Param::kConnector] = iConnectorType;
}

// Name and size come after the directive defaults in order to replace them. The rod is 10 feet
// long with its top at the default burial depth.
void GRD_GE03::SetDefaults() {
    ApplyDirectiveDefaults(kType, 1, 4, true);
    sCondName = "COP_CLAD";
    sCondSize = "3/4";
    SetParameters({0, 0, g_DefaultBurialDepth, 10, kDefaultConnectorType});
    ParametersToGeometry();
}

// Compares the group with the probe names 1 to 7 and takes the first match; the table starts at
// name 1, hence i - 1. Returns 1 for a probe. Otherwise the label is emptied and the colour is 0
// for the main ground or the ordinary drawing colour, so both members are set on either path.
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
    // Projection 1 is the plan; 2 to 4 also show the rod's length. Nothing is drawn for other
    // projections.
    if (view.iProjection >= 1 && view.iProjection <= 4)
        DrawSymbol(dc, view, view.iProjection == 1);
}

void GRD_GE03::DrawSymbol(platform::Dc& dc, const ViewTransform& view, bool plan) {
    // The radius follows the symbol scale but does not fall below one pixel: scale 1 gives 4,
    // scale 0.1 gives 1.
    const double r = std::max(1.0, 4.0 * g_SymbolScale);
    double x = 0, y = 0, xb = 0, yb = 0;
    view.Project(ptTop, x, y);
    view.Project(ptBottom, xb, yb);
    const platform::Pen pen = LayerPen(view);
    const platform::Pen previousPen = dc.SelectPen(pen);
    // Has to run before the choice below, because the labelled circle uses the label and colour it
    // sets even when the rod is no probe.
    const bool probe = UpdateProbeMarker() == 1;
    // In plan the top and bottom of a vertical rod fall on the same point, so there is no line to
    // draw.
    const auto axis = [&] {
        if (!plan)
            DrawClippedLine(dc, view, x, y, xb, yb);
    };
    platform::Brush previousBrush;
    if (probe || (plan && iKyrFunction == 1)) {
        previousBrush = dc.SelectBrush({platform::BrushStyle::Solid, iProbeColor});
        // The line goes first so that the filled circle covers its upper end.
        axis();
        DrawLabeledCircle(dc, view, x, y, r, sProbeLabel.c_str(), pen.color);
    } else {
        // The inner dot is filled without an outline. After it the pen returns and the brush
        // becomes hollow, otherwise the line would be invisible and the outer ring would paint
        // over the dot.
        dc.SelectPen({platform::PenStyle::Null, 0, pen.color});
        previousBrush = dc.SelectBrush({platform::BrushStyle::Solid, pen.color});
        DrawCircleMarker(dc, view, x, y, r / 2);
        dc.SelectPen(pen);
        dc.SelectBrush({platform::BrushStyle::Null, pen.color});
        axis();
        DrawCircleMarker(dc, view, x, y, r);
        // A default rod of 10 feet gets one ring and a 20 foot rod gets two. With a radius of 4
        // pixels the second ring has 6.
        if (plan && std::fabs(ptTop.z - ptBottom.z) * kFeetPerMetre > kLongRodFeet)
            DrawCircleMarker(dc, view, x, y, 1.5 * r);
    }
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
}

void GRD_GE03::Draw3D(GlDrawContext& context) {
    VerticalRod::Draw3D(context);
    if (!context.pRenderer || iConnectorType == 0)
        return;
    // The prism reaches d above and below the top, so it is at least 0.2 m high and grows with the
    // view's minimum radius to stay visible.
    const double d = std::max(0.1, 2.0 * context.dMinRadius);
    DrawHexPrism(Point3D(ptTop.x, ptTop.y, ptTop.z + d), Point3D(ptTop.x, ptTop.y, ptTop.z - d), d);
}

// Returns 0 when a connector element near the top already accounts for the joint, otherwise 1,
// even if no conductor is near. In that last case sJoinedSize stays empty. With several neighbours
// the first one found gives the size.
int GRD_GE03::FindJoinedConductor() {
    sJoinedSize.clear();
    if (ConnectorNear(pDocument, this, ptTop, kConnectorDistance))
        return 0;
    const std::vector<NearbyConductor> joined = ConductorsNear(pDocument, this, ptTop);
    if (!joined.empty())
        sJoinedSize = joined.front().element->sCondSize;
    return 1;
}

// Lists the rod by its length in feet and, where needed, one connector. The return value is 1
// either way and does not count the items.
int GRD_GE03::GetMaterials(std::vector<MaterialItem>& items) {
    GeometryToParameters();
    items.assign(1, ConductorLengthItem(vParameters[3]));
    // Type 0 means no connector, and the neighbours are then not searched.
    if (iConnectorType == 0 || !FindJoinedConductor())
        return 1;
    static const char* const kConnectorNames[] = {"Exothermic Connector", "Compression Connector",
                                                  "Screw Connector"};
    MaterialItem connector;
    connector.iCount = 1;
    // Types 1 to 3 index the names from 0; a type beyond them gets the plain word, which keeps the
    // index inside the table.
    connector.sDescription =
        iConnectorType >= 1 && iConnectorType <= 3 ? kConnectorNames[iConnectorType - 1] : "Connector";
    if (!sJoinedSize.empty())
        connector.sDescription += JoinedSizesText(sJoinedSize, sCondSize);
    items.push_back(std::move(connector));
    return 1;
}

// The position, depth and length stay in feet, while the diameter turns from metres into inches:
// 0.1524 m becomes 6.
std::unique_ptr<Electrode> GRD_GE03::SubstituteChemicalRod(double diameter) {
    GeometryToParameters();
    const auto& p = vParameters;
    return Substitute(ElementType::kChemicalRod,
                      {p[Param::kX], p[Param::kY], p[Param::kDepth], p[Param::kLength],
                       diameter / kMetresPerInch, p[Param::kConnector]});
}

// Gives x, y and the heights of top and bottom, negative below ground. A 10 foot rod at a depth of
// 1.5 feet yields -1.5 and -11.5.
std::array<double, 4> GRD_GE03::EndsInFeet() {
    GeometryToParameters();
    const auto& p = vParameters;
    return {p[Param::kX], p[Param::kY], -p[Param::kDepth], -(p[Param::kDepth] + p[Param::kLength])};
}

// Both points share x and y, so the substitute stays vertical; the heights come signed from
// EndsInFeet.
std::unique_ptr<Electrode> GRD_GE03::SubstituteOverheadConductor() {
    const auto [x, y, top, bottom] = EndsInFeet();
    return Substitute(ElementType::kOverheadConductor, {2, x, y, top, x, y, bottom, 0, 0});
}

std::unique_ptr<Electrode> GRD_GE03::SubstitutePolygonalLine() {
    const auto [x, y, top, bottom] = EndsInFeet();
    return Substitute(ElementType::kPolygonalLine,
                      GRD_PolyLine::SubstitutionParameters({{x, y, top}, {x, y, bottom}}));
}

// The connector type goes along as the last value, and the well diameter is converted from metres
// to inches.
std::unique_ptr<Electrode> GRD_GE03::SubstituteGemElement(double wellDiameter, double resistivity) {
    GeometryToParameters();
    const auto& p = vParameters;
    return Substitute(ElementType::kGemRod,
                      {p[Param::kX], p[Param::kY], p[Param::kDepth], p[Param::kLength], 1, resistivity,
                       wellDiameter / kMetresPerInch, p[Param::kConnector]});
}

// The test is true when the diameter exceeds the length. Inches are divided by 12 to compare with
// feet: a 0.75 inch rod is 0.0625 feet thick, so only a shorter one meets it.
int GRD_GE03::Check(int& remove) {
    return CheckRemovalForDiameter(remove, [&](double inches) { return inches / 12.0 > vParameters[3]; });
}

// The whole rod becomes one segment from top to bottom. Without conductor data it returns 0 before
// the table is touched.
int GRD_GE03::Segment(SegmentTable& segments, int group, int elementIndex) {
    const auto conductor = ConductorForSegments();
    if (!conductor)
        return 0;
    const auto [top, bottom] = SegmentEnds();
    return AddSegment(segments, group, top, bottom, *conductor, elementIndex);
}
