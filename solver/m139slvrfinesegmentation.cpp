// Optimal and fine segmentation: segments of one group are cut where they cross or touch (A), where
// a node element attaches (B) and where a buried segment passes a soil interface (C); then every
// buried segment is divided, uniformly or with pieces growing away from junctions and free ends.

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/statustext.h"
#include "geometry/boxgrid.h"
#include "geometry/segmentgeometry.h"
#include "numeric/progress.h"
#include "solver/ccondseg.h"
#include "solver/elementtype.h"
#include "solver/m139slvr.h"
#include "solver/solverelement.h"
#include "solver/solvermodel.h"

namespace {

/// An end lying this close (metres) to a soil interface is moved onto it instead of being cut off.
constexpr double kInterfaceSnap = 0.01;

// The relaxed load orders no other memory, so the answer may be used to give up the work, but not
// to conclude that data written by the thread that set the flag can be read.
bool StopRequested() {
    return g_bStopRequested.load(std::memory_order_relaxed) != 0;
}

/// The length law of the reference lengths: X / (0.2·sqrt(X/3)·ln(X/0.1) + 1).
double ReferenceLength(double x) {
    // For x = 3 this gives 3 / (0.2·1·ln 30 + 1) ≈ 1.79, for x = 120 about 12.0: the length grows
    // more slowly than the extent. Below x = 0.1 the logarithm turns negative, which is why the
    // callers raise x to at least 0.3 first.
    return x / (0.2 * std::sqrt(x / 3.0) * std::log(x / 0.1) + 1.0);
}

// The upper limit is tested first, so a value above both limits yields the upper one even if the
// limits are given the wrong way round. A NaN fails both comparisons and comes back unchanged.
double Bounded(double value, double lower, double upper) {
    if (value > upper)
        return upper;
    if (value < lower)
        return lower;
    return value;
}

}  // namespace

// Keeps a point only if it leaves no piece shorter than the minimum at either end and does not
// repeat a point already stored. The earlier of two close points wins. The points stay in order of
// arrival; CutAtSplitPoints sorts them.
void AddSplitPoint(CCondSeg& segment, const Point3D& point, double minimum) {
    if (point.Distance(segment.ptEnd1) < minimum || point.Distance(segment.ptEnd2) < minimum)
        return;
    for (const Point3D& existing : segment.vSplitPoints)
        if (point.Distance(existing) <= minimum)
            return;
    segment.vSplitPoints.push_back(point);
}

namespace {

/// The segments the table would hold once every segment is cut at its split points.
long long SegmentsAfterCuts(const SegmentTable& segments) {
    // A segment with n split points becomes n + 1 segments, so each point adds exactly one to the
    // count. The sum is 64 bits wide so that a huge number of crossings cannot overflow it before
    // it is compared.
    long long total = segments.Count();
    for (const CCondSeg& segment : segments)
        total += static_cast<long long>(segment.vSplitPoints.size());
    return total;
}

/// Refuses a cut that would take the table beyond the most a segmentation may make, before any
/// piece is made: every split point is dropped and the solver says why. False then.
bool CutsFit(M139SlvrState& solver, long long total) {
    // The limit itself is still allowed; the first count above it is refused.
    if (total <= M139Slvr::kMostSegments)
        return true;
    // Swapping with an empty vector gives the memory back at once, whereas clear() would keep the
    // capacity of possibly millions of points.
    for (CCondSeg& segment : solver.vCondSegs)
        std::vector<Point3D>().swap(segment.vSplitPoints);
    solver.sMessage = common::CFormat(
        "The crossings of the conductors would cut them into more than the %d segments a segmentation may "
        "make: check the meshes and spacings of the model's mats and conductors",
        M139Slvr::kMostSegments);
    solver.sWarnings += "\r\n" + solver.sMessage + "\r\n";
    solver.bWarnings = 1;
    return false;
}

}  // namespace

