// The Safety Criteria form of the plot page and of the plot frames' properties.

#include "ground/safetycriteriaform.h"

#include <memory>
#include <string>

#include "common/cformat.h"
#include "common/numberformat.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/typednumber.h"
#include "ground/groundcommit.h"
#include "ground/groundmodeldata.h"
#include "ground/installform.h"
#include "ground/m139data.h"
#include "ground/safetylimits.h"
#include "ground/safetysettings.h"

namespace {

constexpr char kFormFile[] = "Devices/M139/GRD_SAFETY.DFE";
constexpr char kStepText[] = "Safety Criteria";

// Items by position in their kinds' lists.
constexpr int kCoverResistivityBox = 0;
// These numbers are places in the form file's lists, counted separately for edit boxes, buttons
// and text boxes, so rearranging that file means changing them too.
constexpr int kCoverDepthBox = 1;
constexpr int kShockDurationBox = 2;
constexpr int kFiftyKilogramRadio = 0;
constexpr int kSeventyKilogramRadio = 1;
constexpr int kTouchNativeCheck = 2;
constexpr int kStepNativeCheck = 3;
constexpr int kDepthLabel = 0;
constexpr int kTopSoilText = 1;
constexpr int kTouchLimitText = 2;
constexpr int kStepLimitText = 3;

constexpr char kResistivityFormat[] = "%.1f";
constexpr char kLengthFormat[] = "%.3f";
constexpr char kDurationFormat[] = "%.3f";

/// The body weights the formula knows; a stored weight counts as the heavier one from 70 kg on.
constexpr double kLightBody = 50.0;
constexpr double kHeavyBody = 70.0;
/// The shock durations the body-current formula was fitted for, seconds.
constexpr double kShortestShock = 0.03;
constexpr double kLongestShock = 3.0;

// What the form's callbacks work with. It refers to the model but holds a copy of the settings as
// they were at opening, against which changes are judged.
struct Session {
    M139Data& model;
    SafetySettings stored;
    double topSoil;
};

// Valid just for forms loaded with a Session as owner, since the cast is unchecked.
Session& SessionOf(void* owner) {
    return *static_cast<Session*>(owner);
}

// A button the form lacks counts as not checked.
bool Checked(const CxDialog& form, int button) {
    const CxButton* item = form.Button(button);
    return item != nullptr && item->GetCheck() != 0;
}

void SetChecked(CxDialog& form, int button, bool on) {
    if (CxButton* item = form.Button(button))
        item->SetCheck(on ? 1 : 0);
}

void SetText(CxDialog& form, int textBox, const std::string& text) {
    if (CxTextBox* box = form.TextBox(textBox))
        box->SetTextAndRedraw(text);
}

// Puts the limit that applies first and the other in brackets: 190, 600 and native give "190.0 V
// on the native soil (600.0 V on the surface layer)".
std::string Volts(double value, double other, bool native) {
    return native ? common::CFormat("%.1f V on the native soil (%.1f V on the surface layer)", value, other)
                  : common::CFormat("%.1f V (%.1f V on the native soil)", value, other);
}

/// The two limits as the form's values give them; dashes while a value is one OK would refuse.
void ShowLimits(CxDialog& form, const Session& s) {
    // Two tests are needed: the first catches a box without a number, the second a number the
    // form's expectations refuse.
    const auto settings = SafetySettingsOfForm(form, s.stored);
    if (!settings || !form.ValuesRefusal().empty()) {
        SetText(form, kTouchLimitText, "-");
        SetText(form, kStepLimitText, "-");
        return;
    }
    const SafetyVoltageLimits l = ComputeSafetyVoltageLimits(*settings, s.topSoil);
    // Touch and step have separate switches, so one may be shown for the native soil while the
    // other is for the surface layer.
    const bool touchNative = settings->iTvNativeSoil != 0, stepNative = settings->iSvNativeSoil != 0;
    SetText(form, kTouchLimitText,
            Volts(touchNative ? l.touchNativeSoil : l.touch, touchNative ? l.touch : l.touchNativeSoil,
                  touchNative));
    SetText(
        form, kStepLimitText,
        Volts(stepNative ? l.stepNativeSoil : l.step, stepNative ? l.step : l.stepNativeSoil, stepNative));
}

void FillForm(CxDialog& form, const Session& s) {
    const SafetySettings& v = s.stored;
    const auto edit = [&form](int box, const std::string& text) {
        if (CxEditBox* item = form.EditBox(box))
            item->SetText(text);
    };
    edit(kCoverResistivityBox, common::CFormat(kResistivityFormat, v.dRhoCover));
    // The format and the converted value must match those in SafetySettingsOfForm, which
    // recognises an unchanged box by comparing this very text.
    edit(kCoverDepthBox, common::CFormat(kLengthFormat, LengthToDisplayUnits(1, v.dDepthCover)));
    edit(kShockDurationBox, common::CFormat(kDurationFormat, v.dShockDuration));
    // A stored 80 kg selects the 70 kg button and a stored 60 kg the 50 kg one; the weight itself
    // is not altered here.
    form.SetRadioSelection({kFiftyKilogramRadio, kSeventyKilogramRadio}, v.dBodyWeight >= kHeavyBody ? 1 : 0);
    SetChecked(form, kTouchNativeCheck, v.iTvNativeSoil != 0);
    SetChecked(form, kStepNativeCheck, v.iSvNativeSoil != 0);
    SetText(form, kDepthLabel, "Surface layer thickness (" + LengthUnitName(1, true) + "):");
    SetText(form, kTopSoilText, common::CFormat("%.1f ohm-m", s.topSoil));
    // Resistivity must lie above 0, while thickness may be 0; the duration is limited to 0.03 to 3
    // seconds.
    form.ExpectNumber(kCoverResistivityBox, "Surface layer resistivity", forms::Above(0));
    form.ExpectNumber(kCoverDepthBox, "Surface layer thickness", forms::AtLeast(0));
    form.ExpectNumber(kShockDurationBox, "Shock duration", forms::Between(kShortestShock, kLongestShock));
}

void FollowTheValues(CxDialog& form) {
    // The lambda captures nothing and finds its session through the owner pointer, so one callback
    // serves the boxes and the buttons alike.
    const FormCallback update = [](CxDialog* f, void* owner) { ShowLimits(*f, SessionOf(owner)); };
    for (int box : {kCoverResistivityBox, kCoverDepthBox, kShockDurationBox})
        if (CxEditBox* item = form.EditBox(box))
            item->m_onChange = update;
    for (int button : {kFiftyKilogramRadio, kSeventyKilogramRadio, kTouchNativeCheck, kStepNativeCheck})
        if (CxButton* item = form.Button(button))
            item->m_onClick = update;
}

}  // namespace

