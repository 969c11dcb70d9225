// The final report of an analysed case: the report form of its instrument function, or its row
// while the auto report writes the summary table.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <span>
#include <string>

#include "analysis/analysishooks.h"
#include "analysis/kyranal.h"
#include "analysis/reportform.h"
#include "analysis/reportsettings.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/numberformat.h"
#include "common/speechvoice.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxplot.h"
#include "instrument/kyrdaq.h"
#include "platform/api/clipboard.h"
#include "platform/api/services.h"
#include "soil/csoil.h"

namespace {

constexpr double kDegreesPerRadian = 57.2958;
constexpr int kModeButtons[] = {0, 1, 2, 3};

/// Two curves of `count` points on plot 0 sharing the x values b * step; the second on the right axis.
CxPlot* PrepareTwoCurves(CxDialog& form, int count, double step) {
    CxPlot* plot = form.Plot(0);
    // A form without plot 0 is tolerated: callers get null and must leave before touching the
    // curves.
    if (plot == nullptr)
        return nullptr;
    plot->m_curveCount = 2;
    // The point counts are set before AllocateCurves because the arrays are indexed up to count
    // right after it. A negative count becomes zero, and the loop below then does not run.
    plot->m_curves[0].pointCount = plot->m_curves[1].pointCount = std::max(0, count);
    plot->AllocateCurves();
    plot->m_curves[1].rightAxis = 1;
    for (int b = 0; b < count; ++b)
        plot->m_curves[0].x[b] = plot->m_curves[1].x[b] = b * step;
    return plot;
}

/// Magnitude and phase (degrees) of the fitted ground impedance on plot 0.
void FillMagnitudePhase(CxDialog& form, const KyrAnal& anal) {
    CxPlot* plot = PrepareTwoCurves(form, anal.nFreqSamples, anal.dFreqStep);
    if (plot == nullptr)
        return;
    plot->m_curves[0].name = "Magnitude";
    plot->m_curves[1].name = "Phase";
    plot->m_xTitle = "Frequency (Hertz)";
    plot->m_y1Title = "Impedance (Ohms)";
    plot->m_y2Title = "Phase (Degrees)";
    for (int b = 0; b < anal.nFreqSamples; ++b) {
        plot->m_curves[0].y[b] = std::abs(anal.pGroundModelZ[b]);
        // std::arg returns radians from -pi to pi, so the phase lies between -180 and 180 degrees
        // and may jump where the impedance crosses the negative real axis.
        plot->m_curves[1].y[b] = std::arg(anal.pGroundModelZ[b]) * kDegreesPerRadian;
    }
}

// Hangs the same readout on drawing and on mouse clicks. Both lambdas hold their own copy of
// speak, since the reference parameter ends with this call while the hooks run later. The form
// they pass on may be null, so the callbacks test it.
void InstallSpokenReadout(CxPlot& plot, const std::function<void(CxDialog*)>& speak) {
    plot.m_drawHook = [speak](platform::Dc*, CxDialog* form, void*, CxPlot*) { speak(form); };
    plot.m_onMouseDown = [speak](platform::Dc*, CxDialog* form, void*, int, int, int) { speak(form); };
}

void ShowModal(CxDialog& form) {
    form.DoModal();
}

}  // namespace

