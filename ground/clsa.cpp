/*
 * Sweeps a sphere, whose radius is the striking distance of each crest-current step, over the box
 * around the elements and records where it first touches one of them. LoadCrestData must fill the
 * tables first, since the crest steps end at the table's last current. RunAnalysis first bounds
 * the work and memory with CountGrid, which shares its grid formulas, and refuses a run that is
 * too large with advice on a coarser grid. The records, grouped by step, then serve ExposedArea
 * and ExpectedStrikes. Finished results are handed between threads as a shared pointer under a
 * lock.
 */
#include "ground/clsa.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>

#include "common/cformat.h"
#include "elements/electrode.h"
#include "ground/lsamodels.h"
#include "ground/shieldingangle.h"
#include "solver/elementtype.h"

CLsa g_Lsa;
LsaPublishedResults g_LsaResults;

namespace {

/// The height at which the step tables are laid out: the models that depend on the height are
/// evaluated as for a 100 m object.
constexpr double kStepTableHeight = 100.0;

/// What the sweep knows of one collected element for the current crest step.
struct SweepElement {
    Electrode* element = nullptr;
    // Element coordinates are relative to this level: the sweep subtracts it from the centre's z
    // and adds it back to the contact point.
    double groundLevel = 0.0;
    double factor = 1.0;  ///< the distance divisor (1 unless STRIKING_FACTOR_K is set)
    double reach = 0.0;   ///< the element's own striking distance, height models only
};

}  // namespace

// The box is widened on each side by the horizontal distance at which a sphere resting on the
// ground touches a point at height zmax. For zmax 10 and r 50 that is sqrt(2500 - 1600) = 30, so a
// box 40 wide with s 5 gives nx = floor(100 / 5 + 0.5) = 20, and levels = floor(10 / 5 + 1.5) = 3.
// At least two levels are kept because RunAnalysis divides by levels - 1.
CLsa::StepGrid CLsa::GridOfStep(const Point3D& low, const Point3D& high, double r, double s) {
    const double zmax = high.z;
    const double reach = r > zmax ? std::sqrt(r * r - (r - zmax) * (r - zmax)) : r;
    StepGrid grid;
    grid.levels = std::max(2.0, std::floor(zmax / s + 1.5));
    grid.nx = std::floor((high.x - low.x + 2.0 * reach) / s + 0.5);
    grid.ny = std::floor((high.y - low.y + 2.0 * reach) / s + 0.5);
    return grid;
}

// Must use the same step, radius and grid formulas as RunAnalysis, or the limits checked before a
// run would not bound what it does.
CLsa::GridCount CLsa::CountGrid(const Point3D& low, const Point3D& high) const {
    GridCount count;
    for (int i = 0; i < params.nCrestSteps; ++i) {
        const double r = StrikingDistance(CrestStep(i), high.z);
        const double s = SkyStep(r);
        // Avoids a division by zero in GridOfStep. RunAnalysis refuses such a step itself when it
        // reaches it.
        if (!(s > 0.0))
            continue;
        const StepGrid grid = GridOfStep(low, high, r, s);
        count.positions += grid.nx * grid.ny;
        count.centres += grid.nx * grid.ny * grid.levels;
    }
    return count;
}

std::string CLsa::CoarserGrid(const Point3D& low, const Point3D& high, const char* within,
                              const std::function<bool(const GridCount&)>& fits) const {
    // Both grid steps coarsened by one factor until the sweep fits.
    CLsa coarse = *this;
    double factor = 1.0;
    // SkyStep is the smaller of two terms, each proportional to one of these parameters, so
    // scaling both by one factor scales the sphere step by exactly that factor. Each round starts
    // from the original values: after two rounds the factor is 1.21 and a size of 1 m becomes 1.21
    // m.
    for (int k = 0; k < 100 && !fits(coarse.CountGrid(low, high)); ++k) {
        factor *= 1.1;
        coarse.params.dDiscrSize = params.dDiscrSize * factor;
        coarse.params.dSkyStepPercent = params.dSkyStepPercent * factor;
    }
    // Tested again because the loop may also end after its 100 rounds. A grid beyond the largest
    // permitted step is not suggested, even if it would fit.
    if (fits(coarse.CountGrid(low, high)) && coarse.params.dDiscrSize <= LightningParameters::kMostGridStep)
        return common::CFormat(
            " A grid %.3g times coarser (D_LSA_DISCR_SIZE %.3g m, D_LSA_SKY_STEP_PER %.3g %%) "
            "keeps it within %s.",
            factor, coarse.params.dDiscrSize, coarse.params.dSkyStepPercent, within);
    return common::CFormat(" The elements lie too far apart for a sweep within %s.", within);
}

