// The modeless properties form of the picture: every action changes the picture at once and
// redraws the views; OK applies the values once more, Cancel keeps what the buttons applied.

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/pathnames.h"
#include "common/programsettings.h"
#include "elements/elementform.h"
#include "elements/elementhost.h"
#include "elements/feetparameters.h"
#include "elements/grd_ge28.h"
#include "forms/cxbitmap.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/typednumber.h"
#include "platform/api/filedialogs.h"
#include "platform/api/services.h"
#include "platform/api/waitcursor.h"

namespace {

// Items of the form.
constexpr int kRotationBox = 0;
// Boxes, texts, buttons, pictures, plots and groups are numbered separately, so the same number
// can name a box and a button. These numbers must match the items of GRD_GE28.DFE.
constexpr int kLevelBox = 1;
constexpr int kContrastBox = 2;
// Four boxes in the order of Param::kCropLeft to Param::kCropBottom, so one loop index serves both
// the box and the parameter.
constexpr int kFirstCropBox = 3;  // left, right, top, bottom
constexpr int kReferenceBox = 7;
constexpr int kMeasuredText = 0;
constexpr int kFirstInfoText = 1;  // four lines
constexpr int kUnitTexts[] = {5, 6};
constexpr int kSmoothCheck = 1;
constexpr int kCornersCheck = 2;
// The position within the group is the stored Param::kEffect: radio 3 gives 0, radio 7 gives 4.
constexpr int kFirstEffectRadio = 3;   // 3 to 7
constexpr int kFirstStretchRadio = 8;  // 8 to 11
constexpr int kWhiteKeyCheck = 15;
constexpr int kCropCheck = 20;
// The two shape radios must stay neighbours: their position, 0 for free and 1 for keeping the
// proportions, is stored directly as Param::kKeepAspect.
constexpr int kFreeShapeRadio = 21;
constexpr int kKeepAspectRadio = 22;
// View types start at 1 while positions start at 0, so radio 28 stands for view type 2.
constexpr int kFirstViewRadio = 27;  // 27 to 29
constexpr int kPathButton = 13;
constexpr int kLayerButton = 14;
constexpr int kAdvancedButton = 19;
constexpr int kResetCropButton = 23;
constexpr int kApplyButton = 24;
constexpr int kScaleButton = 25;
constexpr int kZeroRotationButton = 17;
constexpr int kPictureItem = 0;
constexpr int kHistogramPlot = 0;
constexpr int kAdvancedGroup = 1;
/// Rotation buttons and their steps, degrees.
constexpr std::pair<int, double> kRotationSteps[] = {{0, -2.0}, {12, -0.2}, {16, 0.2}, {18, 2.0}};

/// Whether the advanced group shows; shared by every picture form of the session.
bool g_pictureFormAdvanced = false;

// A null owner stays null, so the callbacks that use the picture test the result before touching
// it.
GRD_GE28* Owner(void* owner) {
    return static_cast<GRD_GE28*>(owner);
}

int Checked(CxDialog& form, int button) {
    return elementform::ButtonChecked(form, button);
}

void SetChecked(CxDialog& form, int button, int checked) {
    if (CxButton* item = form.Button(button))
        item->SetCheck(checked);
}

/// The position of the checked button of a radio group, else 0.
int RadioChoice(CxDialog& form, int first, int count) {
    // The first checked button wins. A group with nothing checked gives the same answer as one
    // with its first button checked.
    for (int k = 0; k < count; ++k)
        if (Checked(form, first + k))
            return k;
    return 0;
}

// A choice outside 0 to count - 1 would leave the whole group unchecked, which is why Properties()
// clamps the values it passes.
void SetRadio(CxDialog& form, int first, int count, int choice) {
    for (int k = 0; k < count; ++k)
        SetChecked(form, first + k, k == choice ? 1 : 0);
}

// A picture without a document has no views to update, and the call does nothing.
void RedrawViews(GRD_GE28& picture) {
    if (picture.pDocument)
        picture.pDocument->UpdateAllCaseViews();
}

/// Applies the form and redraws, with the wait cursor while the picture is rebuilt.
void ApplyAndRedraw(GRD_GE28& picture, bool wait) {
    // The optional starts the cursor scope only when asked for, and keeps it until the function
    // returns, so that it covers the redraw as well as the apply.
    std::optional<platform::WaitCursorScope> cursor;
    if (wait)
        cursor.emplace();
    picture.ApplyForm();
    RedrawViews(picture);
}

// The length goes from metres to feet and from there to the unit shown: 3.048 m reads 10.000 when
// the form shows feet.
std::string MeasuredText(const GRD_GE28& picture) {
    return common::CFormat("%.3f", picture.dMeasuredLength * kFeetPerMetre * elementform::FeetToShown());
}

/// "All Supported" first, then one entry per picture format the codec reads.
std::string PictureFilter() {
    // Descriptions and patterns alternate between bars, and the double bar closes the list. A new
    // format needs its own entry and its patterns in both halves of the first one.
    return "All Supported (*.jpg;*.jpeg;*.png;*.bmp;*.gif)|*.jpg;*.jpeg;*.png;*.bmp;*.gif|"
           "JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG (*.png)|*.png|BMP (*.bmp)|*.bmp|GIF (*.gif)|*.gif||";
}

// Takes effect at once and without ApplyForm(), so values typed but not yet applied stay in their
// boxes. Leaving the file dialog without a choice changes nothing.
void ChoosePicture(CxDialog& form, GRD_GE28& picture) {
    platform::FileDialogRequest request;
    request.title = "Select Image File Path...";
    request.filter = PictureFilter();
    if (picture.pDocument)
        request.start = GetDirectoryPart(picture.pDocument->GetCaseBasePath());
    const std::optional<std::string> path = platform::GetFileDialogs().ChooseFile(request);
    if (!path)
        return;
    // The name is set before the reload is requested and the views are redrawn, so both steps work
    // with the new file.
    picture.sName = *path;
    elementform::SetButtonLabel(form, kPathButton, *path);
    if (CxBitmap* item = form.Picture(kPictureItem))
        item->SetFileName(*path);
    picture.Image().RequestReload();
    elementform::Repaint(form);
    RedrawViews(picture);
}

// The callbacks capture no picture. They get it as the owner on each click, and a rotation
// button's callback captures only its step.
void InstallCallbacks(CxDialog& form) {
    using elementform::OnClick;
    // This shared callback does not call AcceptValues(): clicking a radio or check button works
    // even while a box holds a half-typed number, because ApplyForm() then keeps the old value.
    const auto apply = [](CxDialog*, void* owner) {
        if (GRD_GE28* picture = Owner(owner))
            ApplyAndRedraw(*picture, false);
    };
    for (int radio = kFirstEffectRadio; radio < kFirstEffectRadio + 5; ++radio)
        OnClick(form, radio, apply);
    for (int radio = kFirstStretchRadio; radio < kFirstStretchRadio + 4; ++radio)
        OnClick(form, radio, apply);
    for (int radio :
         {kFreeShapeRadio, kKeepAspectRadio, kFirstViewRadio, kFirstViewRadio + 1, kFirstViewRadio + 2})
        OnClick(form, radio, apply);
    for (int check : {kSmoothCheck, kCornersCheck, kWhiteKeyCheck, kCropCheck})
        OnClick(form, check, apply);
    OnClick(form, kApplyButton, [](CxDialog* f, void* owner) {
        // AcceptValues() is asked only when there is a picture, and a refusal leaves the picture
        // as it was.
        if (GRD_GE28* picture = Owner(owner); picture && f->AcceptValues())
            ApplyAndRedraw(*picture, true);
    });
    for (const auto& [button, step] : kRotationSteps)
        OnClick(form, button, [step](CxDialog* f, void* owner) {
            if (GRD_GE28* picture = Owner(owner)) {
                // The element's rotation is the fallback for a box without a readable number. With
                // 10.000 in the box, the -0.2 button writes 9.800; with unreadable text and a
                // stored rotation of 30, the +2.0 button writes 32.000.
                const double rotation = picture->vParameters[GRD_GE28::Param::kRotation];
                // The new angle goes through the box because ApplyForm() reads the rotation from
                // there. It is therefore rounded to three decimals, and it is not wrapped at 360.
                elementform::SetEditNumber(*f, kRotationBox, "%.3f",
                                           forms::EditNumber(*f, kRotationBox, rotation) + step);
                ApplyAndRedraw(*picture, true);
            }
        });
    OnClick(form, kZeroRotationButton, [](CxDialog* f, void* owner) {
        if (GRD_GE28* picture = Owner(owner)) {
            elementform::SetEditNumber(*f, kRotationBox, "%.3f", 0.0);
            ApplyAndRedraw(*picture, true);
        }
    });
    OnClick(form, kResetCropButton, [](CxDialog* f, void* owner) {
        if (GRD_GE28* picture = Owner(owner)) {
            // Only the four percentages are reset; the crop check box keeps its state.
            for (int k = 0; k < 4; ++k)
                elementform::SetEditText(*f, kFirstCropBox + k, "0.0");
            ApplyAndRedraw(*picture, false);
        }
    });
    OnClick(form, kScaleButton, [](CxDialog* f, void* owner) {
        GRD_GE28* picture = Owner(owner);
        if (!picture)
            return;
        platform::WaitCursorScope cursor;
        if (!f->AcceptValues())
            return;
        // The box holds the shown unit and PARAMETERS hold feet, hence the division: at 0.3048
        // shown units per foot, 3.048 typed becomes 10 feet.
        picture->vParameters[GRD_GE28::Param::kReferenceLength] =
            elementform::EditNumber(*f, kReferenceBox) / elementform::FeetToShown();
        picture->Image().ClearCacheScale();
        // The order matters: decoding first brings the length just stored into the geometry that
        // ScaleToReference() works on, and GeometryToParameters() then carries the scaled points
        // back into PARAMETERS.
        picture->ParametersToGeometry();
        // The result is not looked at: the parameters, the measured length and the views are
        // refreshed whether it scaled or not.
        picture->ScaleToReference();
        picture->GeometryToParameters();
        elementform::SetTextBox(*f, kMeasuredText, MeasuredText(*picture));
        RedrawViews(*picture);
    });
    OnClick(form, kAdvancedButton, [](CxDialog* f, void*) {
        // The flag outlives this form, so the next picture form opens in the same state. Other
        // forms already open do not change.
        g_pictureFormAdvanced = !g_pictureFormAdvanced;
        f->ShowGroup(kAdvancedGroup, g_pictureFormAdvanced ? 1 : 0);
        // Fitting comes after the group is shown or hidden, since the size depends on which items
        // are visible.
        f->FitToVisibleItems();
        elementform::Repaint(*f);
    });
    OnClick(form, kLayerButton, [](CxDialog* f, void* owner) {
        if (GRD_GE28* picture = Owner(owner))
            elementform::PickLayer(*f, *picture, kLayerButton);
    });
    OnClick(form, kPathButton, [](CxDialog* f, void* owner) {
        if (GRD_GE28* picture = Owner(owner))
            ChoosePicture(*f, *picture);
    });
    // Runs when the form closes. Cancel only skips the last apply; it restores nothing that the
    // buttons changed before.
    form.m_onDialog = [](CxDialog*, void* owner, int ok) {
        GRD_GE28* picture = Owner(owner);
        if (!picture)
            return;
        if (ok) {
            picture->ApplyForm();
            RedrawViews(*picture);
        }
        // This must come last: ApplyForm() returns without doing anything once pForm is null, and
        // the values confirmed with OK would be lost.
        picture->ForgetForm();
    };
}

}  // namespace

