// The forms of the manual soil workflow: the main form that chooses the measurement method, the
// soil layers typed in with the check of their complex images, the images' fitting error against
// the kernel range, and the table of raw and corrected measurements.
//
// The diagnostics run on the soil object's private solver, whose ground model is the trial model:
// the case's layers and complex-image controls are copied into it first, and a range factor that
// the solver's search chose is copied back to the case.

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "common/speechvoice.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/formwindow.h"
#include "forms/typednumber.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "soil/csoil.h"
#include "soil/soilformitems.h"
#include "soil/soiltrialmodel.h"
#include "solver/m139slvr.h"
#include "solver/soillayer.h"

namespace {

using common::CFormat;
using soilforms::SetEdit;
using soilforms::SetText;

constexpr const char* kMainFile = "SOIL_Main.DFE";
constexpr const char* kParametersFile = "SOIL_Parameters.DFE";
constexpr const char* kErrorPlotFile = "SOIL_ERROR_PLOT.DFE";
constexpr const char* kCorrectedDataFile = "SOIL_CorrectedData.DFE";

// Main form.
constexpr std::array<int, 6> kMethodRadios = {0, 1, 2, 3, 4, -1};
constexpr int kKernelPlotButton = 5;
constexpr int kOpenMethodButton = 7;

// Soil-layer form.
constexpr int kMessageEdit = 0;
// Four layers take consecutive boxes: resistivities 1 to 4, permittivities 7 to 10 and thicknesses
// 12 to 14. The bottom layer has no thickness box, so there are only three of those.
constexpr int kFirstRhoEdit = 1;
constexpr int kImagesEdit = 5;
constexpr int kSamplesEdit = 6;
constexpr int kFirstPermittivityEdit = 7;
constexpr int kRangeFactorEdit = 11;
constexpr int kFirstHeightEdit = 12;
constexpr int kUnitText = 2;
constexpr int kKernelErrorText = 3;
constexpr int kBoundaryErrorText = 4;
constexpr int kDefaultsButton = 0;
constexpr int kParametersKernelPlotButton = 1;
constexpr int kErrorPlotButton = 2;
constexpr int kCheckButton = 3;
constexpr int kMessagesButton = 4;
constexpr int kRangeSearchCheck = 7;
constexpr int kDiagnosticsCheck = 8;
constexpr std::array<int, 5> kLayerCountRadios = {9, 10, 11, 12, -1};
// Groups 2 to 4 hold the items of the layer with the same number, which is why the message and
// warning groups sit at 1 and 5.
constexpr int kMessageGroup = 1;
constexpr int kWarningGroup = 5;
constexpr int kMaxLayers = 4;

constexpr int kErrorPlotPoints = 50;

/// The message area's switch, shared by every soil-layer form (off at start-up).
int g_ShowSoilMessages = 0;

CSoil& Owner(void* owner) {
    return *static_cast<CSoil*>(owner);
}

/// The main form's button of a ground model soil method code, and back.
int ButtonOfCode(int code) {
    // The buttons do not follow the order of the codes: code 4 is button 2, code 2 is button 3 and
    // code 3 is button 4. An unknown code selects button 0.
    switch (code) {
        case 1:
            return 1;
        case 2:
            return 3;
        case 3:
            return 4;
        case 4:
            return 2;
        default:
            return 0;
    }
}

// Must stay the exact inverse of ButtonOfCode, or opening the main form and pressing OK would
// change the case's method. A button out of range gives code 0.
int CodeOfButton(int button) {
    static constexpr int kCodes[5] = {0, 1, 4, 2, 3};
    return button >= 0 && button < 5 ? kCodes[button] : 0;
}

/// A range factor the solver chose (or a control it corrected) back into the case.
void StoreTrialControlsInCase(CSoil& soil) {
    if (soil.pM139Data == nullptr)
        return;
    // The lock is held while the four controls are written, so another holder of it cannot see
    // half of them changed.
    auto lock = soil.pM139Data->LockSoilData();
    MultilayerSoilControls& c = soil.pM139Data->GetSoilControls();
    const MultilayerSoilControls& t = soil.pTrialModel->controls;
    c.nComplexImages = t.nComplexImages;
    c.nKernelSamples = t.nKernelSamples;
    c.dKernelRangeFactor = t.dKernelRangeFactor;
    c.iRangeSearch = t.iRangeSearch;
}

// Returns a copy made under the lock, so callers can use it freely afterwards. Without a case it
// gives the default controls.
MultilayerSoilControls CaseControls(const CSoil& soil) {
    if (soil.pM139Data == nullptr)
        return {};
    auto lock = soil.pM139Data->LockSoilData();
    return soil.pM139Data->GetSoilControls();
}

/// The layers the soil-layer form holds, top first, thicknesses in metres; a box without a number
/// gives 0, an empty permittivity the usual 10.
std::vector<SoilLayer> LayersOfForm(const CxDialog& form) {
    const double u = soilforms::LengthUnitFactor();
    // The selection counts from 0, so place 2 means three layers. With nothing selected the form
    // counts as one layer.
    const int count = std::max(0, form.GetRadioSelection(kLayerCountRadios)) + 1;
    std::vector<SoilLayer> layers(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        SoilLayer& layer = layers[static_cast<std::size_t>(i)];
        layer.dResistivity = soilforms::EditNumber(form, kFirstRhoEdit + i);
        layer.dPermittivity =
            soilforms::EditNumber(form, kFirstPermittivityEdit + i, SoilLayer{}.dPermittivity);
        // Boxes hold the displayed unit and are divided by its factor: 10 feet become about 3.048
        // m. The bottom layer gets 0 whatever a hidden box may hold.
        layer.dThickness = i + 1 < count ? soilforms::EditNumber(form, kFirstHeightEdit + i) / u : 0.0;
    }
    return layers;
}

/// The layers' boxes and the image controls as number fields of the soil-layer form; OK then
/// holds the layers to the limits the layered-soil formulas are valid for, as the soil's check
/// does, so that no layer of -400 ohm-m reaches the case.
void ExpectLayerNumbers(CxDialog& form) {
    for (int i = 0; i < kMaxLayers; ++i) {
        form.ExpectNumber(kFirstRhoEdit + i, CFormat("Resistivity of layer %d", i + 1));
        // A layer added in the form has no permittivity yet: left empty it takes the usual one.
        form.ExpectNumber(
            kFirstPermittivityEdit + i,
            forms::NumberField{CFormat("Permittivity of layer %d", i + 1), forms::AtLeast(1.0), true});
        if (i + 1 < kMaxLayers)
            form.ExpectNumber(kFirstHeightEdit + i, CFormat("Thickness of layer %d", i + 1));
    }
    soilforms::ExpectControlNumbers(form, kImagesEdit, kSamplesEdit, kRangeFactorEdit);
    // Builds the layers just as ReadParametersForm will, so the values tested are the ones OK
    // would store. The text returned is the reason CheckSoilLayerLimits gives.
    form.m_onCheckValues = [](CxDialog& f) {
        std::string reason;
        CheckSoilLayerLimits(LayersOfForm(f), &reason);
        return reason;
    };
}

// The caller chooses how the range factor is written. The format must hold exactly one
// floating-point conversion, since it is used with a single double.
void ShowControls(CxDialog& form, const MultilayerSoilControls& c, const char* rangeFormat) {
    soilforms::SetCheck(form, kRangeSearchCheck, c.iRangeSearch);
    SetEdit(form, kImagesEdit, CFormat("%d", c.nComplexImages));
    SetEdit(form, kSamplesEdit, CFormat("%d", c.nKernelSamples));
    SetEdit(form, kRangeFactorEdit, CFormat(rangeFormat, c.dKernelRangeFactor));
}

/// Item groups shown or hidden: the whole form is painted again.
void RedrawAll(CxDialog& form) {
    if (form.m_window != nullptr)
        form.m_window->InvalidateForm();
}

// Layer 1 is always visible, so only groups 2 to 4 are switched: three layers show groups 2 and 3
// and hide 4.
void ShowLayerCountItems(CxDialog* form, void*) {
    const int layers = std::max(0, form->GetRadioSelection(kLayerCountRadios)) + 1;
    for (int g = 2; g <= kMaxLayers; ++g)
        form->ShowGroup(g, layers >= g ? 1 : 0);
    RedrawAll(*form);
}

// Opening the message area hides the warning group. Closing it does not bring the warning back;
// the next check decides that.
void ShowMessageArea(CxDialog& form) {
    form.ShowGroup(kMessageGroup, g_ShowSoilMessages);
    if (g_ShowSoilMessages != 0)
        form.ShowGroup(kWarningGroup, 0);
    RedrawAll(form);
}

}  // namespace