// Cuts every segment present at the start at its split points; the new pieces are appended to
// the table (and to `pieces` when given). The count is checked first (CutsFit), and the points
// leave their segment before it is copied into its pieces, so that no piece carries them along.
bool M139Slvr::CutAtSplitPoints(std::vector<CCondSeg*>* pieces) {
    // Nothing has been changed when this fails, so a refused cut leaves the segments whole and
    // merely without split points.
    if (!CutsFit(*this, SegmentsAfterCuts(vCondSegs)))
        return false;
    // The count is taken before the loop because the loop appends: new pieces land behind it and
    // are not visited again.
    const int count = vCondSegs.Count();
    for (int i = 0; i < count; ++i) {
        // This reference is used again after Append, and pointers to appended pieces are handed
        // out through the list, so the code relies on the table keeping its elements in place
        // while it grows.
        CCondSeg& s = vCondSegs[i];
        const int n = static_cast<int>(s.vSplitPoints.size());
        if (n == 0)
            continue;
        std::vector<Point3D> points = std::move(s.vSplitPoints);
        // A moved-from vector has unspecified content, so it is emptied explicitly before the
        // segment is copied.
        s.vSplitPoints = {};
        const Point3D start = s.ptEnd1;
        // For points on the segment, the distance from end 1 gives their order along it. Points at
        // equal distance keep their order of arrival.
        std::stable_sort(points.begin(), points.end(), [&start](const Point3D& a, const Point3D& b) {
            return a.Distance(start) < b.Distance(start);
        });
        // The old end 2 must be saved here, before the next line overwrites it. With cuts at 7 and
        // 3 on a segment from 0 to 10 the list becomes 3, 7, 10: the segment itself shrinks to 0–3
        // and the pieces are 3–7 and 7–10.
        points.push_back(s.ptEnd2);
        s.ptEnd2 = points[0];
        s.UpdateGeometry(1);
        // Piece k runs from point k − 1 to point k, so neighbouring pieces share exactly the same
        // coordinates.
        for (int k = 1; k <= n; ++k) {
            auto piece = std::make_unique<CCondSeg>(s.pModel, this);
            *piece = s;
            piece->ptEnd1 = points[static_cast<std::size_t>(k - 1)];
            piece->ptEnd2 = points[static_cast<std::size_t>(k)];
            piece->UpdateGeometry(1);
            CCondSeg& added = vCondSegs.Append(std::move(piece));
            if (pieces != nullptr)
                pieces->push_back(&added);
        }
        // Must run before the next segment is cut, because it finds the n new pieces by their
        // place at the tail of the table.
        RedistributeEquivalentLists(s, n);
    }
    nSegments = vCondSegs.Count();
    return true;
}

// Sets the general segment lengths, horizontal and vertical, from the size of the whole system.
// They are shortened when the conductors would otherwise give fewer than about 30 segments.
int M139Slvr::ComputeOptimalSegmentLengths() {
    double h = ReferenceLength(std::max(3.0, dSysPlanDiagonal));
    double v = ReferenceLength(std::max(1.0, dSysHeight));
    const double pieces = dTotalPlanLength / h + dTotalVertLength / v;
    // Scaling both lengths by pieces/30 brings the estimated count to 30: with 15 estimated pieces
    // both lengths are halved. With no conductor length at all both become 0, and the bounds below
    // raise them to the minimum length.
    if (pieces < 30.0) {
        h *= pieces / 30.0;
        v *= pieces / 30.0;
    }
    dOptSegLengthH = Bounded(h, dMinSegLengthBound, dMaxSegLengthBound);
    dOptSegLengthV = Bounded(v, dMinSegLengthBound, dMaxSegLengthBound);
    return 1;
}

