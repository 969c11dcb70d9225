#pragma once

#include <vector>

#include "solver/multilayersoilcontrols.h"
#include "solver/soillayer.h"

/// The soil of a ground model as one value, as its soil forms edit it and an undo step keeps it:
/// the layers, the multilayer controls and the soil method code (SOIL_MODEL_TYPE).
struct SoilState {
    std::vector<SoilLayer> layers;
    MultilayerSoilControls controls;
    int soilModelType = 0;
};

/// Whether two soils are the same to the last bit.
bool SameSoil(const SoilState& a, const SoilState& b);