// Fills the boxes from PARAMETERS and the radio and check buttons from the decoded members, then
// installs the callbacks and shows the form without waiting for it. The return value 1 means that
// the form was opened, not that anything was changed.
int GRD_GE28::Properties() {
    using namespace elementform;
    if (pForm)
        return 0;
    auto form = Load("GRD_GE28.DFE", this, sName);
    if (!form)
        return 0;
    // The boxes are filled from PARAMETERS, so these must first catch up with the geometry, which
    // dragging changes directly.
    GeometryToParameters();
    const auto& p = vParameters;
    const double f = FeetToShown();
    for (int unit : kUnitTexts)
        SetTextBox(*form, unit, g_EnglishUnits ? "ft" : "m");
    SetEditNumber(*form, kRotationBox, "%.3f", p[Param::kRotation]);
    SetEditNumber(*form, kLevelBox, "%.2f", p[Param::kEffectLevel]);
    SetEditNumber(*form, kContrastBox, "%.3f", p[Param::kEffectContrast]);
    for (int k = 0; k < 4; ++k)
        SetEditNumber(*form, kFirstCropBox + k, "%.3f", p[Param::kCropLeft + static_cast<std::size_t>(k)]);
    SetEditNumber(*form, kReferenceBox, "%.3f", p[Param::kReferenceLength] * f);
    // The names registered here identify the boxes for AcceptValues(), which Apply and the scale
    // button call before they go on.
    form->ExpectNumber(kRotationBox, "Rotation");
    form->ExpectNumber(kLevelBox, "Effect level");
    form->ExpectNumber(kContrastBox, "Contrast");
    const char* const crops[4] = {"Crop left", "Crop right", "Crop top", "Crop bottom"};
    for (int k = 0; k < 4; ++k)
        form->ExpectNumber(kFirstCropBox + k, crops[k]);
    form->ExpectNumber(kReferenceBox, "Reference length");
    SetRadio(*form, kFreeShapeRadio, 2, bKeepAspect ? 1 : 0);
    // Clamping makes sure that one button is checked even for a stored value out of range: an
    // effect of 9 checks the last radio, and the next ApplyForm() stores 4.
    SetRadio(*form, kFirstEffectRadio, 5, std::clamp(iEffect, 0, 4));
    SetRadio(*form, kFirstStretchRadio, 4, std::clamp(iStretchMode, 0, 3));
    SetRadio(*form, kFirstViewRadio, 3, std::clamp(iViewType, 1, 3) - 1);
    SetChecked(*form, kWhiteKeyCheck, bWhiteKey);
    SetChecked(*form, kSmoothCheck, bSmooth);
    SetChecked(*form, kCropCheck, bCrop);
    SetChecked(*form, kCornersCheck, bTransparentCorners);
    SetButtonLabel(*form, kPathButton, sName);
    if (CxBitmap* item = form->Picture(kPictureItem))
        item->SetFileName(sName);
    SetButtonLabel(*form, kLayerButton, GetLayerTitle());
    SetTextBox(*form, kMeasuredText, MeasuredText(*this));
    form->ShowGroup(kAdvancedGroup, g_pictureFormAdvanced ? 1 : 0);
    // While the form is being filled pForm is still null, so ApplyForm() could not write
    // half-filled values back to the element.
    InstallCallbacks(*form);
    // The modeless form outlives this function, so the unique_ptr has to let go of it. The pointer
    // is set before ShowImageInformation(), which does nothing without it, and is cleared through
    // ForgetForm() on closing.
    pForm = form.release();
    ShowImageInformation();
    pForm->ShowModeless();
    return 1;
}

