// The two quality reports of a run (the probe circuits after the auto-calibration, the data
// acquisition report after the iterations), through which the user may leave bad probes out of
// the analysis, and the developer tools they open: the channel-substitution editor and the SLR
// converter, which turns a measurement into the probe voltages of a Wenner-like soil test.

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/mathlib.h"
#include "common/messagebox.h"
#include "common/speechvoice.h"
#include "common/statustext.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/typednumber.h"
#include "ground/m139data.h"
#include "instrument/caseelectrodes.h"
#include "instrument/casehooks.h"
#include "instrument/factoryform.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkhooks.h"
#include "instrument/measurementhooks.h"

namespace {

constexpr int kProbes = 6;
constexpr int kContinuity = 7;
constexpr int kOscilloscope = 9;
constexpr int kLineImpedance = 11;
constexpr double kOverRange = 100000.0;  // ohm; larger impedances are not shown as numbers

std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

// A hook that was not installed counts as no automatic report running.
bool AutoReportRunning() {
    const CaseHooks& hooks = GetCaseHooks();
    return hooks.autoReportRunning && hooks.autoReportRunning();
}

// This helper and those below look a control up by its position and do nothing when the form lacks
// it. A form with fewer controls therefore still works, but a wrong position goes unnoticed.
void SetText(CxDialog& form, int position, const std::string& text) {
    if (CxTextBox* box = form.TextBox(position))
        box->SetTextAndRedraw(text);
}

void SetEdit(CxDialog& form, int position, const std::string& text) {
    if (CxEditBox* box = form.EditBox(position))
        box->SetText(text);
}

std::string EditText(CxDialog& form, int position) {
    CxEditBox* box = form.EditBox(position);
    return box != nullptr ? box->GetText() : std::string();
}

// A missing button reads as unchecked.
int Checked(CxDialog& form, int position) {
    CxButton* button = form.Button(position);
    return button != nullptr ? button->GetCheck() : 0;
}

void SetChecked(CxDialog& form, int position, int checked) {
    if (CxButton* button = form.Button(position))
        button->SetCheck(checked);
}

void OnClick(CxDialog& form, int position, FormCallback callback) {
    if (CxButton* button = form.Button(position))
        button->m_onClick = std::move(callback);
}

/// The sum of the values without the largest (when positive), over the five others.
double MeanWithoutLargest(const std::array<double, KyrDaq::kChannels>& values) {
    double sum = 0, largest = 0;
    for (int k = 0; k < kProbes; ++k) {
        sum += values[At(k)];
        largest = std::max(largest, values[At(k)]);
    }
    // With 10, 12, 11, 13, 9 and 200 the sum is 255; without the 200 it is 55, and the mean is 11.
    // One badly placed probe thus does not spoil the figure.
    return (sum - largest) / (kProbes - 1);
}

void MarkModified(KyrDaq& daq) {
    const MeasurementHooks hooks = GetMeasurementHooks();
    if (hooks.markCaseModified)
        hooks.markCaseModified(daq);
}

/// The SLR converter's failure: its text in the form's message line and the error sound.
int SlrFailure(KyrDaq& daq, const std::string& text) {
    // Only stores the text. The button handlers of the converter form copy it to the message line
    // after the call.
    daq.sSlrMessage = text;
    NotifySoundEffect(0);
    return 0;
}

}  // namespace

// The index is the class set by RateProbeQuality. Its -1 for too few usable bins, like any other
// value outside 0 to 5, becomes "N/A".
const char* ProbeQualityText(int quality) {
    static const char* const kTexts[] = {"Questionable", "Marginal",  "Acceptable",
                                         "Good",         "Very Good", "Excellent"};
    return quality >= 0 && quality < 6 ? kTexts[quality] : "N/A";
}

