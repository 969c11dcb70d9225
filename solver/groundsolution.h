#pragma once

#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "solver/ccondseg.h"
#include "solver/gndsegnode.h"
#include "solver/segmenttable.h"
#include "solver/soilmodel.h"

class M139Slvr;
struct Point3D;

/// A solved grounding system as a value: copies of the segments with their earth and through
/// currents, the group and terminal voltages and currents, the resistance of the tied system, the
/// soil model it was solved in and the revision of the ground model it came from. Its segments read
/// its own soil model, so nothing of it changes when the case's solver segments or solves again:
/// workers hold it as `std::shared_ptr<const GroundSolution>` and any number of threads may read it
/// at once. Every computation after the solve (voltage grids, profiles, frame currents, point
/// voltages) takes one. The case holds the solution of its model as it is now (M139Data::Solution);
/// a fault current of another size is a scaled copy (ScaledToGpr), not a solve.
class GroundSolution {
public:
    using Complex = std::complex<double>;

    /// The solution the solver holds now (segmented and solved), taken from the ground model at
    /// `modelRevision`, for its maker to complete (the resistance) before handing it out as const;
    /// null when the solver holds none.
    static std::shared_ptr<GroundSolution> Take(const M139Slvr& solver, std::uint64_t modelRevision);

    GroundSolution() = default;
    // The segments point at the solution's own soil model: a copy would read the original's.
    GroundSolution(const GroundSolution&) = delete;
    GroundSolution& operator=(const GroundSolution&) = delete;

    /// Every voltage and current of this solution times `gpr` / this one's rise, as a new solution
    /// with a revision of its own; null when this one is not tied at a rise or `gpr` is not
    /// positive.
    std::shared_ptr<const GroundSolution> ScaledToGpr(double gpr) const;
    /// ScaledToGpr at the rise `amperes` gives through the resistance, which it keeps as its fault
    /// current.
    std::shared_ptr<const GroundSolution> ScaledToFaultCurrent(double amperes) const;

    /// True when the ground model has changed since this solution was taken: its voltages no
    /// longer describe the model.
    bool IsStale(std::uint64_t currentRevision) const { return modelRevision < currentRevision; }
    /// What a stale solution says about itself.
    static const char* StaleText();

    // Voltages, volts; each only reads the solution.
    /// The earth voltage at a point: the sum of the potentials of the buried segments' earth currents.
    Complex EarthVoltage(const Point3D& point) const;
    /// The solved voltage of a buried segment's conductor: its group's under ground model A, else its
    /// own; false when the solution holds none for it.
    bool SegmentConductorVoltage(const CCondSeg& segment, Complex& voltage) const;
    /// The conductor voltage interpolated between the two buried segments nearest the plan point;
    /// false with the reason in `failure`.
    bool NearestConductorVoltage(double x, double y, Complex& voltage, std::string* failure) const;
    /// The reference voltage of touch maps: group `index`'s voltage (ground model A) or terminal
    /// `index`'s (the others); 0 when there is none.
    Complex ReferenceVoltage(int index) const;
    /// The row of a buried segment in the segment voltages, or -1.
    int SolutionRow(const CCondSeg& segment) const;
    /// True when `node` is a terminal's node.
    bool IsTerminalNode(int node) const;
    int EndNodeCount() const { return endNodes; }

    /// Ground model A..D as 0..3.
    int groundModel = 0;
    SoilModel soil;
    /// The conductor and equivalent segments, sorted by group, and the contributing segments the
    /// equivalent ones stand for; copies that read `soil` and belong to no element.
    SegmentTable segments;
    SegmentTable contributors;
    EquivalentField field;
    std::vector<GndSegNode> nodes;  ///< end nodes (buried network, aerial only), then centre nodes
    int endNodes = 0;
    int centreNodes = 0;  ///< buried segments: the rows of segmentVoltages
    int groups = 0;
    int terminals = 0;
    std::vector<int> terminalNodes;
    std::vector<std::string> groupNames;
    std::vector<std::string> terminalNames;
    std::vector<Complex> groupVoltages;  ///< ground model A
    std::vector<Complex> groupCurrents;
    std::vector<Complex> terminalVoltages;  ///< ground models B..D
    std::vector<Complex> terminalCurrents;
    std::vector<Complex> segmentVoltages;
    /// Ohms to remote earth with every group tied; 0 when it was not found.
    double resistance = 0.0;
    /// Volts every group is tied at, and the fault current (amperes) that gives it through the
    /// resistance; 0 when the solution is not tied at a rise (or the rise was given itself).
    double gpr = 0.0;
    double faultCurrent = 0.0;
    std::uint64_t modelRevision = 0;
    /// Unique among the solutions this program makes, from 1 on (a scaled copy takes a new one): a
    /// map, profile or frame current keeps the revision of the solution it came from, and is
    /// current only while its case holds that solution.
    std::uint64_t revision = 0;
};

/// The solved voltage of a segment's conductor, false when there is none.
using ConductorVoltageOf = std::function<bool(const CCondSeg&, std::complex<double>&)>;
/// The conductor voltage at a plan point, interpolated between the two buried segments of `segments`
/// nearest it; false with the reason in `failure` when either has no voltage.
bool NearestConductorVoltageOf(const SegmentTable& segments, const ConductorVoltageOf& voltageOf, double x,
                               double y, std::complex<double>& voltage, std::string* failure);
