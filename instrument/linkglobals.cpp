#include "instrument/linkglobals.h"

std::atomic<int> g_LinkMonitorStop{0};
std::atomic<int> g_LinkMonitorRunning{0};
SharedLinkText g_FirmwareVersion{"Undefined"};
