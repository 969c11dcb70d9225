// One acquisition step of each unit model: bridge sequence, capacitor charge, source, run and the
// channel downloads, with the automatic gain passes of models 2001 and 3001.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/random15.h"
#include "common/speechvoice.h"
#include "common/statustext.h"
#include "instrument/acquisitionhooks.h"
#include "instrument/kyrcom.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkhooks.h"
#include "instrument/unitcommand.h"

namespace {

// Counts whole requests for one channel's block. Any pause between failures comes on top, so with
// a 500 ms pause a dead channel costs at least five seconds before the step gives up.
constexpr int kDownloadAttempts = 10;
// Indexed by the unit's channel number, which is also the block position in pRawBlock for this
// model. Entry 6 must stay the current channel, because DownloadChannel tests for 6 when it picks
// the gain and the sign.
constexpr std::array<const char*, 8> kLabels3001 = {"1Y", "2Y", "3Y", "1B", "2B", "3B", "CUR", "SPR"};
constexpr std::array<const char*, 8> kLabels4001 = {"1Y", "2Y", "3Y", "1B", "2B", "3B", "CUR", "CT"};

// Takes a long so that the caller's subtraction cannot wrap before the limit is applied: -32768 -
// 100 gives -32868, which is stored as -32768 instead of turning into a large positive sample.
std::int16_t Saturate16(long value) {
    return static_cast<std::int16_t>(std::clamp<long>(value, std::numeric_limits<std::int16_t>::min(),
                                                      std::numeric_limits<std::int16_t>::max()));
}

/// Asks for one channel's block up to ten times; true when exactly `words.size()` words arrived.
bool DownloadBlock(int unitChannel, std::vector<std::int16_t>& words, int failurePauseMs) {
    // The caller must size words beforehand, since that size is the expected count. A missing link
    // object counts as a failed attempt, so its pauses still run.
    for (int attempt = 0; attempt < kDownloadAttempts; ++attempt) {
        if (g_KyrCom != nullptr && g_KyrCom->RequestDataPacket(common::CFormat("DOWNLOAD %d", unitChannel),
                                                               words) == static_cast<int>(words.size()))
            return true;
        if (failurePauseMs > 0) {
            NotifySoundEffect(1);
            LinkWait(failurePauseMs);
        }
    }
    return false;
}

/// A channel whose every attempt failed ends the step: its samples would be the previous record's.
int DownloadFailed(const std::string& label) {
    // Clears the progress text before the message box and returns 0, so that a download method can
    // pass the result straight on as its own failure.
    SetStatusText("");
    KyrMessageBox(common::CFormat("Download of channel %s failed", label.c_str()));
    return 0;
}

}  // namespace

// Each model's routine returns 1 when the complete step is stored and 0 when it failed or was
// aborted. An unknown model is reported and counts as a failure.
int KyrDaq::DataAcquisition() {
    switch (iCaseKyrUnitID) {
        case 2001:
            return DataAcquisition2001();
        case 3001:
            return DataAcquisition3001();
        case 4001:
            return DataAcquisition4001();
        default:
            KyrMessageBox("Invalid iCaseKyrUnitID in KyrDaq::DataAcquisition()");
            return 0;
    }
}

