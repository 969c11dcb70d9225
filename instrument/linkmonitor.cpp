#include "instrument/linkmonitor.h"

#include <array>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/speechvoice.h"
#include "common/statustext.h"
#include "instrument/kyrcom.h"
#include "instrument/linkglobals.h"
#include "instrument/linkhooks.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"

namespace {

constexpr int kMonitorTimeoutMs = 100;
constexpr int kProbeIntervalMs = 100;
constexpr int kStopWaitMs = 2000;

std::mutex& ThreadMutex() {
    static std::mutex mutex;
    return mutex;
}

std::thread& MonitorThread() {
    static std::thread thread;
    return thread;
}

/// Joins a monitor thread that has finished its loop.
void ReapFinishedMonitor() {
    std::lock_guard lock(ThreadMutex());
    if (MonitorThread().joinable() && !g_LinkMonitorRunning)
        MonitorThread().join();
}

}  // namespace

int StartLinkMonitor() {
    if (g_LinkMonitorRunning)
        return 0;
    ReapFinishedMonitor();
    SpeakStatus("Stop!", 1);
    g_ReportCommErrors = 0;
    g_LinkMonitorStop = 0;
    if (iKyrComType == 0)
        return 1;
    std::lock_guard lock(ThreadMutex());
    if (MonitorThread().joinable())
        return 0;
    // Marked running before the thread starts, so that a stop right after the start waits for it.
    g_LinkMonitorRunning = 1;
    MonitorThread() = std::thread([] { LinkMonitorThread(nullptr); });
    return 1;
}

int StopLinkMonitor() {
    g_LinkMonitorStop = 1;
    const int scaledWait =
        g_KyrCom ? static_cast<int>(g_KyrCom->ScaledTimeout(kStopWaitMs).count()) : kStopWaitMs;
    const bool ended = platform::GetUiThread().WaitFor([] { return g_LinkMonitorRunning == 0; },
                                                       std::chrono::milliseconds(scaledWait));
    if (!ended)
        return 0;
    ReapFinishedMonitor();
    return 1;
}

int LinkMonitorThread(void*) {
    KyrCom* com = g_KyrCom;
    if (!com) {
        g_LinkMonitorRunning = 0;
        return 0;
    }
    g_LinkMonitorRunning = 1;
    com->SetMonitorThread(std::this_thread::get_id());

    std::array<char, 128> reply{};
    com->OpenChannel();
    com->CheckPortChange();
    com->UpdateBaudRate();
    com->SetTimeout(kMonitorTimeoutMs);
    com->SendCommand("RESET", reply, kSendOnce);

    while (!g_LinkMonitorStop) {
        reply.fill('\0');
        const int ok = com->SendCommand("RESET", reply, kSendOnce);
        if (ok && std::strncmp(reply.data(), "OK", 2) == 0) {
            if (!g_KyrDetected) {
                NotifyConnectionStatus(0);
                g_KyrDetected = 1;
                g_LinkStatusState = 1;
                com->QueryUnitIdentity();
            } else if (g_DetectedUnitID == 0) {
                // The identity went unanswered when the unit was found: asked again, never guessed.
                com->QueryUnitIdentity();
            } else {
                com->CheckPortChange();
                com->UpdateBaudRate();
                com->SetTimeout(kMonitorTimeoutMs);
            }
        } else if (ok) {
            NotifySoundEffect(7);
        } else {
            g_DetectedUnitID = 0;
            g_FirmwareVersion.Set("Undefined");
            g_LinkStatusState = 0;
            g_KyrDetected = 0;
            com->CheckPortChange();
            // No unit answers on a port that is not there: the connection line says so instead.
            if (iKyrComType == 1 && com->SerialPortMissing())
                NotifyConnectionStatus(KyrCom::kPortMissing);
            else
                com->StepBaudRate();
            com->SetTimeout(kMonitorTimeoutMs);
        }
        com->Pause(kProbeIntervalMs);
    }

    // The default time-out is restored before the link is handed back, so that the next owner does
    // not race the monitor's last call.
    com->SetTimeout(0);
    com->SetMonitorThread(std::thread::id{});
    g_LinkMonitorRunning = 0;
    return 0;
}

std::string MissingPortText(const std::string& port) {
    return port.empty() ? std::string("No serial port is set.") : "Serial port " + port + " does not exist.";
}

std::string KyrLinkText() {
    if (g_KyrCom == nullptr || iKyrComType == 0)
        return "the link (none is set)";
    return iKyrComType == 1 ? "serial port " + g_KyrCom->ConfiguredPortName() : "the USB port";
}

std::string KyrNotDetectedText() {
    std::string text = "KYR not detected!";
    if (g_KyrCom == nullptr || iKyrComType == 0)
        return text;
    std::vector<std::string> rates;
    for (int i = 0; g_KyrCom->GetBaudRateTableEntry(i) > 0; ++i)
        rates.push_back(std::to_string(g_KyrCom->GetBaudRateTableEntry(i)));
    std::string tried;
    for (std::size_t i = 0; i < rates.size(); ++i)
        tried += (i == 0 ? "" : i + 1 == rates.size() ? " and " : ", ") + rates[i];
    const bool serial = iKyrComType == 1;
    if (serial && g_KyrCom->SerialPortMissing())
        text += "\r\n" + MissingPortText(g_KyrCom->ConfiguredPortName());
    else
        text += "\r\nNo answer on " + KyrLinkText() + " at " + tried + " baud.";
    if (serial)
        text += "\r\nThe port is set in File > General Options.";
    return text;
}

int VerifyConnectedUnit() {
    if (!g_KyrCom)
        return 0;
    g_KyrCom->ResetBurstParameters();
    if (!g_KyrCom->CheckSerialNumber())
        return 0;
    if (g_DetectedUnitID == 0 || g_DetectedUnitID == iUserKyrUnitID)
        return 1;
    std::string text = "The KYR Unit connected to this computer has a different serial number\r\n";
    text += "than the one entered upon program execution.\r\n";
    text += "Please restart the program and enter the correct serial number\r\n\r\n";
    text += common::CFormat("Model ID for entered serial number : %d\r\n", static_cast<int>(iUserKyrUnitID));
    text +=
        common::CFormat("Detected model ID of attached unit : %d\r\n", static_cast<int>(g_DetectedUnitID));
    KyrMessageBox(text);
    return 0;
}