// Chooses the output by the auto report's phase. The row phase writes a table row and opens no
// form, the location phase produces nothing here, and otherwise the form for iKyrFunction is
// shown; a figure run then adds a caption.
void KyrAnal::FinalReport() {
    if (AutoReportRowsRunning()) {
        WriteSummaryRow();
        if (GetAutoReportSettings().voscCopy != 0)
            CopyToVoscCase();
        return;
    }
    if (AutoReportLocationsRunning())
        return;
    SpeakStatus("Final Report", 1);
    switch (iKyrFunction) {
        case 0:
            ReportFunc0();
            break;
        case 1: {
            // The development report needs a hook that is installed and returns true; otherwise
            // the soil object shows its own form, and without one nothing opens.
            const AnalysisHooks hooks = GetAnalysisHooks();
            if (hooks.devSoilMethod && hooks.devSoilMethod())
                ReportFunc1();
            else if (pSoil != nullptr)
                pSoil->ShowKyrProcForm();
            break;
        }
        case 2:
        case 10:
            ReportFunc2();
            break;
        case 3:
            ReportFunc3();
            break;
        case 4:
            ReportFunc4();
            break;
        case 5:
            ReportFunc5();
            break;
        case 6:
            ReportFunc6();
            break;
        case 7:
        case 11:
            ReportFunc7();
            break;
        case 8:
            ReportFunc8();
            break;
        case 9:
            ReportFunc9();
            break;
        default:
            break;
    }
    if (AutoReportFiguresRunning()) {
        // The form engine copied the report's picture as it opened; the caption goes next so that
        // the user pastes figure and caption case after case.
        const std::string caption =
            common::CFormat("\n\nFigure %s-%d: %s\n\n\n\n\n", GetAutoReportSettings().appendix.c_str(),
                            iFigureNumber, CaseTitleOf(*this).c_str());
        platform::GetClipboard().SetText(caption);
        // The box holds the run until it is closed, so the user can paste the caption before the
        // next case replaces the clipboard.
        KyrMessageBox(caption);
    }
}

// --- Ground impedance ------------------------------------------------------------------------------

void KyrAnal::ReportFunc0() {
    auto form = LoadCaseForm(*this, "GR_REP_1A.DFE");
    if (!form)
        return;
    // The mode lives in g_ImpedancePlotMode, so a choice outlives this dialog and applies when the
    // next one opens. No selection counts as mode 0. The owner pointer is cast back to KyrAnal, so
    // the form must have been loaded with this object as its owner.
    form->SetButtonCallbacks({0, 1, 2, 3}, [](CxDialog* f, void* owner) {
        const int selected = f->GetRadioSelection(std::span<const int>(kModeButtons));
        g_ImpedancePlotMode = selected < 0 ? 0 : selected;
        static_cast<KyrAnal*>(owner)->FillImpedancePlot(*f);
    });
    form->SetButtonCallbacks(
        {4}, [](CxDialog*, void* owner) { static_cast<KyrAnal*>(owner)->ShowErrorConfidence(); });
    const int mode = g_ImpedancePlotMode.load();
    form->SetRadioSelection(std::span<const int>(kModeButtons), mode >= 0 && mode <= 3 ? mode : 0);
    FillImpedancePlot(*form);
    form->SetPlotCursor(GetBaseFrequency());
    if (CxPlot* plot = form->Plot(0)) {
        InstallSpokenReadout(*plot, [](CxDialog* f) {
            if (f == nullptr)
                return;
            // The mode is read at the time of speaking, so the units follow a switch made while
            // the dialog is open. Modes 2 and 3 share the default case, as both show resistance
            // and inductance.
            switch (g_ImpedancePlotMode.load()) {
                case 0:
                    SpeakStatus(FormText(*f, 3) + " Ohms, " + FormText(*f, 5) + " Degrees, at " +
                                    FormText(*f, 1) + " Hertz",
                                1);
                    break;
                case 1:
                    SpeakStatus(FormText(*f, 3) + " Ohms plus J " + FormText(*f, 5) + " Ohms, at " +
                                    FormText(*f, 1) + " Hertz",
                                1);
                    break;
                default:
                    SpeakStatus(FormText(*f, 3) + " Ohms, " + FormText(*f, 5) + " millihenries, at " +
                                    FormText(*f, 1) + " Hertz",
                                1);
                    break;
            }
        });
    }
    ShowModal(*form);
}

