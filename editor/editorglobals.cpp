#include "editor/editorglobals.h"

#include "editor/billofmaterials.h"
#include "editor/transformsettings.h"

int g_FlashPhase = 0;
int g_Printing = 0;
int g_ModelMode = 0;
double g_PasteOffset = 0.0;
std::vector<int> g_InsertRowTypes;
int g_CommonLayer = -1;
TransformSettings g_TransformSettings;

void ResetTransformSettings() {
    g_TransformSettings = TransformSettings{};
}

void ResetEditorViewGlobals() {
    g_FlashPhase = 0;
    g_Printing = 0;
    g_ModelMode = 0;
    g_PasteOffset = 0.0;
    g_InsertRowTypes.clear();
    g_CommonLayer = -1;
    ResetTransformSettings();
    ResetBillOfMaterialsState();
}
