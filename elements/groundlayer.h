#pragma once

#include <string>

#include "platform/api/geometrytypes.h"

/// One of the 256 ground layers of a ground model, as elements read it to draw, pick and export.
struct GroundLayer {
    std::string sTitle;  ///< as stored; may be empty
    int iLineType = 0;   ///< 0 solid, 1 dotted, 2 dashed, 3 dash-dot, 4 and 5 wide solid
    int iActive = 1;     ///< 0 leaves the layer's elements out of the analyses
    int iVisible = 1;    ///< 0 hides the layer's elements
    int iEditable = 1;   ///< 0 locks the layer's elements
    platform::Color colour = 0;
};

/// Number of ground layers; a layer number outside 0 to kGroundLayerCount - 1 names no layer.
inline constexpr int kGroundLayerCount = 256;