// Returns 1 when the run may continue, including the cases where no form is needed, and 0 when a
// form cannot be loaded or is closed with a result other than 1. Continuity tests get a form only
// when the combined probe impedance is too high; other functions get the full table of circuits.
int KyrDaq::ShowProbePerformanceReport() {
    if (iKyrFunction == kContinuity || iKyrFunction == kLineImpedance) {
        // Line impedance always leaves here, so the rest of this block serves continuity tests
        // only.
        if (AutoReportRunning() || iKyrFunction == kLineImpedance || DO_PROBE_CAL == 0 || NITER_CAL == 0)
            return 1;
        if (ComputeVProbeImpedance() < dMaxContinuityImpedance)
            return 1;
        SpeakStatus("Impedance Too High", 1);
        CxDialog form;
        if (!LoadFactoryForm(form, "PROBE_PERF_CONT.DFE", this))
            return 0;
        // Runs at each click: the checks go straight into the probe flags, and the refill
        // recomputes the combined impedance from them. The user sees at once what leaving a probe
        // out does, but the flags stay changed even if the form is then cancelled.
        const auto copyChecks = [this](CxDialog* dialog, void*) {
            for (int k = 0; k < kProbes; ++k)
                PROBE_USED_FLAG[At(k)] = Checked(*dialog, k) != 0 ? 1 : 0;
            FillProbeImpedanceForm(*dialog);
        };
        for (int k = 0; k < kProbes; ++k) {
            SetChecked(form, k, PROBE_USED_FLAG[At(k)] != 0 ? 1 : 0);
            OnClick(form, k, copyChecks);
        }
        FillProbeImpedanceForm(form);
        if (form.DoModal() != 1)
            return 0;
        copyChecks(&form, nullptr);
        return 1;
    }
    if (iKyrFunction == kOscilloscope || AutoReportRunning() || NITER_CAL == 0)
        return 1;
    CxDialog form;
    if (!LoadFactoryForm(form, "PROBE_PERF.DFE", this))
        return 0;
    SetText(form, 0, CaseNameText());
    for (int k = 0; k < kProbes; ++k) {
        const std::size_t p = At(k);
        // Five texts per probe starting at position 1, so the third probe begins at 11 and the two
        // means follow at 31 and 32. Capacitance is shown in microfarads, inductance in
        // millihenries and the residual in percent.
        SetText(form, 1 + 5 * k, common::CFormat("%.2f", dProbeR[p]));
        SetText(form, 2 + 5 * k, common::CFormat("%.1f", dProbeRho[p]));
        SetText(form, 3 + 5 * k, common::CFormat("%.2f", dProbeC[p] * 1e6));
        SetText(form, 4 + 5 * k, common::CFormat("%.2f", dProbeL[p] * 1000));
        SetText(form, 5 + 5 * k, common::CFormat("%.2f", dProbeFitResidual[p] * 100));
        // On this form a check means leave the probe out, the opposite of the continuity form, so
        // the flag is inverted here and again when it is read back.
        SetChecked(form, k, 1 - (PROBE_USED_FLAG[p] != 0 ? 1 : 0));
    }
    SetText(form, 31, common::CFormat("%.2f", MeanWithoutLargest(dProbeR)));
    SetText(form, 32, common::CFormat("%.1f", MeanWithoutLargest(dProbeRho)));
    SpeakStatus("Probe Performance Report", 1);
    // Cancelling returns before the flags are written, so the earlier choice of probes stands.
    if (form.DoModal() != 1)
        return 0;
    for (int k = 0; k < kProbes; ++k)
        PROBE_USED_FLAG[At(k)] = 1 - (Checked(form, k) != 0 ? 1 : 0);
    return 1;
}

