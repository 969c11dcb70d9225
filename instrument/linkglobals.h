#pragma once

#include <atomic>
#include <mutex>
#include <string>

// Link state shared by the channel, the link monitor and the rest of the program. Single words are
// atomics (one side writes, the other polls); texts are guarded.

/// Link type: 0 none (instrument commands refused), 1 serial port, 2 USB. Configuration KYR_COM_TYPE.
extern std::atomic<int> iKyrComType;
/// 1 while link errors are reported; the link monitor clears it when it starts.
extern std::atomic<int> g_ReportCommErrors;
/// Set to 1 to end the link monitor's loop.
extern std::atomic<int> g_LinkMonitorStop;
/// 1 from the link monitor thread's start to its end.
extern std::atomic<int> g_LinkMonitorRunning;
/// 1 while a unit answers the monitor's probe; instrument commands refuse to run without it.
extern std::atomic<int> g_KyrDetected;
/// Model the attached unit reports to "ID" (2001 when it reports nothing usable), 0 while none answers.
extern std::atomic<int> g_DetectedUnitID;
/// Serial number entered at start-up, and the unit model it stands for (selects the baud tables
/// and the "BAUDRATE" divisor).
extern std::atomic<int> g_EnteredSerialNumber;
extern std::atomic<int> iUserKyrUnitID;
/// Request to stop the running computation or acquisition; the channel's constructor clears it.
extern std::atomic<int> g_bStopRequested;

/// A text written by one thread and read by others.
class SharedLinkText {
public:
    explicit SharedLinkText(std::string initial) : m_text(std::move(initial)) {}
    std::string Get() const {
        std::lock_guard lock(m_mutex);
        return m_text;
    }
    void Set(std::string text) {
        std::lock_guard lock(m_mutex);
        m_text = std::move(text);
    }

private:
    mutable std::mutex m_mutex;
    std::string m_text;
};

/// Firmware text of the attached unit: 14 characters of its status reply from "VERSION";
/// "Undefined" while no unit answers.
extern SharedLinkText g_FirmwareVersion;
