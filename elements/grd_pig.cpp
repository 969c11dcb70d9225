/*
 * Keeps a vertical lead standing on a joint in two forms: feet in vParameters, which the form and
 * the bill of materials read, and metres in ptPosition and dTailLength, which the drawing code
 * reads. ParametersToGeometry and GeometryToParameters carry values between them, so code that
 * changes one form must run the matching call before the other is read. The size of the conductor
 * at the joint is kept in sJoinedSize and is looked up again before it is shown or listed.
 */
#include "elements/grd_pig.h"

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/elementdefaults.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"
#include "common/textfile.h"
#include "common/wholenumbers.h"
#include "elements/conductorjoints.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementform.h"
#include "elements/materialitem.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxdialog.h"
#include "render/elementsymbols.h"
#include "render/gldrawcontext.h"
#include "render/glsolids.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

namespace {

// Items of the form.
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 0, .groupBox = 5, .typeButton = 2, .sizeButton = 3, .layerButton = 6};
constexpr int kJoinedText = 0;
constexpr int kUnitText = 1;
constexpr int kKindButtons[] = {4, 5};

using elementform::ShownUnit;
using P = GRD_Pig::Param;
const elementform::ParameterField kFields[] = {
    {1, P::kX, ShownUnit::Length, "%.3f", 1, "X"},
    {2, P::kY, ShownUnit::Length, "%.3f", 1, "Y"},
    {3, P::kZ, ShownUnit::Length, "%.3f", 1, "Z"},
    {4, P::kLength, ShownUnit::Length, "%.3f", 1, "Lead length"},
};

}  // namespace

GRD_Pig::GRD_Pig(ElementHost* host) : ElementClass(host) {
    SetDefaults();
}

void GRD_Pig::ParametersToGeometry() {
    JointElement::ParametersToGeometry();
    // The connector kind is not converted here: it has no member of its own and lives only in
    // vParameters.
    dTailLength = vParameters[Param::kLength] * kMetresPerFoot;
}

void GRD_Pig::GeometryToParameters() {
    JointElement::GeometryToParameters();
    vParameters[Param::kLength] = dTailLength * kFeetPerMetre;
}

void GRD_Pig::SetDefaults() {
    ApplyDirectiveDefaults(kType, 1, 3, true);
    // Cleared after the directive defaults, so a new lead starts without a group whatever they
    // set.
    sGroup.clear();
    bGroundingModel = 0;
    // The depth is negated because z counts upwards from ground. The lead starts 6 ft long with
    // connector kind 0.
    SetParameters({0, 0, -g_DefaultBurialDepth, 6, 0});
    ParametersToGeometry();
}

platform::IntRect GRD_Pig::SymbolBox(const platform::IntPoint& at, const ViewTransform& view,
                                     bool pick) const {
    // The symbol rises up and to the right of the joint.
    if (pick) {
        // The floor of 6 keeps the symbol easy to pick when zoomed out: a factor times scale of
        // 0.5 would give 3 but still yields 6. The box then reaches 6 pixels left and down, and 24
        // right and up.
        const int e = render::Trunc(std::max(6.0, 6.0 * view.dPixelFactor * g_SymbolScale));
        return {at.x - e, at.y - 4 * e, at.x + 4 * e, at.y + e};
    }
    // The extra pixel on each side covers rounding of the drawn strokes. With e = 4 the box
    // reaches 9 pixels left and down, and 45 right and up.
    const int e = render::Trunc(SymbolSize(view));
    return {at.x - 2 * e - 1, at.y - 11 * e - 1, at.x + 11 * e + 1, at.y + 2 * e + 1};
}

void GRD_Pig::UpdateConductorRadius() {
    dTailRadius = ConductorRadiusFromLibrary();
}

void GRD_Pig::SetLength(double length) {
    dTailLength = length;
}

double GRD_Pig::GetLength() {
    return dTailLength;
}

void GRD_Pig::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    DrawJointSymbol(dc, view, [&](double x, double y, double s) { DrawPigMark(dc, view, x, y, s); });
}

