// The algorithm control forms: the optimiser, the forward model, the tolerance and the state limit
// factors (and, for the instrument's soil data, the complex-image controls of the ground model),
// with the starting limits that the method's set-up computes from the measurements.

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "ground/m139data.h"
#include "soil/csoil.h"
#include "soil/soilformitems.h"

namespace {

using common::CFormat;
using soilforms::SetEdit;
using soilforms::SetText;

constexpr const char* kFormFile = "SOIL_AlgControl_KYR.dfe";
constexpr const char* kMethodFormFile = "SOIL_AlgControl.DFE";
// The method form's items.
constexpr std::array<int, 4> kMethodOptimiserRadios = {0, 1, 2, -1};
constexpr std::array<int, 4> kMethodKernelModeRadios = {5, 6, 7, -1};
constexpr int kMethodDefaultsButton = 3;
constexpr int kMethodRefreshButton = 4;
constexpr int kMethodToleranceEdit = 4;
constexpr std::array<int, 3> kOptimiserRadios = {0, 1, -1};
constexpr std::array<int, 4> kKernelModeRadios = {3, 4, 5, -1};
constexpr std::array<int, 3> kDataCodeRadios = {6, 7, -1};
constexpr int kDefaultsButton = 2;
constexpr int kRefreshButton = 10;
constexpr int kRangeSearchButton = 11;
constexpr int kDiagnosticsButton = 12;
constexpr int kImagesEdit = 4;
constexpr int kSamplesEdit = 5;
constexpr int kRangeFactorEdit = 6;
constexpr int kToleranceEdit = 7;
constexpr int kUnitText = 10;

// Upper and lower limit text items of the resistivities (layers 1 to 3) and heights (layers 1, 2).
constexpr int kRhoUpper[3] = {0, 4, 8};
constexpr int kRhoLower[3] = {1, 5, 9};
constexpr int kHeightUpper[2] = {2, 6};
constexpr int kHeightLower[2] = {3, 7};

CSoil& Owner(void* owner) {
    return *static_cast<CSoil*>(owner);
}

void ShowControls(CxDialog& form, const MultilayerSoilControls& controls) {
    soilforms::SetCheck(form, kRangeSearchButton, controls.iRangeSearch);
    SetEdit(form, kImagesEdit, CFormat("%d", controls.nComplexImages));
    SetEdit(form, kSamplesEdit, CFormat("%d", controls.nKernelSamples));
    SetEdit(form, kRangeFactorEdit, CFormat("%.4f", controls.dKernelRangeFactor));
}

// Default complex-image controls, at once in the ground model and the form.
void OnDefaults(CxDialog* form, void* owner) {
    CSoil& soil = Owner(owner);
    if (soil.pM139Data == nullptr)
        return;
    MultilayerSoilControls controls;
    {
        auto lock = soil.pM139Data->LockSoilData();
        MultilayerSoilControls& c = soil.pM139Data->GetSoilControls();
        c.iRangeSearch = 1;
        c.SetDefaultSoilControls();
        controls = c;
    }
    ShowControls(*form, controls);
}

// The upper and starting lower limit of every state component, heights in the length unit.
void WriteStateLimits(CxDialog& form, const CSoil& soil) {
    const double u = soilforms::LengthUnitFactor();
    for (int i = 0; i < 3; ++i) {
        const bool used = i < soil.nSoilLayers;
        SetText(form, kRhoUpper[i], used ? CFormat("%.4f", soil.dSoilStateMax[i]) : "");
        SetText(form, kRhoLower[i], used ? CFormat("%.4f", soil.dSoilStateFloor[i]) : "");
    }
    for (int i = 0; i < 2; ++i) {
        const int k = soil.nSoilLayers + i;
        const bool used = k < soil.nSoilState;
        SetText(form, kHeightUpper[i], used ? CFormat("%.4f", soil.dSoilStateMax[k] * u) : "");
        SetText(form, kHeightLower[i], used ? CFormat("%.4f", soil.dSoilStateFloor[k] * u) : "");
    }
    SetText(form, kUnitText, soilforms::LengthUnitWord());
}

void ShowFactors(CxDialog& form, const CSoil& soil) {
    SetEdit(form, 0, CFormat("%.4f", soil.dMaxRhoFactor));
    SetEdit(form, 1, CFormat("%.4f", soil.dMinRhoFactor));
    SetEdit(form, 2, CFormat("%.4f", soil.dMaxHeightFactor));
    SetEdit(form, 3, CFormat("%.4f", soil.dMinHeightFactor));
}

void ReadFactors(const CxDialog& form, CSoil& soil) {
    soil.dMaxRhoFactor = soilforms::EditNumber(form, 0);
    soil.dMinRhoFactor = soilforms::EditNumber(form, 1);
    soil.dMaxHeightFactor = soilforms::EditNumber(form, 2);
    soil.dMinHeightFactor = soilforms::EditNumber(form, 3);
}

}  // namespace

void FillKyrStateLimitTable(CxDialog& form, CSoil& soil) {
    if (soil.iSoilBusy.load() == 0)
        soil.GSIM_SetupInterpretation();
    WriteStateLimits(form, soil);
}

void FillStateLimitTable(CxDialog& form, CSoil& soil) {
    if (soil.iSoilBusy.load() == 0) {
        switch (soil.iSoilDataCode) {
            case 1:
                soil.Wenner_SetupInterpretation();
                break;
            case 2:
                soil.DrivenRod_SetupInterpretation();
                break;
            case 4:
                soil.Schlumberger_SetupInterpretation();
                break;
            case 5:
                soil.GSIM_SetupInterpretation();
                break;
            default:
                break;
        }
    }
    WriteStateLimits(form, soil);
}