// Does for each group what ComputeOptimalSegmentLengths does for the whole system, and also sets
// the tolerance within which OptimalSegmentationA and B treat conductors as meeting.
int M139Slvr::ComputeGroupSegmentLengths() {
    const std::size_t groups = static_cast<std::size_t>(nGndGroups);
    for (auto* vector : {&dGrpTolerance, &dGrpSegLengthH, &dGrpSegLengthV, &dGrpSegScaleH, &dGrpSegScaleV})
        vector->assign(groups, 0.0);
    for (std::size_t g = 0; g < groups; ++g) {
        // A group without a stored extent counts as having none, and the lower limits used below
        // then supply a usable length.
        const double plan = g < dGrpPlanDiagonal.size() ? dGrpPlanDiagonal[g] : 0.0;
        const double height = g < dGrpHeight.size() ? dGrpHeight[g] : 0.0;
        // The tolerance is a tenth of the larger extent, at most 2 and at most five snap sizes,
        // but never under 0.01. A plan diagonal of 50 with a snap size of 0.1 gives min(0.5,
        // min(2, 5)) = 0.5.
        dGrpTolerance[g] =
            std::max(0.01, std::min(5.0 * g_SnapSizeXY, std::min(2.0, 0.1 * std::max(plan, height))));
        double h = ReferenceLength(std::max(1.0, plan));
        double v = ReferenceLength(std::max(0.3, height));
        // The scale is 1 at a plan diagonal of 120 and stays at 0.5 from 60 downwards; for the
        // vertical scale the same points are heights of 20 and 10.
        dGrpSegScaleH[g] = std::max(0.5, std::max(1.0, plan) / 120.0);
        dGrpSegScaleV[g] = std::max(0.5, std::max(0.3, height) / 20.0);
        const double planLength = g < dGrpPlanLength.size() ? dGrpPlanLength[g] : 0.0;
        const double vertLength = g < dGrpVertLength.size() ? dGrpVertLength[g] : 0.0;
        // The product reduces to planLength / 30, so a group too short for 30 horizontal pieces
        // gets a length that makes 30 of them, unless the bounds below change it.
        if (planLength / h < 30.0)
            h *= planLength / h / 30.0;
        // Vertical conductors need just two pieces: with 3 of vertical length and v = 2 the ratio
        // is 1.5, so v becomes 1.5.
        if (vertLength / v < 2.0)
            v = vertLength / 2.0;
        dGrpSegLengthH[g] = Bounded(h, dMinSegLengthBound, dMaxSegLengthBound);
        dGrpSegLengthV[g] = Bounded(v, dMinSegLengthBound, dMaxSegLengthBound);
    }
    return 1;
}

// The chain stops at the first step that returns 0, with the cuts of the earlier steps still in
// the table. The order matters: FineSegmentation starts from the nSegments the cuts have updated,
// and CountContributors reads the equivalence lists which each cut has redistributed.
int M139Slvr::SegmentGroups() {
    return OptimalSegmentationA() && OptimalSegmentationB() && OptimalSegmentationC() && FineSegmentation() &&
           UpdateSegmentDependentParameters() && UpdateFirstSegmentOfGroupIndex() && CountContributors();
}

