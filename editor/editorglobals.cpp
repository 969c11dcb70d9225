#include "editor/editorglobals.h"

int g_FlashPhase = 0;
int g_Printing = 0;
int g_ModelMode = 0;
double g_PasteOffset = 0.0;
std::vector<int> g_InsertRowTypes;
int g_CommonLayer = -1;

void ResetEditorViewGlobals() {
    g_FlashPhase = 0;
    g_Printing = 0;
    g_ModelMode = 0;
    g_PasteOffset = 0.0;
    g_InsertRowTypes.clear();
    g_CommonLayer = -1;
}
