// Profiles along a voltage profile line: surface voltages at evenly spaced points, and the currents
// and voltages of the conductors lying on the line, interpolated between their nodes.

#include "solver/pathprofile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/cformat.h"
#include "common/cubicspline.h"
#include "common/statustext.h"
#include "geometry/segmentgeometry.h"
#include "solver/ccondseg.h"
#include "solver/groundsolution.h"
#include "solver/stepvoltages.h"

namespace {

using Complex = std::complex<double>;

bool Fail(std::string* failure, const std::string& text) {
    if (failure != nullptr)
        *failure = text;
    return false;
}

/// One aligned segment as the node lists see it: its two end nodes in the order of their
/// positions along the line.
struct OrderedSegment {
    // Points into the solution's segments and owns nothing, so it is valid only as long as they
    // are.
    const CCondSeg* segment = nullptr;
    int first = -1, second = -1;  ///< node indices, -1 when the segmentation gave none
    double firstPosition = 0.0, secondPosition = 0.0;
    bool reversed = false;  ///< end 2 comes first along the line
};

// Prefers the position stored with the node, so that segments sharing a node get the same figure
// for it; the segment's own end serves when the node index is out of range. The result is a
// projection on `direction`, in metres only if that is a unit vector, and is not yet counted from
// end 1 of the line.
double EndPosition(const GroundSolution& solution, int node, const Point3D& end, const Point3D& direction) {
    const bool known = node >= 0 && node < static_cast<int>(solution.nodes.size());
    return (known ? solution.nodes[static_cast<std::size_t>(node)].ptPosition : end).Dot(direction);
}

OrderedSegment Order(const GroundSolution& solution, const CCondSeg& s, const Point3D& direction) {
    OrderedSegment o;
    o.segment = &s;
    const double p1 = EndPosition(solution, s.iNode1, s.ptEnd1, direction);
    const double p2 = EndPosition(solution, s.iNode2, s.ptEnd2, direction);
    // With end 1 at 7 m and end 2 at 4 m the segment is reversed: iNode2 comes first at 4 m,
    // iNode1 second at 7 m. Equal positions count as not reversed.
    o.reversed = p2 < p1;
    o.first = o.reversed ? s.iNode2 : s.iNode1;
    o.second = o.reversed ? s.iNode1 : s.iNode2;
    o.firstPosition = std::min(p1, p2);
    o.secondPosition = std::max(p1, p2);
    return o;
}

/// A run ends after a node where other than two segments meet, or at a terminal node; so does it
/// after an end the segmentation left without a node.
bool EndsRun(const GroundSolution& solution, int node) {
    if (node < 0 || node >= static_cast<int>(solution.nodes.size()))
        return true;
    // Where two segments meet the conductor simply goes on. At a junction current can branch off,
    // and one spline drawn across it would smooth over the jump.
    return solution.nodes[static_cast<std::size_t>(node)].vSegments.size() != 2 ||
           solution.IsTerminalNode(node);
}

/// The mean over the segments meeting at a node that the solution holds of `value`; 0 when none.
template <class Value>
Complex NodeMean(const GroundSolution& solution, int node, Value value) {
    if (node < 0 || node >= static_cast<int>(solution.nodes.size()))
        return {};
    Complex sum;
    int count = 0;
    for (int index : solution.nodes[static_cast<std::size_t>(node)].vSegments) {
        const CCondSeg* segment = solution.segments.At(index);
        Complex v;
        // A segment that is skipped here counts neither in the sum nor in the divisor: values of 2
        // and 4 beside a segment without a value give a mean of 3.
        if (segment == nullptr || solution.SolutionRow(*segment) < 0 || !value(*segment, v))
            continue;
        sum += v;
        ++count;
    }
    return count > 0 ? sum / static_cast<double>(count) : Complex();
}

/// Walks the segments in order and lists their nodes in runs. `atNode` gives the value of a node
/// reached through a segment (node, segment, whether the node is the segment's first along the
/// line); `shared` combines the values a node shared by two consecutive segments gets.
template <class AtNode, class Shared>
ProfileNodes CollectNodes(const GroundSolution& solution, const std::vector<const CCondSeg*>& segments,
                          const Point3D& direction, AtNode atNode, Shared shared) {
    ProfileNodes nodes;
    int last = -1;  // the node visited last while its run goes on; -1 after a run ended
    for (const CCondSeg* segment : segments) {
        const OrderedSegment o = Order(solution, *segment, direction);
        // The test for a valid index matters because `last` is -1 after a run has ended; without
        // it, an end without a node would pass for a shared node.
        if (o.first >= 0 && o.first == last) {
            // The shared node is already listed as the previous segment's second node, so only its
            // value is combined. Listing its position again would break the rising order the
            // splines need.
            Complex& value = nodes.vNodeValues.back();
            value = shared(value, atNode(o.first, o, true));
        } else {
            // Closes the run before this segment; the first segment has none to close. For
            // segments with nodes 1-2, 2-3 and 7-8 the third one records 3 here, and the end of
            // the function records 5.
            if (!nodes.vNodePositions.empty())
                nodes.vRunEnds.push_back(static_cast<int>(nodes.vNodePositions.size()));
            nodes.vNodePositions.push_back(o.firstPosition);
            nodes.vNodeValues.push_back(atNode(o.first, o, true));
        }
        nodes.vNodePositions.push_back(o.secondPosition);
        nodes.vNodeValues.push_back(atNode(o.second, o, false));
        // A node that ends a run is still the last node of that run. If the next segment starts at
        // it, it is listed a second time as the first node of the new run.
        last = EndsRun(solution, o.second) ? -1 : o.second;
    }
    if (!nodes.vNodePositions.empty())
        nodes.vRunEnds.push_back(static_cast<int>(nodes.vNodePositions.size()));
    return nodes;
}

// Fits values that depend on the node alone: both segments would supply the same node mean, so the
// second can be ignored.
Complex KeepFirst(const Complex& kept, const Complex&) {
    return kept;
}

}  // namespace

