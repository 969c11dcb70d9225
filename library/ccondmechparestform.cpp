// The form of the conductor mechanical parameter estimation, its buttons and file dialogs.

#include <algorithm>
#include <memory>
#include <string>

#include "common/cformat.h"
#include "common/folders.h"
#include "common/pathresolver.h"
#include "common/programname.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxedittable.h"
#include "forms/cxtextbox.h"
#include "library/ccondmechparest.h"
#include "library/lbetext.h"
#include "platform/api/filedialogs.h"
#include "platform/api/services.h"

namespace {

constexpr const char* kFormFile = "APPS/DORE/MPE_001.dfe";
constexpr const char* kHelpTopic = "Bus Structural Dynamic Analysis";
constexpr const char* kFileFilter = "ASCII Measurement File (*.txt)|*.txt|Any File (*.*)|*.*||";
constexpr int kComputeButton = 2;
constexpr int kSaveButton = 3;
constexpr int kOpenButton = 4;
// The expansion coefficient is shown and entered in millionths.
constexpr double kMillionths = 1e6;
// Empty rows below the measured ones, where new rows are typed in.
constexpr int kSpareRows = 20;

CCondMechParEst& Estimation(void* owner) {
    return *static_cast<CCondMechParEst*>(owner);
}

void SetLabel(CxDialog& form, int box, const std::string& text) {
    if (CxTextBox* label = form.TextBox(box))
        label->SetTextAndRedraw(text);
}

void SetEdit(CxDialog& form, int box, double value) {
    if (CxEditBox* edit = form.EditBox(box))
        edit->SetText(common::CFormat("%.3f", value));
}

double GetEdit(CxDialog& form, int box, double fallback) {
    CxEditBox* edit = form.EditBox(box);
    return edit != nullptr ? library::TextToDouble(edit->GetText()) : fallback;
}

std::optional<std::string> AskForFile(bool save) {
    platform::FileDialogRequest request;
    request.save = save;
    request.filter = kFileFilter;
    request.defaultExtension = "txt";
    request.confirmOverwrite = save;
    return platform::GetFileDialogs().ChooseFile(request);
}

}  // namespace

bool CCondMechParEst::FormInstalled() {
    return common::ResolvePath(common::InstallRoot(), kFormFile).has_value();
}

bool CCondMechParEst::ShowForm() {
    const std::string root = common::InstallRoot();
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = common::ResolvePath(root, kFormFile).value_or(root + kFormFile);
    form->m_helpKey = kHelpTopic;
    if (!form->LoadForm())
        return false;
    form->m_owner = this;
    form->m_programName = GetProgramName();
    if (CxButton* button = form->Button(kComputeButton))
        button->m_onClick = OnComputeParameters;
    if (CxButton* button = form->Button(kSaveButton))
        button->m_onClick = OnSaveParameterFile;
    if (CxButton* button = form->Button(kOpenButton))
        button->m_onClick = OnOpenParameterFile;
    FillForm(*form);
    // The grid needs rows to type the measurements into.
    FillTable(*form);
    if (form->DoModal() != 1)
        return false;
    ReadFormValues(*form);
    return true;
}

void CCondMechParEst::FillForm(CxDialog& form) {
    SetLabel(form, 0, sConductorType);
    SetLabel(form, 1, sConductorSize);
    SetEdit(form, 0, dCondArea);
    SetEdit(form, 1, dCondWeight);
    SetEdit(form, 2, dCondThermExp * kMillionths);
    SetEdit(form, 3, dSpanLength);
}

void CCondMechParEst::ReadFormValues(CxDialog& form) {
    dCondArea = GetEdit(form, 0, dCondArea);
    dCondWeight = GetEdit(form, 1, dCondWeight);
    dCondThermExp = GetEdit(form, 2, dCondThermExp * kMillionths) / kMillionths;
    dSpanLength = GetEdit(form, 3, dSpanLength);
}

void CCondMechParEst::FillTable(CxDialog& form) {
    CxEditTable* grid = form.EditTable(0);
    if (grid == nullptr)
        return;
    const int rows = static_cast<int>(vSagTensionRows.size());
    grid->SetRows(rows + kSpareRows);
    grid->ClearCells();
    for (int r = 0; r < rows; ++r) {
        const SagTensionRow& row = vSagTensionRows[static_cast<std::size_t>(r)];
        grid->SetCell(r, 0, common::CFormat("%.2f", row.dTemperature));
        grid->SetCell(r, 1, common::CFormat("%.2f", row.dTension));
        grid->SetCell(r, 2, common::CFormat("%.3f", row.dSag));
    }
    grid->UpdateScrollBar();
}

void CCondMechParEst::ReadTableRows(CxDialog& form) {
    vSagTensionRows.clear();
    const CxEditTable* grid = form.EditTable(0);
    if (grid == nullptr)
        return;
    for (int r = 0; r < grid->m_rows; ++r) {
        const SagTensionRow row{library::TextToDouble(grid->GetCell(r, 0)),
                                library::TextToDouble(grid->GetCell(r, 1)),
                                library::TextToDouble(grid->GetCell(r, 2))};
        if (row.dTension > 0.0 && row.dSag > 0.0)
            vSagTensionRows.push_back(row);
    }
}

void CCondMechParEst::ShowResults(CxDialog& form) {
    SetLabel(form, 2, common::CFormat("%.1f", dAxialStiffness));
    SetLabel(form, 3, common::CFormat("%.2f", dUnstretchedLength));
    SetLabel(form, 4, common::CFormat("%.3f", dResidualNorm));
}

bool CCondMechParEst::OpenFile() {
    const auto path = AskForFile(false);
    return path && ReadParameterFile(*path);
}

int CCondMechParEst::SaveFile() {
    const auto path = AskForFile(true);
    return path ? WriteParameterFile(*path) : 0;
}

void OnComputeParameters(CxDialog* form, void* owner) {
    CCondMechParEst& estimation = Estimation(owner);
    estimation.ReadFormValues(*form);
    estimation.ReadTableRows(*form);
    if (estimation.Estimate())
        estimation.ShowResults(*form);
}

void OnSaveParameterFile(CxDialog* form, void* owner) {
    CCondMechParEst& estimation = Estimation(owner);
    estimation.ReadTableRows(*form);
    estimation.SaveFile();
}

void OnOpenParameterFile(CxDialog* form, void* owner) {
    CCondMechParEst& estimation = Estimation(owner);
    estimation.OpenFile();
    estimation.FillTable(*form);
    estimation.FillForm(*form);
}