// ---- Main form ----

void CSoil::ShowMainForm() {
    std::unique_ptr<CxDialog> form = soilforms::LoadSoilForm(kMainFile, this);
    if (!form)
        return;
    // The case's own method wins over the one the soil object remembers, which serves only when
    // there is no case.
    int code = iSoilDataCode;
    if (pM139Data != nullptr) {
        auto lock = pM139Data->LockSoilData();
        code = pM139Data->iSoilModelType;
    }
    soilforms::ShowCaseHeader(*form, *this);
    form->SetRadioSelection(kMethodRadios, ButtonOfCode(code));
    if (CxButton* open = form->Button(kOpenMethodButton))
        open->m_onClick = [](CxDialog* f, void* o) {
            CSoil& soil = Owner(o);
            const int button = std::max(0, f->GetRadioSelection(kMethodRadios));
            // The code is set before the measurements are loaded, so that the load already sees
            // the method chosen here. They are stored again once the method's form call returns.
            soil.iSoilDataCode = CodeOfButton(button);
            soil.LoadSoilMeasurements();
            switch (button) {
                case 0:
                    soil.ShowParametersForm();
                    break;
                case 1:
                    soil.ShowWennerForm();
                    break;
                case 2:
                    soil.ShowSchlumbergerForm();
                    break;
                case 3:
                    soil.ShowDrivenRodForm();
                    break;
                // Button 4 has no form of its own: its code is set and the measurements are loaded
                // and stored, but nothing opens.
                default:
                    break;
            }
            soil.StoreSoilMeasurements();
        };
    if (CxButton* kernels = form->Button(kKernelPlotButton))
        kernels->m_onClick = [](CxDialog*, void* o) { Owner(o).ShowKernelPlotForm(); };
    // Only OK writes the chosen method to the case. The open button changes iSoilDataCode, not the
    // case's iSoilModelType.
    if (form->DoModal() != 1 || pM139Data == nullptr)
        return;
    {
        auto lock = pM139Data->LockSoilData();
        pM139Data->iSoilModelType = CodeOfButton(std::max(0, form->GetRadioSelection(kMethodRadios)));
    }
    // The lock above ends with its block, so the document callback is not called while the soil
    // data are locked. The callback may be unset and is tested first.
    pM139Data->bModified = 1;
    if (pM139Data->SetDocumentModified)
        pM139Data->SetDocumentModified();
}

