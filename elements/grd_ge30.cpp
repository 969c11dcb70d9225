/*
 * Turns a vertical rod in a filled well into solver segments, drawings, a material list and a
 * properties form. Parameters hold feet and inches while the geometry is in metres; the rod
 * helpers convert the rod and this class adds the well. The filling switch decides the path:
 * without it the element is checked, drawn and segmented as a bare rod. Check and Segment read the
 * well diameter from the parameters, whereas the drawings use dWellRadius, so the two must be
 * brought in line after either changes.
 */
#include "elements/grd_ge30.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/numberformat.h"
#include "common/programsettings.h"
#include "elements/elementform.h"
#include "elements/elementhost.h"
#include "elements/materialitem.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxdialog.h"
#include "render/gldrawcontext.h"
#include "render/glmaterials.h"
#include "render/glrenderer.h"
#include "render/glsolids.h"
#include "render/markers.h"
#include "render/viewtransform.h"
#include "solver/soillayer.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.14159265358979323846;
/// Above this equivalent diameter (metres) one rod no longer stands for the well: five do.
constexpr double kWideWell = 0.05;
/// Well diameters the model holds for, inches (the narrowest at least the rod).
constexpr double kNarrowestWell = 1.0;
constexpr double kWidestWell = 36.0;
constexpr platform::Color kWellOutline = platform::Rgb(127, 127, 127);
constexpr int kWellMaterial = 0x808080;
constexpr double kWellOpacity = 0.5;

// Items of the form.
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 0, .groupBox = 7, .typeButton = 3, .sizeButton = 4, .layerButton = 5};
constexpr int kDimensionText = 0;
constexpr int kWellText = 1;
/// The filling's name, resistivity and well diameter.
constexpr elementform::FillingItems kFillingItems{.checkBox = 2, .boxes = {0, 5, 6}, .group = 1};

using elementform::ShownUnit;
using P = GRD_GE30::Param;
// The filling switch has no row because the check box sets it in Properties. Boxes 5 and 6 are
// also named in kFillingItems, so renumbering them means changing both places.
const elementform::ParameterField kFields[] = {
    {1, P::kX, ShownUnit::Length, "%.3f", 1, "X of the top"},
    {2, P::kY, ShownUnit::Length, "%.3f", 1, "Y of the top"},
    {3, P::kDepth, ShownUnit::Length, "%.3f", 1, "Burial depth"},
    {4, P::kLength, ShownUnit::Length, "%.3f", 1, "Rod length"},
    {5, P::kResistivity, ShownUnit::Plain, "%.3f", 1, "G.E.M. resistivity"},
    {6, P::kWellDiameter, ShownUnit::Width, "%.3f", 1, "Well diameter"},
};

}  // namespace

GRD_GE30::GRD_GE30(ElementHost* host) : ElementClass(host, "GRD_GE30", Param::kConnector, 6.0, 8.0) {
    SetDefaults();
}

std::string GRD_GE30::ClassValueFault() {
    return SpanFault("well diameter", vParameters[Param::kWellDiameter] * kMetresPerInch);
}

// The parameter is a diameter in inches, the field a radius in metres: the default 12 becomes 12 *
// 0.0254 / 2 = 0.1524. GeometryToParameters undoes this step, so the two must change together.
void GRD_GE30::ParametersToGeometry() {
    RodFromParameters();
    dWellRadius = vParameters[Param::kWellDiameter] * kMetresPerInch / 2;
}

void GRD_GE30::GeometryToParameters() {
    RodToParameters();
    vParameters[Param::kWellDiameter] = 2 * dWellRadius / kMetresPerInch;
}

void GRD_GE30::SetDefaults() {
    ApplyDirectiveDefaults(kType, 1, 4, true);
    sName = "G.E.M.";
    sCondName = "COP_CLAD";
    sCondSize = "3/4";
    SetParameters({0, 0, g_DefaultBurialDepth, 10, 1, 2.5, 12, 1});
    ParametersToGeometry();
}

double GRD_GE30::GetGemResistivity() {
    return HasFilling() ? vParameters[Param::kResistivity] : kInfinity;
}

