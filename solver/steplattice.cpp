// Step maps from one lattice of earth potentials (see the header).

#include "solver/steplattice.h"

#include <algorithm>
#include <cmath>

#include "common/parallelfor.h"

namespace {

using Complex = std::complex<double>;

/// Cells beyond the step distance on each side: the interpolation reads one cell before and two
/// after the sample's cell.
constexpr int kStencilMargin = 2;
/// Share of the interpolated maximum within which points are searched again at first.
constexpr double kFirstResearch = 0.03;
/// The error seen on the points searched again, times this, bounds what the others may hide.
constexpr double kErrorSafety = 2.0;
constexpr int kMostResearchRounds = 8;

/// Weights of the nodes at -1, 0, 1, 2 of the cubic through them at t in [0, 1].
void LagrangeWeights(double t, double w[4]) {
    // The weights sum to 1. At t = 0 they are 0, 1, 0, 0, so a sample on a node returns that
    // node's value; at t = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
    const double a = t + 1.0, b = t - 1.0, c = t - 2.0;
    w[0] = -t * b * c / 6.0;
    w[1] = a * b * c / 2.0;
    w[2] = -a * t * c / 2.0;
    w[3] = a * t * b / 6.0;
}

}  // namespace

StepLattice::StepLattice(const VoltageGridRequest& request, const VoltageGridSize& size)
    : request_(request), size_(size) {
    const double d = std::fabs(request.stepDistance);
    // Returning here leaves rows_ at 0, which Worthwhile answers with false. The negated
    // comparisons also catch a spacing that is not a number.
    if (size.nx < 2 || size.ny < 2 || !(size.dx > 0.0) || !(size.dy > 0.0) || !std::isfinite(d))
        return;
    // The small subtraction keeps a quotient that rounding has put just above a whole number from
    // costing an extra cell. A step of 1 at spacing 0.25 gives 4 + 2 = 6 margin cells, so 11 map
    // rows become 23 lattice rows.
    marginX_ = static_cast<int>(std::ceil(d / size.dx - 1e-9)) + kStencilMargin;
    marginY_ = static_cast<int>(std::ceil(d / size.dy - 1e-9)) + kStencilMargin;
    rows_ = size.nx + 2 * marginX_;
    columns_ = size.ny + 2 * marginY_;
    cos_ = std::cos(request.angle);
    sin_ = std::sin(request.angle);
    cx_ = 0.5 * (request.x1 + request.x2);
    cy_ = 0.5 * (request.y1 + request.y2);
    xmin_ = std::min(request.x1, request.x2);
    ymin_ = std::min(request.y1, request.y2);
}

bool StepLattice::Worthwhile() const {
    // The direction search takes 21 potentials a point, the gradient forms eight or nine; the
    // lattice about one, and the points it leaves stay in memory.
    if (rows_ == 0)
        return false;
    // Multiplied as doubles, since the product of two large int counts could overflow.
    const double lattice = static_cast<double>(rows_) * columns_;
    const double map = static_cast<double>(size_.nx) * size_.ny;
    // A 101 x 101 map with 6 margin cells a side needs 113² = 12769 potentials, well below 3 *
    // 10201; a step much longer than the map fails this test.
    return lattice <= 3.0 * map && lattice <= 2.0 * kMostVoltageGridPoints;
}

void StepLattice::Allocate() {
    potential_.assign(static_cast<std::size_t>(rows_) * columns_, Complex());
}

// Writes only row a's own stretch of the array, so different rows can be filled at once without a
// lock. Allocate must have run before. A stop leaves the row partly filled.
bool StepLattice::FillRow(int a, const EarthPotential& earth, const std::atomic<int>* stop) {
    for (int b = 0; b < columns_; ++b) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed) != 0)
            return false;
        // Lattice point (marginX_, marginY_) is the map's point (0, 0); smaller indices become
        // negative grid indices in the margin.
        potential_[static_cast<std::size_t>(a) * columns_ + b] =
            earth(VoltageGridPoint(request_, size_, a - marginX_, b - marginY_));
    }
    return true;
}

// Interpolates along the columns in each of four rows, then across the rows. The filled lattice is
// only read, so many threads may call this together.
Complex StepLattice::At(const Point3D& p, const EarthPotential& exact) const {
    // Back into the unturned rectangle, then into lattice units.
    double x = p.x, y = p.y;
    if (request_.angle != 0.0) {
        const double ex = p.x - cx_, ey = p.y - cy_;
        x = cx_ + ex * cos_ + ey * sin_;
        y = cy_ - ex * sin_ + ey * cos_;
    }
    const double u = (x - xmin_) / size_.dx + marginX_, v = (y - ymin_) / size_.dy + marginY_;
    const double fu = std::floor(u), fv = std::floor(v);
    const int i = static_cast<int>(fu), j = static_cast<int>(fv);
    // The stencil reads i - 1 to i + 2 and j - 1 to j + 2, so all of these must exist. The lattice
    // holds a single z, so a point at another z also takes the exact potential.
    if (p.z != request_.z || !(i >= 1 && i + 2 < rows_ && j >= 1 && j + 2 < columns_))
        return exact(p);
    double wu[4], wv[4];
    LagrangeWeights(u - fu, wu);
    LagrangeWeights(v - fv, wv);
    Complex sum;
    for (int a = 0; a < 4; ++a) {
        const Complex* row = &potential_[static_cast<std::size_t>(i - 1 + a) * columns_ + (j - 1)];
        const Complex line = wv[0] * row[0] + wv[1] * row[1] + wv[2] * row[2] + wv[3] * row[3];
        sum += wu[a] * line;
    }
    return sum;
}

