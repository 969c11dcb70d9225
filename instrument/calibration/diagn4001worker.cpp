/*
 * Runs the acquisition thread of the 4001 window: settings come in through atomics, go out as unit
 * commands, and two scaled channel blocks come back as one record. At most one record is
 * outstanding. HandOver sets m_pending, TakeRecord clears it and wakes the worker, and
 * WaitForDisplay holds the next acquisition until then. AcquireLoop expects run and workerActive
 * to be set beforehand and ends once RequestEnd drops run.
 */
#include "instrument/calibration/diagn4001worker.h"

#include <algorithm>
#include <string>

#include "common/cformat.h"
#include "common/speechvoice.h"
#include "instrument/calibration/diagnplot.h"
#include "instrument/kyrcom.h"
#include "instrument/linkmonitor.h"
#include "instrument/unitcommand.h"

namespace {

constexpr int kFirstHalfPeriod = 40;
constexpr int kHalfPeriod = 41;
constexpr int kSetUpPauseMs = 10;

bool Send(const std::string& command) {
    return UnitCommand(command, kSendWithRetries) != 0;
}

}  // namespace

// The 2048 words split into 40 of +1, then 48 full runs of 41 (1968 words), and a last run cut to
// 40 words, which ends on -1.
std::vector<std::int16_t> Diagn4001Worker::BuildSourceSequence() {
    std::vector<std::int16_t> sequence(kSequenceLength);
    std::int16_t level = 1;
    int left = kFirstHalfPeriod;
    for (std::int16_t& word : sequence) {
        if (left == 0) {
            level = static_cast<std::int16_t>(-level);
            left = kHalfPeriod;
        }
        word = level;
        --left;
    }
    return sequence;
}

bool Diagn4001Worker::TakeRecord(Record& out) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_pending)
            return false;
        out = m_record;
        m_pending = 0;
    }
    // Notified after the lock is released, so the woken worker does not block at once on the
    // mutex.
    m_wake.notify_all();
    return true;
}

void Diagn4001Worker::RequestEnd() {
    {
        std::lock_guard lock(m_mutex);
        // run is atomic, yet it is changed under the mutex: otherwise the worker could test its
        // wait condition, miss the notification and sleep on.
        run = 0;
    }
    m_wake.notify_all();
}

void Diagn4001Worker::HandOver(Record record) {
    std::lock_guard lock(m_mutex);
    m_record = std::move(record);
    dataValid = 1;
    m_pending = 1;
}

void Diagn4001Worker::WaitForDisplay() {
    std::unique_lock lock(m_mutex);
    // The wait also ends when run drops, so the caller must test run again before it acquires.
    m_wake.wait(lock, [this] { return !m_pending || !run; });
}

void Diagn4001Worker::ApplySourceDrive() {
    const int box = sourceBox.load();
    if (box == m_sourceActedOn)
        return;
    // Noted before the developer test, so a refused box is announced once per change and not on
    // every pass.
    m_sourceActedOn = box;
    if (!developer) {
        // The test source is a developer's tool: outside that layout it is never switched on.
        if (box)
            SpeakStatus("Developer Access Only", 0);
        sourceDrive = 0;
        return;
    }
    Send(box ? "SOURCE ON" : "SOURCE OFF");
    SpeakStatus(box ? "Source On" : "Source Off", 0);
    sourceDrive = box;
}

bool Diagn4001Worker::Download(int channel, int n, std::vector<double>& out, int& shift) const {
    if (g_KyrCom == nullptr || channel < 0 || channel >= kChannels)
        return false;
    std::vector<std::int16_t> words(static_cast<std::size_t>(n) + 1);
    // A short block is refused whole, because the shift is taken from the last word and would
    // otherwise be read from the wrong place.
    if (g_KyrCom->RequestDataPacket(common::CFormat("DOWNLOAD %d", channel), words) != n + 1)
        return false;
    out.assign(static_cast<std::size_t>(n), 0.0);
    ScaleSamples(words, out, channelFactor[static_cast<std::size_t>(channel)].load());
    shift = words.back();
    return true;
}

int Diagn4001Worker::AcquireLoop() {
    m_sourceActedOn = 0;
    sourceDrive = 0;
    StopLinkMonitor();  // a monitor that does not stop in time does not stop the worker
    Send("RESET");
    const std::vector<std::int16_t> sequence = BuildSourceSequence();
    if (g_KyrCom != nullptr)
        g_KyrCom->UploadBridgeSequence(sequence);

    while (run) {
        // The source follows the state in use at every return here.
        if (sourceDrive) {
            Send("SOURCE ON");
            SpeakStatus("Source On", 0);
        } else {
            Send("SOURCE OFF");
        }

        // Set-up, from its first step again whenever a command fails.
        int n = 0;
        bool ready = false;
        while (run && !ready) {
            n = std::clamp(targetSamples.load(), 2, kMaxSamples);
            samples = n;
            // Cleared before the mode and relays are read, so a change that arrives later causes
            // another set-up.
            changed = 0;
            const int m = mode.load();
            ready = Send(charge ? "CHARGE" : "DISCHARGE") &&
                    Send(highVoltage ? "HI VOLTAGE" : "LOW VOLTAGE") &&
                    Send(m >= kMeasurementMode ? std::string("MEASURE") : common::CFormat("CALPROBE %d", m));
        }
        if (!run)
            break;
        ApplySourceDrive();
        LinkWait(kSetUpPauseMs);

        // Acquisitions until a change or a failed exchange sends the worker back to the source step.
        while (run) {
            WaitForDisplay();
            if (!run)
                break;
            std::string status;
            if (!UnitCommand("CHARGE STATUS", kSendWithRetries, &status))
                break;
            // "NOT CHARGED" contains "CHARGED", so it has to be tested first; a reply with neither
            // leaves the flag as it was.
            if (status.find("NOT CHARGED") != std::string::npos)
                charged = 0;
            else if (status.find("CHARGED") != std::string::npos)
                charged = 1;
            // A failure here repeats from the wait and the charge query, whereas a failed query or
            // download goes back to the set-up.
            if (!Send(common::CFormat("SAMPLES %d", n)))
                continue;
            UnitCommand("RUN", kSendOnce);
            Record record;
            record.samples = n;
            // The channel is read once into the record, so the label matches the data even if the
            // window selects another meanwhile.
            record.redChannel = redChannel.load();
            if (!Download(record.redChannel, n, record.red, record.redShift))
                break;
            record.greenChannel = greenChannel.load();
            if (!Download(record.greenChannel, n, record.green, record.greenShift))
                break;
            if (!stop)
                HandOver(std::move(record));
            // Tested after the hand-over, so the record taken with the previous settings is still
            // shown.
            if (changed)
                break;
            ApplySourceDrive();
        }
    }

    // A unit that did not answer the first reset will not answer the second: closing is not held
    // up by another round of retries.
    if (Send("RESET"))
        Send("RESET");
    StartLinkMonitor();
    // Cleared last: whoever sees 0 knows that the worker has finished with the unit and the link
    // monitor.
    workerActive = 0;
    return 0;
}
