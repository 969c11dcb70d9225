#pragma once

#include <functional>
#include <vector>

#include "soil/csoilmeasurement.h"
#include "solver/soillayer.h"

// Starting soils of the four-electrode methods, from their valid measurements sorted by depth of
// investigation (shallow first).

/// Two-layer start: the top and bottom resistivities as means of the corrected apparent
/// resistivities of the shallow and the deep half, weighted (h - i)² from the outermost measurement
/// of each half inwards (h = n / 2).
void HalfWeightedResistivities(const std::vector<CSoilMeasurement>& valid, double& top, double& bottom);

/// Three-layer start from the raw apparent resistivities: a minimum or maximum well inside the
/// traverse makes a middle layer of 0.75 x the minimum or 1.5 x the maximum, with both thicknesses
/// a third of that measurement's `depthOf`; otherwise the curve is taken as monotone and both
/// thicknesses are `monotoneThickness`. The three layers, the bottom one of thickness 0.
std::vector<SoilLayer> ThreeLayerStart(const std::vector<CSoilMeasurement>& valid,
                                       const std::function<double(const CSoilMeasurement&)>& depthOf,
                                       double monotoneThickness);

/// The smallest and largest corrected apparent resistivity of the measurements, which must not be
/// empty.
void MeasuredResistivityRange(const std::vector<CSoilMeasurement>& valid, double& smallest, double& largest);

/// The smallest and largest raw apparent resistivity of the measurements (0 and 0 when none).
void RawResistivityRange(const std::vector<CSoilMeasurement>& valid, double& smallest, double& largest);
