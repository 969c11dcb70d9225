#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "elements/plotframesettings.h"
#include "elements/plotgridslot.h"
#include "solver/voltagegrid.h"

class GroundSolution;

/// A stored grid resolution held to 2..512 before a frame makes it an int, since a file may hold
/// any number (a cast of a larger one is undefined, and a million would size a grid of 10^12
/// points); `fallback` for a value that is not a number.
inline double HeldGridResolution(double stored, double fallback) {
    return std::isnan(stored) ? fallback
                              : std::clamp(stored, double(kFewestGridPoints), double(kMostGridPoints));
}

/// What the editor's plot-update pass asks of every plot frame, rectangular or polygonal: the
/// request of the map it lacks, taken on the user-interface thread, and the slot where a worker
/// publishes the finished map.
class PlotFrame {
public:
    virtual ~PlotFrame() = default;
    /// Nothing when the frame does not take `quantity`, is disabled or has its map from `solution`
    /// (with a reason in `failure` when the quantity cannot be mapped); a map of another solution
    /// is asked for again.
    virtual std::optional<VoltageGridRequest> GridRequest(const GroundSolution& solution, int quantity,
                                                          std::string* failure) const = 0;
    /// Outlives the frame while a worker holds it.
    virtual std::shared_ptr<PlotGridSlot> GridSlot() const = 0;
    /// Frees the map when the frame takes `quantity`.
    virtual void InvalidateVoltageGrid(int quantity) = 0;
};
