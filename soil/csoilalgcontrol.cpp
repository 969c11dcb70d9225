// The algorithm control forms: the optimiser, the forward model, the tolerance and the state limit
// factors (and, for the instrument's soil data, the complex-image controls of the ground model),
// with the starting limits that the method's set-up computes from the measurements.

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/typednumber.h"
#include "ground/m139data.h"
#include "soil/csoil.h"
#include "soil/soilformitems.h"

namespace {

using common::CFormat;
using soilforms::SetEdit;
using soilforms::SetText;

constexpr const char* kFormFile = "SOIL_AlgControl_KYR.dfe";
constexpr const char* kMethodFormFile = "SOIL_AlgControl.DFE";
constexpr const char* kDevFormFile = "SOIL_AlgControl_DEV.DFE";
// The developer form's items.
constexpr std::array<int, 4> kDevOptimiserRadios = {0, 1, 2, -1};
// Each radio list names the button items of one group in order and ends with -1. The position in
// the list is the stored value, so reordering the items changes what a choice means.
constexpr std::array<int, 3> kDevStoredModelRadios = {3, 4, -1};
constexpr std::array<int, 4> kDevKernelModeRadios = {6, 7, 8, -1};
// Position 0 stands for one layer and position 3 for four, so the form code subtracts 1 when
// showing nSyntheticLayers and adds 1 when reading it.
constexpr std::array<int, 5> kDevSyntheticLayerRadios = {15, 16, 17, 18, -1};
constexpr int kDevDefaultsButton = 5;
constexpr int kDevRefreshButton = 9;
constexpr int kDevDiagnosticsCheck = 10;
constexpr int kDevRangeSearchCheck = 11;
constexpr int kDevSyntheticButton = 14;
// The four factors take edits 4 to 7, which is why the tolerance follows at 8.
constexpr int kDevFirstFactorEdit = 4;
constexpr int kDevToleranceEdit = 8;
constexpr int kDevNoiseEdit = 12;
constexpr int kDevFirstTestRhoEdit = 0;
// Heights take edits 9 to 11, one fewer than the resistivities in 0 to 3, because the last test
// layer has no thickness. The noise follows at 12.
constexpr int kDevFirstTestHeightEdit = 9;
constexpr int kDevTestLayers = 4;
// The method form's items.
constexpr std::array<int, 4> kMethodOptimiserRadios = {0, 1, 2, -1};
constexpr std::array<int, 4> kMethodKernelModeRadios = {5, 6, 7, -1};
constexpr int kMethodDefaultsButton = 3;
constexpr int kMethodRefreshButton = 4;
constexpr int kMethodToleranceEdit = 4;
// Edit items, text items and buttons are numbered separately: here edit 4 is the image count while
// button 4 is a kernel mode radio. Radios, checks and push buttons share one series.
constexpr std::array<int, 3> kOptimiserRadios = {0, 1, -1};
constexpr std::array<int, 4> kKernelModeRadios = {3, 4, 5, -1};
// Position 0 is stored as iSoilDataCode 4 and position 1 as 5.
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

/// Where a form shows the starting limits: upper and lower limit text items of the resistivities
/// (layers 1 to 3) and heights (layers 1, 2), and its unit labels.
struct LimitTable {
    int rhoUpper[3];
    int rhoLower[3];
    int heightUpper[2];
    int heightLower[2];
    int units[2];
};
// Each layer has a run of four text items: upper and lower resistivity, then upper and lower
// height. Layer 1 has 0 to 3, layer 2 has 4 to 7, and layer 3 only 8 and 9, since it shows no
// height. The -1 marks the absent second unit label.
constexpr LimitTable kLimitTable{{0, 4, 8}, {1, 5, 9}, {2, 6}, {3, 7}, {kUnitText, -1}};
// Same pattern as above, but a unit label at text 4 pushes layers 2 and 3 up by one item, and the
// second label follows at 11.
constexpr LimitTable kDevLimitTable{{0, 5, 9}, {1, 6, 10}, {2, 7}, {3, 8}, {4, 11}};

// The forms are loaded with the CSoil as their owner and hand it back to the callbacks as a void
// pointer. The cast is unchecked, so these callbacks only fit forms whose owner is a CSoil.
CSoil& Owner(void* owner) {
    return *static_cast<CSoil*>(owner);
}

// Takes the controls by reference to a caller's copy, so the edit items are filled without holding
// the soil data lock.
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
        // The lock covers only the change and the copy. The block ends before the form is updated.
        auto lock = soil.pM139Data->LockSoilData();
        MultilayerSoilControls& c = soil.pM139Data->GetSoilControls();
        // The range search is set separately, before the call that sets the other defaults.
        c.iRangeSearch = 1;
        c.SetDefaultSoilControls();
        controls = c;
    }
    ShowControls(*form, controls);
}