// Refills plot 0 and its labels for the current mode: magnitude and phase, resistance and
// reactance, series R and L, or parallel R and L. It runs before the dialog opens and again from
// the mode buttons, so it redraws plot and cursors itself.
void KyrAnal::FillImpedancePlot(CxDialog& form) {
    struct Labels {
        const char *first, *second, *curve0, *curve1, *left, *right;
    };
    static constexpr Labels kLabels[] = {
        {"Magnitude (Ohms)", "Phase (Degrees)", "Magnitude", "Phase", "Impedance (Ohms)", "Phase (Degrees)"},
        {"Resistance (Ohms)", "Reactance (Ohms)", "Resistance", "Reactance", "Resistance (Ohms)",
         "Reacteance (Ohms)"},
        {"Resistance (Ohms)", "Inductance (mH)", "Resistance", "Inductance", "Resistance (Ohms)",
         "Inductance (mH)"},
    };
    // Read once, so that labels and values belong to the same choice even if the global changes
    // meanwhile.
    const int mode = g_ImpedancePlotMode.load();
    const Labels& labels = kLabels[mode == 0 ? 0 : mode == 1 ? 1 : 2];
    SetFormTextAndRedraw(form, 2, labels.first);
    SetFormTextAndRedraw(form, 4, labels.second);
    const int n = nFreqSamples;
    CxPlot* plot = PrepareTwoCurves(form, n, dFreqStep);
    if (plot == nullptr)
        return;
    plot->m_xTitle = "Frequency (Hertz)";
    plot->m_curves[0].name = labels.curve0;
    plot->m_curves[1].name = labels.curve1;
    plot->m_y1Title = labels.left;
    plot->m_y2Title = labels.right;
    std::vector<double>& y0 = plot->m_curves[0].y;
    std::vector<double>& y1 = plot->m_curves[1].y;
    const auto& z = pGroundModelZ;
    if (mode == 0 || mode == 1) {
        for (int b = 0; b < n; ++b) {
            y0[b] = mode == 0 ? std::abs(z[b]) : z[b].real();
            y1[b] = mode == 0 ? std::arg(z[b]) * kDegreesPerRadian : z[b].imag();
        }
    } else if (n > 0) {
        // Sample 0 is left out because w is zero there and the inductance would divide by it; its
        // values are set after the loop.
        for (int b = 1; b < n; ++b) {
            const double w = b * dFreqStep * 2 * std::numbers::pi;
            if (mode == 2) {
                y0[b] = z[b].real();
                // L = X / w, times 1000 for millihenries. At 60 Hz w is about 377, so a reactance
                // of 0.377 ohms gives 1 mH.
                y1[b] = z[b].imag() * 1000 / w;
            } else {
                // Parallel equivalent through the admittance; a zero or non-finite impedance has none.
                const double d = std::norm(z[b]);
                // y is the conjugate of z over its squared magnitude. For z = 3 + 4j, d is 25 and
                // y is 0.12 - 0.16j, so the parallel resistance is 8.33 ohms and the inductance
                // 6250 / w millihenries. NaN carries through both divisions below.
                const Complex y = d != 0 && std::isfinite(d) ? Complex(z[b].real() / d, -z[b].imag() / d)
                                                             : Complex(NAN, NAN);
                y0[b] = 1 / y.real();
                y1[b] = -1000 / (w * y.imag());
            }
        }
        // At zero frequency the real part serves as the resistance in both modes, and the
        // inductance repeats sample 1. With a single sample there is nothing to repeat.
        y0[0] = z[0].real();
        if (n >= 2)
            y1[0] = y1[1];
    }
    plot->Redraw(true);
    RedrawPlotCursors(form);
}

// --- Tower, pole ground and ground mat -------------------------------------------------------------

