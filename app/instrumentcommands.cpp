#include "app/instrumentcommands.h"

#include "instrument/kyrcom.h"
#include "instrument/linkmonitor.h"

void OnDebugTerminal() {
    if (g_KyrCom == nullptr)
        return;
    StopLinkMonitor();
    g_KyrCom->RunDebugTerminal();
    StartLinkMonitor();
}
