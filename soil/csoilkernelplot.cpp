// The kernel plot: how well the complex images of the case's soil fit their kernels. For two
// chosen kernel components (source layer, observation layer, component) it plots the sampled
// kernel and the fitted image series against the spectral variable over the first sampling's range,
// with the samples of the finer samplings near λ = 0 that the images are fitted to as well, lists
// the image terms of the first one and shows the fit and boundary-condition errors. It runs on the
// soil object's private solver, loaded with the case's layers and complex-image controls.

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "common/numberformat.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxplot.h"
#include "ground/m139data.h"
#include "soil/csoil.h"
#include "soil/soilformitems.h"
#include "soil/soiltrialmodel.h"
#include "solver/compleximagerecord.h"
#include "solver/m139slvr.h"

namespace {

using common::CFormat;
using soilforms::SetEdit;
using soilforms::SetText;

constexpr const char* kFormFile = "SOIL_KernelPlot.DFE";
// Positions count separately for each kind of item: edit box 0, button 0 and text 0 are three
// different items, while checks and radios count as buttons. The numbers must match the items of
// the form file.
constexpr int kImagesEdit = 0;
constexpr int kSamplesEdit = 1;
constexpr int kRangeFactorEdit = 2;
constexpr int kRangeSearchCheck = 0;
constexpr int kDiagnosticsCheck = 1;
constexpr int kPlotBothCheck = 2;
constexpr int kRecomputeButton = 15;
/// Radio groups: function 1 source, observation, component; then function 2.
constexpr std::array<std::array<int, 5>, 6> kSelectionRadios = {{{3, 4, 5, 6, -1},
                                                                 {7, 8, 9, 10, -1},
                                                                 {11, 12, 13, 14, -1},
                                                                 {16, 17, 18, 19, -1},
                                                                 {20, 21, 22, 23, -1},
                                                                 {25, 26, 27, 28, -1}}};
constexpr int kMessageText = 0;
// Each table column takes kTableRows consecutive texts from its first one: 1 to 8, 14 to 21 and 31
// to 38. A ninth row would write its real part into text 9, which is the first caption.
constexpr int kTableRows = 8;
constexpr int kFirstRealText = 1;
constexpr int kFirstImaginaryText = 14;
constexpr int kFirstAmplitudeText = 31;
constexpr int kMaxFitErrorText = 30;
constexpr std::array<int, 3> kMaxFitPlaceTexts = {12, 22, 24};
constexpr int kRecordBcErrorText = 27;
constexpr int kComponentFitErrorText = 26;
constexpr int kMaxBcErrorText = 25;
constexpr int kMaxBcSourceText = 13;
constexpr int kMaxBcInterfaceText = 23;
/// Captions: samples of function 1, its singularities, samples of function 2, its singularities.
constexpr std::array<int, 4> kCaptionTexts = {9, 10, 11, 28};

/// Source layer, observation layer and component of function 1, then of function 2.
std::array<int, 6> g_KernelPlotSelection = {};
// Kept outside the form, like the selection, so the choice outlives a closed form. All CSoil
// objects share it.
int g_KernelPlotBoth = 0;

// The cast is unchecked, so the owner handed to LoadSoilForm must be the CSoil itself, as it is in
// ShowKernelPlotForm.
CSoil& Owner(void* owner) {
    return *static_cast<CSoil*>(owner);
}

/// Sets up the soil model with messages and the range search; a factor the search chose goes back
/// to the case and into the form.
void SetupSoil(CSoil& soil, CxDialog& form) {
    // The setup works on the trial model, so the case's soil is loaded into it first. The controls
    // are read from the trial model afterwards because that is where a searched range factor ends
    // up.
    soilforms::LoadCaseSoilIntoTrialModel(soil);
    soil.pM139Slvr->SetupSoilModel(-1.0, 1, 1);
    const MultilayerSoilControls& used = soil.pTrialModel->controls;
    if (soil.pM139Data != nullptr) {
        auto lock = soil.pM139Data->LockSoilData();
        soil.pM139Data->GetSoilControls().dKernelRangeFactor = used.dKernelRangeFactor;
    }
    SetEdit(form, kRangeFactorEdit, CFormat("%.3f", used.dKernelRangeFactor));
}

// The message text is left alone: PlotKernelFunctions has just put the reason for the failure
// there.
void ClearResults(CxDialog& form) {
    for (int r = 0; r < kTableRows; ++r) {
        SetText(form, kFirstRealText + r, "");
        SetText(form, kFirstImaginaryText + r, "");
        SetText(form, kFirstAmplitudeText + r, "");
    }
    SetText(form, kComponentFitErrorText, "");
    SetText(form, kRecordBcErrorText, "");
    for (int caption : kCaptionTexts)
        SetText(form, caption, "");
    if (CxPlot* plot = form.Plot(0))
        soilforms::SetCurves(*plot, {});
}

// Reads the whole form but runs no new setup. An image count typed before the click reaches the
// case, yet the plot keeps showing the images of the last setup until the recompute button is
// pressed.
void OnSelectionChange(CxDialog* form, void* owner) {
    CSoil& soil = Owner(owner);
    if (soilforms::RefuseWhileBusy(soil))
        return;
    soil.ReadKernelPlotControls(*form);
    soil.PlotKernelFunctions();
}

}  // namespace

