#include "app/instrumentcommands.h"

#include "app/appstartup.h"
#include "common/messagebox.h"
#include "instrument/kyrcom.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkglobals.h"
#include "instrument/linkmonitor.h"

bool InstrumentLinkUsable() {
    if (iKyrComType == 0) {
        KyrMessageBox("KYR communications are disabled!");
        return false;
    }
    if (!g_KyrDetected) {
        KyrMessageBox(KyrNotDetectedText());
        return false;
    }
    return true;
}

void OnDisplayDcOffsets(const std::function<void(int model)>& showWindow) {
    if (!InstrumentLinkUsable())
        return;
    SelectUnitBySerial();
    // A unit of another model would be driven through the wrong window.
    if (!VerifyConnectedUnit())
        return;
    const int model = iUserKyrUnitID;
    if (model == 2001 || model == 3001 || model == 4001)
        showWindow(model);
    else
        KyrMessageBox("Invalid iUserKyrUnitID");
}

void OnDebugTerminal() {
    if (g_KyrCom == nullptr)
        return;
    StopLinkMonitor();
    g_KyrCom->RunDebugTerminal();
    StartLinkMonitor();
}

void OnDcOffsetNulling() {
    SelectUnitBySerial();
    KyrDaq daq;
    daq.AutoDcOffsetNulling();
}
