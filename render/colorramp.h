#pragma once

#include "platform/api/geometrytypes.h"

/// Colour of step i (0 .. n − 1) of an n-step scale from blue RGB(0, 0, 255) over green to red
/// RGB(255, 0, 0). A scale of fewer than two steps has no width; it gives its first colour, blue.
platform::Color ColorRamp(int i, int n);
