// The case's parameter reports (probe results, measurement set-up) and the two calibrations
// derived from an acquired case: the external current transformer's response and the laboratory
// correction of the unit's gains from a known test resistor.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/messagebox.h"
#include "forms/cxdialog.h"
#include "forms/cxtextbox.h"
#include "instrument/calibrationfilenames.h"
#include "instrument/caselinks.h"
#include "instrument/factoryform.h"
#include "instrument/kyrdaq.h"

namespace {

// Also the distance between the blocks of text boxes in ShowProbeParameters, whose first positions
// are 1, 8, 15, 22 and 29.
constexpr int kProbeEntries = 7;  // six probes and the mutual coupling

// Converts an index for the containers. A negative one would become huge, so callers test the
// range first.
std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

// A position for which the form has no text box is passed over silently.
void SetText(CxDialog& form, int position, const std::string& text) {
    if (CxTextBox* box = form.TextBox(position))
        box->m_text = text;
}

// The name for a code whose lowest value is first; a code outside the list gives an empty text.
// With first = -1 the code 0 picks the second name.
std::string NameOf(int value, int first, std::initializer_list<const char*> names) {
    const int i = value - first;
    return i >= 0 && i < static_cast<int>(names.size()) ? names.begin()[i] : "";
}

/// The test resistors of a lab calibration, each assumed when the mean transfer magnitude lies
/// below its limit (and above 0.005 ohm: less is no resistor of the set).
struct TestResistor {
    double ohms;
    double below;
};
// The limits must rise: LabCalibration takes the first one above the mean, so 0.15 passes over
// 0.02 and stops at 0.2, the 0.1 ohm resistor.
constexpr TestResistor kTestResistors[] = {{0.01, 0.02}, {0.1, 0.2}, {1, 2}, {10, 20}};
constexpr double kLowestMagnitude = 0.005;
/// A channel's correction beyond these limits is no gain error but a wrong resistor or a
/// faulty channel.
constexpr double kLowestCorrection = 0.5, kHighestCorrection = 2.0;

/// 1 / t computed as the scaled division (the larger component divides first); NaN for a zero
/// or non-finite t.
std::complex<double> Reciprocal(std::complex<double> t) {
    const double a = t.real(), b = t.imag();
    if (!std::isfinite(a) || !std::isfinite(b) || (a == 0 && b == 0))
        return {std::nan(""), std::nan("")};
    // Dividing by the larger component keeps the ratio r within -1 to 1 and avoids squaring the
    // components, which could overflow.
    if (std::fabs(a) >= std::fabs(b)) {
        const double r = b / a, d = a + b * r;
        return {1 / d, -r / d};
    }
    // For t = 3 + 4i: r = 0.75 and d = 6.25, which gives 0.12 - 0.16i.
    const double r = a / b, d = a * r + b;
    return {r / d, -1 / d};
}

}  // namespace

// Fills the form with five blocks of seven values, one block for each quantity, below the case
// name at position 0. Returns 1 when the dialog ends with 1, and 0 otherwise or when the form
// cannot be loaded.
int KyrDaq::ShowProbeParameters() {
    CxDialog form;
    if (!LoadFactoryForm(form, "probe_par.dfe", this))
        return 0;
    SetText(form, 0, CaseNameText());
    // Zero, negative and not-a-number values give an empty field, so an entry without a result
    // does not look like a measured 0.00.
    const auto value = [](double v) { return v > 0 ? common::CFormat("%.2f", v) : std::string(); };
    for (int k = 0; k < kProbeEntries; ++k) {
        const std::size_t p = At(k);
        // The first two blocks hold fractions and are shown in percent.
        SetText(form, 1 + k, value(dProbeUsableFraction[p] * 100));
        SetText(form, 8 + k, value(dProbeFitResidual[p] * 100));
        SetText(form, 15 + k, value(dProbeR[p]));
        // Shown in thousandths of the stored unit, and the next block in billionths, so that two
        // decimals suffice.
        SetText(form, 22 + k, value(dProbeL[p] * 1000));
        SetText(form, 29 + k, value(dProbeC[p] * 1e9));
    }
    return form.DoModal() == 1 ? 1 : 0;
}

