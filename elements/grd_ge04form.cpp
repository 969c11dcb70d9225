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
#include "elements/postpath.h"
#include "elements/posttable.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"

namespace {

// Items of the form.
constexpr int kTitleText = 0;
constexpr int kEquivalentText = 1;
constexpr int kPreviewText = 2;
constexpr int kNameBox = 0;
constexpr int kDepthBox = 1;
constexpr int kLengthBox = 2;
constexpr int kGroupBox = 4;
constexpr int kPreviewButton = 2;
constexpr int kLayerButton = 3;
constexpr int kTypeButton = 4;
constexpr int kSizeButton = 5;
const PostTable::Items kTableItems{0, 1, 0, 0};
const elementform::CommonItems kCommonItems{kNameBox, kGroupBox, kTypeButton, kSizeButton, kLayerButton};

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

int GRD_GE04::ApplyForm(CxDialog& form, const PostTable& table) {
    using namespace elementform;
    ApplyFields(form, vParameters, kFields);
    ApplyCommonItems(form, *this, kCommonItems);
    ParametersToGeometry();
    SetVertices(table.Metres(-dBurialDepth));
    GeometryToParameters();
    ParametersToGeometry();
    UpdateConductorRadius();
    if (vParameters[Param::kDepth] <= 0.0) {
        Refuse("ERROR: Burial depth must be positive.");
        return 0;
    }
    if (!(vParameters[Param::kSpacing] > 0.0)) {
        Refuse("ERROR: Post spacing must be positive.");
        return 0;
    }
    if (!postpath::SpacingFits(vVertices, dPostSpacing)) {
        Refuse(common::CFormat("ERROR: A span holds more than %d posts at this spacing.",
                               postpath::kMostPostsPerSpan));
        return 0;
    }
    return 1;
}

int GRD_GE04::Properties() {
    using namespace elementform;
    // Cancel, also after a refused value, gives the element back as it was.
    PropertiesRun run(*this);
    // The rows live across refusals, so that a refused form shows the path as edited.
    PostTable table(kTableItems);
    table.Load(vVertices, FeetToShown() * kFeetPerMetre);
    for (;;) {
        GeometryToParameters();
        auto form = Load("GRD_GE04.DFE", this, sName);
        if (!form)
            return 0;
        SetTextBox(*form, kTitleText, common::CFormat("Fence Post Coordinates (%s)", LengthUnitWord()));
        ShowCommonItems(*form, *this, kCommonItems);
        ShowFields(*form, vParameters, kFields);
        if (EquivalentModeOn() && dEquivDiameter != 0.0 && HasManyPosts())
            SetTextBox(*form, kEquivalentText, common::CFormat("ln(Req) = %.3f", std::log(dEquivDiameter)));
        OnClick(*form, kPreviewButton, [](CxDialog* f, void*) { Repaint(*f); });
        table.Install(*form, &iDragMode);
        if (CxDrawBox* box = form->DrawBox(kTableItems.previewBox))
            box->m_onPaint = [&table](platform::Dc* dc, CxDialog* f, void*, int l, int t, int r, int b) {
                ShowPreview(dc, *f, table, l, t, r, b);
            };
        table.Fill(*form, iDragMode);
        run.ShowEntered(*form);
        if (form->DoModal() != 1)
            return run.Cancelled();
        if (!run.EnteredNumbers(*form, kFields))
            continue;
        if (ApplyForm(*form, table))
            return 1;
    }
}
