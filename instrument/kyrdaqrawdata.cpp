// Raw data conversion: the 16-bit samples of a record into physical waveforms (volts on the voltage
// probes, amperes on the current channels), and the edits that change stored records during a
// playback.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/statustext.h"
#include "instrument/acquisitionhooks.h"
#include "instrument/kyrdaq.h"

namespace {

// Turns the 16-bit counts in pRawBlock, stored channel after channel with nspchn samples apiece,
// into the double waveforms of vTime. RetrieveRawData() picks the conversion by iCaseKyrUnitID:
// models 2001 and 3001 scale by the two gains of the record, model 4001 by a power of two per
// channel. The edits change pRawBlock in place and rewrite the record in sFileAQ but leave vTime
// as it was, so the conversion must run again before the waveforms show an edit. They expect
// iIteration to stand one past the loaded record, as ReadRawIteration() leaves it.
constexpr int kProbeSetSize = 3;

/// The sample as a 16-bit value, held at the ends of the range (NaN gives 0); counts the samples
/// that did not fit.
std::int16_t Saturate(double value, int& clipped) {
    constexpr double lo = std::numeric_limits<std::int16_t>::min();
    constexpr double hi = std::numeric_limits<std::int16_t>::max();
    if (std::isnan(value)) {
        ++clipped;
        return 0;
    }
    // The range test must precede the cast, since converting a double that does not fit is
    // undefined behaviour. 40000 becomes 32767 and -40000 becomes -32768, and both are counted.
    if (value < lo || value > hi) {
        ++clipped;
        return static_cast<std::int16_t>(value < lo ? lo : hi);
    }
    // Fractions are dropped towards zero: 50.5 gives 50 and -50.5 gives -50.
    return static_cast<std::int16_t>(std::trunc(value));
}

void ReportClipped(int clipped) {
    if (clipped > 0)
        SetStatusText(
            common::CFormat("%d raw samples beyond the 16-bit range were held at its ends", clipped));
}

}  // namespace

// Guards the unchecked indexing of the conversions and edits: pRawBlock must hold nspchn samples
// for nChannels channels, and vTime must have room for nspchn samples on the channels up to
// nChannelsAll, derived ones included.
bool KyrDaq::RawBuffersReady(const char* operation) const {
    // A negative nspchn would wrap to a huge size; the test nspchn > 0 stands first in the chain,
    // so n is not used in that case.
    const auto n = static_cast<std::size_t>(nspchn);
    bool ready = nspchn > 0 && nChannels > 0 && nChannels <= kChannels &&
                 pRawBlock.size() >= n * static_cast<std::size_t>(nChannels);
    for (int c = 0; ready && c < std::min(nChannelsAll, kChannels); ++c)
        ready = vTime[static_cast<std::size_t>(c)].size() >= n;
    if (!ready)
        KyrMessageBox(common::CFormat("Raw data buffers not allocated in KyrDaq::%s()", operation));
    return ready;
}

int KyrDaq::RetrieveRawData() {
    switch (iCaseKyrUnitID) {
        case 2001:
            return RawBuffersReady("RetrieveRawData") ? RetrieveRawData2001() : 0;
        case 3001:
            return RawBuffersReady("RetrieveRawData") ? RetrieveRawData3001() : 0;
        case 4001:
            return RawBuffersReady("RetrieveRawData") ? RetrieveRawData4001() : 0;
        default:
            KyrMessageBox("Invalid iCaseKyrUnitID in KyrDaq::RetrieveRawData()");
            return 0;
    }
}

namespace {

/// 0 after the message when a gain index of a record lies outside 0-7.
int CheckGains(int voltageGain, int currentGain) {
    if (voltageGain < 0 || voltageGain > 7) {
        KyrMessageBox(common::CFormat("Invalid voltage gain: %d", voltageGain));
        return 0;
    }
    if (currentGain < 0 || currentGain > 7) {
        KyrMessageBox(common::CFormat("Invalid current gain: %d", currentGain));
        return 0;
    }
    return 1;
}

}  // namespace

// Looks up the record-wide gains for models 2001 and 3001. The indices come from the file and may
// be damaged, so they are checked before they index dGainFactor; on 0 the outputs are left
// untouched.
int KyrDaq::RecordGainFactors(double& voltageGain, double& currentGain) {
    if (!CheckGains(iVoltageGain, iCurrentGain))
        return 0;
    voltageGain = dGainFactor[static_cast<std::size_t>(iVoltageGain)];
    currentGain = dGainFactor[static_cast<std::size_t>(iCurrentGain)];
    ShowAcquisitionGains(static_cast<int>(voltageGain), static_cast<int>(currentGain));
    return 1;
}