const char* PathProfileTitle(int mode) {
    switch (mode) {
        case kProfileEarthVoltage:
            return "Earth Voltage";
        case kProfileTouchVoltage:
            return "Touch Voltage";
        case kProfileStepVoltage:
            return "Step Voltage";
        case kProfileLeakageCurrent:
            return "Leakage Current";
        case kProfileThroughCurrent:
            return "Through Current";
        case kProfileConductorVoltage:
            return "Conductor Voltage";
        default:
            return "";
    }
}

const char* PathProfileUnit(int mode) {
    switch (mode) {
        case kProfileLeakageCurrent:
            return "A/m";
        case kProfileThroughCurrent:
            return "A";
        // Modes outside 1 to 6 also get "V", although their title is empty.
        default:
            return "V";
    }
}

bool PathProfile::ValueNearest(double position, double& value) const {
    // Takes the shorter of the two lists, so an index found among the positions is also valid
    // among the values.
    const std::size_t n = std::min(vProfilePositions.size(), vProfileValues.size());
    if (n == 0)
        return false;
    const auto begin = vProfilePositions.begin(), end = begin + static_cast<std::ptrdiff_t>(n);
    auto at = std::lower_bound(begin, end, position);
    // lower_bound gives the first sample at or beyond `position`, and the one before it wins if it
    // is as near or nearer. With samples at 0, 10 and 20, 14 and 15 both give the sample at 10 and
    // 16 the one at 20; positions beyond either end give the end sample.
    if (at == end || (at != begin && position - *(at - 1) <= *at - position))
        --at;
    value = vProfileValues[static_cast<std::size_t>(at - begin)];
    return true;
}