// ---- Soil-layer form ----

void CSoil::ShowParametersForm() {
    // The form is modeless, so the user could ask for it again while it is open. The pointer
    // allows only one.
    if (pParametersForm != nullptr)
        return;
    std::unique_ptr<CxDialog> form = soilforms::LoadSoilForm(kParametersFile, this);
    if (!form)
        return;
    if (pM139Data != nullptr)
        vSoilLayers = pM139Data->CopySoilLayers();
    const double u = soilforms::LengthUnitFactor();
    const int layers = std::min(static_cast<int>(vSoilLayers.size()), kMaxLayers);
    for (int i = 0; i < layers; ++i) {
        const SoilLayer& layer = vSoilLayers[static_cast<std::size_t>(i)];
        // Values that are not positive are not written, so a layer without a permittivity leaves
        // its box as it was and later takes the usual value.
        if (layer.dResistivity > 0.0)
            SetEdit(*form, kFirstRhoEdit + i, CFormat("%.3f", layer.dResistivity));
        if (layer.dPermittivity > 0.0)
            SetEdit(*form, kFirstPermittivityEdit + i, CFormat("%.3f", layer.dPermittivity));
        if (i < kMaxLayers - 1 && layer.dThickness > 0.0)
            SetEdit(*form, kFirstHeightEdit + i, CFormat("%.3f", layer.dThickness * u));
    }
    SetText(*form, kUnitText, soilforms::LengthUnitWord());
    soilforms::ShowCaseHeader(*form, *this);
    // A soil without layers is shown as one layer, with the same rule used for the groups below.
    form->SetRadioSelection(kLayerCountRadios, std::max(1, layers) - 1);
    for (int b : kLayerCountRadios)
        if (CxButton* radio = b >= 0 ? form->Button(b) : nullptr)
            radio->m_onClick = ShowLayerCountItems;
    soilforms::SetCheck(*form, kDiagnosticsCheck, iSoilDiagnostics);
    ShowControls(*form, CaseControls(*this), "%.6f");
    ExpectLayerNumbers(*form);
    form->ShowGroup(kMessageGroup, 0);
    form->ShowGroup(kWarningGroup, 0);
    for (int g = 2; g <= kMaxLayers; ++g)
        form->ShowGroup(g, std::max(1, layers) >= g ? 1 : 0);

    // This helper refers to the local form, which is fine because it is used only inside this
    // method. The callbacks given to it outlive the method, so they must capture nothing local and
    // use their own arguments.
    auto click = [&form](int position, FormCallback callback) {
        if (CxButton* button = form->Button(position))
            button->m_onClick = std::move(callback);
    };
    // The form is read first because the kernel plot takes its layers and controls from the case,
    // not from the boxes.
    click(kParametersKernelPlotButton, [](CxDialog* f, void* o) {
        Owner(o).ReadParametersForm(*f);
        Owner(o).ShowKernelPlotForm();
    });
    click(kErrorPlotButton, [](CxDialog*, void* o) { Owner(o).ShowErrorPlotForm(); });
    click(kCheckButton, [](CxDialog* f, void* o) {
        CSoil& soil = Owner(o);
        soil.ReadParametersForm(*f);
        if (soil.pM139Data != nullptr) {
            int valid = 1;
            MultilayerSoilControls corrected;
            {
                // The check may correct the controls in place, so they are copied afterwards and
                // shown only if something was invalid. The lock ends here, before
                // CheckImageErrors, which locks the soil data itself.
                auto lock = soil.pM139Data->LockSoilData();
                valid = soil.pM139Data->GetSoilControls().CheckComplexImageParameters();
                corrected = soil.pM139Data->GetSoilControls();
            }
            if (!valid)
                ShowControls(*f, corrected, "%.2f");
        }
        soil.CheckImageErrors(*f);
    });
    click(kDefaultsButton, [](CxDialog* f, void* o) {
        CSoil& soil = Owner(o);
        MultilayerSoilControls defaults;
        defaults.iRangeSearch = 1;
        if (soil.pM139Data != nullptr) {
            auto lock = soil.pM139Data->LockSoilData();
            // With a case, its controls are reset in place with the range search switched on.
            // Without one, a fresh set of defaults is shown and nothing is stored.
            MultilayerSoilControls& c = soil.pM139Data->GetSoilControls();
            c.iRangeSearch = 1;
            c.SetDefaultSoilControls();
            defaults = c;
        }
        ShowControls(*f, defaults, "%.2f");
    });
    click(kMessagesButton, [](CxDialog* f, void*) {
        g_ShowSoilMessages = g_ShowSoilMessages != 0 ? 0 : 1;
        ShowMessageArea(*f);
    });
    // OK takes the form's layers; Cancel gives the case its soil back as the form found it (the
    // form's buttons read it into the case for their checks).
    const auto before =
        pM139Data != nullptr ? std::make_shared<const SoilState>(pM139Data->CopySoilState()) : nullptr;
    // The callback runs long after this method has returned, so it shares ownership of the saved
    // soil state. Both branches start from that state, which removes whatever the form's buttons
    // have written to the case in between.
    form->m_onDialog = [before](CxDialog* f, void* o, int ok) {
        CSoil& soil = Owner(o);
        if (before == nullptr) {
            soil.ReadParametersForm(*f);
        } else if (ok != 0) {
            // One undo step from the soil the form found to the one OK takes.
            soil.pM139Data->SetSoilState(*before);
            // The commit begins after the saved state is back. If a layer was 100 when the form
            // opened, a check stored 150 and OK takes 200, one undo returns to 100. ModifySoil has
            // to come before the change and Push after it.
            GroundCommit commit(*soil.pM139Data);
            commit.ModifySoil();
            soil.ReadParametersForm(*f);
            commit.Push("Soil Layers");
        } else {
            soil.pM139Data->SetSoilState(*before);
            // The soil object's own layers were changed by the buttons as well, so they go back
            // together with the case's.
            soil.vSoilLayers = before->layers;
        }
        soil.pParametersForm = nullptr;
    };
    pParametersForm = form.get();
    form.release()->ShowModeless();
}

