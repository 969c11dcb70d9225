/*
 * Models a level buried conductor between two ends, optionally laid in a trench of ground
 * enhancement material with a square section. PARAMETERS hold feet and inches, the geometry
 * members hold metres, and ParametersToGeometry() and GeometryToParameters() carry values between
 * them. The filling flag and the filling's resistivity exist only in PARAMETERS, while the trench
 * width exists in both. Drawing uses the geometry; the checks, material lists and segmentation
 * read PARAMETERS. For the analysis the filling is not a body of its own: Segment() replaces the
 * conductor's diameter by a larger equivalent one.
 */
#include "elements/grd_ge29.h"

#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "common/pathnames.h"
#include "elements/elementform.h"
#include "elements/elementhost.h"
#include "elements/formbinding.h"
#include "elements/materialitem.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxdialog.h"
#include "render/gldrawcontext.h"
#include "render/glmaterials.h"
#include "render/glrenderer.h"
#include "render/viewtransform.h"
#include "solver/m139slvr.h"
#include "solver/soillayer.h"

namespace {

// Returned by the getters of the filling's values to say that there is no filling.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Shared by Check() and Segment(), so both apply the same limit for a short conductor.
constexpr double kMinimumDiameters = 3.0;
/// The widest trench is this many inches per foot of burial depth (1.8 times the depth).
constexpr double kMaximumWidthPerFootOfDepth = 21.6;
// The lower limit for thin conductors; Check() raises it to the conductor's diameter when that is
// larger.
constexpr double kMinimumWidthInches = 1.0;
constexpr platform::Color kTrenchColour = 0x7F7F7F;
constexpr int kTrenchMaterial = 0x808080;
constexpr double kTrenchOpacity = 0.5;

// Items of the properties form.
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 9, .groupBox = 10, .typeButton = 2, .sizeButton = 3, .layerButton = 4};
constexpr elementform::LengthAndAngleItems kEndItems{
    .firstBox = 0, .lengthBox = 5, .lengthButton = 0, .firstEndButton = 6, .secondEndButton = 8};
/// The resistivity, the trench width and the filling's name.
constexpr elementform::FillingItems kFillingItems{.checkBox = 1, .boxes = {7, 8, 9}, .group = 1};
constexpr int kWidthUnitText = 0;
constexpr int kCoordinateUnitText = 1;
constexpr int kDepthBox = 4;

using elementform::ShownUnit;
/// The two ends' x and y, the depth, and the filling's resistivity and trench width.
const elementform::ParameterField kFields[] = {
    {kEndItems.firstBox, GRD_GE29::Param::kX1, ShownUnit::Length, "%.3f", 4, "End coordinate"},
    {kDepthBox, GRD_GE29::Param::kDepth, ShownUnit::Length, "%.3f", 1, "Burial depth"},
    {kFillingItems.boxes[0], GRD_GE29::Param::kResistivity, ShownUnit::Plain, "%.3f", 1,
     "Filling resistivity"},
    {kFillingItems.boxes[1], GRD_GE29::Param::kWidth, ShownUnit::Width, "%.3f", 1, "Trench width"},
};

}  // namespace

GRD_GE29::GRD_GE29(ElementHost* host) : ElementClass(host, "GRD_GE29", false, 2, 7) {
    SetDefaults();
}

// The parameter is in inches, and it is converted to metres before the test.
std::string GRD_GE29::ClassValueFault() {
    return SpanFault("trench width", vParameters[Param::kWidth] * kMetresPerInch);
}

void GRD_GE29::ParametersToGeometry() {
    LevelEndsFromParameters();
    dTrenchWidth = vParameters[Param::kWidth] * kMetresPerInch;
}

// Needed before PARAMETERS are read wherever the geometry may have changed, because
// SetDiameterOrWidth() stores a new width only in the member.
void GRD_GE29::GeometryToParameters() {
    LevelEndsToParameters();
    vParameters[Param::kWidth] = dTrenchWidth / kMetresPerInch;
}

void GRD_GE29::SetDefaults() {
    ApplyDirectiveDefaults(kType, 2, 2, true);
    sName = "G.E.M.";
    // The first five values are x and y of the first end, x and y of the second end and the depth,
    // in feet. The default conductor is thus about 56.57 feet long. Other methods read these five
    // by plain index, so their order must not change.
    SetParameters({0, 0, 40, 40, g_DefaultBurialDepth, 1, 2.5, 12});
    ParametersToGeometry();
}

bool GRD_GE29::HasFilling() const {
    return vParameters[Param::kFilling] != 0.0;
}