int M139Slvr::OptimalSegmentationA() {
    if (bShowProgress)
        SetStatusText("Optimal Segmentation-A");
    // A run stopped between two groups leaves its split points behind, so they are cleared before
    // new ones are collected.
    for (CCondSeg& segment : vCondSegs)
        segment.vSplitPoints.clear();
    const int count = vCondSegs.Count();
    // The pieces the cuts will make, counted as the split points come: a dense mat crosses itself
    // millions of times, and the points would fill the memory before the cut refuses them.
    long long total = count;
    for (int g = 0; g < nGndGroups; ++g) {
        if (StopRequested())
            return 0;
        // Without a stored tolerance the group uses 0.01, the same floor that
        // ComputeGroupSegmentLengths applies.
        const double t =
            g < static_cast<int>(dGrpTolerance.size()) ? dGrpTolerance[static_cast<std::size_t>(g)] : 0.01;
        // Only segments whose boxes, widened by the tolerance, meet can come that close.
        std::vector<int> members;
        double lengths = 0.0;
        for (int i = 0; i < count; ++i)
            if (vCondSegs[i].iGroup == g) {
                members.push_back(i);
                lengths += vCondSegs[i].ptEnd1.Distance(vCondSegs[i].ptEnd2);
            }
        if (members.empty())
            continue;
        // Slightly more than the tolerance, so that rounding in the boxes cannot hide a pair lying
        // exactly at the tolerance. The exact distance is tested later.
        const double margin = 1.01 * t + 1e-9;
        // The cell size is the mean segment length of the group, so that a typical segment touches
        // few cells. The lower limit keeps it positive when the segments have no length.
        BoxGrid boxes(std::max(2.0 * margin, lengths / static_cast<double>(members.size())));
        for (int i : members) {
            const auto [lo, hi] = BoundingBox(vCondSegs[i].ptEnd1, vCondSegs[i].ptEnd2);
            boxes.Insert(i, lo, hi);
        }
        const Point3D widen(margin, margin, margin);
        std::vector<int> near;
        for (int i : members) {
            CCondSeg& a = vCondSegs[i];
            const auto [lo, hi] = BoundingBox(a.ptEnd1, a.ptEnd2);
            boxes.Query(lo - widen, hi + widen, near);
            for (int j : near) {
                // The whole group is in the grid before the first query, so a pair is found from
                // both sides. Keeping the higher index handles it once and also skips the segment
                // itself.
                if (j <= i)
                    continue;
                CCondSeg& b = vCondSegs[j];
                Point3D onA, onB;
                int parallel = 0;
                const double distance =
                    SegmentSegmentClosest(a.ptEnd1, a.ptEnd2, b.ptEnd1, b.ptEnd2, onA, onB, parallel);
                // Parallel segments are not cut, since they have no single crossing point. Where
                // one segment ends on the middle of another, just the one passing through is cut,
                // because AddSplitPoint drops points near an end.
                if (distance <= t && !parallel) {
                    // AddSplitPoint may refuse a point, so the sizes are taken out before and put
                    // back after. If a holds 2 points and b holds 1, and just a accepts the new
                    // one, the total changes by −3 + 4 = +1.
                    total -= static_cast<long long>(a.vSplitPoints.size() + b.vSplitPoints.size());
                    AddSplitPoint(a, onA, t / 4.0);
                    AddSplitPoint(b, onB, t / 4.0);
                    total += static_cast<long long>(a.vSplitPoints.size() + b.vSplitPoints.size());
                    if (!CutsFit(*this, total))
                        return 0;
                }
            }
        }
    }
    // The cutting waits until every group has been searched, since shortening a segment earlier
    // would invalidate the boxes in the grid.
    return CutAtSplitPoints(&vOptimalPieces) ? 1 : 0;
}

// Cuts, for each node element, the nearest segment of the group that bears the node's group name.
// There is no distance limit, so a remote node still cuts its nearest segment; a node whose group
// name matches nothing cuts none.
int M139Slvr::OptimalSegmentationB() {
    if (bShowProgress)
        SetStatusText("Optimal Segmentation-B");
    for (CCondSeg& segment : vCondSegs)
        segment.vSplitPoints.clear();
    for (const SolverElement* node : NodeInterfaces(pModel)) {
        const std::string group = node->GetGroup();
        const Point3D position = node->GetNodePosition();
        CCondSeg* nearest = nullptr;
        Point3D nearestPoint;
        double best = 0.0;
        for (CCondSeg& segment : vCondSegs) {
            // The range test has to come first, because the group number then indexes the table of
            // names.
            if (segment.iGroup < 0 || segment.iGroup >= nGndGroups ||
                sGrpSymbolicName[static_cast<std::size_t>(segment.iGroup)] != group)
                continue;
            Point3D point;
            const double distance = segment.DistanceToPoint(position, point);
            // The strict comparison lets the earlier segment win when two lie equally near.
            if (nearest == nullptr || distance < best) {
                nearest = &segment;
                nearestPoint = point;
                best = distance;
            }
        }
        if (nearest != nullptr) {
            const std::size_t g = static_cast<std::size_t>(nearest->iGroup);
            // A node at the end of a segment adds no cut, since its point lies closer to that end
            // than half the tolerance.
            AddSplitPoint(*nearest, nearestPoint, (g < dGrpTolerance.size() ? dGrpTolerance[g] : 0.01) / 2.0);
        }
    }
    // Cutting after all nodes are placed lets several nodes share one segment: their points
    // collect in it and are sorted together.
    return CutAtSplitPoints(nullptr) ? 1 : 0;
}