// Takes the form into the soil object and, if there is one, into the case. It runs on button
// clicks as well as on OK, so the values it stores are provisional until the form closes.
void CSoil::ReadParametersForm(CxDialog& form) {
    vSoilLayers = LayersOfForm(form);
    iSoilDiagnostics = soilforms::GetCheck(form, kDiagnosticsCheck);
    if (pM139Data == nullptr)
        return;
    pM139Data->SetSoilLayers(vSoilLayers);
    // Taken only after SetSoilLayers has returned, so that call is not made with the lock already
    // held here.
    auto lock = pM139Data->LockSoilData();
    MultilayerSoilControls& c = pM139Data->GetSoilControls();
    c.iRangeSearch = soilforms::GetCheck(form, kRangeSearchCheck);
    c.nComplexImages = soilforms::EditCount(form, kImagesEdit, c.nComplexImages);
    c.nKernelSamples = soilforms::EditCount(form, kSamplesEdit, c.nKernelSamples);
    c.dKernelRangeFactor = soilforms::EditNumber(form, kRangeFactorEdit, c.dKernelRangeFactor);
}

// Works on vSoilLayers and the case's controls, not on the boxes, so ReadParametersForm must have
// run just before, as it does in the check button's callback.
void CSoil::CheckImageErrors(CxDialog& form) {
    if (soilforms::RefuseWhileBusy(*this))
        return;
    std::string reason;
    if (!CheckSoilLayerLimits(vSoilLayers, &reason)) {
        // Layers outside the limits never reach the solver: the reason goes into the message box,
        // the message area closes and the warning group appears.
        SetEdit(form, kMessageEdit, reason);
        g_ShowSoilMessages = 0;
        form.ShowGroup(kMessageGroup, 0);
        form.ShowGroup(kWarningGroup, 1);
        RedrawAll(form);
        return;
    }
    soilforms::LoadCaseSoilIntoTrialModel(*this);
    double kernelError = 0.0;
    double boundaryError = 0.0;
    // The setup must succeed and the soil must have at least three layers for the errors to mean
    // something. Otherwise both show N/A and stay 0, which also keeps the warning away.
    if (pM139Slvr->SetupSoilModel(-1.0, 1, 1) && pM139Slvr->Soil().nSoilLayers >= 3) {
        // The setup's range search may have chosen another factor, so the case and the box take it
        // over. The next check then starts from the value that was really used.
        StoreTrialControlsInCase(*this);
        int s = 0, o = 0, c = 0;
        kernelError = pM139Slvr->Soil().MaxImageFitError(s, o, c);
        boundaryError = pM139Slvr->Soil().dMaxBcError;
        SetText(form, kKernelErrorText, FormatNumber(kernelError));
        SetText(form, kBoundaryErrorText, FormatNumber(boundaryError));
        SetEdit(form, kRangeFactorEdit, CFormat("%.6f", pTrialModel->controls.dKernelRangeFactor));
    } else {
        SetText(form, kKernelErrorText, "N/A");
        SetText(form, kBoundaryErrorText, "N/A");
    }
    if (kernelError >= 1.0 || boundaryError >= 2.0) {
        std::string text = kernelError > 1.0 && boundaryError > 2.0
                               ? "High Kernel & Boundary Condition Errors"
                           : kernelError > 1.0 ? "High Kernel Function Error"
                                               : "High Boundary Condition Error";
        text += "  -  Error can be reduced by:\r\n\r\n";
        text += "  -  Reducing maximum to minimum layer height and/or resistivity ratios\r\n";
        text += "  -  Increasing number of complex images\r\n";
        text += "  -  Adjusting Sampling parameters (Click on Algorithm Controls Button)\r\n";
        // The advice is only placed in the box here. The user sees the warning group first and
        // opens the message area with its button.
        SetEdit(form, kMessageEdit, text);
        form.ShowGroup(kWarningGroup, 1);
    } else {
        form.ShowGroup(kWarningGroup, 0);
    }
    RedrawAll(form);
}