// An open form keeps its radios, and its next ReadKernelPlotControls writes them back over this
// reset.
void ResetKernelPlotSelection() {
    g_KernelPlotSelection = {};
    g_KernelPlotBoth = 0;
}

void CSoil::ShowKernelPlotForm() {
    if (soilforms::RefuseWhileBusy(*this))
        return;
    // Only one kernel plot exists at a time. A second call redraws it from what the solver holds
    // now, without a new setup.
    if (pKernelPlotForm != nullptr) {
        PlotKernelFunctions();
        return;
    }
    std::unique_ptr<CxDialog> form = soilforms::LoadSoilForm(kFormFile, this);
    if (!form)
        return;
    MultilayerSoilControls controls;
    // The controls are copied under the lock and the form is filled from the copy once the lock is
    // released. Without a case the default controls are shown.
    if (pM139Data != nullptr) {
        auto lock = pM139Data->LockSoilData();
        controls = pM139Data->GetSoilControls();
    }
    soilforms::SetCheck(*form, kRangeSearchCheck, controls.iRangeSearch);
    soilforms::SetCheck(*form, kDiagnosticsCheck, iSoilDiagnostics);
    soilforms::SetCheck(*form, kPlotBothCheck, g_KernelPlotBoth);
    for (std::size_t g = 0; g < kSelectionRadios.size(); ++g) {
        // The stored number is the place within the group, not a button position: selection 2 in
        // the first group means button 5. The -1 only ends the list, so the loop below skips it.
        form->SetRadioSelection(kSelectionRadios[g], g_KernelPlotSelection[g]);
        for (int b : kSelectionRadios[g])
            if (CxButton* button = b >= 0 ? form->Button(b) : nullptr)
                button->m_onClick = OnSelectionChange;
    }
    if (CxButton* both = form->Button(kPlotBothCheck))
        both->m_onClick = OnSelectionChange;
    SetEdit(*form, kImagesEdit, CFormat("%d", controls.nComplexImages));
    SetEdit(*form, kSamplesEdit, CFormat("%d", controls.nKernelSamples));
    SetEdit(*form, kRangeFactorEdit, CFormat("%.3f", controls.dKernelRangeFactor));
    soilforms::ExpectControlNumbers(*form, kImagesEdit, kSamplesEdit, kRangeFactorEdit);
    // The order matters: the form is read into the case, the setup takes the case's values, and
    // the plot shows what the setup produced.
    if (CxButton* recompute = form->Button(kRecomputeButton))
        recompute->m_onClick = [](CxDialog* f, void* o) {
            CSoil& soil = Owner(o);
            if (soilforms::RefuseWhileBusy(soil))
                return;
            soil.ReadKernelPlotControls(*f);
            SetupSoil(soil, *f);
            soil.PlotKernelFunctions();
        };
    // Runs however the form is closed, so the settings are kept on Cancel too. Clearing the
    // pointer makes PlotKernelFunctions do nothing and lets a new form open.
    form->m_onDialog = [](CxDialog* f, void* o, int) {
        CSoil& soil = Owner(o);
        soil.ReadKernelPlotControls(*f);
        soil.pKernelPlotForm = nullptr;
    };
    // Set before the first plot, because PlotKernelFunctions returns at once while this pointer is
    // null.
    pKernelPlotForm = form.get();
    SetupSoil(*this, *form);
    PlotKernelFunctions();
    // The form stays open after this method returns, so the unique_ptr must give it up here.
    // pKernelPlotForm only refers to it and does not own it.
    form.release()->ShowModeless();
}

