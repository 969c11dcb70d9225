#include "common/editorstate.h"

#include "common/programsettings.h"
#include "common/startupvalues.h"

int g_KyrEditMode = 1;
int g_LsaMode = 0;
double g_GroundLevel = 0.0;
int g_ShowMathModelOnly = 0;
int g_EditorComputeDepth = 0;

namespace {

const common::StartUpValues kStartUp(g_KyrEditMode, g_LsaMode, g_GroundLevel, g_ShowMathModelOnly,
                                     g_EditorComputeDepth);

}  // namespace

bool IsScopeProbeMode() {
    const bool edition = g_EditionCode == 1 || g_EditionCode == 2 || g_EditionCode == 5 ||
                         g_EditionCode == 6 || g_EditionCode == 8;
    return edition && (g_KyrEditMode == 3 || g_KyrEditMode == 5);
}

void ResetEditorState() {
    kStartUp.Restore();
}