// The upper and starting lower limit of every state component, heights in the length unit.
void WriteStateLimits(CxDialog& form, const CSoil& soil, const LimitTable& t = kLimitTable) {
    // State heights are kept in the internal unit; multiplying by this factor gives the displayed
    // unit, and reading a form divides by it.
    const double u = soilforms::LengthUnitFactor();
    for (int i = 0; i < 3; ++i) {
        // The table has room for three layers. With two layers the third row is blanked, which
        // also clears values left by an earlier set-up with more layers.
        const bool used = i < soil.nSoilLayers;
        SetText(form, t.rhoUpper[i], used ? CFormat("%.4f", soil.dSoilStateMax[i]) : "");
        SetText(form, t.rhoLower[i], used ? CFormat("%.4f", soil.dSoilStateFloor[i]) : "");
    }
    for (int i = 0; i < 2; ++i) {
        // The state holds all resistivities first and the heights after them. With nSoilLayers 2
        // and nSoilState 3, the first height is at index 2 and the second, index 3, is past the
        // end and shown blank.
        const int k = soil.nSoilLayers + i;
        const bool used = k < soil.nSoilState;
        SetText(form, t.heightUpper[i], used ? CFormat("%.4f", soil.dSoilStateMax[k] * u) : "");
        SetText(form, t.heightLower[i], used ? CFormat("%.4f", soil.dSoilStateFloor[k] * u) : "");
    }
    for (int unit : t.units)
        if (unit >= 0)
            SetText(form, unit, soilforms::LengthUnitWord());
}

/// The four state limit factors in four edit items from `first` on.
void ShowFactors(CxDialog& form, const CSoil& soil, int first = 0) {
    // The order is maximum then minimum resistivity, then maximum and minimum height. ReadFactors
    // and ExpectFactorNumbers rely on the same order, so the three must change together.
    SetEdit(form, first, CFormat("%.4f", soil.dMaxRhoFactor));
    SetEdit(form, first + 1, CFormat("%.4f", soil.dMinRhoFactor));
    SetEdit(form, first + 2, CFormat("%.4f", soil.dMaxHeightFactor));
    SetEdit(form, first + 3, CFormat("%.4f", soil.dMinHeightFactor));
}

// Reads the factors back from the edits that ShowFactors filled, passing each current value along
// as the fallback. The caller must give the same first item for both.
void ReadFactors(const CxDialog& form, CSoil& soil, int first = 0) {
    soil.dMaxRhoFactor = soilforms::EditNumber(form, first, soil.dMaxRhoFactor);
    soil.dMinRhoFactor = soilforms::EditNumber(form, first + 1, soil.dMinRhoFactor);
    soil.dMaxHeightFactor = soilforms::EditNumber(form, first + 2, soil.dMaxHeightFactor);
    soil.dMinHeightFactor = soilforms::EditNumber(form, first + 3, soil.dMinHeightFactor);
}

/// The four factors from edit item `first` on and the tolerance as number fields of the form.
void ExpectFactorNumbers(CxDialog& form, int first, int tolerance) {
    const char* const names[] = {"Max. resistivity factor", "Min. resistivity factor", "Max. height factor",
                                 "Min. height factor"};
    // The names run parallel to the edits from the first one on. A factor must be above zero, so
    // zero itself is not accepted.
    for (int k = 0; k < 4; ++k)
        form.ExpectNumber(first + k, names[k], forms::Above(0));
    form.ExpectNumber(tolerance, "Convergence tolerance", forms::Above(0));
}