double GRD_GE30::GetDiameterOrWidth() {
    return HasFilling() ? 2 * dWellRadius : kInfinity;
}

void GRD_GE30::SetGemResistivity(double resistivity) {
    if (resistivity <= 0.0) {
        vParameters[Param::kFilled] = 0;
        return;
    }
    vParameters[Param::kResistivity] = resistivity;
    vParameters[Param::kFilled] = 1;
}

// Only the geometry takes the new diameter; the parameter follows when GeometryToParameters runs.
// Zero or less clears the switch and leaves the radius as it was.
void GRD_GE30::SetDiameterOrWidth(double diameter) {
    if (diameter <= 0.0) {
        vParameters[Param::kFilled] = 0;
        return;
    }
    dWellRadius = diameter / 2;
    vParameters[Param::kFilled] = 1;
}

void GRD_GE30::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    DrawRodSymbol(dc, view, 1.0, [&](const SymbolFrame& s) {
        if (!s.plan) {
            DrawClippedLine(dc, view, s.x, s.y, s.xb, s.yb);
            DrawCircleMarker(dc, view, s.x, s.y, 2 * s.r);
            return;
        }
        DrawCircleMarker(dc, view, s.x, s.y, 1.5 * s.r);
        DrawCircleMarker(dc, view, s.x, s.y, 2.5 * s.r);
        if (HasFilling()) {
            // The well at the drawing's scale, whatever the symbol size.
            dc.SelectPen({platform::PenStyle::Dot, 0, kWellOutline});
            DrawCircleAt(dc, s.x, s.y, dWellRadius * view.dScale);
        }
    });
}

void GRD_GE30::Draw3DSurface(GlDrawContext& context) {
    if (!HasFilling() || !context.pRenderer)
        return;
    context.pRenderer->Materials().SetTranslucentMaterial(kWellMaterial, kWellOpacity);
    context.pRenderer->DrawCappedCylinder(ptTop, ptBottom, dWellRadius);
}

int GRD_GE30::GetMaterials(std::vector<MaterialItem>& items) {
    // The setters can leave the parameters behind the geometry, and the length and diameter below
    // are read from the parameters.
    GeometryToParameters();
    const auto& p = vParameters;
    items.assign(1, ConductorLengthItem(p[Param::kLength]));
    if (HasFilling()) {
        MaterialItem filling;
        filling.sDescription = sName;
        // Inches of diameter over 24 give feet of radius: 12 inches is 0.5 ft, and a 10 ft rod
        // then makes 10 * pi * 0.25 = 7.85 cubic feet. This is the whole cylinder, the rod's own
        // volume included.
        const double radiusFeet = p[Param::kWellDiameter] / 24.0;
        const double cubicFeet = p[Param::kLength] * kPi * radiusFeet * radiusFeet;
        filling.dQuantity = g_EnglishUnits ? cubicFeet : cubicFeet * kCubicMetresPerCubicFoot;
        filling.sUnit = g_EnglishUnits ? "cubic feet" : "cubic meters";
        items.push_back(filling);
    }
    return 1;
}

// Returns 0 for a fault and 1 otherwise; a rod marked for removal also returns 1, before its
// filling is looked at. Without a filling the resistivity and well limits do not apply, whatever
// the parameters hold.
int GRD_GE30::Check(int& remove) {
    remove = 0;
    double inches = 0.0;
    if (!CheckConductorDiameter(inches))
        return 0;
    const auto& p = vParameters;
    if (p[Param::kLength] < inches / 12.0) {
        remove = 1;
        return 1;
    }
    if (!HasFilling())
        return 1;
    if (p[Param::kResistivity] < 0.0) {
        ReportCheckFault(
            "\r\nA ground rod has negative ground enhancement material resistivity.\r\nNegative resistivity "
            "not "
            "allowed.\r\n");
        return 0;
    }
    // A well at least as wide as the rod keeps rod / well at 1 or below, so the equivalent
    // diameter cannot exceed the well.
    const double narrowest = std::max(kNarrowestWell, inches);
    if (p[Param::kWellDiameter] < narrowest) {
        ReportCheckFault("\r\nGround well diameter too small\r\nMinimum allowable diameter is " +
                         FormatValueWithUnit(narrowest, "inches") + "\r\n");
        return 0;
    }
    if (p[Param::kWellDiameter] > kWidestWell) {
        ReportCheckFault("\r\nGround well diameter width too large\r\nMaximum allowable diameter is " +
                         FormatValueWithUnit(kWidestWell, "inches") + "\r\n");
        return 0;
    }
    return 1;
}

