// A solved grounding system taken out of the solver as a value, and the voltages read from it.

#include "solver/groundsolution.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "geometry/segmentgeometry.h"
#include "solver/m139slvr.h"
#include "solver/solvermodel.h"

namespace {

using Complex = std::complex<double>;

std::vector<Complex> CopyValues(const Complex* values, int count) {
    if (values == nullptr || count <= 0)
        return {};
    return std::vector<Complex>(values, values + count);
}

/// Copies of the table's segments that read `soil` and point at no element, their currents times
/// `scale`.
void CopySegments(const SegmentTable& from, int count, const SoilModel& soil, SegmentTable& to,
                  double scale = 1.0) {
    to.Reserve(count);
    for (int i = 0; i < count; ++i) {
        auto copy = std::make_unique<CCondSeg>(from[i]);
        copy->DetachToSoil(&soil);
        copy->cEarthCurrent *= scale;
        copy->cThroughCurrent *= scale;
        to.Append(std::move(copy));
    }
}

std::vector<Complex> Scaled(std::vector<Complex> values, double scale) {
    for (Complex& value : values)
        value *= scale;
    return values;
}

std::uint64_t NextRevision() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

/// The solution tied at `to` volts in place of `from`'s rise; null without a rise to scale.
std::shared_ptr<GroundSolution> ScaledCopy(const GroundSolution& from, double to) {
    if (!(from.gpr > 0.0) || !(to > 0.0) || !std::isfinite(to))
        return nullptr;
    // The solution is linear in the rise: every voltage and current scales with it.
    const double scale = to / from.gpr;
    auto s = std::make_shared<GroundSolution>();
    s->groundModel = from.groundModel;
    s->soil = from.soil;
    CopySegments(from.segments, from.segments.Count(), s->soil, s->segments, scale);
    CopySegments(from.contributors, from.contributors.Count(), s->soil, s->contributors, scale);
    s->field = from.field;
    s->nodes = from.nodes;
    s->endNodes = from.endNodes;
    s->centreNodes = from.centreNodes;
    s->groups = from.groups;
    s->terminals = from.terminals;
    s->terminalNodes = from.terminalNodes;
    s->groupNames = from.groupNames;
    s->terminalNames = from.terminalNames;
    s->groupVoltages = Scaled(from.groupVoltages, scale);
    s->groupCurrents = Scaled(from.groupCurrents, scale);
    s->terminalVoltages = Scaled(from.terminalVoltages, scale);
    s->terminalCurrents = Scaled(from.terminalCurrents, scale);
    s->segmentVoltages = Scaled(from.segmentVoltages, scale);
    s->resistance = from.resistance;
    s->gpr = to;
    s->modelRevision = from.modelRevision;
    s->revision = NextRevision();
    return s;
}

}  // namespace

std::shared_ptr<GroundSolution> GroundSolution::Take(const M139Slvr& solver, std::uint64_t modelRevision) {
    if (!solver.bSegmented || !solver.bSolved)
        return nullptr;
    auto s = std::make_shared<GroundSolution>();
    s->groundModel = solver.GetGroundModel();
    s->soil = solver.Soil();
    CopySegments(solver.vCondSegs, std::min(solver.nSegments, solver.vCondSegs.Count()), s->soil,
                 s->segments);
    CopySegments(solver.vContribSegs, solver.vContribSegs.Count(), s->soil, s->contributors);
    if (solver.pModel != nullptr) {
        const GroundModelOptions& options = std::as_const(*solver.pModel).GetOptions();
        s->field = {options.iEquivalentMode, options.dFarFieldDistance};
    }
    s->nodes = solver.vGndSegNodes;
    s->endNodes = solver.EndNodeCount();
    s->centreNodes = solver.nGndNodes;
    s->groups = solver.nGndGroups;
    s->terminals = solver.nGndTerminals;
    s->terminalNodes = solver.iTermToNode;
    for (int g = 0; g < solver.nGndGroups; ++g)
        s->groupNames.push_back(solver.GetGroupName(g));
    for (int t = 0; t < solver.nGndTerminals; ++t)
        s->terminalNames.push_back(solver.GetTerminalName(t));
    s->groupVoltages = CopyValues(solver.cvec_GrpVoltage, solver.nGndGroups);
    s->groupCurrents = CopyValues(solver.cvec_GrpCurrent, solver.nGndGroups);
    s->terminalVoltages = CopyValues(solver.cvec_TermVoltage, solver.nGndTerminals);
    s->terminalCurrents = CopyValues(solver.cvec_TermCurrent, solver.nGndTerminals);
    s->segmentVoltages = CopyValues(solver.cvec_SegVoltage, solver.nGndNodes);
    s->modelRevision = modelRevision;
    s->revision = NextRevision();
    return s;
}

