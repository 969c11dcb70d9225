#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "common/appglobals.h"  // g_bStopRequested

// Link state shared by the channel, the link monitor and the rest of the program. Single words are
// atomics (one side writes, the other polls); texts are guarded.

/// Link type of the configuration: 1 serial port, 2 USB, other: off-line (1 at start).
extern std::atomic<int> iKyrComType;
/// Serial number the user entered for the unit (0: none yet).
extern std::atomic<int> g_EnteredSerialNumber;
/// Unit models (2001, 3001, 4001; 0 none yet): chosen by the user, found on the link.
extern std::atomic<int> iUserKyrUnitID;
extern std::atomic<int> g_DetectedUnitID;
/// 1 while link errors are reported to the user.
extern std::atomic<int> g_ReportCommErrors;
/// 1 while a unit answers the link monitor.
extern std::atomic<int> g_KyrDetected;

/// Set to 1 to end the link monitor's loop.
extern std::atomic<int> g_LinkMonitorStop;
/// 1 from the link monitor thread's start to its end.
extern std::atomic<int> g_LinkMonitorRunning;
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

/// For tests: every link global above, and the link status picture, back to its start-up value.
/// The link monitor must not be running.
void ResetLinkState();