// Turns the measurement set-up into twelve texts and puts them into positions 1 to 12 of the form.
// Returns as ShowProbeParameters does.
int KyrDaq::ShowMeasurementParameters() {
    CxDialog form;
    if (!LoadFactoryForm(form, "REP_MPAR.DFE", this))
        return 0;
    // Without an analysis or its soil data the code is 0, which is shown as "Ignore".
    const int remInduction =
        pAnal != nullptr && pAnal->Soil() != nullptr ? pAnal->Soil()->FileValues().remInduction : 0;
    // Codes 1 to 5 select entries 0 to 4 of the table; another code is shown as 0.00 Hz.
    const double bandwidth =
        NOISE_BW_CODE >= 1 && NOISE_BW_CODE <= 5 ? g_NoiseBandwidthTable[NOISE_BW_CODE - 1] : 0.0;
    // The order is that of the form's positions, so a text inserted here moves those behind it.
    // The sample count is worked out from its exponent, limited to 0 to 30: 12 gives "4096". A
    // code without a name leaves its field empty.
    const std::string texts[12] = {
        CaseNameText(),
        TITLE,
        FormatTimeText(DATE, "%A, %B %d, %Y at %H:%M:%S"),
        common::CFormat("%.0f", std::ldexp(1.0, std::clamp(NSAM_POWER_OF_2, 0, 30))),
        common::CFormat("%d (%s)", NITER_CAL, NameOf(CALIBR_TYPE, 1, {"Sequential", "Simultaneous"}).c_str()),
        common::CFormat("%d", NITER_MEAS),
        NameOf(SOURCE_V_LEVEL, -1, {"150 Volts", "250 Volts", "500 Volts"}),
        common::CFormat("%.2f Hz", bandwidth),
        NameOf(PROBE_MODEL, 0, {"None", "Direct", "Corrected Direct", "Smoothed Direct", "Equiv. Circuit"}),
        NameOf(remInduction, 0, {"Ignore", "Remove Real", "Remove Complex"}),
        NameOf(FLG_MED_FILTER, 0, {"None", "Linear-1", "Linear-2", "Linear-3", "Median Smoother"}),
        NameOf(WINDOW_FUNCTION, 1, {"Rectangular", "Hanning", "Blackman", "Hanning ** 4", "Hanning ** 8"}),
    };
    for (int i = 0; i < 12; ++i)
        SetText(form, 1 + i, texts[i]);
    return form.DoModal() == 1 ? 1 : 0;
}

// Replaces the CT table of the present gain setting by the inverse of the measured CT response.
// Returns 1 also when there is no measurement or the user declines, 0 when the setting or the
// response cannot be used, and otherwise the result of writing the file.
int KyrDaq::UpdateExternalCtCalibration() {
    if (nBins <= 1) {
        KyrMessageBox(std::string("CT Response not available.\r\n") +
                      "Acquire measurements or playback existing data\r\n" + "before executing this command");
        return 1;
    }
    if (KyrMessageBox(std::string("Click on YES to update the external CT calibration data\r\n") +
                          "using the acquired measurements...",
                      platform::MessageButtons::YesNo) == platform::MessageResult::No)
        return 1;
    // The code indexes the calibration tables below. The 3 that SetFunctionDefaults sets for line
    // impedance is refused here.
    if (EXTERNAL_CT_GAIN_CODE < 0 || EXTERNAL_CT_GAIN_CODE > 2) {
        KyrMessageBox("Invalid External CT Gain Setting");
        return 0;
    }
    if (iCtChannel < 0 || iCtChannel >= kChannels) {
        KyrMessageBox("This unit has no external CT channel");
        return 0;
    }
    // Bins where the CT gave no response have no factor; the table keeps the others, so that no
    // not-a-number reaches the calibration file.
    const Spectrum& transfer = vTransfer[At(iCtChannel)];
    // The two lists run in parallel: entry i of one belongs to entry i of the other, so they are
    // filled together.
    std::vector<double> frequencies;
    std::vector<Complex> factors;
    for (int i = 0; i < nBins && i < static_cast<int>(transfer.size()); ++i) {
        // Multiplying the measured transfer by this factor gives 1.
        const Complex factor = Reciprocal(transfer[At(i)]);
        if (std::isfinite(factor.real()) && std::isfinite(factor.imag())) {
            // The frequency is stored with each factor, because bins left out make the spacing
            // uneven.
            frequencies.push_back(i * dDeltaF);
            factors.push_back(factor);
        }
    }
    if (factors.empty()) {
        KyrMessageBox("The CT channel gave no response: the CT calibration is not changed");
        return 0;
    }
    // Done after the last check, so that a refusal leaves the old table in place. The tables of
    // the other gain codes are not touched.
    vCtCalFreq[At(EXTERNAL_CT_GAIN_CODE)] = std::move(frequencies);
    vCtCalValue[At(EXTERNAL_CT_GAIN_CODE)] = std::move(factors);
    return WriteCTCalData();
}