// Collects the complete parameter set, partly from the form and partly from the geometry, and then
// decodes it in one go. Without an open form nothing changes.
void GRD_GE28::ApplyForm() {
    using namespace elementform;
    if (!pForm)
        return;
    CxDialog& form = *pForm;
    auto& p = vParameters;
    // A shorter parameter list is filled up with zeros, so that every index below exists.
    p.resize(Param::kCount, 0.0);
    // The four points have no boxes. They are taken from the geometry because the decoding at the
    // end would otherwise put the picture back to where the older parameters had it.
    PlanPointToFeet(ptA, p, Param::kAU);
    PlanPointToFeet(ptB, p, Param::kBU);
    PlanPointToFeet(ptC, p, Param::kCU);
    PlanPointToFeet(ptD, p, Param::kDU);
    p[Param::kKeepAspect] = RadioChoice(form, kFreeShapeRadio, 2);
    // The form applies as its buttons are clicked: a text that is no number (yet) keeps its value,
    // and OK or Apply refuse it.
    const auto typed = [&form](int box, double kept) { return forms::EditNumber(form, box, kept); };
    // The kept value is converted to the shown unit first because the result is always divided
    // back. Unconverted, each apply with an unreadable text would change the length by the unit
    // factor.
    p[Param::kReferenceLength] =
        typed(kReferenceBox, p[Param::kReferenceLength] * FeetToShown()) / FeetToShown();
    p[Param::kRotation] = typed(kRotationBox, p[Param::kRotation]);
    p[Param::kEffectLevel] = typed(kLevelBox, p[Param::kEffectLevel]);
    p[Param::kEffectContrast] = typed(kContrastBox, p[Param::kEffectContrast]);
    p[Param::kEffect] = RadioChoice(form, kFirstEffectRadio, 5);
    p[Param::kWhiteKey] = Checked(form, kWhiteKeyCheck);
    p[Param::kStretchMode] = RadioChoice(form, kFirstStretchRadio, 4);
    // The proportions have no item on the form either, so the member's value is carried through
    // the decoding.
    p[Param::kAspectRatio] = dAspectRatio;
    p[Param::kCropOn] = Checked(form, kCropCheck);
    for (int k = 0; k < 4; ++k)
        p[Param::kCropLeft + static_cast<std::size_t>(k)] =
            typed(kFirstCropBox + k, p[Param::kCropLeft + static_cast<std::size_t>(k)]);
    p[Param::kSmooth] = Checked(form, kSmoothCheck);
    p[Param::kTransparentCorners] = Checked(form, kCornersCheck);
    p[Param::kViewType] = RadioChoice(form, kFirstViewRadio, 3) + 1;
    m_image.ClearCacheScale();
    // Only this step brings the new values into members such as iEffect and bCrop, so it follows
    // the last parameter written.
    ParametersToGeometry();
}

