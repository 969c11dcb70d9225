/*
 * Keeps a single text under a mutex with a flag that marks it as new, so the reader can poll
 * cheaply and sees just the latest text, not a queue of them.
 */
#include "soil/soilstatustext.h"

#include <atomic>
#include <mutex>

namespace {

/// Raised by each new text, lowered when the reader takes it.
std::atomic<int> g_SoilStatusChanged{0};
std::mutex g_soilStatusMutex;
std::string g_soilStatusText;

}  // namespace

void SetSoilStatusText(const std::string& text) {
    {
        std::lock_guard lock(g_soilStatusMutex);
        g_soilStatusText = text;
    }
    // Raised after the text is stored, so the flag never announces a text that is not there yet.
    g_SoilStatusChanged = 1;
}

bool TakeSoilStatusText(std::string& text) {
    std::lock_guard lock(g_soilStatusMutex);
    // Reading and lowering the flag is one atomic step, so a raise by the writer is not
    // overwritten between them. Without a new text the caller's string stays unchanged.
    if (g_SoilStatusChanged.exchange(0) == 0)
        return false;
    text = g_soilStatusText;
    return true;
}

std::string GetSoilStatusText() {
    std::lock_guard lock(g_soilStatusMutex);
    return g_soilStatusText;
}

void ResetSoilStatusText() {
    std::lock_guard lock(g_soilStatusMutex);
    g_soilStatusText.clear();
    g_SoilStatusChanged = 0;
}
