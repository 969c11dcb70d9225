// The continuity and line impedance report: the impedance averaged over the probes the user keeps in
// use, with the probes switched in and out while the form is open.

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

#include "analysis/kyranal.h"
#include "analysis/reportform.h"
#include "common/angleunits.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/numberformat.h"
#include "common/speechvoice.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxplot.h"
#include "instrument/kyrdaq.h"

namespace {

// The average of the last report, read by the cursor while the form is open; kept for as long as
// the program runs.
std::mutex g_averageMutex;
// Holds one impedance per frequency sample, sample b lying at b * dFreqStep. It stays empty until
// a report has run with at least one probe in use, and each such report replaces it whole.
std::vector<std::complex<double>> g_ContinuityAverageZ;

// Form items blanked when no probe is in use. Items 8, 9 and 10 take R, X and L from
// ShowCursorValues; items 6, 7 and 5 are the ohms, degrees and hertz that the speech text reads
// back.
constexpr int kReadoutItems[] = {5, 6, 10, 7, 9, 8};
constexpr int kGroupShownWithProbes = 1;

/// R, X and L (mH) at cursor frequency x, from the average interpolated in magnitude and phase.
void ShowCursorValues(CxDialog& form, const KyrAnal& anal, double x) {
    if (std::isinf(x) && x > 0)
        return;
    std::vector<std::complex<double>> a;
    {
        // The lock covers just the copy. Interpolating on the copy keeps n and the indices below
        // valid even if the shared average is replaced meanwhile.
        std::lock_guard lock(g_averageMutex);
        a = g_ContinuityAverageZ;
    }
    const int n = static_cast<int>(a.size());
    // Writing the step test as a negation also turns away a NaN step. On return the read-outs keep
    // the text they had.
    if (n < 1 || !(anal.dFreqStep > 0) || !std::isfinite(x))
        return;
    // The sample below the cursor, kept inside the data at both ends; beyond the last sample the
    // last interval extrapolates.
    const double position = x / anal.dFreqStep;
    // The inner clamp comes before the cast, since converting a double outside the int range is
    // undefined. With a step of 10 and x = 64, position is 6.4, so k = 6 and t = 0.4. With only 5
    // samples k stops at 3 and t becomes 3.4. A single sample gives k = k1 = 0, so its value is
    // used unchanged.
    const int k =
        std::clamp(static_cast<int>(std::floor(std::clamp(position, -1.0, 1e9))), 0, std::max(0, n - 2));
    const int k1 = std::min(k + 1, n - 1);
    const double t = position - k;
    const double magnitude = std::abs(a[k]) + (std::abs(a[k1]) - std::abs(a[k])) * t;
    const double phase = std::arg(a[k]) + (std::arg(a[k1]) - std::arg(a[k])) * t;
    const double r = magnitude * std::cos(phase);
    const double reactance = magnitude * std::sin(phase);
    SetFormTextAndRedraw(form, 8, FormatNumberFine(r));
    SetFormTextAndRedraw(form, 9, FormatNumberFine(reactance));
    // From X = 2 * pi * f * L, with the factor 1000 giving mH: a reactance of 0.377 at 60 Hz shows
    // about 1.0. A negative reactance has no inductance to show, and the x > 0 test also keeps the
    // division away from zero.
    SetFormTextAndRedraw(form, 10,
                         x > 0 && reactance >= 0
                             ? FormatNumberFine(reactance * 1000 / (x * 2 * std::numbers::pi))
                             : std::string("N/A"));
}

// Returns null for a code without a label; the caller then leaves item 4 as it is.
const char* FitCodeLabel(int code) {
    switch (code) {
        case 1:
            return "LF";
        case 2:
            return "QF";
        case 3:
            return "RF1";
        case 4:
            return "RF2";
        default:
            return nullptr;
    }
}

}  // namespace