int M139Slvr::OptimalSegmentationC() {
    if (bShowProgress)
        SetStatusText("Optimal Segmentation-C");
    std::vector<double> interfaces;
    double z = 0.0;
    // Elevation 0 is the surface and depths are negative. The last layer has no lower interface,
    // so thicknesses of 2 and 3 above a last layer give −2 and −5. The cast to int keeps the test
    // valid for an empty list.
    for (int k = 0; k + 1 < static_cast<int>(m_soil.vSoilLayers.size()); ++k) {
        z -= m_soil.vSoilLayers[static_cast<std::size_t>(k)].dThickness;
        interfaces.push_back(z);
    }
    // Pieces appended below need no visit of their own, because the part that can still meet a
    // deeper interface is followed within the same turn.
    const int count = vCondSegs.Count();
    for (int i = 0; i < count; ++i) {
        if (StopRequested())
            return 0;
        if (vCondSegs[i].iPlacement != CCondSeg::kBuried)
            continue;
        CCondSeg* current = &vCondSegs[i];
        for (double zk : interfaces) {
            const double z1 = current->ptEnd1.z;
            const double z2 = current->ptEnd2.z;
            // The product is negative only if the ends lie on opposite sides. An end exactly on
            // the interface gives 0, so a segment that has just been snapped or cut is not cut
            // there again.
            if ((z2 - zk) * (z1 - zk) >= 0.0)
                continue;
            if (std::fabs(z1 - zk) < kInterfaceSnap) {
                current->ptEnd1.z = zk;
                current->UpdateGeometry(1);
                continue;
            }
            if (std::fabs(z2 - zk) < kInterfaceSnap) {
                current->ptEnd2.z = zk;
                current->UpdateGeometry(1);
                continue;
            }
            // The current segment keeps the part towards end 2, the new one the part towards end 1.
            auto piece = std::make_unique<CCondSeg>(current->pModel, this);
            *piece = *current;
            // The fraction of the way from end 1 to the interface: from −1 to −4 with the
            // interface at −2 it is (−2 + 1) / (−4 + 1) = 1/3. The two elevations differ here, as
            // the test above has shown, so the division is defined.
            const double d = (zk - z1) / (z2 - z1);
            Point3D cut = current->ptEnd1 + (current->ptEnd2 - current->ptEnd1) * d;
            // The interpolated elevation may be off by rounding, so the exact value is set;
            // otherwise the new end could lie a trace on the wrong side of the interface.
            cut.z = zk;
            current->ptEnd1 = cut;
            piece->ptEnd2 = cut;
            current->UpdateGeometry(1);
            piece->UpdateGeometry(1);
            CCondSeg& added = vCondSegs.Append(std::move(piece));
            // Holds on to the shortened segment, because current may switch to the new piece
            // below. Its end 2 and the new piece's end 1 are the two former ends, so comparing
            // them shows which part is deeper. A rod from 0 to −6 with interfaces at −2 and −5
            // ends as −5 to −6, 0 to −2 and −2 to −5.
            CCondSeg& kept = *current;
            // The deeper part meets the remaining (deeper) interfaces.
            if (kept.ptEnd2.z > added.ptEnd1.z)
                current = &added;
            RedistributeEquivalentLists(kept, 1);
        }
    }
    nSegments = vCondSegs.Count();
    return 1;
}

// Plans the division of all groups first and lays the pieces only when the count is acceptable.
// After a refused plan the first length is doubled, at most five plans in all, so the last one
// uses 16 times the length of the options.
int M139Slvr::FineSegmentation() {
    const GroundModelOptions& options = pModel->GetOptions();
    double l0 = options.dDiscrMinLength;
    const double q = options.dDiscrFactor;
    std::vector<CCondSeg*> list;
    int total = nSegments;
    bool accepted = false;
    for (int attempt = 0; attempt < 5 && !accepted; ++attempt) {
        // Each attempt plans anew from the uncut table, so the list and the count of the previous
        // attempt must go.
        list.clear();
        total = nSegments;
        for (int g = 0; g < nGndGroups; ++g) {
            int added = 0;
            if (!FineSegmentGroup(g, q, l0, list, added))
                return 0;
            total += added;
        }
        // Either condition is enough. With a maximum of 1000 and 900 segments present, 150 more
        // pass although the total is 1050, because 150 is below a fifth of the maximum.
        accepted = total - nSegments < options.nMaxSegments / 5 || total < options.nMaxSegments;
        if (!accepted)
            l0 *= 2.0;
    }
    // The count is known before a single piece is laid: a model that stays above the maximum (an
    // absurd length in a file) is refused here instead of filling the memory and the hours after.
    if (!accepted || total > kMostSegments) {
        sMessage = common::CFormat(
            "The fine segmentation would make %d segments, more than the maximum of %d: check the "
            "segment lengths of the model options",
            total, accepted ? kMostSegments : options.nMaxSegments);
        sWarnings += "\r\n" + sMessage + "\r\n";
        bWarnings = 1;
        return 0;
    }
    if (!FineAutoSeg_d_split_group(list))
        return 0;
    if (bShowProgress)
        SetStatusText("Fine Segmentation Completed");
    return 1;
}

