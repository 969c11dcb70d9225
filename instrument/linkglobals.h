#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "common/appdefaults.h"  // iKyrComType, g_KyrDetected, g_DetectedUnitID, serial numbers
#include "common/appglobals.h"   // g_bStopRequested

// Link state shared by the channel, the link monitor and the rest of the program. Single words are
// atomics (one side writes, the other polls); texts are guarded.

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