// Returns a copy taken under the lock, so a later report cannot change what the caller holds.
std::vector<KyrAnal::Complex> KyrAnal::ContinuityAverage() {
    std::lock_guard lock(g_averageMutex);
    return g_ContinuityAverageZ;
}

// Shares the weight equally among the probes in use: four of them get 0.25 each and the others 0.
// With none in use the 1.0 only avoids a division by zero, and every weight comes out 0.
void KyrAnal::ProbeUseWeights(double weight[kProbes]) const {
    int n = 0;
    for (int j = 0; j < kProbes; ++j)
        n += iProbeActive[j] != 0 ? 1 : 0;
    const double w = n > 0 ? 1.0 / n : 1.0;
    for (int j = 0; j < kProbes; ++j)
        weight[j] = iProbeActive[j] != 0 ? w : 0.0;
}

// Runs the report as a modal form. Button j + 1 stands for probe j, and a click on one of them
// recalculates the report in the open form.
void KyrAnal::ReportFunc7() {
    auto form = LoadCaseForm(*this, "ZT_REPORT.DFE");
    if (!form)
        return;
    if (pKyrDaq != nullptr)
        SetFormText(*form, 1, FormatTimeText(pKyrDaq->DATE, "%m/%d/%Y %H:%M"));
    SetFormText(*form, 2, CaseTitleOf(*this));
    for (int j = 0; j < kProbes; ++j) {
        CxButton* box = form->Button(j + 1);
        if (box == nullptr)
            continue;
        box->SetCheck(iProbeActive[j] != 0 ? 1 : 0);
        // The handler rereads all the buttons instead of working out which one was clicked; a
        // button the form lacks counts as a probe not in use. It captures nothing and reaches the
        // analysis through owner, which must therefore be this KyrAnal. The flags have to be
        // stored before UpdateActiveProbeList and FillContinuityReport run, as the report is built
        // from them.
        box->m_onClick = [](CxDialog* f, void* owner) {
            auto* anal = static_cast<KyrAnal*>(owner);
            for (int p = 0; p < kProbes; ++p) {
                const CxButton* b = f->Button(p + 1);
                const int used = b != nullptr && b->m_checked != 0 ? 1 : 0;
                anal->iProbeActive[p] = used;
                if (anal->pKyrDaq != nullptr)
                    anal->pKyrDaq->PROBE_USED_FLAG[p] = used;
            }
            anal->UpdateActiveProbeList();
            anal->FillContinuityReport(*f);
            MarkAnalysisDocumentModified(*anal);
        };
    }
    FillContinuityReport(*form);
    form->DoModal();
}

