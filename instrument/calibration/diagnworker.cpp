#include "instrument/calibration/diagnworker.h"

#include <cmath>
#include <string>

#include "common/cformat.h"
#include "instrument/kyrcom.h"
#include "instrument/linkhooks.h"
#include "instrument/linkmonitor.h"
#include "instrument/unitcommand.h"

using common::CFormat;

DiagnShared g_Diagn;

std::vector<double> DiagnBlocks::Counts(const std::vector<std::int16_t>& words, int shift) {
    std::vector<double> counts(words.size());
    // Model 4001's full scale is 2^23: 2^(shift - 8) brings its words to the 16-bit scale.
    const double factor = shift < 0 ? 1.0 : std::ldexp(1.0, shift - 8);
    for (std::size_t i = 0; i < words.size(); ++i)
        counts[i] = words[i] * factor;
    return counts;
}

void DiagnShared::Publish(const DiagnBlocks& blocks) {
    const std::lock_guard lock(m_mutex);
    m_blocks = blocks;
    m_present = true;
}

bool DiagnShared::TakeBlocks(DiagnBlocks& out) const {
    const std::lock_guard lock(m_mutex);
    if (!m_present)
        return false;
    out = m_blocks;
    return true;
}

void DiagnShared::DropBlocks() {
    const std::lock_guard lock(m_mutex);
    m_present = false;
    m_blocks = DiagnBlocks{};
}

void DiagnShared::WaitForDisplay() {
    std::unique_lock lock(m_mutex);
    m_displayed.wait(lock, [this] { return newData == 0 || run == 0; });
}

void DiagnShared::DisplayTaken() {
    {
        const std::lock_guard lock(m_mutex);
        newData = 0;
    }
    m_displayed.notify_all();
}

void DiagnShared::EndRun() {
    {
        const std::lock_guard lock(m_mutex);
        run = 0;
    }
    m_displayed.notify_all();
}

namespace {

/// One worker's exchanges with the unit. `m_answering` follows the last exchange, so that a worker
/// whose unit stopped answering does not spend its end on more exchanges.
class DiagnLoop {
public:
    DiagnLoop(DiagnShared& shared, int model) : m_shared(shared), m_model(model) {}

    void Run() {
        if (m_model == 2001)
            Loop2001();
        else if (m_model == 3001 || m_model == 4001)
            Loop3001();
        // A unit that stopped answering is not kept waiting for: closing waits for this end.
        if (m_answering) {
            UnitCommand("RESET", kSendWithRetries);
            UnitCommand("RESET", kSendWithRetries);
        }
    }

private:
    bool Send(const std::string& command) {
        m_answering = UnitCommand(command, kSendWithRetries) != 0;
        return m_answering;
    }

    /// A set-up that failed is tried again without limit, but not at once: a port that could not
    /// be reopened fails every exchange at once, and the worker must not spin on it.
    void PauseAfterFailure() {
        if (m_shared.run)
            LinkWait(100);
    }

    bool SendRelays() {
        return Send(m_shared.charge ? "CHARGE" : "DISCHARGE") &&
               Send(m_shared.highVoltage ? "HI VOLTAGE" : "LOW VOLTAGE");
    }

    /// "CHARGE STATUS" into the charged flag; false when the unit did not answer.
    bool AskChargeStatus() {
        std::string reply;
        m_answering = UnitCommand("CHARGE STATUS", kSendWithRetries, &reply) != 0;
        if (!m_answering)
            return false;
        if (reply.find("NOT CHARGED") != std::string::npos)
            m_shared.charged = 0;
        else if (reply.find("CHARGED") != std::string::npos)
            m_shared.charged = 1;
        return true;
    }

    /// The block of `channel`: exactly `words` words, else false.
    bool Download(int channel, int words, std::vector<std::int16_t>& block) {
        block.assign(static_cast<std::size_t>(words), 0);
        const int got =
            g_KyrCom != nullptr ? g_KyrCom->RequestDataPacket(CFormat("DOWNLOAD %d", channel), block) : 0;
        m_answering = got > 0;
        return got == words;
    }