// ---- Error plot ----

void CSoil::ShowErrorPlotForm() {
    if (pErrorPlotForm != nullptr)
        return;
    std::unique_ptr<CxDialog> form = soilforms::LoadSoilForm(kErrorPlotFile, this);
    if (!form)
        return;
    form->m_onDialog = [](CxDialog*, void* o, int) { Owner(o).pErrorPlotForm = nullptr; };
    pErrorPlotForm = form.get();
    // The curve is computed before the form is shown. If a run is busy, the computation is refused
    // and the form opens without a curve.
    ComputeErrorPlot(*form);
    form.release()->ShowModeless();
}

void CSoil::ComputeErrorPlot(CxDialog& form) {
    if (soilforms::RefuseWhileBusy(*this))
        return;
    SpeakStatus("Please Wait!", 1);
    // An open soil-layer form is read first, so the plot follows what is typed there now, even
    // before OK.
    if (pParametersForm != nullptr)
        ReadParametersForm(*pParametersForm);
    CxPlot* plot = form.Plot(0);
    if (plot == nullptr)
        return;
    plot->m_xTitle = "Range Multiplier";
    plot->m_y1Title = "Error (%)";
    soilforms::CurveData curve;
    curve.name = "Error";
    soilforms::LoadCaseSoilIntoTrialModel(*this);
    // The layers are loaded once, since only the range changes between the points.
    if (pM139Slvr->LoadSoilLayers(0)) {
        const double inverse = pM139Slvr->Soil().InverseMinLayerThickness();
        for (int i = 0; i < kErrorPlotPoints; ++i) {
            // Spreads the 50 points evenly from 0.5 to 4.5, both ends included: i = 0 gives 0.5
            // and i = 49 gives 4.5. Dividing by 50 instead of 49 would miss the upper end.
            const double multiplier = 0.5 + i * 4.0 / (kErrorPlotPoints - 1);
            // The range has to be set before the images are fitted anew, and the error read after
            // that. With an inverse thickness of 0.5 the range runs from 0.25 to 2.25.
            pM139Slvr->Soil().dKernelRange = multiplier * inverse;
            pM139Slvr->InitMultiLayerComplexDepthConstants(0);
            int s = 0, o = 0, c = 0;
            curve.x.push_back(multiplier);
            curve.y.push_back(pM139Slvr->Soil().MaxImageFitError(s, o, c));
        }
    }
    // If the layers could not be loaded, this sets a curve without points, so nothing of an
    // earlier plot remains.
    soilforms::SetCurves(*plot, {curve});
    SpeakStatus("Done!", 1);
}