namespace {

// Report for forms with one magnitude and phase plot and a confidence button. Item numbers differ
// from the impedance form: 1 is the frequency, 2 the magnitude and 3 the phase.
void ShowPlotReport(KyrAnal& anal, const char* fileName, bool spoken) {
    auto form = LoadCaseForm(anal, fileName);
    if (!form)
        return;
    form->SetButtonCallbacks(
        {0}, [](CxDialog*, void* owner) { static_cast<KyrAnal*>(owner)->ShowErrorConfidence(); });
    FillMagnitudePhase(*form, anal);
    form->SetPlotCursor(GetBaseFrequency());
    if (CxPlot* plot = form->Plot(0); plot != nullptr && spoken)
        InstallSpokenReadout(*plot, [](CxDialog* f) {
            if (f != nullptr)
                SpeakStatus(FormText(*f, 2) + " Ohms, " + FormText(*f, 3) + " Degrees, at " +
                                FormText(*f, 1) + " Hertz",
                            1);
        });
    ShowModal(*form);
}

}  // namespace

void KyrAnal::ReportFunc2() {
    ShowPlotReport(*this, "TR_REP_2.DFE", false);
}

void KyrAnal::ReportFunc5() {
    ShowPlotReport(*this, "GM_REP_2.dfe", true);
}

// --- Touch, step, transfer voltage and fall of potential ---------------------------------------------

void KyrAnal::ReportFunc3() {
    auto form = LoadCaseForm(*this, "tc_rep_1.dfe");
    if (!form)
        return;
    SetFormText(*form, 1, common::CFormat("%.1f", dFaultCurrent));
    // Items from 2 on belong to the probes in order, so probe index 2 fills item 4. The second
    // bound keeps j within kProbes even if nProbes is larger.
    for (int j = 0; j < nProbes && j < kProbes; ++j)
        SetFormText(*form, 2 + j, ProbeInUse(*this, j) ? common::CFormat("%.2f ", dTouchVoltage[j]) : "N/A");
    ShowModal(*form);
}

void KyrAnal::ReportFunc4() {
    auto form = LoadCaseForm(*this, "ST_REP_1.DFE");
    if (!form)
        return;
    SetFormText(*form, 1, common::CFormat("%.1f", dFaultCurrent));
    SetFormText(*form, 2, common::CFormat("%.2f ", dStepVoltage));
    ShowModal(*form);
}

void KyrAnal::ReportFunc6() {
    // Without instrument data the mode falls back to 0. An unknown mode is refused before loading,
    // because each mode has its own form and item layout.
    const int mode = pKyrDaq != nullptr ? pKyrDaq->XFER_VOLTAGE_MODE : 0;
    if (mode != 0 && mode != 1) {
        KyrMessageBox("Invalid special_options code in KyrAnal::ReportFunc6()");
        return;
    }
    auto form = LoadCaseForm(*this, mode == 0 ? "XF_REP_1.DFE" : "XF_REP_2.DFE");
    if (!form)
        return;
    if (mode == 0) {
        SetFormText(*form, 1, common::CFormat("%.1f", dFaultCurrent));
        for (int k = 0; k < 3; ++k)
            SetFormText(*form, 2 + k, common::CFormat("%.2f ", dXferVoltage[k]));
    } else {
        SetFormText(*form, 1, FormatNumberFine(dFaultCurrent) + " Amperes");
        // The sign is written apart from the digits, so 2 - 3j appears as 2 - j 3 Ohms; a zero
        // imaginary part takes the plus sign.
        const double im = cSystemImpedance.imag();
        SetFormText(*form, 2,
                    FormatNumberFine(cSystemImpedance.real()) + (im >= 0 ? " + j " : " - j ") +
                        FormatNumberFine(std::abs(im)) + " Ohms");
        for (int j = 0; j < kProbes; ++j)
            SetFormText(
                *form, 3 + j,
                ProbeInUse(*this, j) ? common::CFormat("%.2f Volts", std::abs(cXferProbeVoltage[j])) : "N/A");
    }
    ShowModal(*form);
}

void KyrAnal::ReportFunc8() {
    auto form = LoadCaseForm(*this, "FP_REP.DFE");
    if (!form)
        return;
    SetFormText(*form, 1, common::CFormat("%.5f Ohms", std::abs(cFopImpedance)));
    SetFormText(*form, 2, common::CFormat("%.2f Hertz", dBaseFreq));
    ShowModal(*form);
}

