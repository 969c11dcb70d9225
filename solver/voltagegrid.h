#pragma once

#include <atomic>
#include <complex>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "geometry/point3d.h"

class GroundSolution;

/// The quantities a plot frame maps; the numbers are the stored quantity codes.
enum PlotQuantity : int {
    kNoPlotQuantity = 0,
    kEarthVoltage = 1,
    kTouchVoltage = 2,
    kStepVoltage = 3,
    kConductorVoltage = 4,
};

/// "Earth Voltage", "Touch Voltage", "Step Voltage", "Conductor Voltage"; empty for others.
const char* PlotQuantityTitle(int quantity);

/// Most points of one voltage grid: its magnitudes and phasors take 24 bytes a point, and every
/// point is an evaluation over all the segments.
inline constexpr int kMostVoltageGridPoints = 1000000;

/// Points of a grid over a W x H rectangle at resolution R: spacing max(W, H) / R, at least two
/// points on each side, the ends of both sides on grid points. A grid of more than
/// kMostVoltageGridPoints is not sized: nx and ny stay 0 and `points` says how many it would have.
struct VoltageGridSize {
    int nx = 0, ny = 0;
    double dx = 0.0, dy = 0.0;
    double points = 0.0;  ///< nx x ny, or the points of a grid too large to size
};
VoltageGridSize SizeVoltageGrid(double width, double height, int resolution);
/// Points about `spacing` apart: int(side / spacing + 0.5) + 1 on each side, at least two.
VoltageGridSize SizeVoltageGridBySpacing(double width, double height, double spacing);
/// The refusal of a grid too large to size (SizeVoltageGridBySpacing gave no points): its point
/// count and the smallest spacing, in metres to three digits, whose grid would fit.
std::string VoltageGridTooLarge(double width, double height, double points);

/// A completed voltage map: magnitudes and phasors at (xmin + i dx, ymin + j dy) of the unrotated
/// rectangle, i along x. Points outside a polygonal mask hold +infinity and phasor 0.
struct VoltageGrid {
    int quantity = kNoPlotQuantity;  ///< what the grid holds (PlotQuantity)
    int nx = 0, ny = 0;
    double xmin = 0.0, ymin = 0.0, dx = 0.0, dy = 0.0;
    std::vector<double> magnitude;
    std::vector<std::complex<double>> phasor;
    double vmin = std::numeric_limits<double>::infinity();
    double vmax = -std::numeric_limits<double>::infinity();
    int imax = 0, jmax = 0;  ///< grid point of the largest value computed
    /// Where the maximum lies in grid units (i, j): the grid point, or a point of a polygon's
    /// outline when the outline reaches higher than the points inside.
    double maxU = 0.0, maxV = 0.0;
    /// The largest earth potential magnitude the computation met, volts (the soil's convergence
    /// check compares it with the largest group voltage).
    double largestEarthVoltage = 0.0;
    /// The revision of the solution the grid was computed from (GroundSolution::revision).
    std::uint64_t solutionRevision = 0;

    double Magnitude(int i, int j) const { return magnitude[static_cast<std::size_t>(i) * ny + j]; }
    double XAt(int i) const { return xmin + i * dx; }
    double YAt(int j) const { return ymin + j * dy; }
    /// Bilinear value at a point of the unrotated rectangle (bounds inside); +infinity outside it,
    /// or when a corner of its cell is masked.
    double ValueAt(double x, double y) const;
};

/// What to compute: a quantity over a rectangle, optionally turned about its centre by `angle`
/// (radians) and masked by a plan polygon.
struct VoltageGridRequest {
    int quantity = kEarthVoltage;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    int resolution = 64;
    /// Points this far apart (metres; the sides' ends stay on grid points) instead of the resolution.
    double spacing = 0.0;
    double angle = 0.0;
    double z = 0.0;
    /// Step voltage: 0 gradient pairs, 1 four gradients, 2 direction search, n: n directions.
    int stepMethod = 0;
    double stepDistance = 1.0;
    /// The touch voltage is this reference minus the earth voltage ...
    std::complex<double> touchReference;
    /// ... or the nearest conductor's voltage minus the earth voltage.
    bool touchToNearestConductor = false;
    /// Polygonal frames: points farther than 0.95 spacing outside are masked; the step voltage
    /// mirrors its samples into the polygon when `stepInPolygon`.
    std::vector<Point3D> polygon;
    bool stepInPolygon = false;
    /// The largest group (or terminal) voltage of the solution, volts, for the convergence check.
    double largestGroupVoltage = 0.0;
};

/// What a frame says when its touch reference names a group or terminal the solution lacks.
inline constexpr char kRefVoltageNotAvailable[] = "WARNING: Ref Voltage Not Available...";

/// The touch reference of a solution: the voltage of ground group `index` under ground model A,
/// else of terminal `index`; nothing when there is no such one.
std::optional<std::complex<double>> TouchReferenceVoltage(const GroundSolution& solution, int index);
/// The largest magnitude of the group voltages (ground model A) or terminal voltages, volts.
double LargestGroupVoltage(const GroundSolution& solution);
/// The developer's warning of a polygonal map whose earth potential somewhere exceeds 1.05 times
/// the largest group voltage (a soil model that converged poorly); empty otherwise.
std::string ConvergenceWarning(const VoltageGrid& grid, const VoltageGridRequest& request);

/// One point of a request, computed from the solution; the largest earth potential magnitude it
/// evaluated raises `largestEarth` when given.
bool EvaluatePlotPoint(const GroundSolution& solution, const VoltageGridRequest& request,
                       const Point3D& point, std::complex<double>& voltage, std::string* failure,
                       double* largestEarth = nullptr);

/// The world point of grid point (i, j) of a request: the rectangle's point turned about its centre.
Point3D VoltageGridPoint(const VoltageGridRequest& request, const VoltageGridSize& size, int i, int j);

/// Called by the thread that finished a row with the rows finished so far and the row count.
using VoltageGridRowDone = std::function<void(int rowsDone, int rows)>;

/// Computes the whole grid of a solution, rows in parallel, writing nothing shared. Only a complete grid is
/// returned: nothing when `stop` became non-zero, when a point failed (with the reason) or when
/// the rectangle has no area. `rowsDone`, when given, counts finished rows for progress texts, and
/// `onRow` hears of every finished row.
///
/// A polygonal map keeps its range from the points strictly inside the outline; then the outline
/// is walked at a quarter of the spacing and a bilinear value on it above that maximum becomes the
/// maximum (the outline is where fences stand), and every value is held to the range, its phasor
/// scaled alike.
std::optional<VoltageGrid> ComputeVoltageGrid(const GroundSolution& solution,
                                              const VoltageGridRequest& request, const std::atomic<int>* stop,
                                              std::string* failure, std::atomic<int>* rowsDone = nullptr,
                                              const VoltageGridRowDone& onRow = {});