std::string CLsa::TooManyCentres(const Point3D& low, const Point3D& high, double tests,
                                 std::size_t elements) const {
    // 1e10 tests at 2e7 per second are 500 seconds, shown as 8 minutes.
    const double minutes = kMostCentreTests / kCentreTestsPerSecond / 60.0;
    std::string text = common::CFormat(
        "The lightning analysis would test up to %.3g sphere centres against the elements, up to about %.0f "
        "minutes; it is not run.",
        tests, tests / kCentreTestsPerSecond / 60.0);
    return text + CoarserGrid(low, high, common::CFormat("%.0f minutes", minutes).c_str(),
                              [elements](const GridCount& count) { return Fits(count, elements); });
}

// The count is an upper bound, one record for each grid position, so the real run might have kept
// far fewer.
std::string CLsa::TooManyRecords(const Point3D& low, const Point3D& high, double records,
                                 std::size_t elements) const {
    constexpr double kMegabyte = 1024.0 * 1024.0;
    const double most = kMostRecordBytes / kMegabyte;
    const std::string text = common::CFormat(
        "The lightning analysis would keep up to %.3g strike records, %.0f MB, more than the %.0f MB it may "
        "use; it is not run.",
        records, records * sizeof(LsaStrikeRecord) / kMegabyte, most);
    return text + CoarserGrid(low, high, common::CFormat("%.0f MB", most).c_str(),
                              [elements](const GridCount& count) { return Fits(count, elements); });
}

bool CLsa::Fits(const GridCount& count, std::size_t elements) {
    return count.centres * static_cast<double>(elements) <= kMostCentreTests &&
           count.positions * sizeof(LsaStrikeRecord) <= kMostRecordBytes;
}

void CLsa::SetDefaults() {
    params = {};
    sModelName = lsa::ModelName(params.iStrikingDistanceOpt);
    bHeightModel = 0;
    sDataSetName.clear();
    table = {};
    dataSets = {};
}

double CLsa::StrikingDistance(double crest, double height) const {
    return lsa::StrikingDistance(params.iStrikingDistanceOpt, crest, height);
}

double CLsa::CrestForDistance(double distance, double height) const {
    return lsa::CrestForDistance(params.iStrikingDistanceOpt, distance, height);
}

// The steps run from dMinStrokeCurrent to MaxCrest, so a data set must be loaded first.
double CLsa::CrestStep(int i) const {
    const int n = params.nCrestSteps;
    const double low = params.dMinStrokeCurrent;
    const double high = MaxCrest();
    switch (params.iEquCurDist) {
        case 0:
            // Both ends are included: from 2 to 10 kA in 5 steps gives 2, 4, 6, 8, 10. A single
            // step takes the low end, which also avoids dividing by zero.
            return n > 1 ? low + (high - low) * i / (n - 1) : low;
        case 1: {
            // The ends are returned as they are, without rounding from the conversion to a
            // distance and back. They also keep n - 1 from being zero in the division below.
            if (i <= 0)
                return low;
            if (i >= n - 1)
                return high;
            // Interpolates in striking distance and converts back to a current. If the ends strike
            // at 20 m and 100 m, step 1 of 5 is the current that strikes at 40 m.
            const double rLow = StrikingDistance(low, kStepTableHeight);
            const double rHigh = StrikingDistance(high, kStepTableHeight);
            return CrestForDistance(rLow + (rHigh - rLow) * i / (n - 1), kStepTableHeight);
        }
        default:
            // Divides by n, so the highest current is not reached: from 2 to 10 kA in 5 steps the
            // last is 2 + 8 * 4 / 5 = 8.4.
            return n > 0 ? low + (high - low) * i / n : low;
    }
}

double CLsa::MaxCrest() const {
    return table.crestCurrent.empty() ? 0.0 : table.crestCurrent.back();
}

double CLsa::ProbabilityForCrest(double crest) const {
    return InterpolateTable(crest, table.crestCurrent, table.crestProbability);
}

// Reads the same table as ProbabilityForCrest with its two columns exchanged.
double CLsa::CrestForProbability(double probability) const {
    return InterpolateTable(probability, table.crestProbability, table.crestCurrent);
}

double CLsa::ProbabilityForRiseTime(double riseTime) const {
    return InterpolateTable(riseTime, table.riseTime, table.riseProbability);
}

double CLsa::RiseTimeForProbability(double probability) const {
    return InterpolateTable(probability, table.riseProbability, table.riseTime);
}

double CLsa::SecondCrest() const {
    return table.crestCurrent.size() < 2 ? 0.0 : table.crestCurrent[1];
}

// For 5 % of a 50 m distance the step is 2.5 m, but with a discretization size of 1 m it is 1 m.
double CLsa::SkyStep(double distance) const {
    return std::min(distance * 0.01 * params.dSkyStepPercent, params.dDiscrSize);
}

int CLsa::ScanDataSets(const std::string& path, std::string& message) {
    return ScanKeraunosLibrary(path, dataSets, message) ? 1 : 0;
}

