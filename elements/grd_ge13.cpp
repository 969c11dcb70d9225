/*
 * Draws, picks, checks and edits a marker symbol that adds no segments, and passes its plan
 * position to the solver during segmentation. The position exists twice: drawing and hit testing
 * read ptPosition, while Segment reads vParameters in feet, so the two must be brought into step
 * after a change. The properties form does this both ways, refreshing the parameters before it
 * shows and the geometry when it is applied.
 */
#include "elements/grd_ge13.h"

#include <cmath>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementform.h"
#include "elements/elementhost.h"
#include "elements/elementtransforms.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxdialog.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"
#include "solver/m139slvr.h"

namespace {

/// Half length of the centre cross, pixels; it marks the exact position and does not scale.
constexpr int kCrossPixels = 5;
constexpr int kLabelMargin = 5;
constexpr int kCornerPixels = 8;

// Items of the form.
constexpr int kNameBox = 0;
constexpr int kLayerButton = 2;

using elementform::ShownUnit;
const elementform::ParameterField kFields[] = {
    {1, GRD_GE13::Param::kX, ShownUnit::Length, "%.3f", 1, "X"},
    {2, GRD_GE13::Param::kY, ShownUnit::Length, "%.3f", 1, "Y"},
};

}  // namespace

GRD_GE13::GRD_GE13(ElementHost* host) : ElementClass(host, {.first = Param::kX, .plan = true}) {
    SetDefaults();
}

void GRD_GE13::SetDefaults() {
    ApplyNonConductorDefaults(kType, 1, 2);
    iSymbolHalfWidth = 16;
    iSymbolHalfHeight = 12;
    iSymbolTop = 18;
    SetParameters({0, 0});
    ParametersToGeometry();
}

// The box is taken without the margin and its edges count as hits: at a scale of 1 the defaults
// accept 16 pixels left to 16 right and 18 above to 12 below the position. iHitPart is cleared on
// a miss too.
int GRD_GE13::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    edit.iHitPart = 0;
    platform::IntRect rect;
    GetScreenRect(rect, view, 0);
    return screenX >= rect.left && screenX <= rect.right && screenY >= rect.top && screenY <= rect.bottom;
}

// Each side is truncated by itself from the projected centre: at f = 1.5 the defaults reach 24
// pixels to either side, 27 up and 18 down. Draw2D has to size the symbol the same way, or clicks
// would miss its rim.
void GRD_GE13::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    platform::IntPoint c;
    view.ProjectToPoint(ptPosition, c);
    const double f = view.dPixelFactor * g_SymbolScale;
    rect = {c.x - render::Trunc(iSymbolHalfWidth * f), c.y - render::Trunc(iSymbolTop * f),
            c.x + render::Trunc(iSymbolHalfWidth * f), c.y + render::Trunc(iSymbolHalfHeight * f)};
    if (enlarge)
        rect = {rect.left - kLabelMargin, rect.top - kLabelMargin, rect.right + kLabelMargin,
                rect.bottom + kLabelMargin};
}

void GRD_GE13::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    platform::IntPoint c;
    view.ProjectToPoint(ptPosition, c);
    const double f = view.dPixelFactor * g_SymbolScale;
    const int w = render::Trunc(iSymbolHalfWidth * f);
    const int h = render::Trunc(iSymbolHalfHeight * f);
    const int top = render::Trunc(iSymbolTop * f);
    const platform::Pen previousPen =
        dc.SelectPen({platform::PenStyle::Solid, view.iPenWidth, GetDrawColor()});
    const platform::Brush previousBrush =
        dc.SelectBrush({platform::BrushStyle::Solid, platform::Rgb(0, 0, 255)});
    dc.Rectangle({c.x - w, c.y - top, c.x + w, c.y - h});
    // The brush this call returns is the blue one and is dropped; previousBrush already holds the
    // caller's, which is restored at the end.
    dc.SelectBrush({platform::BrushStyle::Solid, platform::Rgb(255, 255, 255)});
    dc.RoundRect({c.x - w, c.y - h, c.x + w, c.y + h}, kCornerPixels, kCornerPixels);
    dc.MoveTo(c.x, c.y - kCrossPixels);
    // The extra pixel makes up for a line that leaves out its end point, as GDI lines do, so both
    // arms are equally long.
    dc.LineTo(c.x, c.y + kCrossPixels + 1);
    dc.MoveTo(c.x - kCrossPixels, c.y);
    dc.LineTo(c.x + kCrossPixels + 1, c.y);
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
}

int GRD_GE13::Check(int& remove) {
    remove = 0;
    if (!pDocument)
        return 1;
    // Only the last marker of the model gives the solver its origin; the others are marked, and the
    // last one says how many there are.
    int markers = 0;
    const Electrode* last = nullptr;
    for (int i = 0; i < pDocument->GetElementCount(); ++i) {
        const Electrode* element = pDocument->GetElementAt(i);
        if (element && element->iType == kType) {
            ++markers;
            last = element;
        }
    }
    if (markers < 2)
        return 1;
    // With three markers the first two return 0 here, and the third goes on to report the count of
    // 3 and returns 1.
    if (last != this)
        return 0;
    ReportCheckNote(
        common::CFormat("\r\nThe model has %d meter position markers: the last one sets the "
                        "measurement origin\r\n",
                        markers));
    return 1;
}

int GRD_GE13::Properties() {
    using namespace elementform;
    PropertiesForm form;
    form.file = "GRD_GE13.DFE";
    form.fields = kFields;
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [this](CxDialog& f) {
        for (int text : {0, 1})
            SetTextBox(f, text, LengthUnitWord());
        SetEditText(f, kNameBox, sName);
        SetButtonLabel(f, kLayerButton, " " + GetLayerTitle());
        OnClick(f, kLayerButton, [this](CxDialog* dialog, void*) {
            std::string title;
            if (pDocument && pDocument->SelectLayer(iGndLayer, title))
                SetButtonLabel(*dialog, kLayerButton, " " + title);
        });
    };
    // Changed parameters do not move the drawn marker by themselves, hence the conversion after
    // the name is taken.
    form.apply = [this](CxDialog& f) {
        sName = EditText(f, kNameBox);
        ParametersToGeometry();
        return true;
    };
    return RunPropertiesForm(*this, form);
}

std::span<const elementform::ParameterField> GRD_GE13::FormFields() {
    return kFields;
}

// Feet become metres here, so 10 ft is passed as 3.048 m. Without a segmenting solver nothing is
// set, and the result is still 1.
int GRD_GE13::Segment(SegmentTable&, int, int) {
    if (M139Slvr* solver = SegmentingSolver()) {
        solver->SetInstrumentPosition(vParameters[Param::kX] * kMetresPerFoot,
                                      vParameters[Param::kY] * kMetresPerFoot);
    }
    return 1;
}
