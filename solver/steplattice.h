#pragma once

#include <atomic>
#include <complex>
#include <functional>
#include <vector>

#include "solver/stepvoltages.h"
#include "solver/voltagegrid.h"

/// The step voltages of a whole map from earth potentials on the map's own lattice of points,
/// widened on each side by the step distance and the interpolation's reach. Every step form reads
/// its samples from the lattice: a sample on a lattice point (the spacing divides the step
/// distance) is that point's potential, any other the 4 x 4 Lagrange interpolation of its cell's
/// neighbours. The points whose interpolated step voltage comes near the map's largest are then
/// computed again from exact potentials, and so are any further ones that the largest error seen
/// there leaves in reach of the maximum: the map's maximum is the exact forms' own.
class StepLattice {
public:
    StepLattice(const VoltageGridRequest& request, const VoltageGridSize& size);

    /// The lattice costs fewer potentials than the step forms at every point would.
    bool Worthwhile() const;
    int Rows() const { return rows_; }
    /// Makes room for the potentials, before the rows are filled.
    void Allocate();
    /// Fills lattice row `a` from `earth` (rows in parallel); false when `stop` became non-zero.
    bool FillRow(int a, const EarthPotential& earth, const std::atomic<int>* stop);
    /// The potential at a world point on the surface of the lattice, interpolated; `exact` beyond it.
    std::complex<double> At(const Point3D& p, const EarthPotential& exact) const;
    /// The world point of the map's grid point k = i·ny + j.
    Point3D MapPoint(int k) const;
    /// The largest potential magnitude on the lattice.
    double LargestPotential() const;

private:
    VoltageGridRequest request_;
    VoltageGridSize size_;
    int marginX_ = 0, marginY_ = 0, rows_ = 0, columns_ = 0;
    double cos_ = 1.0, sin_ = 0.0, cx_ = 0.0, cy_ = 0.0, xmin_ = 0.0, ymin_ = 0.0;
    std::vector<std::complex<double>> potential_;  ///< row-major, row a, column b
};

/// A request's step voltage at a point from the earth potential given.
using StepForm = std::function<std::complex<double>(const EarthPotential&, const Point3D&)>;
/// What the map does with grid point k: skip it (masked), compute it, or compute it and count it
/// for the map's range.
enum class StepPoint : char { kMasked, kComputed, kRanged };

/// Fills `phasor` and `magnitude` (index i·ny + j) of the grid's computed points from the lattice,
/// then searches again exactly around the maximum. `onRows(done, rows)` hears of the finished
/// lattice rows. The largest earth potential met raises `largestEarth`. False on a stop.
bool LatticeStepMap(StepLattice& lattice, const EarthPotential& exact, const StepForm& step,
                    const std::vector<StepPoint>& points, const std::atomic<int>* stop,
                    const std::function<void(int, int)>& onRows, std::vector<std::complex<double>>& phasor,
                    std::vector<double>& magnitude, double& largestEarth);