// Combines the 60 Hz impedances of the probes in use and also shows the result in the status text.
// Type 1 puts each probe in parallel with its partner three places on and averages the pairs; type
// 2 puts all six in parallel. With 30 ohm at every probe, type 1 gives 15 ohm and type 2 gives 5
// ohm.
double KyrDaq::ComputeVProbeImpedance() {
    const auto admittance = [this](int k) {
        const Complex z = dProbeZ60[At(k)];
        // An unused probe, or one with zero impedance, contributes no admittance. This also avoids
        // a division by zero.
        return PROBE_USED_FLAG[At(k)] != 0 && std::abs(z) > 0 ? 1.0 / z : Complex{};
    };
    Complex z{};
    if (CALIBR_TYPE == 1) {
        Complex sum{};
        int count = 0;
        for (int s = 0; s < 3; ++s) {
            const Complex y = admittance(s) + admittance(s + 3);
            if (std::abs(y) > 0) {
                sum += 1.0 / y;
                ++count;
            }
        }
        z = count > 0 ? sum / static_cast<double>(count) : Complex{};
    } else if (CALIBR_TYPE == 2) {
        Complex y{};
        for (int k = 0; k < kProbes; ++k)
            y += admittance(k);
        // No probe in use: an open circuit.
        z = std::abs(y) > 0 ? 1.0 / y : Complex{kOverRange * 10, 0};
    }
    SetProbeStatusText(common::CFormat("V-Probe Impedance: %.3f Ohms", std::abs(z)));
    return std::abs(z);
}

// Recomputes the combined value on each call, so the probe flags must be up to date before it
// runs.
void KyrDaq::FillProbeImpedanceForm(CxDialog& form) {
    const auto impedanceText = [](Complex z) {
        if (std::abs(z) >= kOverRange)
            return std::string(" Over 100 kilo-Ohms");
        return common::CFormat("%.1f Ohms, %.2f Deg", std::abs(z), std::arg(z) * 180.0 / std::numbers::pi);
    };
    const double combined = ComputeVProbeImpedance();
    SetText(
        form, 0,
        combined < kOverRange ? common::CFormat("%.1f Ohms", combined) : std::string(" Over 100 kilo-Ohms"));
    for (int k = 0; k < kProbes; ++k)
        SetText(form, 1 + k,
                PROBE_USED_FLAG[At(k)] != 0 ? impedanceText(dProbeZ60[At(k)]) : std::string("N/A"));
}

// Measures the current on channel 6 over the first quarter of the record without its first 32
// samples. With 4096 samples per channel, samples 32 to 1023 are used, 992 in all. A record too
// short for this gives 0.
int KyrDaq::ComputeCurrentRms() {
    const auto rms = [this](int channel) {
        const auto& x = vTime[At(channel)];
        const int q = std::min(nspchn / 4, static_cast<int>(x.size()));
        if (q <= 32)
            return 0.0;
        double sum = 0;
        for (int i = 32; i < q; ++i)
            sum += x[At(i)] * x[At(i)];
        return std::sqrt(sum / (q - 32));
    };
    dCurrentRmsA = dCurrentRms = rms(6);
    // This unit type averages channels 6 and 7. dCurrentRmsA keeps the value of channel 6 alone.
    if (iCaseKyrUnitID == 2001)
        dCurrentRms = (dCurrentRms + rms(7)) / 2;
    return 1;
}

