// The properties form of the rectangular ground mat, with its preview of the mesh.

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/pathnames.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ge01.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"
#include "forms/cxtextbox.h"
#include "forms/formwindow.h"
#include "platform/api/dc.h"

namespace {

// Items of the form.
constexpr int kNameBox = 0;
// Box numbers follow the form's layout rather than the order of the parameters: the mesh counts
// are boxes 5 and 6 and the depth is box 7, while in vParameters the depth comes first at 4.
constexpr int kCentreXBox = 1;
constexpr int kCentreYBox = 2;
constexpr int kSpacingXBox = 3;
constexpr int kSpacingYBox = 4;
constexpr int kMeshesXBox = 5;
constexpr int kMeshesYBox = 6;
constexpr int kDepthBox = 7;
constexpr int kAngleBox = 8;
constexpr int kGroupBox = 9;
// Texts, buttons and the drawing box are each counted from 0 on their own, so an equal number in
// another group is a different item.
constexpr int kUnitText = 0;
constexpr int kLengthText = 1;
constexpr int kTypeButton = 0;
constexpr int kSizeButton = 1;
constexpr int kLayerButton = 2;
constexpr int kPreviewButton = 3;
constexpr int kPreviewBox = 0;
/// Share of the preview box that the mat fills along its tighter side.
constexpr double kPreviewFill = 0.85;

using elementform::ShownUnit;
using P = GRD_GE01::Param;
// Ties each edit box to its place in vParameters. Every row covers a single box, because box order
// and parameter order part ways after the spacings.
const elementform::ParameterField kFields[] = {
    {kCentreXBox, P::kCentreX, ShownUnit::Length, "%.3f", 1, "Centre x"},
    {kCentreYBox, P::kCentreY, ShownUnit::Length, "%.3f", 1, "Centre y"},
    {kSpacingXBox, P::kSpacingX, ShownUnit::Length, "%.3f", 1, "Spacing along x"},
    {kSpacingYBox, P::kSpacingY, ShownUnit::Length, "%.3f", 1, "Spacing along y"},
    {kMeshesXBox, P::kMeshesX, ShownUnit::Count, "%.0f", 1, "Meshes along x"},
    {kMeshesYBox, P::kMeshesY, ShownUnit::Count, "%.0f", 1, "Meshes along y"},
    {kDepthBox, P::kDepth, ShownUnit::Length, "%.3f", 1, "Burial depth"},
    {kAngleBox, P::kAngle, ShownUnit::Plain, "%.3f", 1, "Angle"},
};

// The cast drops the fraction, so half is added first: 4.6 becomes 5 and 4.4 becomes 4. An entry
// of 0 stays 0, which DrawPreview refuses to draw.
int RoundedCount(double value) {
    return static_cast<int>(value + 0.5);
}

/// What the preview shows: the spacings and mesh counts of the edit boxes when the form opened or
/// the preview button was last pressed. Each run of the form has its own.
struct MatPreview {
    // Spacings are in the unit the edit boxes show, feet or metres, and the length under the
    // drawing comes out in that unit too. The zero defaults mean there is nothing to draw yet.
    double spacingX = 0.0;
    double spacingY = 0.0;
    int meshesX = 0;
    int meshesY = 0;
};

// Reads the edit boxes and not vParameters, so the preview can show entries that have not been
// applied to the mat.
void TakePreviewValues(CxDialog& form, MatPreview& preview) {
    using elementform::EditNumber;
    preview.spacingX = EditNumber(form, kSpacingXBox);
    preview.spacingY = EditNumber(form, kSpacingYBox);
    preview.meshesX = RoundedCount(EditNumber(form, kMeshesXBox));
    preview.meshesY = RoundedCount(EditNumber(form, kMeshesYBox));
}

/// The mesh, never turned, centred in the box; the total conductor length below it.
void DrawPreview(platform::Dc* dc, CxDialog& form, const MatPreview& preview, int left, int top, int right,
                 int bottom) {
    const double sx = preview.spacingX;
    const double sy = preview.spacingY;
    const int nx = preview.meshesX;
    const int ny = preview.meshesY;
    // The scale below divides by the mat's sides, so a zero spacing or mesh count must leave here.
    if (!dc || sx <= 0 || sy <= 0 || nx <= 0 || ny <= 0)
        return;
    // One scale serves both directions, which keeps the mesh in proportion; the tighter side
    // decides. In a box of 200 by 100 pixels, 4 by 3 meshes of 10 give 4.25 and 2.83 pixels per
    // unit, so 2.83 is taken and the mat is drawn about 113 by 85.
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
    // The outline already holds the outer lines, so only the inner ones remain. Each offset is
    // worked out from the edge, not added to the last pixel, so that rounding does not build up
    // across the mesh.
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
    // There is one more line than meshes in each direction, and each line runs the full length of
    // the other side. 4 by 3 meshes of 10 give 5 * 30 + 4 * 40 = 310.
    const double length = (nx + 1) * ny * sy + (ny + 1) * nx * sx;
    if (CxTextBox* text = form.TextBox(kLengthText)) {
        text->m_text = common::CFormat("Length: %.3f %s", length, g_EnglishUnits ? "ft" : "m");
        text->Redraw(true);
    }
}

}  // namespace

int GRD_GE01::Properties() {
    using namespace elementform;
    // Outlives every form, whose callbacks hold on to it.
    MatPreview preview;
    PropertiesForm form;
    form.file = "GRD_GE01.DFE";
    form.fields = kFields;
    form.common = CommonItems{kNameBox, kGroupBox, kTypeButton, kSizeButton, kLayerButton};
    // The geometry may have been changed by dragging since the parameters were last written, so
    // they are brought up to date before the form uses them.
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [&preview](CxDialog& f) {
        preview = MatPreview();
        SetTextBox(f, kUnitText, LengthUnitWord());
        // Pressing the button copies the entries and repaints; the mat itself stays as it is.
        OnClick(f, kPreviewButton, [&preview](CxDialog* dialog, void*) {
            TakePreviewValues(*dialog, preview);
            if (CxDrawBox* box = dialog->DrawBox(kPreviewBox))
                box->Redraw(true);
        });
        if (CxDrawBox* box = f.DrawBox(kPreviewBox))
            box->m_onPaint = [&preview](platform::Dc* dc, CxDialog* dialog, void*, int l, int t, int r,
                                        int b) { DrawPreview(dc, *dialog, preview, l, t, r, b); };
        // Needs the edit boxes to be filled already, since the first drawing is made from their
        // contents.
        TakePreviewValues(f, preview);
    };
    form.apply = TakeConductorGeometry(*this);
    // Returns the message of the first rule broken, or an empty text when the depth, both mesh
    // counts and both spacings are above zero.
    form.check = [this]() -> std::string {
        const auto& p = vParameters;
        if (p[4] <= 0)
            return "ERROR: Burial depth must be positive.";
        if (p[5] <= 0 || p[6] <= 0)
            return "ERROR: Number of meshes must be at least 1";
        if (p[2] <= 0 || p[3] <= 0)
            return "ERROR: Mat length along x and y must be positive";
        return {};
    };
    return RunPropertiesForm(*this, form);
}

std::span<const elementform::ParameterField> GRD_GE01::FormFields() {
    return kFields;
}