void KyrAnal::ReportFunc9() {
    // Outside a figure run a final report of function 9 opens nothing; the view itself comes from
    // an optional hook.
    if (!AutoReportFiguresRunning())
        return;
    const AnalysisHooks hooks = GetAnalysisHooks();
    if (hooks.showViewTitles)
        hooks.showViewTitles(*this);
}

// --- Development soil estimation ----------------------------------------------------------------------

void KyrAnal::ReportFunc1() {
    auto form = LoadAnalysisForm(*this, "SL_REP_1.DFE");
    if (!form)
        return;
    const AnalysisHooks hooks = GetAnalysisHooks();
    // A missing hook counts as a single case. With several soil cases items 1 and 2 are not
    // written, as one date and title cannot stand for them together.
    if ((hooks.soilCaseCount ? hooks.soilCaseCount() : 1) > 1) {
        SetFormText(*form, 0, "MultiCase");
    } else {
        SetFormText(*form, 0, CaseNameOf(*this));
        if (pKyrDaq != nullptr)
            SetFormText(*form, 1, FormatTimeText(pKyrDaq->DATE, "%A, %B %d, %Y  %I:%M %p"));
        SetFormText(*form, 2, CaseTitleOf(*this));
    }
    // dSoilState holds the upper resistivity, the lower resistivity and the upper layer's depth in
    // metres. For a depth of 2 metres item 5 reads 6.6 and item 6 reads 2.0.
    SetFormText(*form, 3, common::CFormat("%.1f", dSoilState[0]));
    SetFormText(*form, 4, common::CFormat("%.1f", dSoilState[1]));
    SetFormText(*form, 5, common::CFormat("%.1f", dSoilState[2] * kFeetPerMetre));
    // The same depths in metres beside the feet.
    SetFormText(*form, 6, common::CFormat("%.1f", dSoilState[2]));
    SetFormText(*form, 7, common::CFormat("%.1f", dSoilRefDepth));
    SetFormText(*form, 8, common::CFormat("%.1f", dSoilRefDepth * kFeetPerMetre));
    // Kept within the confidence table, so the loops below cannot index past it whatever
    // nErrorLevels says.
    const int levels = std::clamp(nErrorLevels, 0, static_cast<int>(pSoilConfidence[0].size()));
    for (int p = 0; p < 3; ++p) {
        CxPlot* plot = form->Plot(p);
        if (plot == nullptr)
            continue;
        plot->m_curveCount = 1;
        plot->m_curves[0].pointCount = levels;
        plot->AllocateCurves();
        // The empty name doubles as the "not found yet" flag of the loop below.
        plot->m_curves[0].name.clear();
        for (int i = 0; i < levels; ++i) {
            const double confidence = pSoilConfidence[p][i];
            plot->m_curves[0].x[i] = confidence;
            // Level i stands for an error of i + 1 steps. With a step of 0.02 and confidences 80,
            // 93, 97 and 99, the first above 95 is index 2, so the name reads Error 0.060 pu at
            // 97.0 Confidence and index 3 leaves it alone.
            plot->m_curves[0].y[i] = (i + 1) * dErrorLevelStep;
            if (confidence > 95 && plot->m_curves[0].name.empty())
                plot->m_curves[0].name =
                    common::CFormat("Error %.3f pu at %.1f Confidence", plot->m_curves[0].y[i], confidence);
        }
    }
    // Built from the form's own texts, so speech and display share the same rounding, and spoken
    // before the modal dialog blocks this call.
    SpeakStatus(FormText(*form, 3) + " ohm meters to a depth of " + FormText(*form, 5) + " feet, " +
                    FormText(*form, 4) + " ohm Meters below " + FormText(*form, 5) + " feet.",
                1);
    ShowModal(*form);
}