// ---- Corrected data ----

void CSoil::ShowCorrectedDataForm() {
    if (pCorrectedDataForm != nullptr)
        return;
    std::unique_ptr<CxDialog> form = soilforms::LoadSoilForm(kCorrectedDataFile, this);
    if (!form)
        return;
    form->m_onDialog = [](CxDialog*, void* o, int) { Owner(o).pCorrectedDataForm = nullptr; };
    soilforms::ShowCaseHeader(*form, *this);
    // Set before the table is filled, because FillCorrectedDataTable finds the form through this
    // pointer and does nothing while it is null.
    pCorrectedDataForm = form.get();
    FillCorrectedDataTable();
    form.release()->ShowModeless();
}

// May be called at any time, whether the form is open or not, to bring the table in line with the
// measurements.
void CSoil::FillCorrectedDataTable() {
    if (pCorrectedDataForm == nullptr)
        return;
    CxPinax* table = pCorrectedDataForm->Table(0);
    if (table == nullptr)
        return;
    const int n = std::min(nSoilMeas, static_cast<int>(vSoilMeas.size()));
    // The row count is kept from going below 0 in case nSoilMeas is negative; the loop below then
    // does nothing.
    table->SetSize(std::max(n, 0), 5);
    static const char* const kHeads[5] = {
        "Probe\r\nSpacing\r\n(feet)", "Raw\r\nResistance\r\n(Ohms)", "Corrected\r\nResistance\r\n(Ohms)",
        "Raw\r\nResistivity\r\n(Ohm-Meters)", "Corrected\r\nResistivity\r\n(Ohm-Meters)"};
    for (int c = 0; c < 5; ++c)
        table->m_columnHeads[static_cast<std::size_t>(c)] = kHeads[c];
    for (int i = 0; i < n; ++i) {
        const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(i)];
        table->m_rowHeads[static_cast<std::size_t>(i)] = CFormat("%d", i + 1);
        // The order must match the five headings. Only the spacing is converted, from metres to
        // the feet its heading names.
        const double values[5] = {m.dSpacing * kFeetPerMetre, m.dRawOhms, m.dSoilMeasOhms, m.dRawRho,
                                  m.dSoilMeasRho};
        for (int c = 0; c < 5; ++c)
            table->SetCell(i, c, FormatNumberFixed(values[c]));
    }
    table->Redraw(true);
}