std::optional<SafetySettings> SafetySettingsOfForm(CxDialog& form, const SafetySettings& stored) {
    // A box that still shows the stored value as the form wrote it keeps that value to the last
    // bit, so that OK without a change records no step.
    const auto typed = [&form](int box, double kept, const char* format,
                               double shown) -> std::optional<double> {
        CxEditBox* item = form.EditBox(box);
        // A form without this box leaves the setting as it was.
        if (item == nullptr)
            return kept;
        // A stored resistivity of 2500.04 shows as "2500.0"; reading that text back would change
        // it to 2500 and look like an edit.
        if (item->GetText() == common::CFormat(format, shown))
            return kept;
        return forms::TypedNumber(item->GetText());
    };
    const double shownDepth = LengthToDisplayUnits(1, stored.dDepthCover);
    const auto resistivity =
        typed(kCoverResistivityBox, stored.dRhoCover, kResistivityFormat, stored.dRhoCover);
    // Works in the units shown, so an untouched box returns the converted stored depth and not the
    // stored depth itself.
    const auto depth = typed(kCoverDepthBox, shownDepth, kLengthFormat, shownDepth);
    const auto duration =
        typed(kShockDurationBox, stored.dShockDuration, kDurationFormat, stored.dShockDuration);
    // One box without a number voids the whole result, so callers never get half-read settings.
    if (!resistivity || !depth || !duration)
        return std::nullopt;
    SafetySettings settings = stored;
    settings.dRhoCover = *resistivity;
    // The exact comparison is intended: an untouched box returned this same double, and taking the
    // stored depth avoids the rounding of converting there and back.
    settings.dDepthCover = *depth == shownDepth ? stored.dDepthCover : LengthFromDisplayUnits(1, *depth);
    settings.dShockDuration = *duration;
    // A stored weight keeps its value while its class stays chosen (60 kg counts as the lighter).
    const bool heavy = Checked(form, kSeventyKilogramRadio);
    // The weight changes just when the class does: 80 kg stays 80 while the heavier button is
    // chosen and becomes 50 when the lighter one is.
    if (heavy != (stored.dBodyWeight >= kHeavyBody))
        settings.dBodyWeight = heavy ? kHeavyBody : kLightBody;
    settings.iTvNativeSoil = Checked(form, kTouchNativeCheck) ? 1 : 0;
    settings.iSvNativeSoil = Checked(form, kStepNativeCheck) ? 1 : 0;
    return settings;
}

int EditSafetyCriteria(M139Data& model) {
    const std::vector<SoilLayer> layers = model.CopySoilLayers();
    // The top layer's resistivity, or 100 without layers, is the same rule
    // ComputeSafetyVoltageLimits applies to model data. The session is declared before the form so
    // that it outlives the form holding its address.
    Session session{model, SafetySettingsOf(model), layers.empty() ? 100.0 : layers.front().dResistivity};
    std::unique_ptr<CxDialog> form = LoadInstallationForm(kFormFile, &session);
    if (!form)
        return 0;
    form->m_caption = kStepText;
    // Filling comes before the handlers are attached, so no update runs on a half-filled form;
    // ShowLimits then writes the first limits once.
    FillForm(*form, session);
    FollowTheValues(*form);
    ShowLimits(*form, session);
    if (form->DoModal() != 1)
        return 0;
    const auto settings = SafetySettingsOfForm(*form, session.stored);
    // Settings equal to the stored ones push nothing, which keeps an empty step out of the undo
    // list.
    if (!settings || SameSafety(*settings, session.stored))
        return 0;
    // The settings enter no voltage: the step keeps the solution and the maps.
    GroundModelData data = model.CopyModelData();
    // The model data are copied after the dialog closes and just the safety settings are laid over
    // them, so the other data are those of that moment.
    ApplySafetySettings(data, *settings);
    GroundCommit commit(model);
    commit.ReplaceModelData(std::move(data));
    // Has to be said before Push, as it describes the commit about to be pushed.
    commit.EntersNoSolvedValue();
    return commit.Push(kStepText);
}
