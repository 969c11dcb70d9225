#pragma once

/// Which corner of the 3-D views the debug read-out names (0 to 3); a click into a view's
/// top-left corner moves it on.
extern int g_ViewCornerCode;

/// For tests: the state above back to its start-up value.
void ResetView3dState();