// The model name and the height flag follow the parameters even when the library cannot be read;
// the data set name changes only on success.
int CLsa::LoadCrestData(const std::string& path, std::string& message) {
    if (const char* name = lsa::ModelName(params.iStrikingDistanceOpt))
        sModelName = name;
    bHeightModel = lsa::ModelUsesHeight(params.iStrikingDistanceOpt) ? 1 : 0;
    const bool loaded = LoadKeraunosDataSet(path, params.sCrestCode, table, message);
    if (loaded)
        sDataSetName = table.name;
    return loaded ? 1 : 0;
}

bool CLsa::IsApplicableType(int type) {
    // The types that may carry shielding items, and the structural members.
    return CShieldingAngle::IsApplicableType(type) || type == ElementType::kRigidConductor ||
           type == ElementType::kStructuralBeam;
}

// For each crest step, grid position and level, from the top down, the element with the lowest
// score is found and recorded if it is within reach. The element pointers are borrowed and are
// copied into the results, so the elements must outlive any use of them there.
int CLsa::RunAnalysis(const std::vector<Electrode*>& elements, LsaResults& results,
                      const std::atomic<int>& stop, std::string& message,
                      void (*progress)(const std::string&)) const {
    results = {};
    // The leading 0 makes counts one longer than the steps: the records of step i are those from
    // counts[i] up to, not including, counts[i + 1].
    results.counts.push_back(0);
    results.isokeraunicLevel = params.dIsokerLevel;
    results.crestProbability = table.crestProbability;
    results.crestCurrent = table.crestCurrent;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    Point3D low(kInf, kInf, kInf);
    Point3D high(-kInf, -kInf, -kInf);
    std::vector<SweepElement> sweep;
    std::vector<double> tops;
    for (Electrode* element : elements) {
        Point3D lo(kInf, kInf, kInf);
        Point3D hi(-kInf, -kInf, -kInf);
        element->GetExtent(lo, hi);
        low.SetMin(low, lo);
        high.SetMax(high, hi);
        tops.push_back(hi.z + element->dGroundLevel);
        SweepElement entry;
        entry.element = element;
        entry.groundLevel = element->dGroundLevel;
        // A striking factor of 0 counts as 1, which also keeps the division in the sweep valid.
        entry.factor =
            params.iStrikingFactorK == 1 && element->dStrikingFactor != 0.0 ? element->dStrikingFactor : 1.0;
        sweep.push_back(entry);
        results.elements.push_back(element);
        results.names.push_back(element->sName);
        results.layers.push_back(element->iGndLayer);
    }
    // Also catches an empty element list, whose box is still inverted at infinity, and a NaN
    // extent. A box with no width in x or y is refused too.
    if (!(low.x < high.x) || !(low.y < high.y)) {
        message = "Invalid System extend";
        return 0;
    }
    const bool heightModel = lsa::ModelUsesHeight(params.iStrikingDistanceOpt);
    const double zmax = high.z;
    const int steps = params.nCrestSteps;
    // The sphere centres of every step are counted before the first is tried: a fine grid over
    // a large system would sweep for hours, and its counts would not fit an int.
    const GridCount grid = CountGrid(low, high);
    const double tests = grid.centres * static_cast<double>(sweep.size());
    // Written as a negated comparison so that a NaN count is refused as well. Past this check and
    // the next, the counts can be converted to int.
    if (!(tests <= kMostCentreTests)) {
        message = TooManyCentres(low, high, tests, sweep.size());
        results = {};
        return 0;
    }
    // Every grid position of a step may strike: the records are bounded by the positions, and a
    // fine grid over a large sphere would keep gigabytes of them.
    if (!(grid.positions * sizeof(LsaStrikeRecord) <= kMostRecordBytes)) {
        message = TooManyRecords(low, high, grid.positions, sweep.size());
        results = {};
        return 0;
    }
    for (int i = 0; i < steps; ++i) {
        const double crest = CrestStep(i);
        const double r = StrikingDistance(crest, zmax);
        const double s = SkyStep(r);
        if (!(s > 0.0)) {
            message = "Invalid System extend";
            results = {};
            return 0;
        }
        const StepGrid grid = GridOfStep(low, high, r, s);
        const int levels = static_cast<int>(grid.levels);
        // The centres go down from r + zmax to r, the height at which the sphere rests on the
        // ground.
        const double dz = zmax / (levels - 1);
        const int nx = static_cast<int>(grid.nx);
        const int ny = static_cast<int>(grid.ny);
        // Places the grid about the middle of the box. For a box from 0 to 40 with nx 20 and s 5,
        // x0 is (40 - 100) / 2 = -30.
        const double x0 = (high.x + low.x - nx * s) / 2.0;
        const double y0 = (high.y + low.y - ny * s) / 2.0;
        results.crest.push_back(crest);
        results.step.push_back(s);
        // With a height model each element has a striking distance for its own top, so distances
        // are compared as fractions of it and the limit is 1. Otherwise plain distances are
        // compared with the common r.
        for (std::size_t e = 0; e < sweep.size(); ++e)
            sweep[e].reach = heightModel ? StrikingDistance(crest, tops[e]) : r;
        const double limit = heightModel ? 1.0 : r;
        for (int j = 0; j < nx; ++j) {
            if (progress)
                progress(common::CFormat("%.2f%% Completed - Crest = %.2f kA, Step = %.2f m",
                                         (static_cast<double>(j) / nx + i) / steps * 100.0, crest, s));
            for (int k = 0; k < ny; ++k) {
                const double x = x0 + j * s;
                const double y = y0 + k * s;
                // The sphere is lowered until it first touches something, and lower levels are
                // then skipped. This break is what limits a position to one record, on which the
                // memory bound rests.
                for (int l = 0; l < levels; ++l) {
                    const double z = r + zmax - l * dz;
                    double best = kInf;
                    int bestIndex = -1;
                    Point3D bestPoint;
                    for (std::size_t e = 0; e < sweep.size(); ++e) {
                        const SweepElement& entry = sweep[e];
                        Point3D nearest;
                        double d =
                            entry.element->DistanceToPoint(Point3D(x, y, z - entry.groundLevel), nearest, 0);
                        // A factor above 1 makes an element attract from farther away: with 1.2, a
                        // distance of 60 m counts as 50 m.
                        d /= entry.factor;
                        const double score = heightModel ? d / entry.reach : d;
                        // On equal scores the element earlier in the list keeps the strike.
                        if (score < best) {
                            best = score;
                            bestIndex = static_cast<int>(e);
                            bestPoint = Point3D(nearest.x, nearest.y, nearest.z + entry.groundLevel);
                        }
                    }
                    if (bestIndex >= 0 && best <= limit) {
                        results.records.push_back({Point3D(x, y, z), bestPoint, bestIndex});
                        break;
                    }
                }
                // Relaxed order is enough, since the flag carries no other data with it. An abort
                // drops the records gathered so far.
                if (stop.load(std::memory_order_relaxed)) {
                    results = {};
                    message = "Analysis Aborted";
                    return 0;
                }
            }
        }
        results.counts.push_back(static_cast<int>(results.records.size()));
    }
    message = "Lightning Shielding Analysis Completed";
    return 1;
}

