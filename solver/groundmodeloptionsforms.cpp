// The ground model options forms of the editor's Model Options command: the standard form, the form
// of the transient analysis modes and the extended form of the developer layout.

#include "solver/groundmodeloptionsforms.h"

#include <memory>
#include <string>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/pathresolver.h"
#include "common/programname.h"
#include "common/wholenumbers.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/typednumber.h"
#include "solver/groundmodeloptions.h"
#include "solver/m139slvr.h"
#include "solver/solverglobals.h"

// Non-zero lets EditGroundModelOptions open the extended form, provided g_DeveloperTree is set
// too. It is raised by a particular far field distance in the standard form and stays up until
// ResetGroundOptionsForms.
int g_ExtendedGroundOptions = 0;

void ResetGroundOptionsForms() {
    g_ExtendedGroundOptions = 0;
}

namespace {

constexpr char kCaption[] = "Selecting Ground Model Analysis Option";
constexpr char kStandardForm[] = "DEVICES/M139/GRD_OPTIONS.DFE";
constexpr char kTransientForm[] = "DEVICES/M139/GRD_OPTIONS_TD.DFE";
constexpr char kExtendedForm[] = "DEVICES/M139/GRD_OPTIONS_EXT.DFE";
/// Ground model D, chosen by the second button of the transient form.
constexpr int kGroundModelD = 3;
constexpr int kOk = 1;

/// A loaded options form, or null after the form engine reported the missing file.
std::unique_ptr<CxDialog> LoadOptionsForm(const char* relative) {
    // When the path does not resolve, the plain joined path is still handed to the form, so that
    // LoadForm fails on it and reports the file. The two parts are joined without a separator.
    const std::string root = common::InstallRoot();
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = common::ResolvePath(root, relative).value_or(root + relative);
    form->m_caption = kCaption;
    form->m_programName = GetProgramName();
    if (!form->LoadForm())
        return nullptr;
    return form;
}

// Edits and buttons are numbered separately, so edit 0 and button 0 are different controls. A
// position the form does not have is skipped.
void SetEdit(CxDialog& form, int position, const std::string& text) {
    if (CxEditBox* edit = form.EditBox(position))
        edit->SetText(text);
}

/// The edit's number as typed (the form's OK has refused every text that is none).
double EditDouble(CxDialog& form, int position) {
    return forms::EditNumber(form, position);
}

int EditInt(CxDialog& form, int position) {
    return common::TruncatedWholeNumber(forms::EditNumber(form, position));
}

// Any non-zero value shows as checked, and Checked gives back only 0 or 1, so an option of 2
// becomes 1 after OK.
void SetCheck(CxDialog& form, int position, int value) {
    if (CxButton* button = form.Button(position))
        button->SetCheck(value != 0 ? 1 : 0);
}

// A button missing from the form reads as 0, so OK then clears the option tied to it.
int Checked(CxDialog& form, int position) {
    const CxButton* button = form.Button(position);
    return button != nullptr && button->GetCheck() ? 1 : 0;
}

/// Sets the radio group to `value` and, after OK, reads it back into `value` (unchanged when no
/// button is checked).
void ShowRadio(CxDialog& form, std::initializer_list<int> buttons, int value) {
    form.SetRadioSelection(buttons, value);
}
// The value is the place in the list, not the button's position: buttons 4 to 7 stand for the
// equation options 0 to 3. Reordering a list therefore changes the meaning of the stored numbers.
void ReadRadio(CxDialog& form, std::initializer_list<int> buttons, int& value) {
    const int checked = form.GetRadioSelection(buttons);
    if (checked >= 0)
        value = checked;
}

}  // namespace

// The host's analysis mode picks the form: 4 and 5 take the transient one, the rest of 1 to 6 the
// standard or extended one, and other modes return silently. Options and host change only after
// OK.
void EditGroundModelOptions(GroundModelOptions& options, SolverHostRecord* host) {
    if (host == nullptr) {
        KyrMessageBox("Command Not Available (Development Use Only)");
        return;
    }
    const int mode = host->iAnalysisMode;
    if (mode < 1 || mode > 6)
        return;
    if (mode == 4 || mode == 5) {
        std::unique_ptr<CxDialog> form = LoadOptionsForm(kTransientForm);
        if (!form)
            return;
        // The transient form has two choices only, so any positive model shows as the second
        // button. Model 2, for instance, is stored as 3 after OK, even if no button was touched.
        ShowRadio(*form, {0, 1}, host->iGroundModel > 0 ? 1 : 0);
        if (form->DoModal() != kOk)
            return;
        const int checked = form->GetRadioSelection({0, 1});
        if (checked >= 0)
            host->iGroundModel = checked == 1 ? kGroundModelD : 0;
        return;
    }
    // Tested after the transient modes, which therefore keep their own form even when the extended
    // one is unlocked.
    if (g_DeveloperTree && g_ExtendedGroundOptions) {
        GroundModelAnalysisOptionDialog(options, host);
        return;
    }
    std::unique_ptr<CxDialog> form = LoadOptionsForm(kStandardForm);
    if (!form)
        return;
    ShowRadio(*form, {0, 1, 2, 3}, host->iGroundModel);
    SetCheck(*form, 4, options.iEquivalentMode);
    SetEdit(*form, 1, common::CFormat("%.1f", options.dFarFieldDistance));
    SetEdit(*form, 0, common::CFormat("%.4f", options.dDiscrMinLength));
    // These must come before DoModal: they make OK refuse text that is no number, and EditDouble
    // relies on that when it reads the edits afterwards.
    form->ExpectNumber(1, "Far field distance");
    form->ExpectNumber(0, "Minimum segment length");
    if (form->DoModal() != kOk)
        return;
    ReadRadio(*form, {0, 1, 2, 3}, host->iGroundModel);
    options.dFarFieldDistance = EditDouble(*form, 1);
    options.dDiscrMinLength = EditDouble(*form, 0);
    options.iEquivalentMode = Checked(*form, 4);
    // The extended form opens from the next use of the command, not at once. The number typed has
    // also been stored as the far field distance by then.
    if (options.dFarFieldDistance == kExtendedOptionsAccessValue)
        g_ExtendedGroundOptions = 1;
}