    /// Both blocks of the last acquisition; model 4001's end with their shift word.
    bool DownloadBoth(int n) {
        const int words = m_model == 4001 ? n + 1 : n;
        if (!Download(m_shared.redChannel, words, m_blocks.red) ||
            !Download(m_shared.greenChannel, words, m_blocks.green))
            return false;
        if (m_model == 4001) {
            m_blocks.redShift = m_blocks.red.back() & 31;
            m_blocks.greenShift = m_blocks.green.back() & 31;
            m_blocks.red.pop_back();
            m_blocks.green.pop_back();
        }
        return true;
    }

    /// Hands the acquisition over; with Run selected the window's timer is told.
    void Hand() {
        m_shared.Publish(m_blocks);
        if (!m_shared.stop)
            m_shared.newData = 1;
    }

    /// Model 2001: the whole set-up, bridge sequence included, on every return to it; acquisitions
    /// follow one another without waiting for the display.
    void Loop2001() {
        while (m_shared.run) {
            bool ready = false;
            int n = 0;
            while (m_shared.run && !ready) {
                m_shared.changed = 0;
                const int mode = m_shared.mode;
                n = m_shared.targetSamples;
                ready = Send("RESET") && SendRelays() && Send(CFormat("PROBE %c", m_shared.probe.load())) &&
                        Send(CFormat("VGAIN %d", m_shared.voltageGain.load())) &&
                        Send(CFormat("CGAIN %d", m_shared.currentGain.load())) &&
                        Send(mode < 1 ? std::string("MEASURE") : CFormat("CALPROBE %d", mode));
                if (!ready) {
                    PauseAfterFailure();
                    continue;
                }
                m_shared.samples = n;
                const std::vector<std::int16_t> silence(static_cast<std::size_t>(n), 0);
                ready = Send(CFormat("SAMPLES %d", n)) && g_KyrCom != nullptr &&
                        g_KyrCom->UploadBridgeSequence(silence) != 0;
                if (!ready)
                    PauseAfterFailure();
            }
            while (ready && m_shared.run) {
                if (!AskChargeStatus())
                    break;
                UnitCommand("RUN", kSendOnce);
                if (!DownloadBoth(n))
                    break;
                if (m_shared.changed)
                    break;
                Hand();
            }
        }
    }

    /// Models 3001 and 4001: "RESET" once; each acquisition waits until the display has taken the
    /// previous one. Model 4001 has no gains to send.
    void Loop3001() {
        Send("RESET");
        while (m_shared.run) {
            bool ready = false;
            int n = 0;
            while (m_shared.run && !ready) {
                n = m_shared.targetSamples;
                m_shared.samples = n;
                m_shared.changed = 0;
                if (m_shared.resetAdc) {
                    NotifySoundEffect(4);
                    LinkWait(500);
                    m_shared.resetAdc = 0;
                    Send("RESETADC");
                    NotifySoundEffect(1);
                    LinkWait(500);
                }
                const int mode = m_shared.mode;
                ready = SendRelays() &&
                        (m_model == 4001 || (Send(CFormat("VGAIN %d", m_shared.voltageGain.load())) &&
                                             Send(CFormat("CGAIN %d", m_shared.currentGain.load())) &&
                                             Send(CFormat("SGAIN %d", m_shared.spareGain.load())))) &&
                        Send(mode > 5 ? std::string("MEASURE") : CFormat("CALPROBE %d", mode));
                if (!ready)
                    PauseAfterFailure();
            }
            if (!ready)
                break;
            LinkWait(m_model == 4001 ? 10 : 100);
            while (m_shared.run) {
                m_shared.WaitForDisplay();
                if (!m_shared.run || !AskChargeStatus())
                    break;
                if (!Send(CFormat("SAMPLES %d", n)))
                    continue;
                UnitCommand("RUN", kSendOnce);
                if (!DownloadBoth(n))
                    break;
                Hand();
                if (m_shared.changed)
                    break;
            }
        }
    }

    DiagnShared& m_shared;
    int m_model;
    bool m_answering = true;
    DiagnBlocks m_blocks;
};

}  // namespace

int DiagnWorker(DiagnShared& shared, int model) {
    shared.workerActive = 1;
    StopLinkMonitor();  // a monitor that does not stop in time does not stop the worker
    DiagnLoop(shared, model).Run();
    StartLinkMonitor();
    shared.DropBlocks();
    shared.workerActive = 0;
    return 0;
}