// The caller gets its own reference, so a set it is still reading stays alive when Publish
// replaces it. The set is const and can be read without the lock.
std::shared_ptr<const LsaResults> LsaPublishedResults::Get() const {
    std::lock_guard lock(m_lock);
    return m_results;
}

void LsaPublishedResults::Publish(std::shared_ptr<const LsaResults> results) {
    std::lock_guard lock(m_lock);
    m_results = std::move(results);
}

// Each record stands for one grid cell of s by s: 12 hits with a 5 m step give 300 square metres.
// The selection holds positions in the element list; an empty one counts every record of the step.
double LsaResults::ExposedArea(int i, const std::vector<int>& selection) const {
    if (i < 0 || i >= static_cast<int>(counts.size()) - 1 || i >= StepCount())
        return 0.0;
    int hits = 0;
    for (int k = counts[static_cast<std::size_t>(i)]; k < counts[static_cast<std::size_t>(i) + 1]; ++k) {
        const int element = records[static_cast<std::size_t>(k)].element;
        if (selection.empty() || std::find(selection.begin(), selection.end(), element) != selection.end())
            ++hits;
    }
    const double s = step[static_cast<std::size_t>(i)];
    return hits * s * s;
}

// A step stands for the currents between the midpoints to its neighbours; the first band starts at
// probability 1 and the last ends at 0, so together the bands cover the whole distribution. For
// crests 10, 20 and 30, step 1 takes the probability at 15 minus that at 25. With 0.9 and 0.6,
// level 30 and 10000 square metres, the result is 30 * 0.12 * 10000 * 0.3 / 1000000 = 0.0108.
double LsaResults::ExpectedStrikes(int i, double area) const {
    const int n = StepCount();
    if (i < 0 || i >= n)
        return 0.0;
    const auto probability = [this](double crest) {
        return InterpolateTable(crest, crestCurrent, crestProbability);
    };
    const auto at = [this](int k) { return crest[static_cast<std::size_t>(k)]; };
    const double upper = i == 0 ? 1.0 : probability((at(i - 1) + at(i)) / 2.0);
    const double lower = i == n - 1 ? 0.0 : probability((at(i) + at(i + 1)) / 2.0);
    return isokeraunicLevel * 0.12 * area * (upper - lower) / 1000000.0;
}