std::shared_ptr<const GroundSolution> GroundSolution::ScaledToGpr(double to) const {
    return ScaledCopy(*this, to);
}

std::shared_ptr<const GroundSolution> GroundSolution::ScaledToFaultCurrent(double amperes) const {
    auto scaled = ScaledCopy(*this, resistance * amperes);
    if (scaled)
        scaled->faultCurrent = amperes;
    return scaled;
}

const char* GroundSolution::StaleText() {
    return "The ground model has changed since it was solved: solve it again";
}

Complex GroundSolution::EarthVoltage(const Point3D& point) const {
    Complex voltage = 0.0;
    for (const CCondSeg& segment : segments)
        segment.AddPointVoltage(point, voltage, field, contributors);
    return voltage;
}

int GroundSolution::SolutionRow(const CCondSeg& segment) const {
    const int row = segment.iCentreNode - endNodes;
    return row >= 0 && row < centreNodes ? row : -1;
}

bool GroundSolution::SegmentConductorVoltage(const CCondSeg& segment, Complex& voltage) const {
    // Under ground model A every conductor of a group is at the group's voltage; the other models
    // solve a voltage per earthed segment.
    if (groundModel == 0) {
        if (segment.iGroup < 0 || segment.iGroup >= static_cast<int>(groupVoltages.size()))
            return false;
        voltage = groupVoltages[static_cast<std::size_t>(segment.iGroup)];
        return true;
    }
    const int row = SolutionRow(segment);
    if (row < 0 || row >= static_cast<int>(segmentVoltages.size()))
        return false;
    voltage = segmentVoltages[static_cast<std::size_t>(row)];
    return true;
}

bool NearestConductorVoltageOf(const SegmentTable& segments, const ConductorVoltageOf& voltageOf, double x,
                               double y, std::complex<double>& voltage, std::string* failure) {
    const Point3D point(x, y, 0.0);
    const CCondSeg* slot[2] = {nullptr, nullptr};
    double distance[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    for (const CCondSeg& segment : segments) {
        if (segment.iCentreNode < 0)
            continue;
        const double d = segment.DistanceToLine(point);
        const int k = distance[0] > distance[1] ? 0 : 1;
        if (d < distance[k]) {
            slot[k] = &segment;
            distance[k] = d;
        }
    }
    Complex v1, v2;
    if (slot[0] == nullptr || slot[1] == nullptr || !voltageOf(*slot[0], v1) || !voltageOf(*slot[1], v2)) {
        if (failure != nullptr)
            *failure = "M139Slvr::GetNearestConductorVoltage Failed (kseg1 < 0 || kseg2 < 0)";
        return false;
    }
    Point3D middle;
    PointSegmentNearest(point, slot[0]->ptCentre, slot[1]->ptCentre, middle);
    const double b = middle.Distance(slot[0]->ptCentre);
    const double c = middle.Distance(slot[1]->ptCentre);
    const double t = b + c > 0.0 ? b / (b + c) : 0.0;
    voltage = v1 * (1.0 - t) + v2 * t;
    return true;
}

bool GroundSolution::NearestConductorVoltage(double x, double y, Complex& voltage,
                                             std::string* failure) const {
    if ((groundModel == 0 && groupVoltages.empty()) || (groundModel != 0 && segmentVoltages.empty())) {
        if (failure != nullptr)
            *failure = "M139Slvr::GetNearestConductorVoltage Failed.";
        return false;
    }
    return NearestConductorVoltageOf(
        segments, [this](const CCondSeg& s, Complex& v) { return SegmentConductorVoltage(s, v); }, x, y,
        voltage, failure);
}

Complex GroundSolution::ReferenceVoltage(int index) const {
    const std::vector<Complex>& voltages = groundModel == 0 ? groupVoltages : terminalVoltages;
    return index >= 0 && index < static_cast<int>(voltages.size()) ? voltages[static_cast<std::size_t>(index)]
                                                                   : Complex();
}

bool GroundSolution::IsTerminalNode(int node) const {
    const auto end = terminalNodes.begin() + std::min(terminals, static_cast<int>(terminalNodes.size()));
    return std::find(terminalNodes.begin(), end, node) != end;
}
