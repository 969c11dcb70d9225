// Voltage maps of the plot frames. Every point is independent, so the rows are spread over the
// worker threads; each writes only its own row of the result, and the range is found afterwards.

#include "solver/voltagegrid.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "common/cformat.h"
#include "common/parallelfor.h"
#include "geometry/segmentgeometry.h"
#include "solver/groundsolution.h"
#include "solver/steplattice.h"
#include "solver/stepvoltages.h"
#include "solver/surfacepotentialfield.h"

namespace {

using Complex = std::complex<double>;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A polygon in the request overrides stepMethod: stepInPolygon alone then picks the form, and the
// switch is not reached. Without a polygon, a stepMethod other than 0, 1 or 2 is handed on to
// MaxStepVoltage as it stands.
Complex StepVoltage(const EarthPotential& earth, const VoltageGridRequest& r, const Point3D& p) {
    if (!r.polygon.empty())
        return r.stepInPolygon ? StepVoltageInPolygon(earth, p, r.stepDistance, r.polygon)
                               : StepVoltageGradient(earth, p, r.stepDistance);
    switch (r.stepMethod) {
        case 0:
            return StepVoltageGradient(earth, p, r.stepDistance);
        case 1:
            return StepVoltageGradient4(earth, p, r.stepDistance);
        case 2:
            return MaxStepVoltageSearch(earth, p, r.stepDistance);
        default:
            return MaxStepVoltage(earth, p, r.stepDistance, r.stepMethod);
    }
}

}  // namespace

const char* PlotQuantityTitle(int quantity) {
    switch (quantity) {
        case kEarthVoltage:
            return "Earth Voltage";
        case kTouchVoltage:
            return "Touch Voltage";
        case kStepVoltage:
            return "Step Voltage";
        case kConductorVoltage:
            return "Conductor Voltage";
        default:
            return "";
    }
}

namespace {

/// The grid of `nx` x `ny` points (counted as doubles, which cannot overflow) over the rectangle,
/// or only its point count when it has more than the most a grid may have.
VoltageGridSize SizedGrid(double width, double height, double nx, double ny) {
    // The count is formed and compared as a double, so a huge request is refused before the casts
    // to int could overflow. A refused size keeps nx at 0, which is what ComputeVoltageGrid tests,
    // while points still carries the count for the message.
    VoltageGridSize size;
    size.points = nx * ny;
    if (size.points > kMostVoltageGridPoints)
        return size;
    size.nx = static_cast<int>(nx);
    size.ny = static_cast<int>(ny);
    // The spacing is derived back from the whole number of intervals, so the last point falls on
    // the far side. Both counts must be at least 2, which the callers ensure with std::max; a
    // count of 1 would divide by zero.
    size.dx = width / (size.nx - 1);
    size.dy = height / (size.ny - 1);
    return size;
}

/// Points of a side `side` long at points about `spacing` apart, at least two.
double SidePoints(double side, double spacing) {
    // Rounds to the nearest number of intervals, then adds one for the closing point. A side of 10
    // at spacing 3 gives floor(3.33 + 0.5) + 1 = 4 points, which SizedGrid then places 3.33 apart.
    return std::max(2.0, std::floor(side / spacing + 0.5) + 1.0);
}

}  // namespace

VoltageGridSize SizeVoltageGrid(double width, double height, int resolution) {
    // The negated comparisons refuse NaN sides as well as zero and negative ones. The empty size
    // has points 0, which tells this case from a grid that is too large.
    if (!(width > 0.0) || !(height > 0.0) || resolution <= 0)
        return {};
    // The count here is points, not intervals, so the real spacing comes out a little wider than
    // this one. For 100 x 50 at resolution 64 the spacing is 1.5625, the counts are 64 and 32, and
    // dx becomes 100 / 63 = 1.587.
    const double spacing = std::max(width, height) / resolution;
    return SizedGrid(width, height, std::max(2.0, std::floor(width / spacing + 0.5)),
                     std::max(2.0, std::floor(height / spacing + 0.5)));
}

VoltageGridSize SizeVoltageGridBySpacing(double width, double height, double spacing) {
    if (!(width > 0.0) || !(height > 0.0) || !(spacing > 0.0))
        return {};
    return SizedGrid(width, height, SidePoints(width, spacing), SidePoints(height, spacing));
}

