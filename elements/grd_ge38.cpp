/*
 * Models one vertical rod for the editor, the bill of materials and the solver. The parameters
 * hold feet and inches, the geometry metres, and ParametersToGeometry and GeometryToParameters
 * carry values between the two. Check and Segment read the length from the parameters but the
 * diameter from dRodRadius, so both records have to agree before either runs. The solver gets a
 * cage of thin conductors that widens with the rod's length, while the drawings show a plain rod
 * with a symbol or a head.
 */
#include "elements/grd_ge38.h"

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "common/programsettings.h"
#include "elements/elementform.h"
#include "elements/materialitem.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxdialog.h"
#include "render/gldrawcontext.h"
#include "render/glsolids.h"
#include "render/markers.h"
#include "render/viewtransform.h"

namespace {

constexpr const char* kNoConductor = "ChemRod";
/// Metres from the rod top down to where the head ends.
constexpr double kHeadDepth = 0.2;
/// A rod shorter than this (feet) is taken out of the model by the data check.
constexpr double kShortestFeet = 0.3;
/// Diameters (inches) the cage model holds for.
constexpr double kSmallestDiameter = 0.5;
constexpr double kLargestDiameter = 24.0;
/// The cage's thin conductors: ohms per metre (near none: the electrolyte carries the current).
constexpr double kCageResistance = 0.0001;
/// The cage starts a quarter of the length below the top and the axis reaches a quarter beyond
/// the bottom.
constexpr double kQuarter = 0.25;
// Turns a distance along a diagonal into its x and y parts: 1.5748 m out at 45 degrees is about
// 1.1135 m on each axis.
constexpr double kHalfSqrt2 = 0.70710678118654752;

// Items of the form.
using elementform::kNoItem;
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 0, .groupBox = 6, .typeButton = kNoItem, .sizeButton = kNoItem, .layerButton = 2};
constexpr int kLengthText = 0;
constexpr int kDiameterText = 1;

using elementform::ShownUnit;
using P = GRD_GE38::Param;
// Boxes 1 to 5 lie between the name box 0 and the group box 6. The connector type has no row, so
// it is not bound to a box here.
const elementform::ParameterField kFields[] = {
    {1, P::kX, ShownUnit::Length, "%.3f", 1, "X of the top"},
    {2, P::kY, ShownUnit::Length, "%.3f", 1, "Y of the top"},
    {3, P::kDepth, ShownUnit::Length, "%.3f", 1, "Burial depth"},
    {4, P::kLength, ShownUnit::Length, "%.3f", 1, "Rod length"},
    {5, P::kDiameter, ShownUnit::SmallWidth, "%.2f", 1, "Rod diameter"},
};

}  // namespace

GRD_GE38::GRD_GE38(ElementHost* host) : ElementClass(host, "GRD_GE38", Param::kConnector, 5.0, 10.0) {
    SetDefaults();
}

void GRD_GE38::ParametersToGeometry() {
    RodFromParameters();
    // The parameter is a diameter in inches, the field a radius in metres: 2 inches give 2 *
    // 0.0254 / 2 = 0.0254 m.
    dRodRadius = vParameters[Param::kDiameter] * kMetresPerInch / 2;
}

std::string GRD_GE38::ClassValueFault() {
    return SizeFault("diameter", vParameters[Param::kDiameter] * kMetresPerInch);
}

void GRD_GE38::GeometryToParameters() {
    RodToParameters();
    vParameters[Param::kDiameter] = 2 * dRodRadius / kMetresPerInch;
}

void GRD_GE38::SetDefaults() {
    ApplyDirectiveDefaults(kType, 1, 4, true);
    sCondName = kNoConductor;
    sCondSize = kNoConductor;
    // The values follow the order of Param: top at the origin, default depth, 20 feet long, 2
    // inches thick, connector type 1. ParametersToGeometry has to follow, or dRodRadius would not
    // match the new diameter.
    SetParameters({0, 0, g_DefaultBurialDepth, 20, 2, 1});
    ParametersToGeometry();
}

void GRD_GE38::UpdateConductorRadius() {}

void GRD_GE38::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    DrawRodSymbol(dc, view, 1.0, [&](const SymbolFrame& s) {
        if (!s.plan)
            DrawClippedLine(dc, view, s.x, s.y, s.xb, s.yb);
        DrawCircleMarker(dc, view, s.x, s.y, 2 * s.r);
        if (!s.plan)
            return;
        // Four strokes out along the diagonals, each ending in a short bar across it: the leaching.
        const double b = s.r * view.dPixelFactor;
        for (const double sx : {-1.0, 1.0}) {
            for (const double sy : {-1.0, 1.0}) {
                // 1.41421 on both axes is a distance of 2 b from the centre and 2.12132 is 3 b, so
                // each stroke is one b long.
                const double x1 = s.x + sx * 1.41421 * b, y1 = s.y + sy * 1.41421 * b;
                const double x2 = s.x + sx * 2.12132 * b, y2 = s.y + sy * 2.12132 * b;
                DrawClippedLine(dc, view, x1, y1, x2, y2);
                // The bar's direction (-sy, sx) is at right angles to the stroke's (sx, sy); the
                // factor makes each half of the bar 0.7 b long.
                const double h = 0.7 * b * kHalfSqrt2;
                DrawClippedLine(dc, view, x2 - sy * h, y2 + sx * h, x2 + sy * h, y2 - sx * h);
            }
        }
    });
}

