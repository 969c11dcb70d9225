/*
 * Runs the measuring loops that feed live DC offsets to a window. Each worker sets the unit up,
 * then repeats RUN, downloads one block per channel, reduces it with DcOffsetPercent and stores
 * the result in the shared state. Everything exchanged with the window goes through the atomics of
 * DcCalShared: the worker polls run, and newData announces a finished pass. RunWorker wraps every
 * loop so that the link monitor is asked to stop before the first command and started again after
 * the last.
 */
#include "instrument/calibration/dccalworker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/cformat.h"
#include "instrument/kyrcom.h"
#include "instrument/linkhooks.h"
#include "instrument/linkmonitor.h"
#include "instrument/unitcommand.h"

DcCalShared g_DcCal;
DcCalShared g_DcCal3001;
DcCalShared g_DcCal4001;

namespace {

constexpr int kSamples = 273;
constexpr int kSamples4001 = 222;
constexpr int kFailureLimit = 20;

/// One channel's block into `words`; true when it came whole.
bool Download(int channel, std::vector<std::int16_t>& words) {
    // The size of the vector passed in is the number of words expected, so callers must size it
    // before the call. A shorter packet, or no link object, counts as a failure.
    return g_KyrCom != nullptr && g_KyrCom->RequestDataPacket(common::CFormat("DOWNLOAD %d", channel),
                                                              words) == static_cast<int>(words.size());
}

/// Runs the worker body between the steps every worker shares: active flag, link monitor.
template <typename Body>
int RunWorker(DcCalShared& shared, Body body) {
    shared.workerActive = 1;
    StopLinkMonitor();  // a monitor that does not stop in time does not stop the worker
    body();
    StartLinkMonitor();
    // Cleared last, after the monitor has been started again, so a window that waits for 0 knows
    // the worker has finished with the link.
    shared.workerActive = 0;
    return 0;
}

}  // namespace

double DcOffsetPercent(std::span<const std::int16_t> block, int model) {
    if (model == 4001) {
        // The block needs 222 samples plus the shift word; a shorter one gives 0.0.
        if (block.size() < static_cast<std::size_t>(kSamples4001) + 1)
            return 0.0;
        // A shift word outside 0..31 is no scaling the unit can mean: it counts as none.
        const int shift = block[kSamples4001] >= 0 && block[kSamples4001] <= 31 ? block[kSamples4001] : 0;
        // Summed in double because shifted samples outgrow 32 bits: 16384 shifted by 17 is already
        // 2^31.
        double sum = 0;
        for (int i = 0; i < kSamples4001; ++i)
            sum += std::ldexp(static_cast<double>(block[static_cast<std::size_t>(i)]), shift);
        // With every sample at 16384 and a shift of 8, each counts as 4194304, half of 2^23, and
        // the result is 50 percent.
        return sum * 100.0 / (kSamples4001 * std::ldexp(1.0, 23));
    }
    if (block.empty())
        return 0.0;
    double sum = 0;
    for (std::int16_t s : block)
        sum += s;
    // A block whose samples are all -3277 gives about -10 percent; the sign is kept.
    return sum * 100.0 / (static_cast<double>(block.size()) * 32768.0);
}