double GRD_GE29::FillingResistivity() const {
    return vParameters[Param::kResistivity];
}

void GRD_GE29::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    DrawConductorLine(dc, view, -1.0);
    // The plan direction turned by a quarter: ends at (0, 0) and (10, 0) give (0, 10), which
    // Normalize() makes (0, 1).
    Point3D across(ptEnd1.y - ptEnd2.y, ptEnd2.x - ptEnd1.x, 0.0);
    // A conductor without plan length has no direction across it: no trench outline.
    if (!HasFilling() || across.Normalize() == 0.0)
        return;
    // Half the width to either side of the axis. The offset is added in metres before projecting,
    // so the outline follows the zoom of the view.
    across *= 0.5 * dTrenchWidth;
    const platform::Pen previous = dc.SelectPen({platform::PenStyle::Dot, 0, kTrenchColour});
    for (const Point3D& side : {across, across * -1.0}) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        view.Project(ptEnd1 + side, x1, y1);
        view.Project(ptEnd2 + side, x2, y2);
        DrawClippedLine(dc, view, x1, y1, x2, y2);
    }
    // Gives the device context back its former pen, so that later drawing does not come out
    // dotted.
    dc.SelectPen(previous);
}

// Draws only the filling, as a translucent beam around the axis that is as high as it is wide. The
// material is set first because it applies to the beam drawn next.
void GRD_GE29::Draw3DSurface(GlDrawContext& context) {
    if (!HasFilling() || !context.pRenderer)
        return;
    context.pRenderer->Materials().SetTranslucentMaterial(kTrenchMaterial, kTrenchOpacity);
    context.pRenderer->DrawBeam(ptEnd1, ptEnd2, dTrenchWidth, dTrenchWidth);
}

int GRD_GE29::GetMaterials(std::vector<MaterialItem>& items) {
    GeometryToParameters();
    const auto& p = vParameters;
    const double lengthFeet = std::hypot(p[2] - p[0], p[3] - p[1]);
    items.assign(1, ConductorLengthItem(lengthFeet));
    if (HasFilling()) {
        MaterialItem filling;
        filling.sDescription = sName;
        const double widthFeet = p[Param::kWidth] / 12.0;
        // The section is the width squared, and the conductor's own volume is not taken off: 40
        // feet of a 12 inch trench give 40 cubic feet, or about 1.13 cubic meters.
        const double cubicFeet = lengthFeet * widthFeet * widthFeet;
        filling.dQuantity = g_EnglishUnits ? cubicFeet : cubicFeet * kCubicMetresPerCubicFoot;
        filling.sUnit = g_EnglishUnits ? "cubic feet" : "cubic meters";
        items.push_back(std::move(filling));
    }
    return 1;
}

int GRD_GE29::GetConductorList(std::vector<ConductorListItem>& items) {
    GeometryToParameters();
    const auto& p = vParameters;
    // The common entry is filled first; the two assignments that follow then replace its type and
    // size texts with the filling's resistivity and the trench width.
    FillConductorList(items, "Horizontal Conductor in GEM", p[4], std::hypot(p[2] - p[0], p[3] - p[1]));
    items[0].sCondType = common::CFormat("%.2f Ohm-meters", p[Param::kResistivity]);
    items[0].sCondSize = common::CFormat("%.2f inch", p[Param::kWidth]);
    return 1;
}

double GRD_GE29::GetConductorDiameter() const {
    return 2.5 * dRadius;
}

double GRD_GE29::GetGemResistivity() {
    return HasFilling() ? vParameters[Param::kResistivity] : kInfinity;
}

double GRD_GE29::GetDiameterOrWidth() {
    return HasFilling() ? dTrenchWidth : kInfinity;
}

void GRD_GE29::SetGemResistivity(double resistivity) {
    if (resistivity <= 0.0) {
        // Zero or less removes the filling but leaves the former resistivity in PARAMETERS.
        vParameters[Param::kFilling] = 0;
        return;
    }
    vParameters[Param::kFilling] = 1;
    vParameters[Param::kResistivity] = resistivity;
}

void GRD_GE29::SetDiameterOrWidth(double width) {
    if (width <= 0.0) {
        vParameters[Param::kFilling] = 0;
        return;
    }
    vParameters[Param::kFilling] = 1;
    // Takes metres. The width in PARAMETERS follows at the next GeometryToParameters(), which
    // Check() and the two list methods call before reading it.
    dTrenchWidth = width;
}