// Compares the length from the options, not the doubled l0, so a group keeps the same method
// through all attempts of FineSegmentation. Halving l0 inside the graded method stays local as
// well, since it is passed by value.
int M139Slvr::FineSegmentGroup(int g, double q, double l0, std::vector<CCondSeg*>& list, int& added) {
    const GroundModelOptions& options = pModel->GetOptions();
    if (options.iDiscretization != 0 && options.dDiscrMinLength < dMaxSegLength)
        return GradedFineSegmentGroup(g, q, l0, list, added);
    return UniformFineSegmentGroup(g, list, added);
}

int M139Slvr::UniformFineSegmentGroup(int g, std::vector<CCondSeg*>& list, int& added) {
    added = 0;
    for (CCondSeg& segment : vCondSegs) {
        if (StopRequested())
            return 0;
        if (segment.iGroup != g || segment.iPlacement != CCondSeg::kBuried)
            continue;
        segment.dMaxPieceLength = dMaxSegLength;
        // 1 is the class that the graded method gives an end with a single, nearly straight
        // continuation, so neither end is marked as free or as a junction.
        segment.iNode1 = segment.iNode2 = 1;
        // The uniform division depends on the longest piece only; a first length of 0 lets every
        // segment through to it.
        segment.dFirstPieceLength = 0.0;
        // A result of 0 or less leaves the segment whole: it is not listed and
        // FineAutoSeg_d_split_group does not touch it.
        const int n = segment.ComputeSubdivision();
        if (n > 0) {
            list.push_back(&segment);
            added += n;
        }
    }
    return 1;
}