std::optional<PathProfile> ComputeVoltageProfile(const GroundSolution& solution,
                                                 const PathProfileRequest& request,
                                                 const std::atomic<int>* stop, std::string* failure,
                                                 bool statusTexts) {
    if (!IsVoltageProfileMode(request.mode)) {
        Fail(failure, "Invalid Equipotential Report Mode in GRD_Path::UpdatePathVoltage()");
        return std::nullopt;
    }
    PathProfile profile;
    profile.mode = request.mode;
    profile.solutionRevision = solution.revision;
    profile.dPathLength = request.end1.Distance(request.end2);
    // Written as a negation so that a length that is not a number is refused too. No reason is
    // stored in `failure` for this case.
    if (!(profile.dPathLength > kShortestPath))
        return std::nullopt;
    const EarthPotential earth = [&solution](const Point3D& p) { return solution.EarthVoltage(p); };
    // 128 points span 127 intervals, so i = 0 falls on end 1 and i = 127 on end 2.
    const Point3D step = (request.end2 - request.end1) * (1.0 / (kProfilePoints - 1));
    profile.vProfilePositions.reserve(kProfilePoints);
    profile.vProfileValues.reserve(kProfilePoints);
    for (int i = 0; i < kProfilePoints; ++i) {
        // Asked before every point, so a stop waits for one voltage evaluation at most; the points
        // computed so far are discarded.
        if (stop != nullptr && stop->load(std::memory_order_relaxed) != 0)
            return std::nullopt;
        // The texts start at 1 % for i = 0 and reach 95 % for i = 120, as 121 * 100 / 128 is 94.5;
        // the closing text follows after the loop.
        if (statusTexts && i % 10 == 0)
            SetStatusText(common::CFormat("Computing Voltage Profile (%.0f %% Completed)",
                                          (i + 1) * 100.0 / kProfilePoints));
        const Point3D p = request.end1 + step * i;
        double value = 0.0;
        if (request.mode == kProfileEarthVoltage)
            value = std::abs(earth(p));
        else if (request.mode == kProfileTouchVoltage)
            value = std::abs(request.touchReference - earth(p));
        else
            value = PathStepVoltage(earth, p, request.stepDistance);
        // Computed from i rather than summed up, so rounding errors do not build up along the
        // line.
        profile.vProfilePositions.push_back(profile.dPathLength * i / (kProfilePoints - 1));
        profile.vProfileValues.push_back(value);
    }
    if (statusTexts)
        SetStatusText("Voltage Profile Completed.");
    profile.sProfileTitle = PathProfileTitle(request.mode);
    // An earth voltage profile carries no limit, even if the request holds one.
    profile.dProfileLimit = request.mode == kProfileEarthVoltage ? 0.0 : request.limit;
    return profile;
}

std::vector<const CCondSeg*> FindAlignedSegments(const GroundSolution& solution, const Point3D& a,
                                                 const Point3D& b) {
    std::vector<const CCondSeg*> aligned;
    for (const CCondSeg& s : solution.segments) {
        const double d1 = PointLineDistance(s.ptEnd1, a, b), d2 = PointLineDistance(s.ptEnd2, a, b);
        // The second condition drops segments that are near the line but slant across it. With
        // ends 0.05 m and 0.20 m away, a 1 m segment is left out, since 0.15 exceeds 0.1, while a
        // 5 m segment stays in.
        if (d1 <= kAlignedDistance && d2 <= kAlignedDistance && std::fabs(d1 - d2) <= 0.1 * s.dLength)
            aligned.push_back(&s);
    }
    Point3D direction = b - a;
    direction.Normalize();
    // Segments with equal midpoint positions keep the solution's order. The pointers refer to the
    // solution's own segments and must not outlive them.
    std::stable_sort(aligned.begin(), aligned.end(), [&direction](const CCondSeg* p, const CCondSeg* q) {
        return p->ptCentre.Dot(direction) < q->ptCentre.Dot(direction);
    });
    return aligned;
}