// Turns the reduction residual, the number of usable bins and the mean coherence of each probe
// into a quality class, then shows the report and returns its answer. The current is computed
// before the early return for continuity and line impedance, so these functions have it too.
int KyrDaq::RateProbeQuality() {
    if (AutoReportRunning() || iKyrFunction == kOscilloscope)
        return 1;
    ComputeCurrentRms();
    if (iKyrFunction == kContinuity || iKyrFunction == kLineImpedance)
        return 1;
    const double base = CaseBaseFrequency();
    for (int k = 0; k < kProbes; ++k) {
        const std::size_t p = At(k);
        const int b = static_cast<int>(dUsableBins[p]);
        // Three is taken off the bin count for the degrees of freedom. With fewer than four usable
        // bins there are none left, and 1 stands in for the quantile.
        const double c = b - 3 >= 1 ? ChiSquareInverse(b - 3, 0.1) : 1.0;
        // Mean coherence away from the harmonics of the base frequency.
        double sum = 0;
        int count = 0;
        const auto& coherence = vCoherence[p];
        for (int i = 0; i < nBins && i < static_cast<int>(coherence.size()); ++i) {
            const double y = i * dDeltaF / base;
            // Skips bins within 0.15 of a harmonic, zero included. With a base of 60 Hz and 3 Hz
            // bins, bin 19 at 0.95 is left out and bin 10 at 0.5 counts.
            if (std::fabs(y - static_cast<int>(y + 0.5)) >= 0.15) {
                sum += coherence[At(i)];
                ++count;
            }
        }
        const double m = count > 0 ? sum / count : 0.0;
        dMeanCoherenceSq[p] = m * m;
        // The residual grows with the statistical uncertainty of a small sample and with poor
        // coherence, so a smaller x means a better probe.
        const double x = std::sqrt(b / c) * dReductionResidual[p] / (m * m);
        if (b < 3) {
            // Too few bins for a rating; the report shows "N/A" for both the residual and the
            // class.
            iSignalQuality[p] = -1;
            continue;
        }
        if (std::isnan(x))
            continue;
        static constexpr double kThresholds[] = {0.1, 0.08, 0.06, 0.04, 0.02};
        // The probe resistance caps the class: below 1000 ohm all classes up to Excellent are
        // open, below 2000 Very Good is the best, below 3000 Good, and above that Acceptable.
        const int classes = dProbeR[p] < 1000 ? 5 : dProbeR[p] < 2000 ? 4 : dProbeR[p] < 3000 ? 3 : 2;
        int quality = classes;
        for (int t = 0; t < classes; ++t) {
            // The class is the index of the first threshold that x exceeds, or the cap if it
            // exceeds none. For x = 0.05 at 500 ohm, 0.1, 0.08 and 0.06 are passed and 0.04 is
            // exceeded, giving 3, Good. At 3500 ohm only the first two are tested, giving 2,
            // Acceptable.
            if (x > kThresholds[t]) {
                quality = t;
                break;
            }
        }
        iSignalQuality[p] = quality;
    }
    return ShowDataAcquisitionReport();
}

// Shows the results stored by RateProbeQuality, which must have run first. A return of 0 means the
// form could not be loaded or was cancelled, and the probe flags are then unchanged.
int KyrDaq::ShowDataAcquisitionReport() {
    CxDialog form;
    if (!LoadFactoryForm(form, "daq_perf.dfe", this))
        return 0;
    SetText(form, 0, CaseNameText());
    SetText(form, 1, common::CFormat("%.2f Amperes RMS", dCurrentRms));
    for (int k = 0; k < kProbes; ++k) {
        const std::size_t p = At(k);
        // Positions 0 and 1 hold the case name and the current, then each probe takes five texts.
        const int first = 2 + 5 * k;
        SetText(form, first, common::CFormat("%.2f", nBins > 0 ? 100 * dUsableBins[p] / nBins : 0.0));
        SetText(form, first + 1,
                iSignalQuality[p] < 0 ? std::string("N/A")
                                      : common::CFormat("%.2f", 100 * dReductionResidual[p]));
        SetText(form, first + 2, common::CFormat("%.1f", dProbeR[p]));
        SetText(form, first + 3, common::CFormat("%.4f", dMeanCoherenceSq[p]));
        SetText(form, first + 4, ProbeQualityText(iSignalQuality[p]));
        SetChecked(form, k, 1 - (PROBE_USED_FLAG[p] != 0 ? 1 : 0));
    }
    // Buttons 0 to 5 are the probe checks; 6 and 7 open the developer tools and respond only when
    // the developer tree is on.
    for (int tool : {6, 7})
        if (CxButton* button = form.Button(tool))
            button->m_enabled = g_DeveloperTree != 0 ? 1 : 0;
    OnClick(form, 6, [this](CxDialog*, void*) { EditChannelSubstitution(); });
    OnClick(form, 7, [this](CxDialog*, void*) { ShowSlrConverter(); });
    SpeakStatus("Data Acquisition Report", 1);
    if (form.DoModal() != 1)
        return 0;
    // A check means leave the probe out, so the flag is the inverse of the button.
    for (int k = 0; k < kProbes; ++k)
        PROBE_USED_FLAG[At(k)] = 1 - (Checked(form, k) != 0 ? 1 : 0);
    return 1;
}

