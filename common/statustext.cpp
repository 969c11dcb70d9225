#include "common/statustext.h"

#include <mutex>

#include "common/cformat.h"
#include "platform/api/services.h"
#include "platform/api/userinteraction.h"

std::atomic<int> g_LinkStatusState{0};

namespace {

using platform::StatusTarget;

void SetField(StatusTarget target, std::string_view text) {
    platform::GetUserInteraction().SetStatus(target, text);
}

// The text waiting for the status bar: written whole under the lock, so the timer never reads a
// half-written text.
std::mutex g_paneMutex;
std::string g_StatusPaneText;
bool g_StatusPaneTextPending = false;

}  // namespace

void SetStatusText(std::string_view text, int /*flag*/) {
    SetField(StatusTarget::StatusField, text);
}

void SetCoordinatesText(std::string_view text) {
    SetField(StatusTarget::Coordinates, text);
}

void SetFunctionText(std::string_view text) {
    SetField(StatusTarget::Function, text);
}

void SetProbeStatusText(std::string_view text) {
    SetField(StatusTarget::ProbeStatus, text);
}

void ShowVoltageGain(int gain) {
    SetField(StatusTarget::VoltageGain, common::CFormat("V%d", gain));
}

void ShowCurrentGain(int gain) {
    SetField(StatusTarget::CurrentGain, common::CFormat("C%d", gain));
}

void ShowSGain(int gain) {
    SetField(StatusTarget::SGain, common::CFormat("S%d", gain));
}

void SetFrameTitleText(std::string_view text) {
    SetField(StatusTarget::FrameTitle, text);
}

void SetStatusPaneText(std::string_view text) {
    std::lock_guard lock(g_paneMutex);
    g_StatusPaneText.assign(text);
    g_StatusPaneTextPending = true;
}

bool TakeStatusPaneText(std::string& text) {
    std::lock_guard lock(g_paneMutex);
    if (!g_StatusPaneTextPending)
        return false;
    text = g_StatusPaneText;
    g_StatusPaneTextPending = false;
    return true;
}

void SetActivityLamps(int mode) {
    platform::GetUserInteraction().SetIndicator(platform::Indicator::ActivityLamps, mode);
}

void SetPauseLamp(int on) {
    platform::GetUserInteraction().SetIndicator(platform::Indicator::PauseLamp, on);
}

void SetLinkStatusState(int state) {
    g_LinkStatusState.store(state);
    platform::GetUserInteraction().SetIndicator(platform::Indicator::LinkState, state);
}