void GRD_Pig::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer)
        return;
    // The view's minimum radius keeps a thin or unknown conductor visible. The block reaches c
    // above and below the joint and the lead starts on its top face, so with r = 0.01 and a 1.8 m
    // lead the lead runs from 0.03 to 1.83 above the joint.
    const double r = std::max(dTailRadius, context.dMinRadius);
    const double c = 3 * r;
    const Point3D& p = ptPosition;
    DrawHexPrism(Point3D(p.x, p.y, p.z + c), Point3D(p.x, p.y, p.z - c), c);
    DrawHexPrism(Point3D(p.x, p.y, p.z + c + dTailLength), Point3D(p.x, p.y, p.z + c), r);
}

void GRD_Pig::FindJoinedConductor() {
    const std::vector<NearbyConductor> joined = ConductorsNear(pDocument, this, ptPosition);
    // Only the first entry found is used; an empty string tells GetMaterials that there are no
    // sizes to add.
    sJoinedSize = joined.empty() ? std::string() : joined.front().element->sCondSize;
}

int GRD_Pig::GetMaterials(std::vector<MaterialItem>& items) {
    // The length is listed from vParameters, so the current geometry has to be copied there first.
    GeometryToParameters();
    items.assign(1, ConductorLengthItem(vParameters[Param::kLength]));
    MaterialItem connector;
    connector.iCount = 1;
    // A name without the exact words "Pig Tail" is taken as the connector's own description;
    // otherwise the text is built from the kind and the joined sizes.
    if (sName.find("Pig Tail") == std::string::npos) {
        connector.sDescription = sName;
    } else {
        const double kind = vParameters[Param::kKind];
        connector.sDescription = kind == 0   ? "Exothermic Connector"
                                 : kind == 1 ? "Compression Connector"
                                             : "Connector";
        FindJoinedConductor();
        if (!sJoinedSize.empty())
            connector.sDescription += JoinedSizesText(sJoinedSize, sCondSize);
    }
    items.push_back(connector);
    return 1;
}

int GRD_Pig::WriteDXF(common::TextFile& file) {
    return WriteDxfPolyline(
        file, "GRD_Pig", [this](const std::string& layer, double x, double y, double z, double factor) {
            // Each offset is added to both x and y, which puts the vertices on the diagonal. The
            // last column is the DXF bulge of the segment that starts at the vertex: 1 is a half
            // circle, the sign gives its direction and 0 is straight. With d = 0.5 the ring runs
            // from 0.5 to -0.5 and back, then a straight piece leads to 1 and two opposite arcs to
            // 2.
            const double d = factor * dDxfSymbolSize / 2;
            // Two half circles make the ring; the tail waves along the diagonal.
            const double vertices[6][2] = {{d, -1}, {-d, -1}, {d, 0}, {2 * d, -1}, {3 * d, 1}, {4 * d, -1}};
            std::string text;
            for (const auto& v : vertices)
                text +=
                    "0\nVERTEX\n" + layer +
                    common::CFormat("10\n%.4f\n20\n%.4f\n30\n%.4f\n42\n%.4f\n", x + v[0], y + v[0], z, v[1]);
            return text;
        });
}

int GRD_Pig::Properties() {
    using namespace elementform;
    PropertiesForm form{.file = "GRD_Pig.DFE", .fields = kFields, .common = kCommonItems};
    form.prepare = [this] {
        GeometryToParameters();
        FindJoinedConductor();
    };
    form.show = [this](CxDialog& f) {
        SetTextBox(f, kUnitText, LengthUnitWord());
        SetTextBox(f, kJoinedText, sJoinedSize);
        f.SetRadioSelection(kKindButtons, common::TruncatedWholeNumber(vParameters[Param::kKind]));
    };
    form.apply = TakeConductorGeometry(*this, [this](CxDialog& f) {
        // A negative selection means no button is set and is stored as kind 0.
        vParameters[Param::kKind] = std::max(0, f.GetRadioSelection(kKindButtons));
    });
    form.check = [this] {
        // Testing for greater than zero refuses NaN as well as zero and negative lengths.
        return vParameters[Param::kLength] > 0.0 ? std::string() : "ERROR: Rod Length must be positive.";
    };
    return RunPropertiesForm(*this, form);
}

std::span<const elementform::ParameterField> GRD_Pig::FormFields() {
    return kFields;
}