// Edits, for each channel, a calibration multiplier, a measurement multiplier and the name of the
// channel that replaces it. Nothing is stored until the form is confirmed.
int KyrDaq::EditChannelSubstitution() {
    CxDialog form;
    if (!LoadFactoryForm(form, "CHAN_SUB_MULT.dfe", this))
        return 0;
    for (int k = 0; k < kProbes; ++k) {
        // CHAN_SUB_ACTIVE counts from 1 and uses 0 for no substitution, so subtracting 1 gives the
        // index of the name, or -1 for a blank field.
        const int source = CHAN_SUB_ACTIVE[At(k)] - 1;
        SetEdit(form, 3 * k, common::CFormat("%.4f", CHAN_SUB_CAL_MULT[At(k)]));
        SetEdit(form, 3 * k + 1, common::CFormat("%.4f", CHAN_SUB_MULTIPLIER[At(k)]));
        SetEdit(form, 3 * k + 2,
                source >= 0 && source < kProbes ? g_ProbeShortNames[At(source)] : std::string());
    }
    // Resets only the texts on the form; the stored multipliers follow when the user confirms.
    OnClick(form, 0, [](CxDialog* dialog, void*) {
        for (int k = 0; k < kProbes; ++k) {
            SetEdit(*dialog, 3 * k, "1.000");
            SetEdit(*dialog, 3 * k + 1, "1.000");
            SetEdit(*dialog, 3 * k + 2, "");
        }
    });
    for (int k = 0; k < kProbes; ++k) {
        const std::string channel = g_ProbeShortNames[At(k)];
        form.ExpectNumber(3 * k, "Calibration multiplier of channel " + channel);
        form.ExpectNumber(3 * k + 1, "Measurement multiplier of channel " + channel);
    }
    if (form.DoModal() != 1)
        return 0;
    for (int k = 0; k < kProbes; ++k) {
        CHAN_SUB_CAL_MULT[At(k)] = forms::EditNumber(form, 3 * k);
        CHAN_SUB_MULTIPLIER[At(k)] = forms::EditNumber(form, 3 * k + 1);
        const std::string label = EditText(form, 3 * k + 2);
        int source = 0;
        // The first short name contained in the text wins, so extra characters around it do no
        // harm. A text with no known name leaves 0, which turns the substitution off for that
        // channel.
        for (int s = 0; s < kProbes && source == 0; ++s)
            if (label.find(g_ProbeShortNames[At(s)]) != std::string::npos)
                source = s + 1;
        CHAN_SUB_ACTIVE[At(k)] = source;
    }
    return 1;
}

// Opens the converter on the stored settings and measured values. Its buttons work on the case
// directly: 0 places the probes, 1 computes the multipliers and places the probes, 2 resets the
// substitution. Closing the form therefore undoes none of this.
void KyrDaq::ShowSlrConverter() {
    CxDialog form;
    if (!LoadFactoryForm(form, "SLR_CONVERTER.dfe", this))
        return;
    SetText(form, 0, CaseNameText());
    SetEdit(form, 0, common::CFormat("%.3f", SLR_CONVERTER_DATA[0]));
    // The fields do not follow the order of the array: field 1 is the frequency in element 2 and
    // field 2 the spacing in element 1. ReadSlrForm must keep the same crossing.
    SetEdit(form, 1, common::CFormat("%.1f", SLR_CONVERTER_DATA[2]));
    SetEdit(form, 2, common::CFormat("%.1f", SLR_CONVERTER_DATA[1]));
    SetEdit(form, 3, common::CFormat("%.3f", SLR_CONVERTER_DATA[3]));
    form.ExpectNumber(0, "Target soil resistivity");
    form.ExpectNumber(1, "Analysis frequency");
    form.ExpectNumber(2, "Probe spacing");
    form.ExpectNumber(3, "Error setting");
    sSlrMessage.clear();
    // The table shows dSlrMeasured, so the values have to be taken before it is first filled.
    MeasureSlrValues();
    FillSlrTable(form);
    OnClick(form, 2, [this](CxDialog* dialog, void*) {
        ResetChannelSubstitution();
        FillSlrTable(*dialog);
    });
    OnClick(form, 1, [this](CxDialog* dialog, void*) {
        if (!dialog->AcceptValues())
            return;
        // The computation reads SLR_CONVERTER_DATA, not the form, so the fields must be stored
        // before it starts.
        ReadSlrForm(*dialog);
        ComputeSlrSubstitution();
        FillSlrTable(*dialog);
        SetText(*dialog, 13, sSlrMessage);
    });
    OnClick(form, 0, [this](CxDialog* dialog, void*) {
        if (!dialog->AcceptValues())
            return;
        ReadSlrForm(*dialog);
        PlaceSlrProbes();
        SetText(*dialog, 13, sSlrMessage);
    });
    form.DoModal();
    // Runs however the form was closed, so edited settings are kept even after a cancel.
    ReadSlrForm(form);
}