// Both sides must be positive, since the logarithm below needs a spacing above zero.
// ComputeVoltageGrid calls this only when the refused size has a point count above zero, which
// implies that.
std::string VoltageGridTooLarge(double width, double height, double points) {
    // The spacing s with (w / s + 1.5) (h / s + 1.5) = N, the largest count rounding can give,
    // taken to three digits: the smallest such spacing whose grid fits.
    const double n = kMostVoltageGridPoints - 2.25;
    // Multiplying the equation out gives n s^2 - b s - width * height = 0 with n = N - 2.25, and
    // the next line takes its positive root.
    const double b = 1.5 * (width + height);
    double spacing = (b + std::sqrt(b * b + 4.0 * n * width * height)) / (2.0 * n);
    // One step in the third significant digit: a spacing of 0.1234 has floor(log10) = -1, so the
    // unit is 0.001 and rounding up gives 0.124.
    const double unit = std::pow(10.0, std::floor(std::log10(spacing)) - 2.0);
    // Counts with the same SidePoints as SizeVoltageGridBySpacing, so a spacing accepted here is
    // accepted there too.
    const auto fits = [&](double s) {
        return SidePoints(width, s) * SidePoints(height, s) <= kMostVoltageGridPoints;
    };
    spacing = std::ceil(spacing / unit) * unit;
    // The root assumes the largest count rounding can give, so a slightly smaller spacing may
    // still fit; step down to it. The second loop then steps up if the estimate itself was too
    // fine.
    while (fits(spacing - unit))
        spacing -= unit;
    while (!fits(spacing))
        spacing += unit;
    return common::CFormat(
        "the voltage grid over %g m x %g m would have %.4g points, more than the %d a grid "
        "may have: points %.3g m apart or more fit",
        width, height, points, kMostVoltageGridPoints, spacing);
}

double VoltageGrid::ValueAt(double x, double y) const {
    // A default-constructed grid has no points, and the divisions and cell indices below need two
    // points on each side.
    if (nx < 2 || ny < 2)
        return kInfinity;
    const double xmax = XAt(nx - 1), ymax = YAt(ny - 1);
    // Bounds count as inside, with room for the rounding of a turned frame's coordinates.
    const double slack = 1e-9 * std::max(xmax - xmin, ymax - ymin);
    if (x < xmin - slack || x > xmax + slack || y < ymin - slack || y > ymax + slack)
        return kInfinity;
    // A point let in by the slack is pulled back onto the rectangle, so that u and v cannot be
    // negative or pass the last grid point.
    x = std::clamp(x, xmin, xmax);
    y = std::clamp(y, ymin, ymax);
    const double u = (nx - 1) * (x - xmin) / (xmax - xmin), v = (ny - 1) * (y - ymin) / (ymax - ymin);
    // The far edge belongs to the last cell. With nx = 5 and x = xmax, u is 4, i is held to 3 and
    // fu becomes 1, so column 4 is read with full weight and no index passes the end.
    const int i = std::min(static_cast<int>(u), nx - 2), j = std::min(static_cast<int>(v), ny - 2);
    const double fu = u - i, fv = v - j;
    const double g00 = Magnitude(i, j), g01 = Magnitude(i, j + 1), g10 = Magnitude(i + 1, j),
                 g11 = Magnitude(i + 1, j + 1);
    // Tested before the sum because infinity times a zero weight is NaN. A point lying exactly on
    // a valid grid point therefore still gives infinity when another corner of its cell is masked.
    if (std::isinf(g00) || std::isinf(g01) || std::isinf(g10) || std::isinf(g11))
        return kInfinity;
    return g00 * (1 - fu) * (1 - fv) + g01 * (1 - fu) * fv + g10 * fu * (1 - fv) + g11 * fu * fv;
}

std::optional<Complex> TouchReferenceVoltage(const GroundSolution& solution, int index) {
    const std::vector<Complex>& voltages =
        solution.groundModel == 0 ? solution.groupVoltages : solution.terminalVoltages;
    // The index is checked while still signed; a negative one converted to size_t first would
    // become a huge position.
    if (index < 0 || index >= static_cast<int>(voltages.size()))
        return std::nullopt;
    return voltages[static_cast<std::size_t>(index)];
}

double LargestGroupVoltage(const GroundSolution& solution) {
    const std::vector<Complex>& voltages =
        solution.groundModel == 0 ? solution.groupVoltages : solution.terminalVoltages;
    // A solution without voltages in the chosen list gives 0.
    double largest = 0.0;
    for (const Complex& v : voltages)
        largest = std::max(largest, std::abs(v));
    return largest;
}