// Classifies both ends of each buried member by what meets them, then plans pieces that grow from
// l0 by the factor q. If the group comes out with too few segments, the plan is repeated with a
// finer start and gentler growth.
int M139Slvr::GradedFineSegmentGroup(int g, double q, double l0, std::vector<CCondSeg*>& list, int& added) {
    std::vector<CCondSeg*> members;
    std::vector<CCondSeg*> buried;
    for (CCondSeg& segment : vCondSegs)
        if (segment.iPlacement == CCondSeg::kBuried) {
            // Neighbours are taken from all groups, while only the members of group g are divided.
            buried.push_back(&segment);
            if (segment.iGroup == g)
                members.push_back(&segment);
        }
    const int u = static_cast<int>(members.size());
    // Entries before this position belong to groups already planned and must survive the passes of
    // this one.
    const std::size_t entrySize = list.size();
    const double tolerance2 = dNodeTolerance * dNodeTolerance;
    const int minSegments = pModel->GetOptions().nMinSegments;

    // The ends of the buried segments, so that each member meets only the ends lying near its own.
    const Point3D reach(dNodeTolerance, dNodeTolerance, dNodeTolerance);
    BoxGrid ends(4.0 * dNodeTolerance);
    for (std::size_t k = 0; k < buried.size(); ++k) {
        // Segment k owns the ids 2k and 2k + 1, so halving an id gives back the segment whichever
        // end was found.
        ends.Insert(static_cast<int>(2 * k), buried[k]->ptEnd1, buried[k]->ptEnd1);
        ends.Insert(static_cast<int>(2 * k + 1), buried[k]->ptEnd2, buried[k]->ptEnd2);
    }
    std::vector<int> near, hits;
    auto nearbySegments = [&](const CCondSeg& s) {
        near.clear();
        for (const Point3D* end : {&s.ptEnd1, &s.ptEnd2}) {
            ends.Query(*end - reach, *end + reach, hits);
            for (int id : hits)
                near.push_back(id / 2);
        }
        // In table order, as a scan of every buried segment would meet them.
        std::sort(near.begin(), near.end());
        // A neighbour found through both ends is listed twice. Without this it would be counted
        // twice and could turn a straight continuation into a junction.
        near.erase(std::unique(near.begin(), near.end()), near.end());
    };

    for (int pass = 1;; ++pass) {
        const double lmax = std::min(16.0 * l0, dMaxSegLength);
        // The number of graded sizes from l0 up to lmax: one for the first piece, plus the growth
        // steps rounded to the nearest. With lmax = 16·l0 and q = 2 this is (int)(4 + 1.5) = 5,
        // the sizes 1, 2, 4, 8 and 16 times l0.
        const int m = static_cast<int>(std::log(lmax / l0) / std::log(q) + 1.5);
        added = 0;
        const std::string text = common::CFormat("Fine Segmentation Group %d (R%d)", g + 1, pass);
        for (int j = 0; j < u; ++j) {
            if (!ReportProgress(j, u, text.c_str(), 0) || StopRequested())
                return 0;
            CCondSeg& s = *members[static_cast<std::size_t>(j)];
            int classes[2] = {0, 0};
            nearbySegments(s);
            for (int k : near) {
                const CCondSeg* o = buried[static_cast<std::size_t>(k)];
                if (o == &s)
                    continue;
                // The first meeting of the four end pairs decides; the directions point away from
                // the meeting ends.
                const Point3D* sEnds[2] = {&s.ptEnd1, &s.ptEnd2};
                const Point3D* oEnds[2] = {&o->ptEnd1, &o->ptEnd2};
                for (int a = 0, found = 0; a < 2 && !found; ++a)
                    for (int b = 0; b < 2 && !found; ++b) {
                        if ((*sEnds[a] - *oEnds[b]).SquaredLength() >= tolerance2)
                            continue;
                        found = 1;
                        const Point3D u1 = a == 0 ? s.ptEnd2 - s.ptEnd1 : s.ptEnd1 - s.ptEnd2;
                        const Point3D u2 = b == 0 ? o->ptEnd2 - o->ptEnd1 : o->ptEnd1 - o->ptEnd2;
                        // A segment without length has no direction; its cosine is then taken as
                        // 0, which makes the meeting a junction instead of dividing by zero.
                        const double norms = u1.Length() * u2.Length();
                        const double c = norms > 0.0 ? u1.Dot(u2) / norms : 0.0;
                        // Both directions point away from the meeting, so a straight continuation
                        // has cosine −1, and −0.7 allows a bend of about 45 degrees. The class
                        // becomes 0 for a free end, 1 for one straight neighbour, and 2 or more
                        // for a corner or several neighbours.
                        if (c < -0.7)
                            classes[a] += 1;
                        else
                            classes[a] = 2;
                    }
            }
            s.iNode1 = classes[0];
            s.iNode2 = classes[1];
        }
        // Removes what the previous pass of this group listed, since its plan is about to be
        // replaced.
        list.resize(entrySize);
        for (CCondSeg* s : members) {
            if (StopRequested())
                return 0;
            s->dGrowthFactor = q;
            s->dFirstPieceLength = l0;
            s->nMaxGraded = m;
            s->dMaxPieceLength = lmax;
            const int n = s->ComputeSubdivision();
            if (n > 0) {
                list.push_back(s);
                added += n;
            }
        }
        // Ends the passes once the first length is down to 0.1, the group has enough segments, or
        // the pieces no longer grow. Starting from 0.8 there are at most four passes: 0.8, 0.4,
        // 0.2 and 0.1.
        if (l0 <= 0.1 || u + added >= minSegments || !(q > 1.0))
            return 1;
        l0 /= 2.0;
        // The square root doubles the number of steps between two sizes, so the finer plan also
        // grows more gradually: q = 2 becomes about 1.41.
        q = std::sqrt(q);
    }
}

