// The properties form of the fence post array: the post path in a table with its row editor and a
// plan preview, burial depth, post length and spacing, name, group, the posts' conductor and layer.

#include <cmath>
#include <cstddef>
#include <string>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ge04.h"
#include "elements/posttable.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"

namespace {

// Items of the form.
constexpr int kTitleText = 0;
constexpr int kEquivalentText = 1;
constexpr int kPreviewText = 2;
constexpr int kDepthBox = 1;
constexpr int kLengthBox = 2;
constexpr int kPreviewButton = 2;
const PostTable::Items kTableItems{0, 1, 0, 0};
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 0, .groupBox = 4, .typeButton = 4, .sizeButton = 5, .layerButton = 3};

using elementform::ShownUnit;
using P = GRD_GE04::Param;
const elementform::ParameterField kFields[] = {
    {kDepthBox, P::kDepth, ShownUnit::Length, "%.3f", 1, "Burial depth"},
    {kLengthBox, P::kLength, ShownUnit::Length, "%.3f", 1, "Post length"},
    {3, P::kSpacing, ShownUnit::Length, "%.3f", 1, "Post spacing"},
};

/// The preview and, under it, the path's length and the posts' height above ground as typed.
void ShowPreview(platform::Dc* dc, CxDialog& form, const PostTable& table, int left, int top, int right,
                 int bottom) {
    if (dc)
        table.DrawPreview(*dc, left, top, right, bottom, 0.0);
    const char* unit = elementform::FeetToShown() == 1.0 ? "ft" : "m";
    const double height =
        elementform::EditNumber(form, kLengthBox) - elementform::EditNumber(form, kDepthBox);
    elementform::SetTextBox(
        form, kPreviewText,
        common::CFormat("Length: %.3f %s, Height: %.3f %s", table.PlanLength(), unit, height, unit));
}

}  // namespace

std::span<const elementform::ParameterField> GRD_GE04::FormFields() {
    return kFields;
}

int GRD_GE04::Properties() {
    using namespace elementform;
    // The rows live across refusals, so that a refused form shows the path as edited.
    PostTable table(kTableItems);
    table.Load(vVertices, FeetToShown() * kFeetPerMetre);
    PropertiesForm form{.file = "GRD_GE04.DFE", .fields = kFields, .common = kCommonItems};
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [this, &table](CxDialog& f) {
        SetTextBox(f, kTitleText, common::CFormat("Fence Post Coordinates (%s)", LengthUnitWord()));
        if (EquivalentModeOn() && dEquivDiameter != 0.0 && HasManyPosts())
            SetTextBox(f, kEquivalentText, common::CFormat("ln(Req) = %.3f", std::log(dEquivDiameter)));
        OnClick(f, kPreviewButton, [](CxDialog* dialog, void*) { Repaint(*dialog); });
        table.Install(f, &iDragMode);
        if (CxDrawBox* box = f.DrawBox(kTableItems.previewBox))
            box->m_onPaint = [&table](platform::Dc* dc, CxDialog* dialog, void*, int l, int t, int r, int b) {
                ShowPreview(dc, *dialog, table, l, t, r, b);
            };
        table.Fill(f, iDragMode);
    };
    form.apply = [this, &table](CxDialog&) {
        ParametersToGeometry();
        SetVertices(table.Metres(-dBurialDepth));
        GeometryToParameters();
        ParametersToGeometry();
        UpdateConductorRadius();
        return true;
    };
    form.check = [this]() -> std::string {
        if (vParameters[Param::kDepth] <= 0.0)
            return "ERROR: Burial depth must be positive.";
        return SpacingRefusal();
    };
    return RunPropertiesForm(*this, form);
}
