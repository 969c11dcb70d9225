#pragma once

#include <string>
#include <vector>

/// One layer of a layered soil model, top layer first in every list.
struct SoilLayer {
    double dThickness = 0.0;      ///< metres; 0 for the bottom layer, which is infinitely deep
    double dResistivity = 0.0;    ///< ohm-metres
    double dPermittivity = 10.0;  ///< relative permittivity
};

/// Whether two lists hold the same layers to the last bit.
bool SameSoilLayers(const std::vector<SoilLayer>& a, const std::vector<SoilLayer>& b);

/// Checks the resistivities (all layers) and thicknesses (all but the bottom layer, only with two or
/// more layers) against the limits the layered-soil formulas are valid for: resistivities within
/// 0.01 to 1e6 ohm-metres and a ratio of at most 500, thicknesses within 0.1 to 1000 metres and a
/// ratio of at most 1000. Returns 1 when they hold, else 0 and, when `text` is given, the reason
/// (a heading and two detail lines). Shows nothing.
int CheckSoilLayerLimits(const std::vector<SoilLayer>& layers, std::string* text);