void KyrDaq::ReadSlrForm(CxDialog& form) {
    // Closing takes the values too: a text that is no number keeps the value it replaced.
    SLR_CONVERTER_DATA[0] = forms::EditNumber(form, 0, SLR_CONVERTER_DATA[0]);
    SLR_CONVERTER_DATA[2] = forms::EditNumber(form, 1, SLR_CONVERTER_DATA[2]);
    SLR_CONVERTER_DATA[1] = forms::EditNumber(form, 2, SLR_CONVERTER_DATA[1]);
    SLR_CONVERTER_DATA[3] = forms::EditNumber(form, 3, SLR_CONVERTER_DATA[3]);
}

// Two texts per probe: the measured value, and the same value times its multiplier. Right after
// ComputeSlrSubstitution the second one equals the target for that probe.
void KyrDaq::FillSlrTable(CxDialog& form) {
    for (int k = 0; k < kProbes; ++k) {
        const std::size_t p = At(k);
        SetText(form, 1 + 2 * k, common::CFormat("%.6f", dSlrMeasured[p]));
        SetText(form, 2 + 2 * k,
                CHAN_SUB_ACTIVE[p] != 0 ? common::CFormat("%.6f", CHAN_SUB_MULTIPLIER[p] * dSlrMeasured[p])
                                        : std::string("N/A"));
    }
}

// Reads each probe's resistance at the analysis frequency from the reduced transfer functions and
// divides out the channel factor. Probes without data stay at 0, which ComputeSlrSubstitution then
// refuses.
int KyrDaq::MeasureSlrValues() {
    dSlrMeasured.fill(0.0);
    if (nReducedBins <= 0 || dReducedDeltaF <= 0)
        return 1;
    // Rounds to the nearest bin and stops at the last one. For 70 Hz with 4 Hz bins, 17.5 + 0.5
    // gives bin 18, at 72 Hz.
    const int bin =
        std::min(static_cast<int>(SLR_CONVERTER_DATA[2] / dReducedDeltaF + 0.5), nReducedBins - 1);
    for (int k = 0; k < kProbes; ++k) {
        const auto& reduced = vTransferReduced[At(k)];
        const double factor = dChannelFactorB[At(k)];
        if (bin >= 0 && bin < static_cast<int>(reduced.size()) && factor != 0)
            dSlrMeasured[At(k)] = std::fabs(reduced[At(bin)].real()) / factor;
    }
    return 1;
}