void GRD_GE28::ShowDragValuesInForm() {
    using namespace elementform;
    if (!pForm)
        return;
    // A drag changes the crop fractions in the geometry; this turns them into the percentages that
    // the boxes show.
    GeometryToParameters();
    for (int k = 0; k < 4; ++k)
        SetEditNumber(*pForm, kFirstCropBox + k, "%.3f",
                      vParameters[Param::kCropLeft + static_cast<std::size_t>(k)]);
    // The distance is taken in the picture's own plane: C at (0, 0) and D at (3, 4) give 5 m.
    dMeasuredLength = std::hypot(ptC.x - ptD.x, ptC.y - ptD.y);
    SetTextBox(*pForm, kMeasuredText, MeasuredText(*this));
}

void GRD_GE28::ShowImageInformation() {
    if (!pForm)
        return;
    const picture::ImageInfo& info = m_image.Info();
    // One line for each of the four information texts; the loop below relies on that count. The
    // number of colours appears only when it is not zero.
    const std::string lines[] = {
        common::CFormat("Image Size: %d x %d pixels", info.width, info.height),
        info.colours ? common::CFormat("%d Bits Per Pixel, %d Colors", info.bitsPerPixel, info.colours)
                     : common::CFormat("%d Bits Per Pixel", info.bitsPerPixel),
        common::CFormat("Pitch: %d", info.pitch),
        common::CFormat("DIB: %d, Trans %d, Indexed %d", info.dib, info.transparent, info.indexed),
    };
    for (int k = 0; k < 4; ++k)
        if (CxTextBox* text = pForm->TextBox(kFirstInfoText + k)) {
            text->m_text = lines[k];
            text->Redraw(true);
        }
    CxPlot* plot = pForm->Plot(kHistogramPlot);
    if (!plot)
        return;
    const picture::ColourHistogram& h = m_image.Histogram();
    // Same order as the colours below, so that one index picks a channel and its curve colour.
    const std::array<const std::array<double, 256>*, 3> channels{&h.red, &h.green, &h.blue};
    const platform::Color colours[] = {platform::Rgb(192, 0, 0), platform::Rgb(0, 192, 0),
                                       platform::Rgb(0, 0, 192)};
    // The curve count and the point counts must be set before AllocateCurves(), and the points can
    // be written only after it.
    plot->m_curveCount = 3;
    for (std::size_t c = 0; c < 3; ++c)
        plot->m_curves[c].pointCount = 256;
    plot->AllocateCurves();
    for (std::size_t c = 0; c < 3; ++c) {
        PlotCurve& curve = plot->m_curves[c];
        curve.colour = colours[c];
        for (std::size_t i = 0; i < 256; ++i) {
            // Spreads the levels 0 to 255 over an axis from 0 to 100: level 51 lands at 20.
            curve.x[i] = i / 2.55;
            curve.y[i] = (*channels[c])[i];
        }
    }
    plot->Redraw(true);
}