std::string ConvergenceWarning(const VoltageGrid& grid, const VoltageGridRequest& request) {
    // With a largest group voltage of 1000 V, an earth voltage of 1060 V warns and 1040 V does
    // not. The negated comparison also keeps a NaN from warning.
    if (request.polygon.empty() || !(grid.largestEarthVoltage > 1.05 * request.largestGroupVoltage))
        return {};
    return std::string("Poor Soil Model Convergence\r\n\r\n") +
           "Error is most likely due to soil model parameters\r\n" + "with high resistivity variability\r\n" +
           common::CFormat("\r\nVsoilmax = %.3f,Vgroupmax = %.3f", grid.largestEarthVoltage,
                           request.largestGroupVoltage);
}

namespace {

/// The earth potential of a solution at a point, from `field` when given and it holds the point.
Complex EarthPotentialAt(const GroundSolution& solution, const SurfacePotentialField* field,
                         const Point3D& p) {
    // The choice is made point by point, so a field may be given even when some of the points
    // asked for are not ones it holds; those go to the solution.
    return field != nullptr && SurfacePotentialField::Holds(p) ? field->Potential(p.x, p.y)
                                                               : solution.EarthVoltage(p);
}

/// A request's point from the solution, its surface potentials from `field` when given.
bool EvaluatePoint(const GroundSolution& solution, const SurfacePotentialField* field,
                   const VoltageGridRequest& request, const Point3D& point, Complex& voltage,
                   std::string* failure, double* largestEarth) {
    // All earth potentials of the point pass through this function, including the samples a step
    // voltage takes around it, so the largest can come from a place that is no grid point. The
    // update is not synchronised: threads running at once must each pass their own largestEarth.
    const EarthPotential earth = [&solution, field, largestEarth](const Point3D& p) {
        const Complex v = EarthPotentialAt(solution, field, p);
        if (largestEarth != nullptr)
            *largestEarth = std::max(*largestEarth, std::abs(v));
        return v;
    };
    switch (request.quantity) {
        case kEarthVoltage:
            voltage = earth(point);
            return true;
        case kTouchVoltage:
            if (!request.touchToNearestConductor) {
                voltage = request.touchReference - earth(point);
                return true;
            }
            // The voltage first receives the conductor's voltage and then has the earth's taken
            // off. On failure it must not be used, and the earth potential is not evaluated.
            if (!solution.NearestConductorVoltage(point.x, point.y, voltage, failure))
                return false;
            voltage -= earth(point);
            return true;
        case kStepVoltage:
            voltage = StepVoltage(earth, request, point);
            return true;
        case kConductorVoltage:
            // No earth potential is evaluated here, so largestEarth stays as the caller set it.
            return solution.NearestConductorVoltage(point.x, point.y, voltage, failure);
        default:
            if (failure != nullptr)
                *failure = "No plot quantity chosen";
            return false;
    }
}

}  // namespace

bool EvaluatePlotPoint(const GroundSolution& solution, const VoltageGridRequest& request,
                       const Point3D& point, Complex& voltage, std::string* failure, double* largestEarth) {
    // Without a field, each earth potential of a single point comes directly from the solution.
    return EvaluatePoint(solution, nullptr, request, point, voltage, failure, largestEarth);
}

Point3D VoltageGridPoint(const VoltageGridRequest& r, const VoltageGridSize& size, int i, int j) {
    // Taking the smaller corner lets x1, x2 and y1, y2 come in either order, and keeps this origin
    // equal to the grid's xmin and ymin.
    const double xmin = std::min(r.x1, r.x2), ymin = std::min(r.y1, r.y2);
    const double x = xmin + i * size.dx, y = ymin + j * size.dy;
    if (r.angle == 0.0)
        return {x, y, r.z};
    // A positive angle turns from x towards y. In a rectangle from (0, 0) to (4, 2) turned by a
    // quarter turn, the point (4, 1) lies 2 to the right of the centre (2, 1) and lands at (2, 3).
    const double cx = 0.5 * (r.x1 + r.x2), cy = 0.5 * (r.y1 + r.y2);
    const double c = std::cos(r.angle), s = std::sin(r.angle);
    return {(x - cx) * c + cx - (y - cy) * s, (x - cx) * s + cy + (y - cy) * c, r.z};
}

