// The options form of the shielding-angle method: four angles, constant or varying with height,
// and Apply, which runs the method at once.

#include <array>
#include <memory>
#include <string>

#include "common/angleunits.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/formrunner.h"
#include "forms/typednumber.h"
#include "ground/installform.h"
#include "ground/lsaforms.h"
#include "ground/shieldingangle.h"

namespace {

constexpr int kApplyButton = 0;
constexpr std::array<int, 2> kModeRadios = {2, 3};  // constant, varying with height
constexpr int kHighHeightGroup = 1;

struct ShieldingForm {
    CShieldingAngle* method = nullptr;
    ShieldingOptionsHooks hooks;
    CxDialog* form = nullptr;
};

ShieldingForm& State() {
    static ShieldingForm state;
    return state;
}

/// The angles in the order of edits 0 .. 3.
std::array<double*, 4> Angles(ShieldingAngles& a) {
    return {&a.innerLow, &a.innerHigh, &a.outerLow, &a.outerHigh};
}

void ShowModeGroups(CxDialog& form) {
    const CxButton* constant = form.Button(kModeRadios[0]);
    form.ShowGroup(kHighHeightGroup, constant && constant->GetCheck() ? 0 : 1);
}

void ModeChanged(CxDialog* form, void*) {
    ShieldingForm& state = State();
    if (const CxButton* varying = form->Button(kModeRadios[1]))
        state.method->angles.varyWithHeight = varying->GetCheck();
    if (state.hooks.changed)
        state.hooks.changed();
    ShowModeGroups(*form);
}

void Apply(CxDialog* form, void*) {
    if (!form->AcceptValues())
        return;
    ShieldingForm& state = State();
    const std::array<double*, 4> angles = Angles(state.method->angles);
    for (int k = 0; k < 4; ++k)
        *angles[static_cast<std::size_t>(k)] =
            forms::EditNumber(*form, k, *angles[static_cast<std::size_t>(k)] / kRadiansPerDegree) *
            kRadiansPerDegree;
    std::string message;
    const std::vector<Electrode*> elements =
        state.hooks.elements ? state.hooks.elements() : std::vector<Electrode*>();
    if (!state.method->Run(elements, message))
        KyrMessageBox(message);
    if (state.hooks.changed)
        state.hooks.changed();
}

}  // namespace

CxDialog* OpenShieldingOptions() {
    return State().form;
}

void ShowShieldingOptions(CShieldingAngle& method, ShieldingOptionsHooks hooks) {
    ShieldingForm& state = State();
    state.method = &method;
    state.hooks = std::move(hooks);
    if (state.form != nullptr)
        return;
    // A form that does not load is not remembered, so a later call tries again.
    std::unique_ptr<CxDialog> form = LoadInstallationForm("APPS/LSA/SHLDANG_OPTIONS.DFE", &method);
    if (!form)
        return;
    form->m_caption = "Shielding Angle Method";
    const std::array<double*, 4> angles = Angles(method.angles);
    const char* const names[4] = {"Inner angle below 30 ft", "Inner angle above 150 ft",
                                  "Outer angle below 30 ft", "Outer angle above 150 ft"};
    for (int k = 0; k < 4; ++k) {
        if (CxEditBox* box = form->EditBox(k))
            box->SetText(common::CFormat("%.3f", *angles[static_cast<std::size_t>(k)] / kRadiansPerDegree));
        form->ExpectNumber(k, names[k]);
    }
    if (CxButton* apply = form->Button(kApplyButton))
        apply->m_onClick = Apply;
    form->SetRadioSelection(kModeRadios, method.angles.varyWithHeight ? 1 : 0);
    form->SetButtonCallbacks(kModeRadios, ModeChanged);
    form->m_onDialog = [](CxDialog*, void*, int) { State().form = nullptr; };
    ShowModeGroups(*form);
    state.form = form.get();
    forms::GetFormRunner().ShowModeless(std::move(form));
}
