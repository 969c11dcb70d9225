#pragma once
// Stand-ins for application-wide state and status functions until the common utilities land.

#include <atomic>
#include <string>

extern std::atomic<int> g_bStopRequested;
extern std::atomic<int> iUserKyrUnitID;
extern std::atomic<int> g_EnteredSerialNumber;
extern std::atomic<int> g_DetectedUnitID;
extern std::atomic<int> g_DeveloperTree;
extern std::atomic<int> g_LinkStatusState;

void SetStatusText(const std::string& text);
int SpeakStatus(const std::string& text, int purge);