// Channel c starts at raw sample c * nspchn, so with 1024 samples per channel, channel 2 starts at
// 2048. No bounds are checked here; callers rely on RawBuffersReady() having passed.
void KyrDaq::ScaleRawChannel(int c, double scale) {
    const int n = nspchn;
    const std::int16_t* raw = pRawBlock.data() + static_cast<std::size_t>(c) * n;
    std::vector<double>& waveform = vTime[static_cast<std::size_t>(c)];
    for (int k = 0; k < n; ++k)
        waveform[static_cast<std::size_t>(k)] = scale * raw[k];
}

int KyrDaq::RetrieveRawData2001() {
    double voltageGain = 0.0, currentGain = 0.0;
    if (!RecordGainFactors(voltageGain, currentGain))
        return 0;
    for (int c = 0; c < std::min(nChannels, 8); ++c) {
        // Channels 0-5 are voltages, 6 and 7 currents. The gain divides because an amplified
        // signal gives more counts per volt: 100 counts at 0.001 V per count and gain 10 are 0.01
        // V.
        const double scale = c < 6 ? dVoltsPerCount / voltageGain : dAmpsPerCount / currentGain;
        ScaleRawChannel(c, scale);
    }
    // The external current, derived from the blue voltage channels.
    if (nChannelsAll > 8) {
        // The sum of three channels over 3 is their mean, so the result is the mean voltage times
        // 1e6 / scale. A scale of 100 gives a factor of about 3333.3 on the sum. This must follow
        // the loop above, which fills channels 3-5 in volts.
        const double factor = 1000.0 / (GetExternalCtScale() * 0.001 * 3);
        for (int k = 0; k < nspchn; ++k)
            vTime[8][static_cast<std::size_t>(k)] =
                factor * (vTime[3][static_cast<std::size_t>(k)] + vTime[4][static_cast<std::size_t>(k)] +
                          vTime[5][static_cast<std::size_t>(k)]);
    }
    return 1;
}

int KyrDaq::RetrieveRawData3001() {
    double voltageGain = 0.0, currentGain = 0.0;
    if (!RecordGainFactors(voltageGain, currentGain))
        return 0;
    for (int c = 0; c < nChannels; ++c) {
        const double scale = c == 6 ? dAmpsPerCount / currentGain : dVoltsPerCount / voltageGain;
        ScaleRawChannel(c, scale);
    }
    // Runs after the scaling loop, because the subtraction works on the volts in vTime and not on
    // raw counts.
    if (DIF_VPROBE_MODE)
        ApplyDifferentialProbes();
    return 1;
}

int KyrDaq::RetrieveRawData4001() {
    int voltageExponent = 0;
    // The largest exponent of the six voltage channels serves the gain display only; starting from
    // 0, it shows 0 when all are negative. The scaling below uses the exponent of the channel
    // itself.
    for (int c = 0; c < 6; ++c)
        voltageExponent = std::max<int>(voltageExponent, iGainExponent[static_cast<std::size_t>(c)]);
    auto exponentOf = [&](int channel) {
        return channel >= 0 && channel < kChannels ? iGainExponent[static_cast<std::size_t>(channel)] : 0;
    };
    ShowAcquisitionGains(voltageExponent, exponentOf(iCurrentChannel), exponentOf(iCtChannel));
    const double ctScale = GetExternalCtScale();
    for (int c = 0; c < nChannels; ++c) {
        double scale = dVoltsPerCount;
        if (c == iCurrentChannel)
            scale = dAmpsPerCount;
        else if (c == iCtChannel)
            scale = ctScale * dCtAmpsPerCount;
        // Multiplies by 2 to the power of the channel's exponent: an exponent of 3 makes a count
        // worth 8 times as much.
        scale = std::ldexp(scale, iGainExponent[static_cast<std::size_t>(c)]);
        ScaleRawChannel(c, scale);
    }
    if (DIF_VPROBE_MODE)
        ApplyDifferentialProbes();
    return 1;
}

// Pairs channel y with y + 3 and leaves the same difference in both: 5 V and 2 V become 3 V and 3
// V. A second pass over the same waveforms would give zeros, so it must follow a fresh scaling.
void KyrDaq::ApplyDifferentialProbes() {
    for (int y = 0; y < kProbeSetSize; ++y) {
        auto& yellow = vTime[static_cast<std::size_t>(y)];
        auto& blue = vTime[static_cast<std::size_t>(y + kProbeSetSize)];
        const std::size_t n = std::min(yellow.size(), blue.size());
        for (std::size_t k = 0; k < n; ++k)
            yellow[k] = blue[k] = yellow[k] - blue[k];
    }
}

// Reading record 4 leaves iIteration at 5. Stepping back to 4 makes the write replace that same
// record, and a successful write moves the counter to 5 again.
int KyrDaq::RewriteRawIteration() {
    --iIteration;
    return WriteRawIteration(sFileAQ);
}

