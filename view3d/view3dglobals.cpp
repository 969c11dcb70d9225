/*
 * Holds program-wide 3-D view state; its start-up values appear twice, so change initialisers and
 * reset together.
 */
#include "view3d/view3dglobals.h"

int g_ViewCornerCode = 0;
AviCodec g_AviCodec = AviCodec::Uncompressed;

void ResetView3dState() {
    g_ViewCornerCode = 0;
    g_AviCodec = AviCodec::Uncompressed;
}
