/*
 * Sets each measurement-skip flag and the development soil method to zero; the command hook starts
 * empty.
 */
#include "app/developmentoptions.h"

#include "common/appglobals.h"
#include "instrument/acquisitionflags.h"

std::function<void(KyrDaq&)> g_DevelopmentOptionsCommand;

void ResetDevelopmentOptions() {
    for (auto& flag : g_SkipMeasurementSteps)
        flag = 0;
    g_DevSoilMethod = 0;
}
