/*
 * Places, draws, lists and exports a connector that sits on one joint point. The kind parameter
 * steers the drawing and the bill of materials: kinds 0 to 2 have fixed descriptions, while the
 * named kind takes its text and its letter from the element's name. The position lives both in
 * vParameters and in ptPosition, so code that changes one side must convert before the other is
 * used. FindConnectedConductors fills the two joined sizes that the materials list and the form
 * read afterwards.
 */
#include "elements/grd_con.h"

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/elementdefaults.h"
#include "common/lengthunits.h"
#include "common/pathnames.h"
#include "common/programsettings.h"
#include "common/textfile.h"
#include "common/wholenumbers.h"
#include "elements/conductorjoints.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementform.h"
#include "elements/materialitem.h"
#include "elements/picktolerance.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxdialog.h"
#include "render/elementsymbols.h"
#include "render/gldrawcontext.h"
#include "render/glsolids.h"
#include "render/pixelrounding.h"
#include "render/textprimitives.h"
#include "render/viewtransform.h"

namespace {

// Indexed by kind, so the order must match kinds 0, 1 and 2.
constexpr const char* kKindNames[] = {"Exothermic Connector", "Compression Connector", "Screw Connector"};
constexpr platform::Color kLabelColour = platform::Rgb(127, 127, 127);
/// Height of a named fitting's letter, metres at the drawing's scale.
constexpr double kLabelMetres = 5.0;

// Items of the form.
constexpr int kNameBox = 0;
constexpr int kGroupBox = 4;
constexpr int kUnitText = 0;
constexpr int kJoinedText = 1;
// The position of a button in this list is the kind it stands for, both when the form is shown and
// when it is applied.
constexpr int kKindButtons[] = {2, 3, 4, 5};
constexpr int kLayerButton = 6;

using elementform::ShownUnit;
using P = GRD_Con::Param;
// Only the number boxes 1 to 3 are bound here; the name in box 0 and the group in box 4 are text,
// which Properties carries itself.
const elementform::ParameterField kFields[] = {
    {1, P::kX, ShownUnit::Length, "%.3f", 1, "X"},
    {2, P::kY, ShownUnit::Length, "%.3f", 1, "Y"},
    {3, P::kZ, ShownUnit::Length, "%.3f", 1, "Z"},
};

/// The letter of a named fitting: a cross, a "T" or a caisson connection.
const char* FittingLetter(const std::string& name) {
    // The search is case-sensitive and the first match wins, so a name holding both CROSS and a
    // quoted T gives X.
    if (name.find("CROSS") != std::string::npos)
        return "X";
    if (name.find("\"T\"") != std::string::npos)
        return "T";
    if (name.find("Caisson") != std::string::npos)
        return "C";
    return nullptr;
}

}  // namespace

GRD_Con::GRD_Con(ElementHost* host) : ElementClass(host) {
    SetDefaults();
}

void GRD_Con::SetDefaults() {
    ApplyNonConductorDefaults(kType, 1, 3);
    // Depth counts downwards and z upwards, hence the minus sign: a default depth of 1.5 is stored
    // as z = -1.5.
    SetParameters({0, 0, -g_DefaultBurialDepth, 0});
    ParametersToGeometry();
}

platform::IntRect GRD_Con::SymbolBox(const platform::IntPoint& at, const ViewTransform& view,
                                     bool pick) const {
    // A square about the joint, at least the pick tolerance wide for a click.
    const double smallest = pick ? static_cast<double>(kPickTolerancePixels) : 5.0;
    // This is half the side of the box. With pixel factor and symbol scale both 1 it is 10, giving
    // a square 20 pixels wide.
    const int e = render::Trunc(std::max(smallest, 10.0 * view.dPixelFactor * g_SymbolScale));
    return {at.x - e, at.y - e, at.x + e, at.y + e};
}

void GRD_Con::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    DrawJointSymbol(dc, view, [&](double x, double y, double s) {
        if (common::TruncatedWholeNumber(vParameters[Param::kKind]) != kNamedKind) {
            DrawConnectorSymbol(dc, view, x, y, s);
            return;
        }
        // The negative size sets a named fitting apart from the plain connectors drawn above.
        DrawConnectorSymbol(dc, view, x, y, -s);
        if (const char* letter = FittingLetter(sName)) {
            // The letter grows with the zoom: at 4 pixels per metre h is 20, and the text point
            // lies 10 and 15 pixels from the joint.
            const double h = kLabelMetres * view.dScale;
            DrawTextAligned(dc, render::Trunc(x + h / 2), render::Trunc(y + 0.75 * h), render::Trunc(h),
                            kLabelColour, 1, letter);
        }
    });
}