namespace {

/// True when the edit `name` runs for the case's unit model (3001 and 4001); model 2001 has none of
/// these edits and any other model is invalid, each said in a message box.
bool EditRunsForModel(const char* name) {
    if (iCaseKyrUnitID == 3001 || iCaseKyrUnitID == 4001)
        return true;
    if (iCaseKyrUnitID == 2001)
        KyrMessageBox(common::CFormat("Function BOOL KyrDaq::%s2001() not implemented", name));
    else
        KyrMessageBox(common::CFormat("Invalid iCaseKyrUnitID in KyrDaq::%s()", name));
    return false;
}

}  // namespace

// Multiplies the stored counts themselves, so repeated calls add up and rounding losses stay: 3
// scaled by 0.5 becomes 1, and scaling by 2 then gives 2. A factor of 0 means "leave these
// channels alone", not "clear them".
int KyrDaq::RawDataScaling() {
    if (!EditRunsForModel("RawDataScaling") || !RawBuffersReady("RawDataScaling"))
        return 0;
    const int n = nspchn;
    const int current = iCaseKyrUnitID == 3001 ? 6 : iCurrentChannel;
    int clipped = 0;
    auto scaleChannel = [&](int c, double factor) {
        std::int16_t* raw = pRawBlock.data() + static_cast<std::size_t>(c) * n;
        for (int k = 0; k < n; ++k)
            raw[k] = Saturate(raw[k] * factor, clipped);
    };
    if (dVoltageRawScale != 0)
        for (int c = 0; c < 6; ++c)
            scaleChannel(c, dVoltageRawScale);
    if (dCurrentRawScale != 0 && current >= 0 && current < nChannels)
        scaleChannel(current, dCurrentRawScale);
    ReportClipped(clipped);
    return RewriteRawIteration();
}

int KyrDaq::InvertCurrentWaveform() {
    int first = 0, last = 0;
    switch (iCaseKyrUnitID) {
        case 2001:
            first = 6, last = 7;
            break;
        case 3001:
            first = last = 6;
            break;
        case 4001:
            first = last = iCurrentChannel;
            break;
        default:
            KyrMessageBox("Invalid iCaseKyrUnitID in KyrDaq::InvertCurrentWaveform()");
            return 0;
    }
    if (!RawBuffersReady("InvertCurrentWaveform"))
        return 0;
    const int n = nspchn;
    int clipped = 0;
    // A current channel of -1 gives first = last = -1; the loop then starts at 0, beyond last, and
    // no channel is touched.
    for (int c = std::max(first, 0); c <= last && c < nChannels; ++c) {
        std::int16_t* raw = pRawBlock.data() + static_cast<std::size_t>(c) * n;
        // Negated as a double, since -(-32768) = 32768 has no 16-bit value; it is held at 32767
        // and counted, so inverting twice does not restore that sample.
        for (int k = 0; k < n; ++k)
            raw[k] = Saturate(-static_cast<double>(raw[k]), clipped);
    }
    ReportClipped(clipped);
    return RewriteRawIteration();
}

namespace {

/// Copies the samples (and for model 4001 the gain exponents) of channels from .. from + 2 onto
/// to .. to + 2.
void CopyProbeSet(KyrDaq& daq, int from, int to) {
    const auto n = static_cast<std::size_t>(daq.nspchn);
    for (int i = 0; i < kProbeSetSize; ++i) {
        const auto source = daq.pRawBlock.begin() + static_cast<std::ptrdiff_t>((from + i) * n);
        std::copy(source, source + static_cast<std::ptrdiff_t>(n),
                  daq.pRawBlock.begin() + static_cast<std::ptrdiff_t>((to + i) * n));
        // Model 4001 scales by channel, so the counts mean the same volts only if their exponent
        // moves with them. Model 3001 has one voltage gain per record and needs no such step.
        if (iCaseKyrUnitID == 4001)
            daq.iGainExponent[static_cast<std::size_t>(to + i)] =
                daq.iGainExponent[static_cast<std::size_t>(from + i)];
    }
}

}  // namespace

int KyrDaq::CopyBlueToYellow() {
    if (!EditRunsForModel("CopyBlueToYellow") || !RawBuffersReady("CopyBlueToYellow"))
        return 0;
    // Blue is channels 3-5 and yellow 0-2; the yellow samples of the record are overwritten, in
    // the file too.
    CopyProbeSet(*this, kProbeSetSize, 0);
    return RewriteRawIteration();
}

int KyrDaq::CopyYellowToBlue() {
    if (!EditRunsForModel("CopyYellowToBlue") || !RawBuffersReady("CopyYellowToBlue"))
        return 0;
    CopyProbeSet(*this, 0, kProbeSetSize);
    return RewriteRawIteration();
}