void CSoil::ShowAlgControlKyrForm() {
    if (pAlgControlKyrForm != nullptr)
        return;
    std::unique_ptr<CxDialog> form = soilforms::LoadSoilForm(kFormFile, this);
    if (!form)
        return;
    ShowFactors(*form, *this);
    SetEdit(*form, kToleranceEdit, CFormat("%.3f", dSoilTolerance));
    if (pM139Data != nullptr) {
        MultilayerSoilControls controls;
        {
            auto lock = pM139Data->LockSoilData();
            controls = pM139Data->GetSoilControls();
        }
        ShowControls(*form, controls);
    }
    form->SetRadioSelection(kOptimiserRadios, iOptimizationMethod);
    form->SetRadioSelection(kKernelModeRadios, iSoilKernelMode);
    form->SetRadioSelection(kDataCodeRadios, iSoilDataCode == 4 ? 0 : 1);
    soilforms::SetCheck(*form, kDiagnosticsButton, iSoilDiagnostics);
    if (CxButton* refresh = form->Button(kRefreshButton))
        refresh->m_onClick = [](CxDialog* f, void* o) {
            CSoil& soil = Owner(o);
            soil.ReadAlgControlKyrForm(*f);
            FillKyrStateLimitTable(*f, soil);
        };
    if (CxButton* defaults = form->Button(kDefaultsButton))
        defaults->m_onClick = OnDefaults;
    form->m_onDialog = [](CxDialog* f, void* o, int) {
        CSoil& soil = Owner(o);
        soil.ReadAlgControlKyrForm(*f);
        soil.pAlgControlKyrForm = nullptr;
    };
    FillKyrStateLimitTable(*form, *this);
    pAlgControlKyrForm = form.get();
    form.release()->ShowModeless();
}

void CSoil::ReadAlgControlKyrForm(CxDialog& form) {
    if (pM139Data != nullptr) {
        auto lock = pM139Data->LockSoilData();
        MultilayerSoilControls& c = pM139Data->GetSoilControls();
        c.iRangeSearch = soilforms::GetCheck(form, kRangeSearchButton);
        c.nComplexImages = static_cast<int>(soilforms::EditNumber(form, kImagesEdit));
        c.nKernelSamples = static_cast<int>(soilforms::EditNumber(form, kSamplesEdit));
        c.dKernelRangeFactor = soilforms::EditNumber(form, kRangeFactorEdit);
    }
    iSoilDiagnostics = soilforms::GetCheck(form, kDiagnosticsButton);
    dSoilTolerance = soilforms::EditNumber(form, kToleranceEdit);
    ReadFactors(form, *this);
    iOptimizationMethod = std::max(0, form.GetRadioSelection(kOptimiserRadios));
    iSoilKernelMode = std::max(0, form.GetRadioSelection(kKernelModeRadios));
    iSoilDataCode = 4 + std::max(0, form.GetRadioSelection(kDataCodeRadios));
}

void CSoil::ShowAlgControlForm() {
    if (pAlgControlForm != nullptr)
        return;
    std::unique_ptr<CxDialog> form = soilforms::LoadSoilForm(kMethodFormFile, this);
    if (!form)
        return;
    ShowFactors(*form, *this);
    SetEdit(*form, kMethodToleranceEdit, CFormat("%.3f", dSoilTolerance));
    form->SetRadioSelection(kMethodOptimiserRadios, iOptimizationMethod);
    form->SetRadioSelection(kMethodKernelModeRadios, iSoilKernelMode);
    if (CxButton* refresh = form->Button(kMethodRefreshButton))
        refresh->m_onClick = [](CxDialog* f, void* o) {
            CSoil& soil = Owner(o);
            soil.ReadAlgControlForm(*f);
            FillStateLimitTable(*f, soil);
        };
    if (CxButton* defaults = form->Button(kMethodDefaultsButton))
        defaults->m_onClick = [](CxDialog* f, void* o) {
            CSoil& soil = Owner(o);
            SetEdit(*f, 0, CFormat("%.3f", CSoil::kDefaultMaxRhoFactor));
            SetEdit(*f, 1, CFormat("%.3f", CSoil::kDefaultMinRhoFactor));
            SetEdit(*f, 2, CFormat("%.3f", CSoil::kDefaultMaxHeightFactor));
            SetEdit(*f, 3, CFormat("%.3f", CSoil::kDefaultMinHeightFactor));
            soil.ReadAlgControlForm(*f);
            FillStateLimitTable(*f, soil);
        };
    form->m_onDialog = [](CxDialog* f, void* o, int) {
        CSoil& soil = Owner(o);
        soil.ReadAlgControlForm(*f);
        soil.pAlgControlForm = nullptr;
    };
    FillStateLimitTable(*form, *this);
    pAlgControlForm = form.get();
    form.release()->ShowModeless();
}

void CSoil::ReadAlgControlForm(CxDialog& form) {
    ReadFactors(form, *this);
    dSoilTolerance = soilforms::EditNumber(form, kMethodToleranceEdit);
    iOptimizationMethod = std::max(0, form.GetRadioSelection(kMethodOptimiserRadios));
    iSoilKernelMode = std::max(0, form.GetRadioSelection(kMethodKernelModeRadios));
}

void InstallSoilFormHooks(CSoil& soil) {
    soil.hooks.ShowInterpretationReport = [](CSoil& s) { s.ShowSoilReport(); };
    // A run takes the values of an open algorithm control form of the typed-in methods.
    soil.hooks.ReadAlgControlForm = [](CSoil& s) {
        if (s.pAlgControlForm != nullptr)
            s.ReadAlgControlForm(*s.pAlgControlForm);
    };
}