// Returns 1 after OK, and 0 when the form fails to load or is closed otherwise, with nothing
// written. Without a host the ground model and second option are neither shown nor read, while the
// other options can still be edited.
int GroundModelAnalysisOptionDialog(GroundModelOptions& options, SolverHostRecord* host) {
    std::unique_ptr<CxDialog> form = LoadOptionsForm(kExtendedForm);
    if (!form)
        return 0;
    // Each list serves both to show and to read its group, which keeps the mapping between buttons
    // and values the same in both directions.
    const std::initializer_list<int> models = {0, 1, 2, 3};
    const std::initializer_list<int> equations = {4, 5, 6, 7};
    const std::initializer_list<int> second = {8, 9, 10};
    const std::initializer_list<int> discretization = {11, 12};
    const std::initializer_list<int> sparsity = {13, 14, 15};
    const std::initializer_list<int> impedance = {21, 22, 23};
    if (host != nullptr) {
        ShowRadio(*form, models, host->iGroundModel);
        ShowRadio(*form, second, host->iSecondOption);
    } else {
        form->EnableButtons({0, 1, 2}, 0);
    }
    ShowRadio(*form, equations, options.iGroundResistanceEquations);
    ShowRadio(*form, discretization, options.iDiscretization);
    ShowRadio(*form, sparsity, options.iSparsity);
    ShowRadio(*form, impedance, options.iGndConductorImpedance);
    SetCheck(*form, 16, options.iEquivalentMode);
    SetCheck(*form, 17, options.iCholeskySetting);
    // This setting is a program-wide global rather than a member of the options, so OK here
    // changes it for every ground model.
    SetCheck(*form, 18, g_ImageMethodDiagnostics.load());
    SetCheck(*form, 20, options.iDistributedEarthCurrent);
    // The edit positions differ from the standard form, where the far field distance is edit 1;
    // here it is edit 5 and edit 1 is the segmentation factor. Texts, labels and the reads after
    // OK must agree on them.
    SetEdit(*form, 0, common::CFormat("%.4f", options.dDiscrMinLength));
    // OK reads the text back, so the format sets the digits kept: the default 1.618034 shows as
    // 1.6180.
    SetEdit(*form, 1, common::CFormat("%.4f", options.dDiscrFactor));
    SetEdit(*form, 2, common::CFormat("%.4f", options.dDiscrMaxLength));
    SetEdit(*form, 3, common::CFormat("%d", options.nMinSegments));
    SetEdit(*form, 4, common::CFormat("%d", options.nMaxSegments));
    SetEdit(*form, 5, common::CFormat("%.1f", options.dFarFieldDistance));
    form->ExpectNumber(0, "Minimum segment length");
    form->ExpectNumber(1, "Segmentation factor");
    form->ExpectNumber(2, "Maximum segment length");
    form->ExpectNumber(3, "Minimum number of segments");
    form->ExpectNumber(4, "Maximum number of segments");
    form->ExpectNumber(5, "Far field distance");
    if (form->DoModal() != kOk)
        return 0;
    if (host != nullptr) {
        ReadRadio(*form, models, host->iGroundModel);
        ReadRadio(*form, second, host->iSecondOption);
    }
    ReadRadio(*form, equations, options.iGroundResistanceEquations);
    ReadRadio(*form, discretization, options.iDiscretization);
    ReadRadio(*form, sparsity, options.iSparsity);
    ReadRadio(*form, impedance, options.iGndConductorImpedance);
    options.iEquivalentMode = Checked(*form, 16);
    options.iCholeskySetting = Checked(*form, 17);
    g_ImageMethodDiagnostics = Checked(*form, 18);
    options.iDistributedEarthCurrent = Checked(*form, 20);
    options.dDiscrMinLength = EditDouble(*form, 0);
    options.dDiscrFactor = EditDouble(*form, 1);
    options.dDiscrMaxLength = EditDouble(*form, 2);
    options.nMinSegments = EditInt(*form, 3);
    options.nMaxSegments = EditInt(*form, 4);
    options.dFarFieldDistance = EditDouble(*form, 5);
    return 1;
}