int DcCalWorker(DcCalShared& shared) {
    return RunWorker(shared, [&] {
        std::vector<std::int16_t> words(kSamples);
        // An all-zero bridge sequence of the same length as the sample block is uploaded with each
        // set-up.
        const std::vector<std::int16_t> bridge(kSamples, 0);
        int failures = 0;
        while (shared.run && failures < kFailureLimit) {
            // Set-up: every command must pass, else the attempt counts as a failure.
            std::fill(words.begin(), words.end(), std::int16_t{0});
            // The chain stops at the first command that fails, and the next attempt starts again
            // from RESET. The gains are loaded anew each time, so a retry sends the current ones.
            const bool ready =
                UnitCommand("RESET", kSendWithRetries) &&
                UnitCommand(common::CFormat("VGAIN %d", shared.voltageGain.load()), kSendWithRetries) &&
                UnitCommand(common::CFormat("CGAIN %d", shared.currentGain.load()), kSendWithRetries) &&
                UnitCommand("MEASURE", kSendWithRetries) &&
                UnitCommand(common::CFormat("SAMPLES %d", kSamples), kSendWithRetries) &&
                g_KyrCom != nullptr && g_KyrCom->UploadBridgeSequence(bridge);
            if (!ready) {
                ++failures;
                continue;
            }
            while (failures < kFailureLimit && shared.run) {
                UnitCommand("RUN", kSendOnce);
                bool whole = true;
                for (int n = 0; n < 4 && whole; ++n) {
                    whole = Download(n, words);
                    if (whole) {
                        // Any whole block clears the count, so only an unbroken run of failures
                        // reaches the limit and ends the worker.
                        failures = 0;
                        shared.offsets[static_cast<std::size_t>(n)] = DcOffsetPercent(words, 2001);
                    } else {
                        ++failures;
                    }
                }
                // A pass cut short does not raise newData, though the channels already downloaded
                // have stored their offsets. Both cases lead back to a full set-up.
                if (!whole || shared.changed)
                    break;
                shared.newData = 1;
            }
            // Cleared before the gains are read again, so a change made during the set-up stays
            // flagged and brings another one.
            shared.changed = 0;
        }
    });
}

int DcCal3001Worker(DcCalShared& shared) {
    return RunWorker(shared, [&] {
        std::vector<std::int16_t> words(kSamples);
        // Sent once per run; later passes of the outer loop repeat only the gains and the sample
        // count.
        UnitCommand("RESET", kSendWithRetries);
        UnitCommand("MEASURE", kSendWithRetries);
        while (shared.run) {
            // Fetching and clearing in one step means that a request made while this reset is
            // running is kept for the next set-up.
            if (shared.resetAdc.exchange(0)) {
                LinkWait(500);
                NotifySoundEffect(4);
                UnitCommand("RESETADC", kSendWithRetries);
                LinkWait(2000);
                NotifySoundEffect(1);
            }
            const bool ready =
                UnitCommand(common::CFormat("VGAIN %d", shared.voltageGain.load()), kSendWithRetries) &&
                UnitCommand(common::CFormat("CGAIN %d", shared.currentGain.load()), kSendWithRetries) &&
                UnitCommand(common::CFormat("SGAIN %d", shared.spareGain.load()), kSendWithRetries) &&
                UnitCommand(common::CFormat("SAMPLES %d", kSamples), kSendWithRetries);
            // There is no failure limit here: the set-up is tried until it passes or the window
            // drops the run flag.
            if (!ready)
                continue;
            while (shared.run) {
                UnitCommand("RUN", kSendOnce);
                for (int n = 0; n < 8; ++n) {
                    if (!Download(n, words))
                        break;  // the remaining channels keep their last offsets
                    shared.offsets[static_cast<std::size_t>(n)] = DcOffsetPercent(words, 3001);
                }
                if (shared.changed)
                    break;
                // Set even when the download stopped early, so a pass may show new offsets for the
                // first channels and older ones for the rest.
                shared.newData = 1;
            }
            shared.changed = 0;
        }
    });
}

int DcCal4001Worker(DcCalShared& shared) {
    return RunWorker(shared, [&] {
        // One word more than the samples, for the shift word that ends each block.
        std::vector<std::int16_t> words(kSamples4001 + 1);
        UnitCommand("RESET", kSendWithRetries);
        UnitCommand("MEASURE", kSendWithRetries);
        UnitCommand(common::CFormat("SAMPLES %d", kSamples4001), kSendWithRetries);
        // Neither the gains nor the changed flag are looked at, so the set-up above serves for the
        // whole run.
        while (shared.run) {
            UnitCommand("RUN", kSendOnce);
            for (int n = 0; n < 8; ++n) {
                if (!Download(n, words))
                    break;
                shared.offsets[static_cast<std::size_t>(n)] = DcOffsetPercent(words, 4001);
            }
            shared.newData = 1;
        }
    });
}