namespace {

/// The largest bilinear value on the polygon's outline, walked edge by edge from the previous
/// vertex at a quarter of the smaller spacing; raises the grid's maximum when it is higher.
void WalkOutline(VoltageGrid& grid, const std::vector<Point3D>& polygon) {
    const double step = 0.25 * std::min(grid.dx, grid.dy);
    const std::size_t n = polygon.size();
    for (std::size_t k = 0; k < n; ++k) {
        // The first vertex is joined to the last, which closes the outline without a repeated
        // vertex.
        const Point3D& from = polygon[(k + n - 1) % n];
        const double ex = polygon[k].x - from.x, ey = polygon[k].y - from.y;
        // At least one sample is taken, so a repeated vertex does no harm. The end of an edge is
        // left to the next edge, which starts there: with a step of 0.5, an edge 10 long takes 20
        // samples, 0 to 19.
        const int m = static_cast<int>(std::max(1.0, std::hypot(ex, ey) / step));
        for (int s = 0; s < m; ++s) {
            const double x = from.x + s * ex / m, y = from.y + s * ey / m;
            const double v = grid.ValueAt(x, y);
            // Infinity means the sample is off the grid or beside a masked point, and would
            // otherwise become the maximum. A higher value moves vmax, maxU and maxV, but imax and
            // jmax keep naming the highest grid point.
            if (!std::isinf(v) && v > grid.vmax) {
                grid.vmax = v;
                // In grid units the position may fall between points: x = 15 with xmin = 10 and dx
                // = 2 gives 2.5.
                grid.maxU = (x - grid.xmin) / grid.dx;
                grid.maxV = (y - grid.ymin) / grid.dy;
            }
        }
    }
}

/// The farthest horizontal distance between a segment's centre and a point the request evaluates
/// (its rectangle, turned, widened by the step distance).
double MapReach(const GroundSolution& solution, const VoltageGridRequest& r, const VoltageGridSize& size) {
    double reach = 0.0;
    const double margin = r.quantity == kStepVoltage ? std::fabs(r.stepDistance) : 0.0;
    // The corners are enough, because the distance from a fixed centre to a point of a rectangle
    // is largest at one of them, turned or not. Corners 0 to 3 take the low and high ends of i and
    // j in turn.
    for (int corner = 0; corner < 4; ++corner) {
        const Point3D p =
            VoltageGridPoint(r, size, corner % 2 == 0 ? 0 : size.nx - 1, corner < 2 ? 0 : size.ny - 1);
        for (const CCondSeg& segment : solution.segments)
            reach = std::max(reach, std::hypot(p.x - segment.ptCentre.x, p.y - segment.ptCentre.y));
    }
    // The added metre keeps the reach positive even when there are no segments and no step
    // distance.
    return reach + margin + 1.0;
}

/// The surface field of the solution's segments for a request whose earth potentials lie on the
/// surface; null for the other requests.
std::unique_ptr<SurfacePotentialField> MapField(const GroundSolution& solution, const VoltageGridRequest& r,
                                                const VoltageGridSize& size) {
    const bool earth =
        r.quantity == kEarthVoltage || r.quantity == kTouchVoltage || r.quantity == kStepVoltage;
    // All grid points share the height r.z, so one question at the plan origin decides whether a
    // field is built. EarthPotentialAt still asks again for each point it evaluates.
    if (!earth || !SurfacePotentialField::Holds(Point3D(0.0, 0.0, r.z)))
        return nullptr;
    return std::make_unique<SurfacePotentialField>(solution.segments, solution.segments.Count(),
                                                   solution.field, solution.contributors,
                                                   MapReach(solution, r, size));
}

/// A step map from the lattice of its points' potentials: the grid's magnitudes, phasors and
/// largest earth voltage, its finished rows counted as the lattice's rows finish; false on a stop.
bool LatticeStepGrid(const GroundSolution& solution, const SurfacePotentialField* field,
                     const VoltageGridRequest& request, const VoltageGridSize& size, StepLattice& lattice,
                     const std::atomic<int>* stop, std::atomic<int>* rowsDone,
                     const VoltageGridRowDone& onRow, VoltageGrid& grid) {
    // The band this wide outside the outline keeps its values, so that ValueAt can interpolate in
    // cells the outline crosses. With dx = 2 and dy = 1 it is 1.9 wide.
    const double tolerance = 0.95 * std::max(size.dx, size.dy);
    // Points stay kRanged inside the polygon, or everywhere when there is none; the band just
    // outside becomes kComputed and the rest kMasked. This must agree with the mask and the range
    // loop of ComputeVoltageGrid, which count the same points.
    std::vector<StepPoint> points(grid.magnitude.size(), StepPoint::kRanged);
    for (int i = 0; i < size.nx && !request.polygon.empty(); ++i)
        for (int j = 0; j < size.ny; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) * size.ny + j;
            const Point3D p = VoltageGridPoint(request, size, i, j);
            if (IsOutsidePolygon(request.polygon, p, tolerance)) {
                points[k] = StepPoint::kMasked;
                grid.magnitude[k] = kInfinity;
            } else if (!PointInPolygon(request.polygon, p)) {
                points[k] = StepPoint::kComputed;
            }
        }
    const EarthPotential exact = [&solution, field](const Point3D& p) {
        return EarthPotentialAt(solution, field, p);
    };
    // The potential is a parameter rather than the exact one captured, so LatticeStepMap decides
    // which potential the step form samples.
    const StepForm step = [&request](const EarthPotential& earth, const Point3D& p) {
        return StepVoltage(earth, request, p);
    };
    // The lattice's rows stand for the map's rows in the progress.
    std::atomic<int> reported{0};
    // With 30 of 120 lattice rows done and 60 map rows, 15 map rows are reported. The product is
    // taken in long long because it may exceed an int.
    const auto onRows = [&](int done, int rows) {
        const int mapRows = static_cast<int>(static_cast<long long>(done) * size.nx / rows);
        int before = reported.load(std::memory_order_relaxed);
        // Reports from several threads may arrive out of order. The thread that raises the count
        // leaves the loop with before at the old value and adds just the difference; one that
        // finds the count already as high leaves with before at least mapRows and adds nothing. So
        // rowsDone is never advanced twice for the same row.
        while (mapRows > before &&
               !reported.compare_exchange_weak(before, mapRows, std::memory_order_relaxed)) {
        }
        if (mapRows > before && rowsDone != nullptr)
            rowsDone->fetch_add(mapRows - before, std::memory_order_relaxed);
        if (onRow)
            onRow(mapRows, size.nx);
    };
    double largestEarth = 0.0;
    // A stop leaves the grid's arrays partly filled, and the caller must drop the grid.
    if (!LatticeStepMap(lattice, exact, step, points, stop, onRows, grid.phasor, grid.magnitude,
                        largestEarth))
        return false;
    grid.largestEarthVoltage = largestEarth;
    return true;
}

