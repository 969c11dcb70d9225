#include "solver/programmodes.h"

#include "common/programsettings.h"
#include "common/startupvalues.h"

int g_KyrEditMode = 1;
int g_LsaMode = 0;

namespace {

const common::StartUpValues kStartUp(g_KyrEditMode, g_LsaMode);

}  // namespace

bool IsScopeProbeMode() {
    const bool edition = g_EditionCode == 1 || g_EditionCode == 2 || g_EditionCode == 5 ||
                         g_EditionCode == 6 || g_EditionCode == 8;
    return edition && (g_KyrEditMode == 3 || g_KyrEditMode == 5);
}

void ResetProgramModes() {
    kStartUp.Restore();
}