// Corrects the channel gains with a known resistor: the transfer magnitudes at the base frequency
// tell which resistor is connected, and each channel is scaled to its value. CAL_FACTOR is not
// multiplied until every channel has passed and the user has agreed.
int KyrDaq::LabCalibration() {
    if (!ReadCalData(g_CalFileName.Get(), 1))
        return 0;
    // The nearest reduced bin: 60 Hz at a spacing of 4 Hz gives 15. Without a valid spacing it is
    // -1, which the loop refuses.
    const int b = dReducedDeltaF > 0 ? static_cast<int>(GetBaseFrequency() / dReducedDeltaF + 0.5) : -1;
    std::array<double, 6> magnitude{};
    double mean = 0;
    // The local arrays have six entries.
    const int channels = std::min(nVoltageChannels, 6);
    for (int k = 0; k < channels; ++k) {
        const Spectrum& reduced = vTransferReduced[At(k)];
        if (b < 0 || b >= nReducedBins || b >= static_cast<int>(reduced.size())) {
            KyrMessageBox("No reduced measurement at the base frequency: acquire or play back a case first");
            return 0;
        }
        magnitude[At(k)] = std::abs(reduced[At(b)]);
        // Adding the shares directly avoids a division after the loop, which would be by zero
        // without channels.
        mean += magnitude[At(k)] / channels;
    }
    const TestResistor* resistor = nullptr;
    for (const TestResistor& r : kTestResistors)
        if (resistor == nullptr && mean < r.below)
            resistor = &r;
    // Without channels the mean is 0 and would match the smallest resistor, hence the separate
    // test. A mean that is not a number matches no limit and ends here too.
    if (resistor == nullptr || channels == 0 || !(mean > kLowestMagnitude)) {
        KyrMessageBox("Invalid Test Resistor");
        return 0;
    }
    std::string text = "Calibration Results\r\n\r\n(Channel / Existing Value / Correction)\r\n";
    std::array<double, 6> correction{};
    for (int k = 0; k < channels; ++k) {
        // A channel reading 0.08 with the 0.1 ohm resistor gets 1.25. A zero reading gives
        // infinity, which the next test rejects.
        correction[At(k)] = resistor->ohms / magnitude[At(k)];
        // Written as a negated range so that not-a-number fails as well. One bad channel abandons
        // the correction for all of them.
        if (!(correction[At(k)] >= kLowestCorrection && correction[At(k)] <= kHighestCorrection)) {
            KyrMessageBox(
                common::CFormat("Channel %d does not fit the test resistor of %.2f Ohms "
                                "(correction %.4f): calibration not changed",
                                k, resistor->ohms, correction[At(k)]));
            return 0;
        }
        text += common::CFormat("(%d)  %10.6f,  %10.6f\r\n", k, CAL_FACTOR[At(k)], correction[At(k)]);
    }
    text += common::CFormat("\r\nAssumed Test Resistor: %.2f\r\n", resistor->ohms);
    text += "\r\nStore Calibration Correction ?";
    if (KyrMessageBox(text, platform::MessageButtons::YesNo) != platform::MessageResult::Yes)
        return 0;
    // The correction is relative to the existing factor, so it multiplies the factor and does not
    // replace it.
    for (int k = 0; k < channels; ++k)
        CAL_FACTOR[At(k)] *= correction[At(k)];
    // The case's own copy is written once the unit's file has succeeded; 1 means that both are
    // stored.
    return WriteCalData(g_CalFileName.Get()) && WriteCalData(sFileFC) ? 1 : 0;
}