// Lays the planned pieces along each listed segment: the segment itself becomes the first piece
// and the others are appended as copies.
int M139Slvr::FineAutoSeg_d_split_group(const std::vector<CCondSeg*>& list) {
    const int size = static_cast<int>(list.size());
    for (int index = 0; index < size; ++index) {
        if (StopRequested())
            return 0;
        CCondSeg& s = *list[static_cast<std::size_t>(index)];
        if (s.nStart < 0 || s.nEnd < 0 || s.nUniform < 0) {
            KyrMessageBox(common::CFormat(
                "Internal Error --> in FineAutoSeg_d_split_group\r\nispl=%d, nspl=%d", index, size));
            return 0;
        }
        // Saved by value, because laying the first piece moves end 2 of this very segment.
        const Point3D end = s.ptEnd2;
        const Point3D direction = s.ptDirection;
        const double q = s.dGrowthFactor;
        double piece = s.dFirstPieceLength;
        CCondSeg* previous = &s;
        int laid = 0;
        // The first call shortens s in place. Later calls copy the previous piece and start at its
        // end, so the chain has no gaps.
        auto lay = [&](double length) {
            CCondSeg* target = previous;
            if (laid > 0) {
                auto next = std::make_unique<CCondSeg>(previous->pModel, this);
                *next = *previous;
                next->ptEnd1 = previous->ptEnd2;
                target = &vCondSegs.Append(std::move(next));
            }
            target->ptEnd2 = target->ptEnd1 + direction * length;
            target->UpdateGeometry(1);
            previous = target;
            ++laid;
        };
        // With a first length of 0.5, q = 2 and counts of 3, 2 and 3, the pieces are 0.5, 1, 2,
        // then 2, 2, then 2, 1, 0.5. The uniform run and the first end piece take over the size
        // reached so far, so there is no jump between the runs.
        for (int p = 0; p < s.nStart; ++p) {
            if (p > 0)
                piece *= q;
            lay(piece);
        }
        for (int p = 0; p < s.nUniform; ++p)
            lay(piece);
        for (int p = 0; p < s.nEnd; ++p) {
            lay(piece);
            piece /= q;
        }
        if (laid == 0)
            continue;
        // The summed lengths may miss the end by rounding, so the last piece is drawn to the saved
        // end and stays joined to what was connected there.
        previous->ptEnd2 = end;
        previous->UpdateGeometry(1);
        // The first piece is s itself, so laid − 1 pieces stand at the tail of the table.
        RedistributeEquivalentLists(s, laid - 1);
    }
    nSegments = vCondSegs.Count();
    return 1;
}

// Gives s and the n pieces last appended their own share of the contributing segments that s stood
// for. A contributor within reach of several pieces is listed by each of them, and a piece near
// none ends with an empty list.
void M139Slvr::RedistributeEquivalentLists(CCondSeg& s, int n) {
    // A copy is needed, because the refill of s clears the very list being read.
    const std::vector<int> contributors = s.vEquivalenced;
    double reach = 1.0;
    if (contributors.size() >= 2) {
        const CCondSeg* first = vContribSegs.At(contributors[0]);
        const CCondSeg* second = vContribSegs.At(contributors[1]);
        // The plan distance between the first two contributors serves as their spacing, with a
        // tenth added as allowance. With fewer than two usable contributors the reach stays at 1.
        if (first != nullptr && second != nullptr)
            reach = 1.1 * first->ptEnd1.DistanceXY(second->ptEnd1);
    }
    auto refill = [&](CCondSeg& piece) {
        piece.vEquivalenced.clear();
        for (int e : contributors) {
            const CCondSeg* contributing = vContribSegs.At(e);
            if (contributing != nullptr && piece.PlanDistanceTo(*contributing) <= reach)
                piece.vEquivalenced.push_back(e);
        }
    };
    const int count = vCondSegs.Count();
    for (int i = std::max(0, count - n); i < count; ++i)
        refill(vCondSegs[i]);
    refill(s);
}

// Counts how many segments list each contributing segment; UpdateEquivalentSegmentCurrents divides
// by these counts. It must run after the last redistribution, and the counters start from 0 so
// that a repeated call does not add up.
int M139Slvr::CountContributors() {
    if (pModel == nullptr || !pModel->GetOptions().iEquivalentMode)
        return 1;
    for (CCondSeg& contributing : vContribSegs)
        contributing.nContributors = 0;
    for (const CCondSeg& segment : vCondSegs)
        for (int e : segment.vEquivalenced)
            if (CCondSeg* contributing = vContribSegs.At(e))
                ++contributing->nContributors;
    return 1;
}