/// Every value beyond the range brought to its end, the phasor scaled alike; false on a stop.
bool ClampToRange(VoltageGrid& grid, const std::atomic<int>* stop) {
    // With no point in range, vmin is still +infinity and vmax -infinity, and std::clamp requires
    // its bounds in order. Nothing is held then, and true is returned because this is not a stop.
    if (!(grid.vmin <= grid.vmax))
        return true;
    for (int i = 0; i < grid.nx; ++i) {
        if (stop != nullptr && stop->load() != 0)
            return false;
        for (int j = 0; j < grid.ny; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) * grid.ny + j;
            double& v = grid.magnitude[k];
            // Masked points keep their infinity, which would otherwise be cut down to vmax and
            // look like a value.
            if (std::isinf(v))
                continue;
            const double held = std::clamp(v, grid.vmin, grid.vmax);
            if (held != v) {
                // A magnitude of 120 held to 100 scales its phasor by 100 / 120, which keeps the
                // phase. A zero magnitude has no phase to keep, and the test avoids dividing by
                // it.
                grid.phasor[k] *= v > 0.0 ? held / v : 0.0;
                v = held;
            }
        }
    }
    return true;
}

}  // namespace

std::optional<VoltageGrid> ComputeVoltageGrid(const GroundSolution& solution,
                                              const VoltageGridRequest& request, const std::atomic<int>* stop,
                                              std::string* failure, std::atomic<int>* rowsDone,
                                              const VoltageGridRowDone& onRow) {
    const double width = std::fabs(request.x2 - request.x1), height = std::fabs(request.y2 - request.y1);
    // A positive spacing takes precedence and the resolution is then ignored.
    const VoltageGridSize size = request.spacing > 0.0
                                     ? SizeVoltageGridBySpacing(width, height, request.spacing)
                                     : SizeVoltageGrid(width, height, request.resolution);
    if (size.nx == 0) {
        // Refused before anything is allocated for it.
        if (size.points > 0.0 && failure != nullptr)
            *failure = VoltageGridTooLarge(width, height, size.points);
        return std::nullopt;
    }
    VoltageGrid grid;
    grid.quantity = request.quantity;
    grid.solutionRevision = solution.revision;
    grid.nx = size.nx;
    grid.ny = size.ny;
    grid.xmin = std::min(request.x1, request.x2);
    grid.ymin = std::min(request.y1, request.y2);
    grid.dx = size.dx;
    grid.dy = size.dy;
    const std::size_t points = static_cast<std::size_t>(size.nx) * size.ny;
    // The arrays get their full size before the workers start, so each thread writes its own
    // elements and nothing is reallocated under another. Masked points keep the zero phasor set
    // here.
    grid.magnitude.assign(points, 0.0);
    grid.phasor.assign(points, Complex());
    const double tolerance = 0.95 * std::max(size.dx, size.dy);

    std::atomic<bool> failed{false};
    std::atomic<int> finished{0};
    std::string firstFailure;  // written once, by the row that set `failed` first
    std::vector<double> largestEarth(static_cast<std::size_t>(size.nx), 0.0);  // one per row
    const std::unique_ptr<SurfacePotentialField> field = MapField(solution, request, size);
    StepLattice lattice(request, size);
    if (request.quantity == kStepVoltage && lattice.Worthwhile()) {
        if (!LatticeStepGrid(solution, field.get(), request, size, lattice, stop, rowsDone, onRow, grid))
            return std::nullopt;
        // Reduced to one element, so that the maximum taken below serves both ways of filling the
        // grid.
        largestEarth.assign(1, grid.largestEarthVoltage);
    } else {
        ParallelFor(size.nx, [&](int i) {
            for (int j = 0; j < size.ny; ++j) {
                // Looked at before each point, since a single evaluation can be long. A row left
                // this way is not counted as finished.
                if ((stop != nullptr && stop->load(std::memory_order_relaxed) != 0) ||
                    failed.load(std::memory_order_relaxed))
                    return;
                const std::size_t k = static_cast<std::size_t>(i) * size.ny + j;
                const Point3D p = VoltageGridPoint(request, size, i, j);
                if (!request.polygon.empty() && IsOutsidePolygon(request.polygon, p, tolerance)) {
                    grid.magnitude[k] = kInfinity;
                    continue;
                }
                std::string reason;
                // Each row has its own largestEarth element, which makes the unsynchronised update
                // in EvaluatePoint sound.
                if (!EvaluatePoint(solution, field.get(), request, p, grid.phasor[k], &reason,
                                   &largestEarth[static_cast<std::size_t>(i)])) {
                    // The exchange returns false to one thread alone, so the string has a single
                    // writer and needs no lock; it is read after the parallel loop.
                    if (!failed.exchange(true))
                        firstFailure = reason;
                    return;
                }
                grid.magnitude[k] = std::abs(grid.phasor[k]);
            }
            if (rowsDone != nullptr)
                rowsDone->fetch_add(1, std::memory_order_relaxed);
            // Each finished row gets a different count, but the calls to onRow come from the
            // worker threads without a lock, so they may overlap and arrive out of order.
            const int done = finished.fetch_add(1, std::memory_order_relaxed) + 1;
            if (onRow)
                onRow(done, size.nx);
        });
    }
    // Failure is looked at before the stop, so a reason is still passed on when both happened.
    if (failed.load()) {
        if (failure != nullptr)
            *failure = firstFailure;
        return std::nullopt;
    }
    // Rows that saw the stop returned early and left zeros behind, so the grid cannot be told from
    // a complete one and is dropped.
    if (stop != nullptr && stop->load() != 0)
        return std::nullopt;
    grid.largestEarthVoltage = *std::max_element(largestEarth.begin(), largestEarth.end());
    for (int i = 0; i < size.nx; ++i)
        for (int j = 0; j < size.ny; ++j) {
            const double v = grid.Magnitude(i, j);
            // A polygonal map's range comes from the points inside the outline only.
            if (std::isinf(v) || (!request.polygon.empty() &&
                                  !PointInPolygon(request.polygon, VoltageGridPoint(request, size, i, j))))
                continue;
            // The strict comparison keeps the first of equal maxima, lowest i and then lowest j,
            // so the result does not depend on the order in which threads finished.
            if (v > grid.vmax) {
                grid.vmax = v;
                grid.imax = i;
                grid.jmax = j;
            }
            grid.vmin = std::min(grid.vmin, v);
        }
    grid.maxU = grid.imax;
    grid.maxV = grid.jmax;
    if (!request.polygon.empty()) {
        // The outline is walked before the values are held to the range: it interpolates from the
        // band outside the polygon as computed, and may raise the vmax to which that band is then
        // cut.
        WalkOutline(grid, request.polygon);
        if (!ClampToRange(grid, stop))
            return std::nullopt;
    }
    return grid;
}