/// The state limit table by the method in iSoilDataCode: its set-up first unless a run is busy.
void SetupForLimits(CSoil& soil) {
    // The set-up rewrites the state limits, which a run in progress is using. While busy, the
    // caller therefore shows the limits as they stand.
    if (soil.iSoilBusy.load() != 0)
        return;
    // Codes without a case, such as 3, run no set-up, and the table then shows whatever limits are
    // already stored.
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

/// The developer's synthetic data: the open method form (Schlumberger-Palmer, else Wenner, else
/// driven rod) reads its data, and its measurements are replaced by the test model's values.
void OnSyntheticData(CxDialog* form, void* owner) {
    CSoil& soil = Owner(owner);
    // The measurements are about to be replaced, so this is refused during a run, and before
    // anything is read from the forms.
    if (soil.iSoilBusy.load() != 0) {
        KyrMessageBox("Computations In Progress...");
        return;
    }
    // Brings the test model, layer count and noise up to date with the boxes before they are used
    // to make the data.
    soil.ReadAlgControlDevForm(*form);
    if (CxDialog* method = soil.pSchlumbergerForm) {
        soil.ReadSchlumbergerForm(*method);
        // The callback redraws the method form once its data has changed. It keeps a plain
        // pointer, so the form must still exist when the callback is called.
        soil.Schlumberger_SyntheticData([&soil, method] { soil.RefreshMethodForm(*method); });
    } else if (CxDialog* wenner = soil.pWennerForm) {
        soil.ReadWennerForm(*wenner);
        soil.Wenner_SyntheticData([&soil, wenner] { soil.RefreshMethodForm(*wenner); });
    } else if (CxDialog* rod = soil.pDrivenRodForm) {
        soil.ReadDrivenRodForm(*rod);
        soil.DrivenRod_SyntheticData([&soil, rod] { soil.RefreshMethodForm(*rod); });
    }
}

}  // namespace

// Runs the GSIM set-up whatever iSoilDataCode holds, unlike the other two fill functions, which
// choose by that code. During a run the set-up is skipped and the stored limits are shown.
void FillKyrStateLimitTable(CxDialog& form, CSoil& soil) {
    if (soil.iSoilBusy.load() == 0)
        soil.GSIM_SetupInterpretation();
    WriteStateLimits(form, soil);
}

void FillStateLimitTable(CxDialog& form, CSoil& soil) {
    SetupForLimits(soil);
    WriteStateLimits(form, soil);
}

// Differs from FillStateLimitTable only in the text item numbers of the developer form.
void FillDevStateLimitTable(CxDialog& form, CSoil& soil) {
    SetupForLimits(soil);
    WriteStateLimits(form, soil, kDevLimitTable);
}

// Opens the form for the instrument's soil data unless it is already open; the non-null pointer is
// what prevents a second copy. A form that cannot be loaded leaves everything unchanged.
void CSoil::ShowAlgControlKyrForm() {
    if (pAlgControlKyrForm != nullptr)
        return;
    std::unique_ptr<CxDialog> form = soilforms::LoadSoilForm(kFormFile, this);
    if (!form)
        return;
    ShowFactors(*form, *this);
    SetEdit(*form, kToleranceEdit, CFormat("%.3f", dSoilTolerance));
    ExpectFactorNumbers(*form, 0, kToleranceEdit);
    // Without ground model data the complex-image boxes are neither filled nor registered as
    // number fields, and reading the form skips them too.
    if (pM139Data != nullptr) {
        MultilayerSoilControls controls;
        {
            auto lock = pM139Data->LockSoilData();
            controls = pM139Data->GetSoilControls();
        }
        ShowControls(*form, controls);
        soilforms::ExpectControlNumbers(*form, kImagesEdit, kSamplesEdit, kRangeFactorEdit);
    }
    form->SetRadioSelection(kOptimiserRadios, iOptimizationMethod);
    form->SetRadioSelection(kKernelModeRadios, iSoilKernelMode);
    // Code 4 selects the first button and any other code the second.
    form->SetRadioSelection(kDataCodeRadios, iSoilDataCode == 4 ? 0 : 1);
    soilforms::SetCheck(*form, kDiagnosticsButton, iSoilDiagnostics);
    if (CxButton* refresh = form->Button(kRefreshButton))
        refresh->m_onClick = [](CxDialog* f, void* o) {
            // The form is read first so that the set-up computes the limits from the factors just
            // typed.
            CSoil& soil = Owner(o);
            soil.ReadAlgControlKyrForm(*f);
            FillKyrStateLimitTable(*f, soil);
        };
    if (CxButton* defaults = form->Button(kDefaultsButton))
        defaults->m_onClick = OnDefaults;
    // Runs when the dialog reports back and ignores the code it passes, so the boxes are taken
    // over however the form was ended. Clearing the pointer last lets the form be opened again.
    form->m_onDialog = [](CxDialog* f, void* o, int) {
        CSoil& soil = Owner(o);
        soil.ReadAlgControlKyrForm(*f);
        soil.pAlgControlKyrForm = nullptr;
    };
    FillKyrStateLimitTable(*form, *this);
    // The pointer is stored before ownership is given up. After release the unique_ptr no longer
    // deletes the form, so it outlives this function as a modeless window.
    pAlgControlKyrForm = form.get();
    form.release()->ShowModeless();
}

