#include "common/statustext.h"

#include "platform/api/services.h"
#include "platform/api/userinteraction.h"

std::atomic<int> g_LinkStatusState{0};

void SetStatusText(std::string_view text, int /*flag*/) {
    platform::GetUserInteraction().SetStatus(platform::StatusTarget::StatusField, text);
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
