#include "app/instrumentcommands.h"

#include "app/appstartup.h"
#include "instrument/kyrcom.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkmonitor.h"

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