void GRD_Con::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer)
        return;
    // The value b is half the height of the prism as well as its size across. A minimum radius of
    // 0.08 gives 0.16, and smaller ones stop at 0.1.
    const double b = std::max(0.1, 2.0 * context.dMinRadius);
    const Point3D& p = ptPosition;
    DrawHexPrism(Point3D(p.x, p.y, p.z + b), Point3D(p.x, p.y, p.z - b), b);
}

int GRD_Con::FindConnectedConductors() {
    // Cleared first, so that a connector moved away from its conductors does not keep their sizes.
    sJoinedSizeA.clear();
    sJoinedSizeB.clear();
    const std::vector<NearbyConductor> joined = ConductorsNear(pDocument, this, ptPosition);
    if (joined.empty())
        return 0;
    sJoinedSizeA = joined[0].element->sCondSize;
    sJoinedSizeB = joined[joined.size() > 1 ? 1 : 0].element->sCondSize;
    return 1;
}

int GRD_Con::GetMaterials(std::vector<MaterialItem>& items) {
    GeometryToParameters();
    MaterialItem connector;
    connector.iCount = 1;
    const double kind = vParameters[Param::kKind];
    if (kind == kNamedKind) {
        connector.sDescription = sName;
    } else {
        // The kind is compared before the cast, which keeps the index inside the name table; a
        // value outside the table is listed as a plain connector.
        connector.sDescription =
            kind == 0 || kind == 1 || kind == 2 ? kKindNames[static_cast<int>(kind)] : "Connector";
        if (FindConnectedConductors() && !sJoinedSizeA.empty())
            connector.sDescription += JoinedSizesText(sJoinedSizeA, sJoinedSizeB);
    }
    // This replaces whatever the list held before, so the caller gets exactly one item.
    items.assign(1, connector);
    return 1;
}

int GRD_Con::WriteDXF(common::TextFile& file) {
    return WriteDxfPolyline(
        file, "GRD_Con", [this](const std::string& layer, double x, double y, double z, double factor) {
            const double e = factor * dDxfSymbolSize / 4;
            const double l = factor * dDxfSymbolSize / 2;
            // Twelve corners of the plus sign, with the first repeated to close it. For a symbol
            // size of 4 and factor 1, e is 1 and l is 2, so the arms are 2 wide and the sign spans
            // 4.
            const double corners[13][2] = {{-e, -e}, {-l, -e}, {-l, e}, {-e, e}, {-e, l},  {e, l},  {e, e},
                                           {l, e},   {l, -e},  {e, -e}, {e, -l}, {-e, -l}, {-e, -e}};
            std::string text;
            for (const auto& c : corners)
                text += "0\nVERTEX\n" + layer +
                        common::CFormat("10\n%.4f\n20\n%.4f\n30\n%.4f\n", x + c[0], y + c[1], z);
            return text;
        });
}

int GRD_Con::Properties() {
    using namespace elementform;
    PropertiesForm form{.file = "GRD_Con.DFE", .fields = kFields};
    form.prepare = [this] {
        // The geometry is read back first, so that the form shows where the joint stands now
        // rather than the last applied coordinates.
        GeometryToParameters();
        FindConnectedConductors();
    };
    form.show = [this](CxDialog& f) {
        SetTextBox(f, kUnitText, LengthUnitWord());
        if (!sJoinedSizeA.empty())
            SetTextBox(f, kJoinedText, sJoinedSizeA + "  to  " + sJoinedSizeB);
        SetEditText(f, kNameBox, sName);
        SetEditText(f, kGroupBox, sGroup);
        f.SetRadioSelection(kKindButtons, common::TruncatedWholeNumber(vParameters[Param::kKind]));
        SetButtonLabel(f, kLayerButton, GetLayerTitle());
        OnClick(f, kLayerButton,
                [this](CxDialog* dialog, void*) { PickLayer(*dialog, *this, kLayerButton); });
    };
    form.apply = [this](CxDialog& f) {
        sName = EditText(f, kNameBox);
        sGroup = EditText(f, kGroupBox);
        BlanksToDashes(sGroup);
        // A selection below 0, meaning no button is set, is stored as kind 0.
        vParameters[Param::kKind] = std::max(0, f.GetRadioSelection(kKindButtons));
        ParametersToGeometry();
        return true;
    };
    return RunPropertiesForm(*this, form);
}

std::span<const elementform::ParameterField> GRD_Con::FormFields() {
    return kFields;
}