// Called once before the form opens and again after each probe click, so every item it sets must
// also be reset when its condition no longer holds, such as the warning in item 11.
void KyrAnal::FillContinuityReport(CxDialog& form) {
    std::vector<int> used;
    for (int j = 0; j < kProbes; ++j)
        if (iProbeActive[j] != 0)
            used.push_back(j);
    if (pKyrDaq != nullptr)
        if (const char* label = FitCodeLabel(pKyrDaq->iMaxReductionOrder))
            SetFormTextAndRedraw(form, 4, label);
    // Returns before the shared average is stored, so g_ContinuityAverageZ keeps the values of the
    // last report that had a probe.
    if (used.empty()) {
        SetFormTextAndRedraw(form, 11, "All Probes Deactivated");
        for (int item : kReadoutItems)
            SetFormTextAndRedraw(form, item, "");
        form.ShowGroup(kGroupShownWithProbes, 0);
        form.RedrawGroup(kGroupShownWithProbes);
        return;
    }
    form.ShowGroup(kGroupShownWithProbes, 1);
    form.RedrawGroup(kGroupShownWithProbes);
    const int n = std::clamp(nFreqSamples, 0, kSampleCapacity);

    // Scatter of the probes' magnitudes at the 60 Hz sample, whatever the base frequency.
    const double bin60 = dFreqStep > 0 ? std::floor(60.0 / dFreqStep + 0.5) : 0.0;
    // The bound is tested before the cast so that a tiny step cannot overflow the int. A step of
    // 12 gives 60 / 12 + 0.5 = 5.5, hence sample 5. A sample past the capacity skips the
    // calculation and leaves scatter NaN, which raises no warning because NaN > 10 is false.
    const int k60 = bin60 < kSampleCapacity ? static_cast<int>(bin60) : kSampleCapacity;
    double mean = 0, variance = 0, scatter = NAN;
    if (k60 >= 0 && k60 < kSampleCapacity) {
        for (int j : used)
            mean += std::abs(pProbeMeasZ[j][k60]);
        mean /= static_cast<double>(used.size());
        for (int j : used)
            variance += std::pow(std::abs(pProbeMeasZ[j][k60]) - mean, 2);
        // The standard deviation over the used probes, as a percentage of their mean. Magnitudes
        // 0.8 and 1.2 have mean 1.0 and variance 0.04, which gives 20 % and the warning; a single
        // probe gives 0.
        scatter = std::sqrt(variance / static_cast<double>(used.size())) * 100 / mean;
    }
    SetFormTextAndRedraw(form, 3, common::CFormat("%.2f %%", scatter));
    SetFormTextAndRedraw(form, 11,
                         scatter > 10 ? "High Deviation Among Probes - Please Verify Probe Usage" : "");

    double weight[kProbes];
    // The weights come from the same iProbeActive flags as the used list, so they add up to 1 and
    // the sum below is the plain mean.
    ProbeUseWeights(weight);
    std::vector<Complex> average(static_cast<std::size_t>(n), Complex{});
    for (int j : used)
        for (int b = 0; b < n; ++b)
            average[b] += weight[j] * pProbeMeasZ[j][b];
    {
        std::lock_guard lock(g_averageMutex);
        g_ContinuityAverageZ = average;
    }

    if (CxPlot* plot = form.Plot(0)) {
        plot->m_title = "Average Impedance";
        plot->m_curveCount = 2;
        plot->m_curves[0].pointCount = plot->m_curves[1].pointCount = n;
        plot->AllocateCurves();
        plot->m_curves[0].name = "Magnitude";
        plot->m_curves[1].name = "Phase";
        plot->m_curves[1].rightAxis = 1;
        // The hook reads the shared average when it is called, not when it is set, so the cursor
        // follows the latest choice of probes.
        plot->m_cursorHook = [](platform::Dc*, CxDialog* f, void* owner, double x,
                                const platform::IntPoint*) {
            if (f != nullptr && owner != nullptr)
                ShowCursorValues(*f, *static_cast<KyrAnal*>(owner), x);
        };
        const auto speak = [](CxDialog* f) {
            if (f != nullptr)
                SpeakStatus(FormText(*f, 6) + " Ohms, " + FormText(*f, 7) + " Degrees, at " +
                                FormText(*f, 5) + " Hertz",
                            1);
        };
        plot->m_drawHook = [speak](platform::Dc*, CxDialog* f, void*, CxPlot*) { speak(f); };
        plot->m_onMouseDown = [speak](platform::Dc*, CxDialog* f, void*, int, int, int) { speak(f); };
        for (int b = 0; b < n; ++b) {
            plot->m_curves[0].x[b] = plot->m_curves[1].x[b] = b * dFreqStep;
            plot->m_curves[0].y[b] = std::abs(average[b]);
            plot->m_curves[1].y[b] = std::arg(average[b]) * kDegreesPerRadian;
        }
        // Runs on every refill, so a probe click also puts the cursor back at the base frequency.
        form.SetPlotCursor(GetBaseFrequency());
        plot->Redraw(true);
    }
    // The read-outs at the cursor also without a window, so that the report shows them at once.
    ShowCursorValues(form, *this, GetBaseFrequency());
    RedrawPlotCursors(form);
}