ProfileNodes CollectLeakageCurrents(const GroundSolution& solution,
                                    const std::vector<const CCondSeg*>& segments, const Point3D& direction) {
    auto perMetre = [](const CCondSeg& s, Complex& v) {
        // A segment without length is left out of the mean instead of being divided by zero.
        if (!(s.dLength > 0.0))
            return false;
        v = s.cEarthCurrent / s.dLength;
        return true;
    };
    // The mean covers all segments the solution holds at the node, including those that do not lie
    // on the line.
    return CollectNodes(
        solution, segments, direction,
        [&](int node, const OrderedSegment&, bool) { return NodeMean(solution, node, perMetre); }, KeepFirst);
}

ProfileNodes CollectThroughCurrents(const GroundSolution& solution,
                                    const std::vector<const CCondSeg*>& segments, const Point3D& direction) {
    // A node takes the current of the segment it is reached through, and one shared within a run
    // the mean of both: 10 A before and 6 A after give 8 A. A run of a single segment therefore
    // has the same value at both ends.
    return CollectNodes(
        solution, segments, direction,
        [](int, const OrderedSegment& o, bool) {
            // The segment's current runs from its end 1 to its end 2.
            return o.reversed ? -o.segment->cThroughCurrent : o.segment->cThroughCurrent;
        },
        [](const Complex& before, const Complex& after) { return 0.5 * (before + after); });
}

ProfileNodes CollectConductorVoltages(const GroundSolution& solution,
                                      const std::vector<const CCondSeg*>& segments,
                                      const Point3D& direction) {
    auto voltage = [&solution](const CCondSeg& s, Complex& v) {
        return solution.SegmentConductorVoltage(s, v);
    };
    return CollectNodes(
        solution, segments, direction,
        [&](int node, const OrderedSegment&, bool) { return NodeMean(solution, node, voltage); }, KeepFirst);
}

Complex SampleProfileRuns(const ProfileNodes& nodes, double origin, double length, PathProfile& profile) {
    Complex integral;
    constexpr double kNaturalEnd = std::numeric_limits<double>::infinity();
    int begin = 0;
    for (int end : nodes.vRunEnds) {
        const int first = begin;
        // Moved on before any `continue`, so a run that is left out does not shift the start of
        // the next one.
        begin = end;
        if (end - first < 2)
            continue;
        std::vector<double> x, re, im;
        for (int k = first; k < end; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            x.push_back(nodes.vNodePositions[i] - origin);
            re.push_back(nodes.vNodeValues[i].real());
            im.push_back(nodes.vNodeValues[i].imag());
        }
        std::vector<double> re2, im2;
        // Real and imaginary parts get separate splines, since interpolating magnitudes would lose
        // the phase that the complex integral needs. A run of two nodes becomes a straight line
        // between them.
        if (!SplineSecondDerivatives(x, re, re2, kNaturalEnd, kNaturalEnd) ||
            !SplineSecondDerivatives(x, im, im2, kNaturalEnd, kNaturalEnd))
            continue;
        const double xFirst = x.front(), span = x.back() - x.front();
        Complex sum;
        for (int k = 0; k < kProfilePoints; ++k) {
            // The samples are spread over the whole run, not just over its part within the line. A
            // run from -2 m to 10.7 m has a sample every 0.1 m, so on a 5 m line roughly the first
            // 20 are passed over and sampling stops after about 50 more.
            const double xk = xFirst + k * span / (kProfilePoints - 1);
            if (xk < 0.0)
                continue;
            // Positions rise with k, so nothing after this sample can lie within the line.
            if (xk > length)
                break;
            const Complex v(SplineEvaluate(xk, x, re, re2), SplineEvaluate(xk, x, im, im2));
            profile.vProfilePositions.push_back(xk);
            profile.vProfileValues.push_back(std::abs(v));
            sum += v;
        }
        // Each kept sample stands for span / 128 of the run: a constant 2 A/m over 12.8 m, all of
        // it kept, gives 128 * 2 * 0.1 = 25.6 A.
        integral += sum * (span / kProfilePoints);
    }
    return integral;
}