double GRD_GE30::EquivalentDiameter(double rod, double well, double filling, double soil) {
    return well * std::pow(rod / well, filling / soil);
}

int GRD_GE30::Segment(SegmentTable& segments, int group, int elementIndex) {
    const auto conductor = ConductorForSegments();
    if (!conductor)
        return 0;
    const auto [top, bottom] = SegmentEnds();
    const double w = conductor->resistance;
    const double d = conductor->diameter;
    if (!HasFilling())
        return AddSegmentSplitAtLayer(segments, group, top, bottom, d, w, elementIndex);
    // The filling is compared with the soil the rod stands in: the only layer, else the second
    // (a well reaches below a thin top layer).
    const std::vector<SoilLayer> none;
    const std::vector<SoilLayer>& layers = pDocument ? pDocument->GetSoilLayers() : none;
    const double soil = layers.empty() ? 0.0 : layers[layers.size() < 2 ? 0 : 1].dResistivity;
    // Zero stands for a model without layers or without a document; stopping here also keeps the
    // soil resistivity usable as a divisor.
    if (soil <= 0.0) {
        KyrMessageBox("A ground rod in G.E.M. needs the soil model: \"" + sName +
                      "\" cannot be modelled while the model has no soil layers.");
        return 0;
    }
    const double deq = EquivalentDiameter(d, vParameters[Param::kWellDiameter] * kMetresPerInch,
                                          vParameters[Param::kResistivity], soil);
    if (deq <= kWideWell)
        return AddSegmentSplitAtLayer(segments, group, top, bottom, deq, w, elementIndex);
    // Five parallel rods share the current, so each gets five times the resistance and together
    // they still amount to w. They keep the real diameter d, as their spacing now stands for the
    // width of the well.
    AddSegmentSplitAtLayer(segments, group, top, bottom, d, 5 * w, elementIndex);
    // The sideways distance of the outer rods from the centre, in metres: deq = 0.16 gives (0.2355
    // + 0.3764) * 0.16, about 0.098.
    const double a = (1.4717 * deq + 0.3764) * deq;
    const double around[4][2] = {{a, 0}, {-a, 0}, {0, a}, {0, -a}};
    for (const auto& o : around)
        AddSegmentSplitAtLayer(segments, group, Point3D(top.x + o[0], top.y + o[1], top.z - a),
                               Point3D(bottom.x + o[0], bottom.y + o[1], bottom.z), d, 5 * w, elementIndex);
    return 1;
}

int GRD_GE30::Properties() {
    using namespace elementform;
    PropertiesForm form = RodForm("GRD_GE30.DFE", kFields, kCommonItems);
    form.show = [this](CxDialog& f) {
        SetTextBox(f, kDimensionText, g_EnglishUnits ? "Dimensions in feet" : "Dimensions in meters");
        SetTextBox(f, kWellText, g_EnglishUnits ? "Well Diameter (inches)" : "Well Diameter (meters)");
        OfferFillingChoice(f, kFillingItems, HasFilling());
    };
    form.shown = [](CxDialog& f) { ShowFillingItems(f, kFillingItems); };
    // The switch is taken from the check box when the form is applied, not through kFields.
    form.apply = TakeConductorGeometry(*this, [this](CxDialog& f) {
        vParameters[Param::kFilled] = ButtonChecked(f, kFillingItems.checkBox);
    });
    return RunPropertiesForm(*this, form);
}

std::span<const elementform::ParameterField> GRD_GE30::FormFields() {
    return kFields;
}