// Finds the multipliers that make the measured values equal those of a soil with the target
// resistivity, then offers to place the matching probe line. All inputs are checked before any
// multiplier changes, so a failure leaves the previous substitution intact.
int KyrDaq::ComputeSlrSubstitution() {
    const double rho = SLR_CONVERTER_DATA[0], a = SLR_CONVERTER_DATA[1];
    const double frequency = SLR_CONVERTER_DATA[2], error = SLR_CONVERTER_DATA[3];
    // The conditions are written as negations so that NaN fails them as well.
    if (!(frequency > 0))
        return SlrFailure(*this, "Invalid Analysis Frequency");
    if (!(a >= 1))
        return SlrFailure(*this, "Invalid Probe spacing");
    if (!(rho > 0))
        return SlrFailure(*this, "Invalid Target Soil Resistivity");
    if (!(error >= 0))
        return SlrFailure(*this, "Invalid Error Setting");
    MeasureSlrValues();
    // A probe without a measured value at the frequency would get an infinite multiplier.
    for (int k = 0; k < kProbes; ++k)
        if (!(dSlrMeasured[At(k)] > 0) || !std::isfinite(dSlrMeasured[At(k)]))
            return SlrFailure(*this, "No measured value at probe " + g_ProbeShortNames[At(k)] +
                                         ": substitution not computed");
    // The spacing is in feet, so the resistivity is converted from ohm-metres to ohm-feet.
    const double b = rho / (2 * std::numbers::pi) * kFeetPerMetre;
    const double e = 1 + error / 100;
    // Each value is 1/distance to the near current rod minus 1/distance to the far one. The rods
    // stand at 4a and -4a, so a probe at 3a is a and 7a away, one at 2a is 2a and 6a, one at a is
    // 3a and 5a. For 100 ohm-metres and a = 10 feet this gives about 4.48, 1.74 and 0.70 ohm.
    const double r[3] = {b * (1 / a - 1 / (7 * a)), b * (1 / (2 * a) - 1 / (6 * a)),
                         b * (1 / (3 * a) - 1 / (5 * a))};
    for (int k = 0; k < kProbes; ++k) {
        CHAN_SUB_CAL_MULT[At(k)] = 1.0;
        // Every channel is its own source, so only the multiplier changes its values.
        CHAN_SUB_ACTIVE[At(k)] = k + 1;
        // The error setting spreads the triples in opposite directions. At 5% a value of 4.48
        // becomes about 4.26 for the first triple and 4.70 for the second.
        const double target = k < 3 ? r[k] / e : r[k - 3] * e;
        CHAN_SUB_MULTIPLIER[At(k)] = target / dSlrMeasured[At(k)];
    }
    // The answer is not used: if the user declines to replace the ground model, the multipliers
    // just computed still stand.
    PlaceSlrProbes();
    MarkModified(*this);
    return 1;
}

// Replaces the electrodes of the case with nine rods in a line. It also runs straight from a
// button, so it checks the spacing itself, and it asks the user because the existing ground model
// is lost.
int KyrDaq::PlaceSlrProbes() {
    const double a = SLR_CONVERTER_DATA[1];
    if (!(a >= 1))
        return SlrFailure(*this, "Invalid Probe spacing");
    if (pM139Data == nullptr)
        return 0;
    if (KyrMessageBox("The ground model of the case will be replaced by the probe line of the SLR test.\r\n"
                      "Proceed?",
                      platform::MessageButtons::YesNo) == platform::MessageResult::No) {
        sSlrMessage = "Probes not placed";
        return 0;
    }
    M139Data& model = *pM139Data;
    ClearCaseElectrodes(model);
    // The order matches g_ProbeNames: the two outer rods, the first voltage triple at 3a, 2a and
    // a, the second at -3a, -2a and -a, and the centre rod. With a = 10 the outer rods stand at
    // -40 and 40 feet. Changing this order would break the distances assumed in
    // ComputeSlrSubstitution.
    static constexpr double kSpacings[9] = {-4, 4, 3, 2, 1, -3, -2, -1, 0};
    constexpr double kRodDepthFeet = 2.0;
    for (int i = 0; i < 9; ++i)
        AddProbeRod(model, g_ProbeNames[At(i)], g_ProbeNames[At(i)], kSpacings[i] * a, 0, kRodDepthFeet);
    AddMeterPosition(model, 0, 10.0);
    // Called once the whole line is in place, so the model is told about the finished set and not
    // about each rod.
    model.ElementsReplaced();
    sSlrMessage = common::CFormat("Probe spacing set at %.1f feet", a);
    MarkModified(*this);
    return 1;
}

// Returns all channels to their own unscaled values and marks the case as changed. The measured
// values are left alone, so the table can be refilled without measuring again.
int KyrDaq::ResetChannelSubstitution() {
    CHAN_SUB_MULTIPLIER.fill(1.0);
    CHAN_SUB_CAL_MULT.fill(1.0);
    CHAN_SUB_ACTIVE.fill(0);
    MarkModified(*this);
    return 1;
}
