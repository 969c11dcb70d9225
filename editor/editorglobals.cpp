#include "editor/editorglobals.h"

int g_FlashPhase = 0;
int g_Printing = 0;

void ResetEditorViewGlobals() {
    g_FlashPhase = 0;
    g_Printing = 0;
}