void GRD_GE38::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer)
        return;
    // A thin rod is widened to the smallest radius the context allows. The head takes three times
    // the widened value, so it keeps its proportion to the shaft.
    const double r = std::max(dRodRadius, context.dMinRadius);
    const Point3D headEnd(ptTop.x, ptTop.y, ptTop.z - kHeadDepth);
    DrawHexPrism(headEnd, ptBottom, r);
    DrawHexPrism(ptTop, headEnd, 3 * r);
}

MaterialItem GRD_GE38::MaterialRow(double feet) {
    MaterialItem rod;
    rod.sDescription = g_EnglishUnits
                           ? common::CFormat("Chemical Ground Rod (%.2f feet)", feet)
                           : common::CFormat("Chemical Ground Rod (%.2f meters)", feet * kMetresPerFoot);
    rod.iCount = 1;
    return rod;
}

int GRD_GE38::GetMaterials(std::vector<MaterialItem>& items) {
    // The row's length is read from the parameters, so they are brought up to date with the
    // geometry first.
    GeometryToParameters();
    items.assign(1, MaterialRow(vParameters[Param::kLength]));
    return 1;
}

int GRD_GE38::Check(int& remove) {
    remove = 0;
    // A rod that is to be removed passes the check, so its diameter is not looked at.
    if (vParameters[Param::kLength] < kShortestFeet) {
        remove = 1;
        return 1;
    }
    const double inches = 2 * dRodRadius / kMetresPerInch;
    if (inches < kSmallestDiameter) {
        ReportCheckFault("\r\nChemical ground rod diameter too small\r\nMinimum allowable diameter is " +
                         FormatValueWithUnit(kSmallestDiameter, "inches") + "\r\n");
        return 0;
    }
    if (inches > kLargestDiameter) {
        ReportCheckFault(
            "\r\nChemical ground rod diameter width too large\r\nMaximum allowable diameter is " +
            FormatValueWithUnit(kLargestDiameter, "inches") + "\r\n");
        return 0;
    }
    return 1;
}

int GRD_GE38::Segment(SegmentTable& segments, int group, int elementIndex) {
    const auto& p = vParameters;
    const double x = p[Param::kX] * kMetresPerFoot;
    const double y = p[Param::kY] * kMetresPerFoot;
    const double depth = p[Param::kDepth];
    const double length = p[Param::kLength];
    // For 20 feet of rod, 2 inches thick and 1.5 feet deep, c = 0.0508 + 0.25 * 6.096 = 1.5748 m.
    // The verticals then run from 6.5 feet down to 21.5 feet.
    const double c = 2 * dRodRadius + kQuarter * length * kMetresPerFoot;
    const double d = c * kHalfSqrt2;
    const double cageTop = -(depth + kQuarter * length) * kMetresPerFoot;
    const double bottom = -(depth + length) * kMetresPerFoot;
    const auto piece = [&](const Point3D& a, const Point3D& b) {
        AddSegmentSplitAtLayer(segments, group, a, b, 2 * dRodRadius, kCageResistance, elementIndex);
    };
    // The axis goes down 1.25 lengths from the top, past the level of the bars; in the example
    // above it ends at 26.5 feet.
    piece({x, y, -depth * kMetresPerFoot}, {x, y, -(depth + (1 + kQuarter) * length) * kMetresPerFoot});
    // Eight offsets at 45 degree steps, each at distance c from the axis; the diagonal ones use d
    // on both axes.
    const double around[8][2] = {{c, 0}, {-c, 0}, {0, c}, {0, -c}, {d, d}, {-d, d}, {-d, -d}, {d, -d}};
    for (const auto& o : around)
        piece({x + o[0], y + o[1], cageTop}, {x + o[0], y + o[1], bottom});
    // Each bar joins two opposite verticals at their lower ends and passes through the axis, so
    // the verticals meet the rod there.
    const double bars[4][4] = {{-c, 0, c, 0}, {0, -c, 0, c}, {-d, -d, d, d}, {-d, d, d, -d}};
    for (const auto& e : bars)
        piece({x + e[0], y + e[1], bottom}, {x + e[2], y + e[3], bottom});
    return 1;
}

int GRD_GE38::Properties() {
    using namespace elementform;
    PropertiesForm form = RodForm("GRD_GE38.DFE", kFields, kCommonItems);
    form.show = [this](CxDialog& f) {
        SetTextBox(f, kLengthText,
                   g_EnglishUnits ? "Coordinates and Length in feet" : "Coordinates and Length in meters");
        SetTextBox(f, kDiameterText, g_EnglishUnits ? "Rod Diameter (inches)" : "Rod Diameter (mm)");
    };
    return RunPropertiesForm(*this, form);
}

std::span<const elementform::ParameterField> GRD_GE38::FormFields() {
    return kFields;
}
