// The properties form of the rectangular ground mat, with its preview of the mesh.

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/pathnames.h"
#include "elements/elementform.h"
#include "elements/grd_ge01.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"
#include "forms/cxtextbox.h"
#include "forms/formwindow.h"
#include "platform/api/dc.h"

namespace {

// Items of the form.
constexpr int kNameBox = 0;
constexpr int kCentreXBox = 1;
constexpr int kCentreYBox = 2;
constexpr int kSpacingXBox = 3;
constexpr int kSpacingYBox = 4;
constexpr int kMeshesXBox = 5;
constexpr int kMeshesYBox = 6;
constexpr int kDepthBox = 7;
constexpr int kAngleBox = 8;
constexpr int kGroupBox = 9;
constexpr int kUnitText = 0;
constexpr int kLengthText = 1;
constexpr int kTypeButton = 0;
constexpr int kSizeButton = 1;
constexpr int kLayerButton = 2;
constexpr int kPreviewButton = 3;
constexpr int kPreviewBox = 0;
/// Share of the preview box that the mat fills along its tighter side.
constexpr double kPreviewFill = 0.85;

int RoundedCount(double value) {
    return static_cast<int>(value + 0.5);
}

/// Takes the spacings and mesh counts of the edit boxes into the preview; a click (with an owner)
/// repaints the preview at once.
void OnPreviewButton(CxDialog* form, void* owner) {
    using elementform::EditNumber;
    g_RectMatPreview.dSpacingX = EditNumber(*form, kSpacingXBox);
    g_RectMatPreview.dSpacingY = EditNumber(*form, kSpacingYBox);
    g_RectMatPreview.nMeshX = RoundedCount(EditNumber(*form, kMeshesXBox));
    g_RectMatPreview.nMeshY = RoundedCount(EditNumber(*form, kMeshesYBox));
    if (owner)
        if (CxDrawBox* box = form->DrawBox(kPreviewBox))
            box->Redraw(true);
}

/// The mesh, never turned, centred in the box; the total conductor length below it.
void DrawPreview(platform::Dc* dc, CxDialog* form, void*, int left, int top, int right, int bottom) {
    RectMatPreview& preview = g_RectMatPreview;
    preview.rect = {left, top, right, bottom};
    const double sx = preview.dSpacingX;
    const double sy = preview.dSpacingY;
    const int nx = preview.nMeshX;
    const int ny = preview.nMeshY;
    if (!dc || sx <= 0 || sy <= 0 || nx <= 0 || ny <= 0)
        return;
    const double s =
        std::min(kPreviewFill * (right - left) / (nx * sx), kPreviewFill * (bottom - top) / (ny * sy));
    const double width = s * nx * sx;
    const double height = s * ny * sy;
    const int l = static_cast<int>(0.5 * (left + right - width));
    const int r = static_cast<int>(0.5 * (left + right + width));
    const int t = static_cast<int>(0.5 * (top + bottom - height));
    const int b = static_cast<int>(0.5 * (top + bottom + height));
    const platform::Pen previous = dc->SelectPen({platform::PenStyle::Solid, 0, 0});
    dc->MoveTo(l, t);
    dc->LineTo(l, b);
    dc->LineTo(r, b);
    dc->LineTo(r, t);
    dc->LineTo(l, t);
    for (int i = 1; i < nx; ++i) {
        const int x = l + static_cast<int>(i * sx * s);
        dc->MoveTo(x, t);
        dc->LineTo(x, b);
    }
    for (int j = 1; j < ny; ++j) {
        const int y = t + static_cast<int>(j * sy * s);
        dc->MoveTo(l, y);
        dc->LineTo(r, y);
    }
    dc->SelectPen(previous);
    const double length = (nx + 1) * ny * sy + (ny + 1) * nx * sx;
    if (CxTextBox* text = form->TextBox(kLengthText)) {
        text->m_text = common::CFormat("Length: %.3f %s", length, g_EnglishUnits ? "ft" : "m");
        text->Redraw(true);
    }
}

}  // namespace

int GRD_GE01::Properties() {
    using namespace elementform;
    const CommonItems common{kNameBox, kGroupBox, kTypeButton, kSizeButton, kLayerButton};
    for (;;) {
        GeometryToParameters();
        auto form = Load("GRD_GE01.DFE", this, sName);
        if (!form)
            return 0;
        const double k = FeetToShown();
        auto& p = vParameters;
        SetTextBox(*form, kUnitText, LengthUnitWord());
        ShowCommonItems(*form, *this, common);
        SetEditNumber(*form, kCentreXBox, "%.3f", p[0] * k);
        SetEditNumber(*form, kCentreYBox, "%.3f", p[1] * k);
        SetEditNumber(*form, kSpacingXBox, "%.3f", p[2] * k);
        SetEditNumber(*form, kSpacingYBox, "%.3f", p[3] * k);
        SetEditNumber(*form, kMeshesXBox, "%.0f", p[5]);
        SetEditNumber(*form, kMeshesYBox, "%.0f", p[6]);
        SetEditNumber(*form, kDepthBox, "%.3f", p[4] * k);
        SetEditNumber(*form, kAngleBox, "%.3f", p[7]);
        OnClick(*form, kPreviewButton, OnPreviewButton);
        if (CxDrawBox* box = form->DrawBox(kPreviewBox))
            box->m_onPaint = DrawPreview;
        OnPreviewButton(form.get(), nullptr);
        if (form->DoModal() != 1)
            return 0;
        p[0] = EditNumber(*form, kCentreXBox) / k;
        p[1] = EditNumber(*form, kCentreYBox) / k;
        p[2] = EditNumber(*form, kSpacingXBox) / k;
        p[3] = EditNumber(*form, kSpacingYBox) / k;
        p[5] = RoundedCount(EditNumber(*form, kMeshesXBox));
        p[6] = RoundedCount(EditNumber(*form, kMeshesYBox));
        p[4] = EditNumber(*form, kDepthBox) / k;
        p[7] = EditNumber(*form, kAngleBox);
        ApplyCommonItems(*form, *this, common);
        ParametersToGeometry();
        UpdateConductorRadius();
        if (p[4] <= 0)
            Refuse("ERROR: Burial depth must be positive.");
        else if (p[5] <= 0 || p[6] <= 0)
            Refuse("ERROR: Number of meshes must be at least 1");
        else if (p[2] <= 0 || p[3] <= 0)
            Refuse("ERROR: Mat length along x and y must be positive");
        else
            return 1;
    }
}