std::optional<PathProfile> ComputeConductorProfile(const GroundSolution& solution,
                                                   const PathProfileRequest& request, std::string* failure) {
    if (!IsConductorProfileMode(request.mode)) {
        Fail(failure, "Invalid Equipotential Report Mode in GRD_Path::UpdatePathConductor()");
        return std::nullopt;
    }
    const auto notAligned = [&] {
        Fail(failure, common::CFormat("Plot Path Element #%d is not aligned with any ground conductors.",
                                      request.pathNumber));
        return std::nullopt;
    };
    const std::vector<const CCondSeg*> aligned = FindAlignedSegments(solution, request.end1, request.end2);
    if (aligned.size() < 2)
        return notAligned();
    // Tested after the alignment, so a line away from the conductors is reported as not aligned
    // under this model as well.
    if (request.mode == kProfileThroughCurrent && solution.groundModel == 0) {
        // Ground model A holds its conductors at one voltage and solves no currents along them.
        Fail(failure, "Conductor through currents are not available with Grounding Model A");
        return std::nullopt;
    }
    Point3D direction = request.end2 - request.end1;
    // Makes `direction` a unit vector, which the projections below rely on, and keeps the length
    // the line had.
    const double length = direction.Normalize();
    PathProfile profile;
    profile.mode = request.mode;
    profile.solutionRevision = solution.revision;
    profile.dPathLength = length;
    const double origin = request.end1.Dot(direction);
    if (request.mode == kProfileLeakageCurrent)
        for (const CCondSeg* s : aligned) {
            const double at = s->ptCentre.Dot(direction) - origin;
            // A segment counts with its whole current or not at all, by its midpoint: on a 10 m
            // line a 1 m segment centred at 9.8 m counts in full although it reaches 10.3 m.
            if (at > 0.0 && at < length)
                profile.cPathTotal += s->cEarthCurrent;
        }
    const ProfileNodes nodes =
        request.mode == kProfileLeakageCurrent   ? CollectLeakageCurrents(solution, aligned, direction)
        : request.mode == kProfileThroughCurrent ? CollectThroughCurrents(solution, aligned, direction)
                                                 : CollectConductorVoltages(solution, aligned, direction);
    const Complex integral = SampleProfileRuns(nodes, origin, length, profile);
    // Empty when the runs lie wholly beyond the ends of the line or when no spline could be set up
    // for them.
    if (profile.vProfileValues.empty()) {
        Fail(failure, common::CFormat("No ground conductor lies between the ends of Plot Path Element #%d.",
                                      request.pathNumber));
        return std::nullopt;
    }
    if (request.mode == kProfileLeakageCurrent) {
        // Scaled so that the profile integrates to the earth current the conductors carry; a
        // profile without current has nothing to be scaled by.
        const double scale = std::abs(integral) > 0.0 ? std::abs(profile.cPathTotal / integral) : 0.0;
        if (!(scale > 0.0) || !std::isfinite(scale)) {
            Fail(failure, common::CFormat("The leakage current profile of Plot Path Element #%d cannot be "
                                          "scaled: its conductors carry no earth current.",
                                          request.pathNumber));
            return std::nullopt;
        }
        for (double& v : profile.vProfileValues)
            v *= scale;
    }
    profile.sProfileTitle = PathProfileTitle(request.mode);
    profile.dProfileLimit = request.limit;
    return profile;
}

std::optional<PathProfile> ComputePathProfile(const GroundSolution& solution,
                                              const PathProfileRequest& request, const std::atomic<int>* stop,
                                              std::string* failure, bool statusTexts) {
    // `stop` and `statusTexts` have no effect on a conductor profile. A mode belonging to neither
    // kind goes on to ComputeVoltageProfile, which refuses it with a reason.
    if (IsConductorProfileMode(request.mode))
        return ComputeConductorProfile(solution, request, failure);
    return ComputeVoltageProfile(solution, request, stop, failure, statusTexts);
}