void CSoil::ReadKernelPlotControls(CxDialog& form) {
    // A group with nothing selected gives a negative number, which becomes 0, so the stored
    // selection can index the group when the form is opened again.
    for (std::size_t g = 0; g < kSelectionRadios.size(); ++g)
        g_KernelPlotSelection[g] = std::max(0, form.GetRadioSelection(kSelectionRadios[g]));
    iSoilDiagnostics = soilforms::GetCheck(form, kDiagnosticsCheck);
    g_KernelPlotBoth = soilforms::GetCheck(form, kPlotBothCheck);
    if (pM139Data == nullptr)
        return;
    // The value already in the case is passed along as the fallback for a box that holds no usable
    // number.
    auto lock = pM139Data->LockSoilData();
    MultilayerSoilControls& c = pM139Data->GetSoilControls();
    c.iRangeSearch = soilforms::GetCheck(form, kRangeSearchCheck);
    c.nComplexImages = soilforms::EditCount(form, kImagesEdit, c.nComplexImages);
    c.nKernelSamples = soilforms::EditCount(form, kSamplesEdit, c.nKernelSamples);
    c.dKernelRangeFactor = soilforms::EditNumber(form, kRangeFactorEdit, c.dKernelRangeFactor);
}

// Gathers both functions before it draws anything, even when only the first is plotted. If either
// is unavailable, the form shows the reason with cleared results instead of a mix of old and new
// values.
void CSoil::PlotKernelFunctions() {
    if (pKernelPlotForm == nullptr)
        return;
    CxDialog& form = *pKernelPlotForm;
    const M139Slvr& solver = *pM139Slvr;
    const std::array<int, 6>& sel = g_KernelPlotSelection;

    struct Function {
        std::vector<ImageTerm> terms;
        std::vector<double> samples;
        double step = 0.0;
        std::vector<double> lambdas, values;  // every sampling within the first one's range
        int pivotsY = 0;
        int pivotsZ = 0;
    };
    Function f[2];
    for (int k = 0; k < 2; ++k) {
        // Function k owns three consecutive entries: 0 to 2 for the first and 3 to 5 for the
        // second.
        const int s = sel[3 * k], o = sel[3 * k + 1], c = sel[3 * k + 2];
        std::string text;
        if (!solver.Soil().DescribeImageRecord(s, o, c, f[k].terms, text)) {
            SetText(form, kMessageText, text);
            ClearResults(form);
            return;
        }
        if (!solver.Soil().GetImageRecordTerms(s, o, c, f[k].samples, f[k].step)) {
            SetText(form, kMessageText, k == 0 ? "Function 1 Not Available" : "Function 2 Not Available");
            ClearResults(form);
            return;
        }
        solver.Soil().GetImageRecordIndices(s, o, c, f[k].pivotsY, f[k].pivotsZ);
        // The samples are evenly spaced, so n of them span n - 1 steps: 5 samples with a step of
        // 0.25 reach 1.0.
        const double range = static_cast<double>(f[k].samples.size() - 1) * f[k].step;
        std::vector<double> lambdas, values;
        solver.Soil().GetImageRecordSamples(s, o, c, lambdas, values);
        for (std::size_t j = 0; j < lambdas.size(); ++j)
            if (lambdas[j] <= range) {
                f[k].lambdas.push_back(lambdas[j]);
                f[k].values.push_back(values[j]);
            }
    }
    SetText(form, kMessageText, "");

    SetText(form, kRecordBcErrorText, FormatNumberFine(solver.Soil().GetImageRecordValue(sel[0], sel[1])));
    SetText(form, kComponentFitErrorText,
            FormatNumberFine(solver.Soil().GetImageRecordComponent(sel[0], sel[1], sel[2])));
    // MaxImageFitError returns the largest error and fills in where it occurs. The three indices
    // count from 0 and are shown from 1.
    int place[3] = {0, 0, 0};
    SetText(form, kMaxFitErrorText,
            FormatNumberFine(solver.Soil().MaxImageFitError(place[0], place[1], place[2])));
    for (int i = 0; i < 3; ++i)
        SetText(form, kMaxFitPlaceTexts[static_cast<std::size_t>(i)], CFormat("%d", place[i] + 1));
    SetText(form, kMaxBcErrorText, FormatNumberFine(solver.Soil().dMaxBcError));
    SetText(form, kMaxBcSourceText, CFormat("%d", solver.Soil().iMaxBcErrorSource + 1));
    SetText(form, kMaxBcInterfaceText, CFormat("%d", solver.Soil().iMaxBcErrorInterface + 1));

    for (int r = 0; r < kTableRows; ++r) {
        // Rows beyond the last term are blanked, so a shorter series leaves nothing of a longer
        // one behind. Terms past the eighth are not listed but still count in the fitted curve.
        const bool used = r < static_cast<int>(f[0].terms.size());
        const ImageTerm* t = used ? &f[0].terms[static_cast<std::size_t>(r)] : nullptr;
        SetText(form, kFirstRealText + r, used ? FormatNumberFine(t->cExponent.real()) : "");
        SetText(form, kFirstImaginaryText + r, used ? FormatNumberFine(t->cExponent.imag()) : "");
        // Only the magnitude is shown: an amplitude of 3 + 4i appears as 5.
        SetText(form, kFirstAmplitudeText + r, used ? FormatNumberFine(std::abs(t->cAmplitude)) : "");
    }

    // The sampled kernel as a broad line, the fitted image series as a thin line over it: where they
    // part, the fit is poor.
    const bool both = g_KernelPlotBoth != 0 && !std::equal(sel.begin(), sel.begin() + 3, sel.begin() + 3);
    std::vector<soilforms::CurveData> curves;
    // The second function is drawn only when asked for and when its three choices differ from the
    // first's. Otherwise the same two curves would lie on top of each other.
    for (int k = 0; k < (both ? 2 : 1); ++k) {
        soilforms::CurveData sampled, fitted;
        sampled.name = CFormat("Kernel %d", k + 1);
        fitted.name = CFormat("Images %d", k + 1);
        sampled.lineWidth = 6;
        fitted.lineWidth = 1;
        // The series is evaluated at exactly the sampled abscissas, so a gap between the two
        // curves is fit error and not a result of interpolation.
        for (std::size_t j = 0; j < f[k].lambdas.size(); ++j) {
            sampled.x.push_back(f[k].lambdas[j]);
            sampled.y.push_back(f[k].values[j]);
            fitted.x.push_back(f[k].lambdas[j]);
            fitted.y.push_back(EvalComplexImageSeries(f[k].terms, f[k].lambdas[j]));
        }
        curves.push_back(std::move(sampled));
        curves.push_back(std::move(fitted));
    }
    // Captions come in pairs: function 2 uses entries 2 and 3, which are texts 11 and 28. They are
    // blanked when it is not plotted.
    for (int k = 0; k < 2; ++k) {
        SetText(form, kCaptionTexts[static_cast<std::size_t>(2 * k)],
                k == 0 || both ? CFormat("%d Samples", static_cast<int>(f[k].lambdas.size())) : "");
        const bool singular = f[k].pivotsY != 0 || f[k].pivotsZ != 0;
        SetText(
            form, kCaptionTexts[static_cast<std::size_t>(2 * k + 1)],
            (k == 0 || both) && singular ? CFormat("Singularities: %d %d", f[k].pivotsY, f[k].pivotsZ) : "");
    }
    if (CxPlot* plot = form.Plot(0))
        soilforms::SetCurves(*plot, curves);
}