// Returns 0 after a fault and 1 otherwise. A conductor that is too short is no fault: it returns 1
// with `remove` set, and its filling is not examined.
int GRD_GE29::Check(int& remove) {
    remove = 0;
    double inches = 0.0;
    if (!CheckConductorDiameter(inches))
        return 0;
    if (IsShorterThanDiameters(PlanLength(), inches, kMinimumDiameters)) {
        remove = 1;
        return 1;
    }
    int result = 1;
    if (!HasFilling())
        return result;
    GeometryToParameters();
    const auto& p = vParameters;
    // Ends the check at once, whereas a bad width only sets the result. A resistivity of exactly
    // zero passes.
    if (p[Param::kResistivity] < 0.0) {
        ReportCheckFault(
            "\r\nA horizontal conductor has negative ground enhancement material resistivity."
            "\r\nNegative resistivity not allowed.\r\n");
        return 0;
    }
    // The trench must at least hold the conductor: a 0.5 inch conductor needs 1 inch, a 2 inch
    // conductor needs 2 inches. At a depth of 1.5 feet the upper limit is 32.4 inches. Widths
    // equal to a limit pass.
    const double minimum = std::max(kMinimumWidthInches, inches);
    const double maximum = p[4] * kMaximumWidthPerFootOfDepth;
    if (p[Param::kWidth] < minimum) {
        ReportCheckFault(
            "\r\nHorizontal conductor trench width too small\r\nMinimum allowable trench width is " +
            FormatValueWithUnit(minimum, "inches") + "\r\n");
        result = 0;
    } else if (p[Param::kWidth] > maximum) {
        ReportCheckFault(
            "\r\nHorizontal conductor trench width too large\r\nMaximum allowable trench width is " +
            FormatValueWithUnit(maximum, "inches") + "\r\n");
        result = 0;
    }
    return result;
}

int GRD_GE29::Segment(SegmentTable& segments, int group, int elementIndex) {
    // The filling widens the conductor for the analysis as far as it conducts better than the soil
    // at the conductor: the first layer, unless the conductor lies below it.
    const auto filled = [this](double diameter) {
        if (!HasFilling())
            return diameter;
        const auto& p = vParameters;
        // Gives the reference something to refer to when there is no document; the soil then
        // counts as unknown.
        static const std::vector<SoilLayer> kNoSoil;
        const std::vector<SoilLayer>& layers = pDocument ? pDocument->GetSoilLayers() : kNoSoil;
        double soil = layers.empty() ? 0.0 : layers[0].dResistivity;
        // A conductor exactly at the bottom of the first layer already counts as lying in the
        // second.
        if (layers.size() >= 2 && layers[0].dThickness <= p[4] * kMetresPerFoot)
            soil = layers[1].dResistivity;
        const double width = p[Param::kWidth] * kMetresPerInch;
        // The exponent weighs the two resistivities: equal ones give back the conductor's
        // diameter, and a filling near zero gives the trench width. A 0.01 m conductor in a 0.3048
        // m trench of 2.5 ohm-meters, in soil of 100, counts as about 0.28 m. Without a known soil
        // or width the diameter stays as it is.
        if (soil > 0.0 && width > 0.0)
            return width * std::pow(diameter / width, p[Param::kResistivity] / soil);
        return diameter;
    };
    return SegmentBetweenEnds(segments, group, elementIndex, kMinimumDiameters, true, filled);
}

int GRD_GE29::Properties() {
    using namespace elementform;
    PropertiesForm form{.file = "GRD_GE29.DFE", .fields = kFields, .common = kCommonItems};
    form.begin = [this] { GeometryToParameters(); };
    form.show = [this](CxDialog& f) {
        SetTextBox(f, kWidthUnitText, g_EnglishUnits ? "Trench Width (inches)" : "Trench Width (meters)");
        SetTextBox(f, kCoordinateUnitText,
                   g_EnglishUnits ? "Conductor Coordinates (feet)" : "Conductor Coordinates (meters)");
        ShowLengthAndAngle(f, kEndItems);
        OfferFillingChoice(f, kFillingItems, HasFilling());
    };
    form.shown = [](CxDialog& f) { ShowFillingItems(f, kFillingItems); };
    form.apply = TakeConductorGeometry(*this, [this](CxDialog& f) {
        // The check box is not among kFields, so its state has to be taken over separately.
        vParameters[Param::kFilling] = ButtonChecked(f, kFillingItems.checkBox);
    });
    form.check = CheckBurialDepth(*this, Param::kDepth);
    return RunPropertiesForm(*this, form);
}

// The same table that Properties() uses. It has static storage, so the returned span stays valid.
std::span<const elementform::ParameterField> GRD_GE29::FormFields() {
    return kFields;
}