Point3D StepLattice::MapPoint(int k) const {
    // With ny = 5, k = 13 is row 2, column 3.
    return VoltageGridPoint(request_, size_, k / size_.ny, k % size_.ny);
}

// Takes in the margin points too, so the result can exceed the largest potential on the map
// itself.
double StepLattice::LargestPotential() const {
    double largest = 0.0;
    for (const Complex& v : potential_)
        largest = std::max(largest, std::abs(v));
    return largest;
}

// Runs in three stages that build on each other: fill the lattice, interpolate every unmasked
// point, then recompute the points near the maximum exactly. `phasor` and `magnitude` must already
// have one entry per point; masked entries are left as they came. After a stop they may hold a
// mixture of old, interpolated and exact values.
bool LatticeStepMap(StepLattice& lattice, const EarthPotential& exact, const StepForm& step,
                    const std::vector<StepPoint>& points, const std::atomic<int>* stop,
                    const std::function<void(int, int)>& onRows, std::vector<Complex>& phasor,
                    std::vector<double>& magnitude, double& largestEarth) {
    const auto stopped = [stop] { return stop != nullptr && stop->load(std::memory_order_relaxed) != 0; };
    lattice.Allocate();
    std::atomic<int> finished{0};
    std::atomic<bool> halted{false};
    ParallelFor(lattice.Rows(), [&](int a) {
        // Once one row has stopped, the remaining rows return at once instead of evaluating
        // potentials.
        if (halted.load(std::memory_order_relaxed) || !lattice.FillRow(a, exact, stop)) {
            halted = true;
            return;
        }
        const int done = finished.fetch_add(1, std::memory_order_relaxed) + 1;
        if (onRows)
            onRows(done, lattice.Rows());
    });
    // An unfinished lattice still holds zeros, which the interpolation would take for potentials.
    if (halted.load() || stopped())
        return false;
    largestEarth = std::max(largestEarth, lattice.LargestPotential());

    const EarthPotential interpolated = [&lattice, &exact](const Point3D& p) { return lattice.At(p, exact); };
    const int count = static_cast<int>(points.size());
    constexpr int kChunk = 256;
    // Rounded up so that the last, shorter chunk is included: 600 points make 3 chunks, the last
    // with 88. The stop flag is read once per chunk.
    ParallelFor((count + kChunk - 1) / kChunk, [&](int chunk) {
        if (stopped())
            return;
        for (int k = chunk * kChunk; k < std::min(count, (chunk + 1) * kChunk); ++k) {
            const std::size_t n = static_cast<std::size_t>(k);
            if (points[n] == StepPoint::kMasked)
                continue;
            phasor[n] = step(interpolated, lattice.MapPoint(k));
            magnitude[n] = std::abs(phasor[n]);
        }
    });
    if (stopped())
        return false;

    // The largest value of the map's range (of every computed point when none counts for it).
    const auto largest = [&] {
        // Magnitudes are not negative, so -1 means that no point of that kind was met, while a
        // true maximum of 0 still counts.
        double ranged = -1.0, computed = -1.0;
        for (std::size_t n = 0; n < points.size(); ++n) {
            if (points[n] == StepPoint::kMasked)
                continue;
            computed = std::max(computed, magnitude[n]);
            if (points[n] == StepPoint::kRanged)
                ranged = std::max(ranged, magnitude[n]);
        }
        return ranged >= 0.0 ? ranged : computed;
    };
    // One char per point, because the parallel loop sets neighbouring entries; packed bits would
    // share memory between threads.
    std::vector<char> exactDone(points.size(), 0);
    double largestError = 0.0;
    // With an interpolated maximum of 200, the first round takes the points from 194 upwards.
    double threshold = (1.0 - kFirstResearch) * largest();
    for (int round = 0; round < kMostResearchRounds; ++round) {
        std::vector<int> again;
        // Points that do not count for the range are searched too when they reach the threshold;
        // exactDone keeps a point from being computed twice.
        for (std::size_t n = 0; n < points.size(); ++n)
            if (points[n] != StepPoint::kMasked && !exactDone[n] && magnitude[n] >= threshold)
                again.push_back(static_cast<int>(n));
        if (again.empty())
            break;
        // Each worker writes only its own slot, and the slots are merged after the loop, so the
        // maxima need no lock.
        std::vector<double> error(again.size(), 0.0), earth(again.size(), 0.0);
        ParallelFor(static_cast<int>(again.size()), [&](int c) {
            if (stopped())
                return;
            const std::size_t n = static_cast<std::size_t>(again[static_cast<std::size_t>(c)]);
            double& met = earth[static_cast<std::size_t>(c)];
            // Wraps the exact potential to note the largest magnitude the step form meets at this
            // point.
            const EarthPotential tracked = [&exact, &met](const Point3D& p) {
                const Complex v = exact(p);
                met = std::max(met, std::abs(v));
                return v;
            };
            phasor[n] = step(tracked, lattice.MapPoint(static_cast<int>(n)));
            const double value = std::abs(phasor[n]);
            // The error must be taken before the interpolated magnitude is overwritten.
            error[static_cast<std::size_t>(c)] = std::fabs(value - magnitude[n]);
            magnitude[n] = value;
            exactDone[n] = 1;
        });
        if (stopped())
            return false;
        for (std::size_t c = 0; c < again.size(); ++c) {
            largestError = std::max(largestError, error[c]);
            largestEarth = std::max(largestEarth, earth[c]);
        }
        // The maximum is taken afresh because exact values may have raised or lowered it. With a
        // top of 200 and a largest error of 1.5, unsearched points from 197 upwards are searched
        // next. The tiny last term keeps values equal to the top but for rounding within reach
        // even when the error is zero.
        const double top = largest();
        threshold = top - kErrorSafety * largestError - 1e-12 * top;
    }
    return true;
}