void CSoil::ReadAlgControlKyrForm(CxDialog& form) {
    if (pM139Data != nullptr) {
        // Locked for the ground model's controls only; the members read further down belong to
        // this object and are set after the lock is released.
        auto lock = pM139Data->LockSoilData();
        MultilayerSoilControls& c = pM139Data->GetSoilControls();
        c.iRangeSearch = soilforms::GetCheck(form, kRangeSearchButton);
        c.nComplexImages = soilforms::EditCount(form, kImagesEdit, c.nComplexImages);
        c.nKernelSamples = soilforms::EditCount(form, kSamplesEdit, c.nKernelSamples);
        c.dKernelRangeFactor = soilforms::EditNumber(form, kRangeFactorEdit, c.dKernelRangeFactor);
    }
    iSoilDiagnostics = soilforms::GetCheck(form, kDiagnosticsButton);
    dSoilTolerance = soilforms::EditNumber(form, kToleranceEdit, dSoilTolerance);
    ReadFactors(form, *this);
    // With no button selected the result is negative, and max turns it into choice 0. The same
    // holds for the other radio groups.
    iOptimizationMethod = std::max(0, form.GetRadioSelection(kOptimiserRadios));
    iSoilKernelMode = std::max(0, form.GetRadioSelection(kKernelModeRadios));
    // Reverses the mapping used when showing: choice 0 gives 4, choice 1 gives 5, and no selection
    // gives 4.
    iSoilDataCode = 4 + std::max(0, form.GetRadioSelection(kDataCodeRadios));
}

// Opens the control form of the typed-in methods, or the developer form when the developer tree is
// on. Both keep their window in pAlgControlForm, so only one of them can be open at a time.
void CSoil::ShowAlgControlForm() {
    if (pAlgControlForm != nullptr)
        return;
    if (g_DeveloperTree != 0) {
        ShowAlgControlDevForm();
        return;
    }
    std::unique_ptr<CxDialog> form = soilforms::LoadSoilForm(kMethodFormFile, this);
    if (!form)
        return;
    ShowFactors(*form, *this);
    SetEdit(*form, kMethodToleranceEdit, CFormat("%.3f", dSoilTolerance));
    ExpectFactorNumbers(*form, 0, kMethodToleranceEdit);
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
            // Defaults go into the boxes and are then read back, so the members hold them as
            // rounded to three decimals. The tolerance and the radio choices are not reset, but
            // their current entries are read as well.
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
    // Records which layout is open, so that the run hook picks the matching reader.
    iAlgControlIsDev = 0;
    form.release()->ShowModeless();
}

// Reads only the factors, tolerance, optimiser and kernel mode; the data code and the ground
// model's controls are left alone because this form has no items for them.
void CSoil::ReadAlgControlForm(CxDialog& form) {
    ReadFactors(form, *this);
    dSoilTolerance = soilforms::EditNumber(form, kMethodToleranceEdit, dSoilTolerance);
    iOptimizationMethod = std::max(0, form.GetRadioSelection(kMethodOptimiserRadios));
    iSoilKernelMode = std::max(0, form.GetRadioSelection(kMethodKernelModeRadios));
}

