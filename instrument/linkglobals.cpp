#include "instrument/linkglobals.h"

#include "common/startupvalues.h"
#include "common/statustext.h"

std::atomic<int> iKyrComType{1};
std::atomic<int> g_EnteredSerialNumber{0};
std::atomic<int> iUserKyrUnitID{0};
std::atomic<int> g_DetectedUnitID{0};
std::atomic<int> g_ReportCommErrors{0};
std::atomic<int> g_KyrDetected{0};
std::atomic<int> g_LinkMonitorStop{0};
std::atomic<int> g_LinkMonitorRunning{0};
SharedLinkText g_FirmwareVersion{"Undefined"};

namespace {

const common::StartUpValues kStartUp(iKyrComType, g_EnteredSerialNumber, iUserKyrUnitID, g_DetectedUnitID,
                                     g_ReportCommErrors, g_KyrDetected, g_LinkMonitorStop);

}  // namespace

void ResetLinkState() {
    kStartUp.Restore();
    g_LinkStatusState = 0;
    g_FirmwareVersion.Set("Undefined");
}
