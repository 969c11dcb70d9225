#include "instrument/linkglobals.h"

std::atomic<int> iKyrComType{1};
std::atomic<int> g_ReportCommErrors{1};
std::atomic<int> g_LinkMonitorStop{0};
std::atomic<int> g_LinkMonitorRunning{0};
std::atomic<int> g_KyrDetected{0};
std::atomic<int> g_DetectedUnitID{0};
std::atomic<int> g_EnteredSerialNumber{0};
std::atomic<int> iUserKyrUnitID{0};
std::atomic<int> g_bStopRequested{0};
SharedLinkText g_FirmwareVersion{"Undefined"};