void CSoil::ShowAlgControlDevForm() {
    if (pAlgControlForm != nullptr)
        return;
    std::unique_ptr<CxDialog> form = soilforms::LoadSoilForm(kDevFormFile, this);
    if (!form)
        return;
    const double u = soilforms::LengthUnitFactor();
    ShowFactors(*form, *this, kDevFirstFactorEdit);
    SetEdit(*form, kDevToleranceEdit, CFormat("%.3f", dSoilTolerance));
    SetEdit(*form, kDevNoiseEdit, CFormat("%.2f", dSyntheticNoise));
    // Stops at the shorter of the form's four rows and the stored model, so a two-layer model
    // fills two resistivities and two thicknesses.
    for (int i = 0; i < kDevTestLayers && i < static_cast<int>(vTestLayers.size()); ++i) {
        const SoilLayer& layer = vTestLayers[static_cast<std::size_t>(i)];
        SetEdit(*form, kDevFirstTestRhoEdit + i, CFormat("%.4f", layer.dResistivity));
        if (i < kDevTestLayers - 1)
            SetEdit(*form, kDevFirstTestHeightEdit + i, CFormat("%.4f", layer.dThickness * u));
    }
    ExpectFactorNumbers(*form, kDevFirstFactorEdit, kDevToleranceEdit);
    // Zero is accepted here, unlike for the factors, and means data without noise.
    form->ExpectNumber(kDevNoiseEdit, "Synthetic data noise", forms::AtLeast(0));
    // The test model may have fewer layers than the form shows: their boxes stay empty.
    for (int i = 0; i < kDevTestLayers; ++i) {
        form->ExpectNumber(
            kDevFirstTestRhoEdit + i,
            forms::NumberField{CFormat("Resistivity of test layer %d", i + 1), forms::Above(0), true});
        if (i < kDevTestLayers - 1)
            form->ExpectNumber(
                kDevFirstTestHeightEdit + i,
                forms::NumberField{CFormat("Thickness of test layer %d", i + 1), forms::Above(0), true});
    }
    form->SetRadioSelection(kDevOptimiserRadios, iOptimizationMethod);
    form->SetRadioSelection(kDevStoredModelRadios, iUseStoredModel != 0 ? 1 : 0);
    form->SetRadioSelection(kDevKernelModeRadios, iSoilKernelMode);
    // Clamping keeps the choice inside the list: a count of 0 selects the one-layer button, and 6
    // selects the four-layer one.
    form->SetRadioSelection(kDevSyntheticLayerRadios, std::clamp(nSyntheticLayers, 1, kDevTestLayers) - 1);
    soilforms::SetCheck(*form, kDevDiagnosticsCheck, iSoilDiagnostics);
    if (pM139Data != nullptr) {
        // Held to the end of this block, since the flag is read directly from the shared controls
        // and not from a copy.
        auto lock = pM139Data->LockSoilData();
        soilforms::SetCheck(*form, kDevRangeSearchCheck, pM139Data->GetSoilControls().iRangeSearch);
    }
    if (CxButton* refresh = form->Button(kDevRefreshButton))
        refresh->m_onClick = [](CxDialog* f, void* o) {
            CSoil& soil = Owner(o);
            soil.ReadAlgControlDevForm(*f);
            FillDevStateLimitTable(*f, soil);
        };
    if (CxButton* defaults = form->Button(kDevDefaultsButton))
        defaults->m_onClick = [](CxDialog* f, void* o) {
            CSoil& soil = Owner(o);
            // Items 4 to 7 are the boxes from kDevFirstFactorEdit on, so these numbers must follow
            // that constant. The values are read back from the boxes, here with four decimals.
            SetEdit(*f, 5, CFormat("%.4f", CSoil::kDefaultMinRhoFactor));
            SetEdit(*f, 4, CFormat("%.4f", CSoil::kDefaultMaxRhoFactor));
            SetEdit(*f, 7, CFormat("%.4f", CSoil::kDefaultMinHeightFactor));
            SetEdit(*f, 6, CFormat("%.4f", CSoil::kDefaultMaxHeightFactor));
            soil.ReadAlgControlDevForm(*f);
            FillDevStateLimitTable(*f, soil);
        };
    if (CxButton* synthetic = form->Button(kDevSyntheticButton))
        synthetic->m_onClick = OnSyntheticData;
    form->m_onDialog = [](CxDialog* f, void* o, int) {
        CSoil& soil = Owner(o);
        // Must run before the pointer is cleared and the layout flag goes back to 0, so that the
        // last entries are kept.
        soil.ReadAlgControlDevForm(*f);
        soil.pAlgControlForm = nullptr;
        soil.iAlgControlIsDev = 0;
    };
    FillDevStateLimitTable(*form, *this);
    pAlgControlForm = form.get();
    iAlgControlIsDev = 1;
    form.release()->ShowModeless();
}

