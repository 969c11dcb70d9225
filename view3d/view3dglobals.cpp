#include "view3d/view3dglobals.h"

int g_ViewCornerCode = 0;

void ResetView3dState() {
    g_ViewCornerCode = 0;
}
