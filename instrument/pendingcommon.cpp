#include "instrument/pendingcommon.h"

#include "platform/api/services.h"
#include "platform/api/speech.h"
#include "platform/api/userinteraction.h"

std::atomic<int> g_bStopRequested{0};
std::atomic<int> iUserKyrUnitID{0};
std::atomic<int> g_EnteredSerialNumber{0};
std::atomic<int> g_DetectedUnitID{0};
std::atomic<int> g_DeveloperTree{0};
std::atomic<int> g_LinkStatusState{0};

void SetStatusText(const std::string& text) {
    platform::GetUserInteraction().SetStatus(platform::StatusTarget::StatusField, text);
}

int SpeakStatus(const std::string& text, int) {
    platform::GetSpeech().SpeakAsync(text);
    return 1;
}
