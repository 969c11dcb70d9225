#include "elements/editorswitches.h"

int g_LineSnap = 0;
int g_VertexSnap = 0;
int g_OrthoSnap = 0;
double g_OrthoSnapTolerance = 0.017453;
int g_CurrentPage = 1;
int g_ModelMode = 0;

void ResetEditorSwitches() {
    g_LineSnap = 0;
    g_VertexSnap = 0;
    g_OrthoSnap = 0;
    g_OrthoSnapTolerance = 0.017453;
    g_CurrentPage = 1;
    g_ModelMode = 0;
}
int g_DrawingFrame = 1;
