#pragma once

#include "view3d/aviwriter.h"

/// Which corner of the 3-D views the debug read-out names (0 to 3); a click into a view's
/// top-left corner moves it on.
extern int g_ViewCornerCode;

/// How the 3-D view's films store their frames (a setting of the program; uncompressed at start).
extern AviCodec g_AviCodec;

/// For tests: the state above back to its start-up value.
void ResetView3dState();