// Fills the first nspchn entries of pBridgeSequence with +1 and -1 for the chosen waveform and
// returns 0 if that is impossible. iLoopIteration moves the tone or the sweep range from one
// iteration to the next. StartSequence uploads the result, so the sequence has to be rebuilt
// whenever the iteration or the sample count changes.
int KyrDaq::BuildBridgeSequence() {
    const int n = nspchn;
    if ((SOURCE_WAVEFORM == 1 || SOURCE_WAVEFORM == 2) && (n < 8 || n > 4096)) {
        KyrMessageBox("Invalid nspchn");
        return 0;
    }
    // Applies to every waveform, including 0, which skips the range test above. The sample writes
    // below are unchecked and rely on it.
    if (static_cast<int>(pBridgeSequence.size()) < n || n <= 0)
        return 0;
    // The bandwidth code counts from 1, hence the clamp and the code - 1 index. The top frequency
    // is the lower of the source limit and 1.5 times the table's bandwidth.
    const int code = std::clamp(NOISE_BW_CODE, 1, g_NoiseBandwidthCount);
    const double fmax = std::min(dMaxSourceFreq, 1.5 * g_NoiseBandwidthTable[code - 1]);
    // A retried first iteration must not ask for a tone below the first one.
    const int k = std::max(iLoopIteration, 0);
    auto sample = [this](int j, int v) {
        pBridgeSequence[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(v);
    };
    switch (SOURCE_WAVEFORM) {
        case 0: {
            const double f0 = CaseBaseFrequency();
            // If all iterations fit below fmax, the tones are odd multiples of half f0: 0.5 f0,
            // 1.5 f0, 2.5 f0. Otherwise they go in pairs 20 apart, using integer division: k = 0
            // and 1 give 20 and 40, k = 2 and 3 give 20 + f0 and 40 + f0.
            const double f = NITER_MEAS * f0 <= fmax ? (k + 0.5) * f0 : 20.0 + 20.0 * (k % 2) + (k / 2) * f0;
            // Half a cycle in samples, rounded to the nearest: a rate of 1000 and a tone of 50
            // give 10. The tone really produced is therefore the nearest one with a whole number
            // of samples per half cycle.
            const int period = static_cast<int>(SAMPLING_RATE * 0.5 / f + 0.5);
            iSourceHalfPeriod = period;
            int h = 0, v = 1;
            for (int j = 0; j < n; ++j) {
                // The flip happens on the sample that would complete the count, and that sample
                // already carries the new sign. With a period of 4 the signs run + + + - - - - +,
                // so the first run is one sample shorter than the later ones.
                if (h + 1 < period) {
                    ++h;
                } else {
                    v = -v;
                    h = 0;
                }
                sample(j, v);
            }
            return 1;
        }
        case 1: {
            const double r = NITER_MEAS > 0 ? static_cast<double>(k) / NITER_MEAS : 0.0;
            // Frequency grows with the square of the sample index, from m at j = 0 towards (0.5 r
            // + 0.5) fmax at j = n. With fmax = 1000, the first iteration sweeps from 4 to 500 and
            // one with r = 0.5 from 129 to 750.
            const double m = 0.25 * r * fmax + 4.0;
            const double o = ((0.5 * r + 0.5) * fmax - m) / (static_cast<double>(n) * n);
            int i = 0, t = 1;
            for (int j = 0; j < n; ++j) {
                // The half cycle is worked out again for each sample and compared with the samples
                // since the last flip. When the count reaches it, that sample is written as -t and
                // t is then negated, so the following samples continue with the same sign.
                const int period = static_cast<int>(0.5 / ((o * j * j + m) * dDeltaT));
                ++i;
                sample(j, i < period ? t : -t);
                if (i >= period) {
                    i = 0;
                    t = -t;
                }
            }
            return 1;
        }
        case 2: {
            const int chips = static_cast<int>(fmax / dDeltaF);
            // Samples per random chip, at least one: 1024 samples and 100 chips give 10. If fmax
            // is below dDeltaF there are no chips to divide by, and the whole record becomes a
            // single chip.
            const int chip = chips > 0 ? std::max(1, n / chips) : n;
            int polarity = 1;
            for (int j = 0; j < n; ++j) {
                // A new polarity is drawn at each chip start and held for the chip. Neighbouring
                // chips may draw the same sign, so a run can last several chips.
                if (j % chip == 0)
                    polarity = Random15() < 16384 ? -1 : 1;
                sample(j, polarity);
            }
            return 1;
        }
        default:
            return 0;
    }
}

// Returns 1 when the shot may go ahead and 0 on a failed command, a timeout or an abort.
// SOURCE_V_LEVEL -1 is a special case: charging is considered in the first iteration alone, the
// operator may decline it, and a long countdown follows.
int KyrDaq::ChargeCapacitors() {
    if (iLoopIteration > 0 && SOURCE_V_LEVEL == -1)
        return 1;
    std::string reply;
    if (!UnitCommand("CHARGE STATUS", kSendWithRetries, &reply))
        return 0;
    // rfind with position 0 tests just the start of the reply, so any text after CHARGED is
    // ignored. An already charged unit returns here without CHARGE or DISCHARGE being sent.
    if (reply.rfind("CHARGED", 0) == 0) {
        SetStatusText("");
        return 1;
    }
    // Declining is not a failure: the step goes on with the capacitors as they are.
    if (SOURCE_V_LEVEL == -1 && KyrMessageBox("Recharge Capacitors ?", platform::MessageButtons::YesNo) ==
                                    platform::MessageResult::No)
        return 1;
    SetStatusText("Charging Capacitors...");
    if (!UnitCommand("CHARGE", kSendWithRetries))
        return 0;
    const long start = LinkTicks();
    // Polls about four times a second. An abort ends the loop and reaches the return 0 at the
    // bottom.
    while (CheckAbort()) {
        LinkWait(250);
        if (!UnitCommand("CHARGE STATUS", kSendWithRetries, &reply))
            return 0;
        if (reply.rfind("CHARGED", 0) == 0) {
            if (SOURCE_V_LEVEL >= 0) {
                // Three separate one-second waits rather than one long one, so an abort is noticed
                // within about a second.
                for (int s = 0; s < 3; ++s) {
                    LinkWait(1000);
                    if (!CheckAbort())
                        return 0;
                }
            }
            if (!UnitCommand("DISCHARGE", kSendWithRetries))
                return 0;
            if (SOURCE_V_LEVEL == -1) {
                SetStatusText("Discharging Capacitors...");
                for (int s = 50; s >= 1; --s) {
                    SpeakStatus(common::CFormat("%d", s), 1);
                    LinkWait(1000);
                    if (!CheckAbort())
                        return 0;
                }
            }
            SetStatusText("");
            return 1;
        }
        // Tested after a poll that did not report CHARGED, so a unit that becomes ready on the
        // last poll still succeeds. RESET goes out before the message box, which would otherwise
        // hold it back until the operator answers.
        if (LinkElapsed(start) > 14999) {
            UnitCommand("RESET", kSendWithRetries);
            KyrMessageBox("Capacitors Failed to Charge!\r\n" + reply);
            SetStatusText("Capacitors Failed to Charge!");
            return 0;
        }
    }
    return 0;
}

// Stores the index and updates the display before sending, so iVoltageGain holds the requested
// gain even if the command fails. An index outside 0 to nGainSteps - 1 changes nothing and returns
// 0.
int KyrDaq::SetVoltageGain(int index) {
    if (index < 0 || index >= nGainSteps)
        return 0;
    if (g_DeveloperTree && iCaseKyrUnitID == 4001) {
        KyrMessageBox("ERROR: Gain Function Call with KYR Unit ID 4001");
        return 0;
    }
    iVoltageGain = index;
    // The display takes both gains at once, so the current gain is looked up too, clamped because
    // it may not have been set to a valid index yet.
    ShowAcquisitionGains(
        static_cast<int>(dGainFactor[static_cast<std::size_t>(iVoltageGain)]),
        static_cast<int>(dGainFactor[static_cast<std::size_t>(std::clamp(iCurrentGain, 0, 7))]));
    return UnitCommand(common::CFormat("VGAIN %d", index), kSendWithRetries);
}

// Counterpart of SetVoltageGain for the current channel, with the same order: store, display,
// send.
int KyrDaq::SetCurrentGain(int index) {
    if (index < 0 || index >= nGainSteps)
        return 0;
    if (g_DeveloperTree && iCaseKyrUnitID == 4001) {
        KyrMessageBox("ERROR: Gain Function Call with KYR Unit ID 4001");
        return 0;
    }
    iCurrentGain = index;
    ShowAcquisitionGains(
        static_cast<int>(dGainFactor[static_cast<std::size_t>(std::clamp(iVoltageGain, 0, 7))]),
        static_cast<int>(dGainFactor[static_cast<std::size_t>(iCurrentGain)]));
    return UnitCommand(common::CFormat("CGAIN %d", index), kSendWithRetries);
}

// Picks the gain index for the next pass from the largest absolute raw count seen at the present
// index. Too high steps down by one, too low jumps directly to the best fitting gain, and anything
// between the limits keeps the index.
int KyrDaq::NextGainIndex(int maximum, int index) const {
    const int top = std::clamp(nGainSteps, 1, kGainSteps) - 1;
    index = std::clamp(index, 0, top);
    const double highest = dGainFactor[static_cast<std::size_t>(top)];
    if (maximum > iAdcHighLimit)
        return index > 0 ? index - 1 : index;
    // The signal would not exceed the low limit even at the highest gain, taking the present
    // factor as 1, so the top gain is used. With a non-negative low limit this also catches a
    // maximum of 0 before the division below.
    if (iAdcLowLimit / highest >= maximum)
        return top;
    if (maximum < iAdcLowLimit && index < top) {
        // Largest factor that keeps the signal within the high limit. For example, with a high
        // limit of 30000, a present factor of 1 and a maximum of 5000 the target is 6; from
        // factors 1, 2, 4, 8 the loop takes 4, for an expected 20000. The loop keeps the last
        // match, so the factors must be in ascending order.
        const double target = iAdcHighLimit * dGainFactor[static_cast<std::size_t>(index)] / maximum;
        int next = 0;
        for (int i = 0; i <= top; ++i)
            if (dGainFactor[static_cast<std::size_t>(i)] <= target)
                next = i;
        return next;
    }
    return index;
}

// Each gain is led through indexes 0 and 3 before its final value. The final value must come last,
// since each call overwrites the stored index that the next pass and the offset lookup use.
void KyrDaq::SendGainSteps(int voltage, int current) {
    for (int g : {0, 3, voltage})
        SetVoltageGain(g);
    for (int g : {0, 3, current})
        SetCurrentGain(g);
}

// For models 2001 and 3001, returns 1 when a gain changed, which GainRangingDone takes as a
// request for another pass. It needs the maxima of a completed pass.
int KyrDaq::AdjustGains(int rule) {
    if (iCaseKyrUnitID == 4001)
        return 1;
    if (iCaseKyrUnitID != 2001 && iCaseKyrUnitID != 3001) {
        KyrMessageBox("Invalid iCaseKyrUnitID in KyrDaq::AdjustGains()");
        return 0;
    }
    int voltage = NextGainIndex(iMaxVoltageCount, iVoltageGain);
    int current = NextGainIndex(iMaxCurrentCount, iCurrentGain);
    // A non-zero rule lets model 3001 lower a gain by one step but not raise it.
    if (iCaseKyrUnitID == 3001 && rule != 0) {
        voltage = iMaxVoltageCount > iAdcHighLimit && iVoltageGain > 0 ? iVoltageGain - 1 : iVoltageGain;
        current = iMaxCurrentCount > iAdcHighLimit && iCurrentGain > 0 ? iCurrentGain - 1 : iCurrentGain;
    }
    // Must be worked out before the gains are sent, because sending overwrites the indexes it
    // compares.
    const bool changed = voltage != iVoltageGain || current != iCurrentGain;
    // Model 3001 gets the full gain sequence after each pass even if nothing changed; model 2001
    // gets commands just for a change.
    if (iCaseKyrUnitID == 3001) {
        SendGainSteps(voltage, current);
    } else if (changed) {
        SetVoltageGain(voltage);
        SetCurrentGain(current);
    }
    // Remembers the lowest gains chosen so far, for ApplyMinimumGains to fall back on if the
    // passes do not settle.
    iMinVoltageGain = std::min(iMinVoltageGain, iVoltageGain);
    iMinCurrentGain = std::min(iMinCurrentGain, iCurrentGain);
    return changed ? 1 : 0;
}

// Sets the lowest gains that AdjustGains recorded. For the two models with gain passes, the result
// is 1 if this differs from the gains of the last pass, whose samples then have to be taken again.
int KyrDaq::ApplyMinimumGains() {
    if (iCaseKyrUnitID == 4001)
        return 1;
    if (iCaseKyrUnitID != 2001 && iCaseKyrUnitID != 3001) {
        KyrMessageBox("Invalid iCaseKyrUnitID in KyrDaq::AdjustGains()");
        return 0;
    }
    const bool changed = iMinVoltageGain != iVoltageGain || iMinCurrentGain != iCurrentGain;
    SendGainSteps(iMinVoltageGain, iMinCurrentGain);
    return changed ? 1 : 0;
}

// Common start of all three models: sample count first, then the bridge sequence of that length.
// BuildBridgeSequence must succeed before the upload, as it checks that the buffer holds nspchn
// entries. The result is that of CheckAbort, so an abort stops the step before any charging.
int KyrDaq::StartSequence() {
    if (!UnitCommand(common::CFormat("SAMPLES %d", nspchn), kSendWithRetries) || !BuildBridgeSequence())
        return 0;
    if (g_KyrCom == nullptr ||
        !g_KyrCom->UploadBridgeSequence(std::span(pBridgeSequence).first(static_cast<std::size_t>(nspchn))))
        return 0;
    return CheckAbort();
}

int KyrDaq::SelectCalibrationPaths() {
    // Modes 1 to 3 switch everything off and then select a pair three apart, so mode 2 selects 1
    // and 4. Mode 4 selects all six without OFF. Row calibr_mode - 1 is read unchecked, so the
    // mode must be 1 to 4.
    static const std::array<std::vector<const char*>, 4> kPaths = {
        std::vector<const char*>{"CALPROBE OFF", "CALPROBE 0", "CALPROBE 3"},
        {"CALPROBE OFF", "CALPROBE 1", "CALPROBE 4"},
        {"CALPROBE OFF", "CALPROBE 2", "CALPROBE 5"},
        {"CALPROBE 0", "CALPROBE 1", "CALPROBE 2", "CALPROBE 3", "CALPROBE 4", "CALPROBE 5"}};
    for (const char* command : kPaths[static_cast<std::size_t>(calibr_mode - 1)])
        if (!UnitCommand(command, kSendWithRetries))
            return 0;
    return 1;
}

// Charges before each run and sets the link state: 5 for calibration, 3 for measurement. The
// callers change it to 4 or 2 after the run. HI VOLTAGE is for measurements at level 1, and the
// callers send LOW VOLTAGE after every run.
int KyrDaq::ChargeForShot(bool calibration) {
    if (!ChargeCapacitors())
        return 0;
    if (!calibration && SOURCE_V_LEVEL == 1 && !UnitCommand("HI VOLTAGE", kSendWithRetries))
        return 0;
    g_LinkStatusState = calibration ? 5 : 3;
    return 1;
}

// Passes 0 to 5 adjust the gains and stop as soon as nothing changes. Pass 6 falls back to the
// lowest gains; if that changes them, pass 7 records once more with those gains and ends. This
// bounds the loop to eight passes. Manual gain accepts the first pass.
bool KyrDaq::GainRangingDone(int pass) {
    if (MANUAL_GAIN[0] || pass == 7)
        return true;
    const int changed = pass == 6 ? ApplyMinimumGains() : AdjustGains(0);
    return !changed;
}

int KyrDaq::SelectCalibrationMode() {
    // This range check is what keeps the table index in SelectCalibrationPaths valid.
    if (calibr_mode >= 1 && calibr_mode <= 4)
        return SelectCalibrationPaths();
    KyrMessageBox("Invalid calibr_mode in KyrDaq::DataAcquisition3001()");
    return 1;
}

// Model 2001 has four channels, so a full record takes two probe sets, each with its own charge
// and run. The passes repeat until GainRangingDone accepts the gains; each pass overwrites the
// samples of the one before.
int KyrDaq::DataAcquisition2001() {
    if (!StartSequence())
        return 0;
    const int invert = calibr_mode == 0 ? 1 : 0;
    if (!UnitCommand(invert ? std::string("MEASURE") : common::CFormat("CALPROBE %d", calibr_mode),
                     kSendWithRetries))
        return 0;
    // Starts above every valid index, so the first AdjustGains replaces it through std::min.
    iMinVoltageGain = iMinCurrentGain = kGainSteps;
    if (MANUAL_GAIN[0]) {
        SetVoltageGain(MANUAL_GAIN[1]);
        SetCurrentGain(MANUAL_GAIN[2]);
    }
    // One probe set is enough for calibration under function 10; other cases record both.
    const int sets = iKyrFunction == 10 && calibr_mode > 0 ? 1 : 2;
    const bool calibration = calibr_mode != 0;
    for (int pass = 0;; ++pass) {
        // Reset per pass and not per set, so that the gain choice covers both probe sets.
        iMaxVoltageCount = iMaxCurrentCount = 0;
        for (int set = 0; set < sets; ++set) {
            if (!UnitCommand(set == 0 ? "PROBE A" : "PROBE B", kSendWithRetries) ||
                !ChargeForShot(calibration))
                return 0;
            NotifySoundEffect(3);
            LinkWait(500);
            // Sent with kSendOnce where the surrounding commands use kSendWithRetries. Its result
            // does not decide the step; the downloads that follow do.
            UnitCommand("RUN", kSendOnce);
            UnitCommand("LOW VOLTAGE", kSendWithRetries);
            g_LinkStatusState = calibration ? 4 : 2;
            for (int channel = 0; channel < 4; ++channel)
                if (!CheckAbort() || !DownloadChannel2001(channel, set, invert))
                    return 0;
        }
        if (GainRangingDone(pass))
            return 1;
    }
}

// Model 3001 records all channels in one run, so each gain pass needs one charge. The source is
// switched on just before the run and off before the downloads begin.
int KyrDaq::DataAcquisition3001() {
    if (!StartSequence())
        return 0;
    int invert = 0;
    if (calibr_mode == 0) {
        invert = 1;
        if (!UnitCommand("MEASURE", kSendWithRetries))
            return 0;
    } else if (!SelectCalibrationMode()) {
        return 0;
    }
    iMinVoltageGain = iMinCurrentGain = kGainSteps;
    if (MANUAL_GAIN[0])
        SendGainSteps(MANUAL_GAIN[1], MANUAL_GAIN[2]);
    const bool calibration = calibr_mode != 0;
    for (int pass = 0;; ++pass) {
        // The downloads raise these maxima channel by channel, and a leftover value from a louder
        // pass would keep the gains too low.
        iMaxVoltageCount = iMaxCurrentCount = 0;
        if (!ChargeForShot(calibration))
            return 0;
        NotifySoundEffect(3);
        LinkWait(500);
        if (!UnitCommand("SOURCE ON", kSendWithRetries))
            return 0;
        UnitCommand("RUN", kSendOnce);
        if (!UnitCommand("LOW VOLTAGE", kSendWithRetries) || !UnitCommand("SOURCE OFF", kSendWithRetries))
            return 0;
        g_LinkStatusState = calibration ? 4 : 2;
        for (int channel = 0; channel < nChannels; ++channel)
            if (!CheckAbort() || !DownloadChannel(channel, invert))
                return 0;
        if (GainRangingDone(pass))
            return 1;
    }
}

// Model 4001 takes a single shot without gain passes, because each of its blocks brings its own
// scaling exponent. Mode -1 is a measurement that fetches just the current and CT channels.
int KyrDaq::DataAcquisition4001() {
    if (!StartSequence())
        return 0;
    int invert = 0;
    if (calibr_mode == 0 || calibr_mode == -1) {
        invert = 1;
        if (!UnitCommand("MEASURE", kSendWithRetries)) {
            KyrMessageBox("Command MEASURE failed");
            return 0;
        }
    } else if (!SelectCalibrationMode()) {
        return 0;
    }
    // Tests for above zero, unlike the other models, so that mode -1 is charged and reported as a
    // measurement.
    const bool calibration = calibr_mode > 0;
    if (!ChargeForShot(calibration))
        return 0;
    SetStatusText("Source On - Acquiring Data...");
    NotifySoundEffect(3);
    LinkWait(250);
    UnitCommand("SOURCE ON", kSendWithRetries);
    UnitCommand("RUN", kSendOnce);
    UnitCommand("LOW VOLTAGE", kSendWithRetries);
    UnitCommand("SOURCE OFF", kSendWithRetries);
    SetStatusText("");
    g_LinkStatusState = calibration ? 4 : 2;
    if (calibr_mode < 0) {
        if (!CheckAbort())
            return 0;
        // The && skips the second download once the first has failed.
        return DownloadChannel4001(iCurrentChannel, invert) && DownloadChannel4001(iCtChannel, invert);
    }
    for (int channel = 0; channel < nChannels; ++channel)
        if (!CheckAbort() || !DownloadChannel4001(channel, invert))
            return 0;
    return 1;
}

int KyrDaq::DownloadChannel2001(int channel, int probeSet, int invert) {
    SetStatusText(common::CFormat("Downloading channel %d, probe %d", channel + 1, probeSet + 1));
    std::vector<std::int16_t> words(static_cast<std::size_t>(nspchn));
    if (!DownloadBlock(channel, words, 0))
        return DownloadFailed(common::CFormat("%d, probe %d", channel + 1, probeSet + 1));
    const bool current = channel == 0;
    // Moves the four unit channels to the eight-block layout. Current, channel 0, goes to block 6
    // or 7 by probe set; channels 1 to 3 go to blocks 0 to 2 for the first set and 3 to 5 for the
    // second. Channel 2 of the second set lands in block 4.
    const int target = current ? 6 + probeSet : channel - 1 + 3 * probeSet;
    const int gain = std::clamp(current ? iCurrentGain : iVoltageGain, 0, kGainSteps - 1);
    // The offset is looked up by gain and by the unit's own channel number, not by the target
    // block.
    StoreDownload(words, target, iDcOffset[static_cast<std::size_t>(gain)][static_cast<std::size_t>(channel)],
                  current && invert, current);
    return 1;
}

// Fetches one channel of model 3001 at the gain now set, so it must run before GainRangingDone
// changes the gains. Unit channel and target block are the same number here.
int KyrDaq::DownloadChannel(int channel, int invert) {
    const char* label = kLabels3001[static_cast<std::size_t>(std::clamp(channel, 0, 7))];
    SetStatusText(common::CFormat("Downloading channel %s", label));
    std::vector<std::int16_t> words(static_cast<std::size_t>(nspchn));
    const bool ok = DownloadBlock(channel, words, 500);
    SetStatusText("");
    if (!ok)
        return DownloadFailed(label);
    const bool current = channel == 6;
    const int gain = std::clamp(current ? iCurrentGain : iVoltageGain, 0, kGainSteps - 1);
    StoreDownload(words, channel,
                  iDcOffset[static_cast<std::size_t>(gain)][static_cast<std::size_t>(channel)],
                  current && invert, current);
    return 1;
}

// Removes the offset from a block, stores it at target times nspchn in pRawBlock, and updates the
// maximum that the gain choice uses. The caller must pass nspchn words, or the blocks would
// overlap or keep old samples.
void KyrDaq::StoreDownload(std::span<const std::int16_t> words, int target, int offset, bool negate,
                           bool current) {
    int largest = 0;
    const auto base = static_cast<std::size_t>(target) * static_cast<std::size_t>(nspchn);
    for (std::size_t k = 0; k < words.size(); ++k) {
        // Measured on the raw count, before the offset is removed, because NextGainIndex compares
        // it with the converter limits. Widening to int lets -32768 become 32768.
        largest = std::max(largest, std::abs(static_cast<int>(words[k])));
        // Negation is built into the subtraction: with offset 10 and word 110 the result is 100,
        // or -100 when negated.
        const long value = negate ? long{offset} - words[k] : long{words[k]} - offset;
        pRawBlock[base + k] = Saturate16(value);
    }
    int& maximum = current ? iMaxCurrentCount : iMaxVoltageCount;
    maximum = std::max(maximum, largest);
}

int KyrDaq::DownloadChannel4001(int channel, int invert) {
    const char* label = kLabels4001[static_cast<std::size_t>(std::clamp(channel, 0, 7))];
    SetStatusText(common::CFormat("Downloading channel %s", label));
    // The block holds one word more than the samples; the last word is the channel's exponent.
    std::vector<std::int16_t> words(static_cast<std::size_t>(nspchn) + 1);
    const bool ok = DownloadBlock(channel, words, 1000);
    SetStatusText("");
    if (!ok)
        return DownloadFailed(label);
    // The clamp keeps the shift on the next line valid whatever the unit sends.
    int exponent = std::clamp<int>(words.back(), 0, 15);
    // The stored offset applies to exponent 0 and is scaled down to match the samples: 100 at
    // exponent 2 becomes 25.
    const int offset = iDcOffset4001[static_cast<std::size_t>(channel)] / (1 << exponent);
    std::vector<long> values(static_cast<std::size_t>(nspchn));
    long largest = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        values[k] = long{words[k]} - offset;
        largest = std::max(largest, std::labs(values[k]));
    }
    // Removing the offset can push values past 16 bits. Halving the whole channel and raising the
    // exponent keeps value times two to the exponent the same, apart from rounding: 33000 at
    // exponent 2 becomes 16500 at exponent 3.
    if (largest > 32760) {
        ++exponent;
        for (long& v : values)
            v >>= 1;
    }
    // Stored after the possible increase, so that it matches the samples written below.
    iGainExponent[static_cast<std::size_t>(channel)] = static_cast<std::int16_t>(exponent);
    // The current channel alone is inverted; the CT channel keeps its sign.
    const bool negate = invert && channel == iCurrentChannel;
    const auto base = static_cast<std::size_t>(channel) * static_cast<std::size_t>(nspchn);
    for (std::size_t k = 0; k < values.size(); ++k)
        pRawBlock[base + k] = Saturate16(negate ? -values[k] : values[k]);
    return 1;
}