void CSoil::ReadAlgControlDevForm(CxDialog& form) {
    iOptimizationMethod = std::max(0, form.GetRadioSelection(kDevOptimiserRadios));
    iUseStoredModel = std::max(0, form.GetRadioSelection(kDevStoredModelRadios));
    iSoilKernelMode = std::max(0, form.GetRadioSelection(kDevKernelModeRadios));
    // Choice 2 gives three layers; no selection gives one.
    nSyntheticLayers = std::max(0, form.GetRadioSelection(kDevSyntheticLayerRadios)) + 1;
    iSoilDiagnostics = soilforms::GetCheck(form, kDevDiagnosticsCheck);
    ReadFactors(form, *this, kDevFirstFactorEdit);
    dSoilTolerance = soilforms::EditNumber(form, kDevToleranceEdit, dSoilTolerance);
    dSyntheticNoise = soilforms::EditNumber(form, kDevNoiseEdit, dSyntheticNoise);
    const double u = soilforms::LengthUnitFactor();
    // After a read the model has four entries whatever nSyntheticLayers says, so the size of the
    // vector is not the chosen layer count.
    vTestLayers.resize(kDevTestLayers);
    for (int i = 0; i < kDevTestLayers; ++i) {
        SoilLayer& layer = vTestLayers[static_cast<std::size_t>(i)];
        layer.dResistivity = soilforms::EditNumber(form, kDevFirstTestRhoEdit + i, layer.dResistivity);
        // The current thickness is converted to the displayed unit before being offered as the
        // fallback, and the result is converted back, so an unchanged value survives the round
        // trip. The last layer has no box and gets 0.
        layer.dThickness =
            i < kDevTestLayers - 1
                ? soilforms::EditNumber(form, kDevFirstTestHeightEdit + i, layer.dThickness * u) / u
                : 0.0;
    }
    if (pM139Data == nullptr)
        return;
    auto lock = pM139Data->LockSoilData();
    pM139Data->GetSoilControls().iRangeSearch = soilforms::GetCheck(form, kDevRangeSearchCheck);
    // The ground model receives a copy of all four layers, under the same lock as the range search
    // flag.
    pM139Data->vSoilGenModel = vTestLayers;
}

// Connects the computation side of CSoil to its forms through callbacks. Until this has been
// called for an object, these three hooks are not set by the code here.
void InstallSoilFormHooks(CSoil& soil) {
    soil.hooks.ShowInterpretationReport = [](CSoil& s) { s.ShowSoilReport(); };
    // A run takes the values of an open algorithm control form of the typed-in methods.
    soil.hooks.ReadAlgControlForm = [](CSoil& s) {
        // With no form open the run uses the values already in the members.
        if (s.pAlgControlForm == nullptr)
            return;
        // The reader must match the layout, because the same item number means different things:
        // edit 4 is the tolerance in the method form but the maximum resistivity factor in the
        // developer form.
        if (s.iAlgControlIsDev != 0)
            s.ReadAlgControlDevForm(*s.pAlgControlForm);
        else
            s.ReadAlgControlForm(*s.pAlgControlForm);
    };
    soil.hooks.RefreshCorrectedDataForm = [](CSoil& s) { s.FillCorrectedDataTable(); };
}
