// Segmentation nodes: segment ends of one group that meet share a node record, every buried segment
// gets a centre node where its earth current leaves, and ends meeting at a corner or a branch are
// pulled back from the junction.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/statustext.h"
#include "geometry/boxgrid.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"

namespace {

/// Segments whose directions agree to this |cos| continue straight through a node.
constexpr double kStraightCosine = 0.95;

bool StopRequested() {
    return g_bStopRequested.load(std::memory_order_relaxed) != 0;
}

}  // namespace

int M139Slvr::IdentifySegmentationNodes() {
    if (bShowProgress)
        SetStatusText("Identifying Segmentation Nodes...");
    vGndSegNodes.clear();
    nNetNodes = nAerNodes = nGndNodes = 0;
    for (CCondSeg& segment : vCondSegs)
        segment.iNode1 = segment.iNode2 = -1;
    for (int g = 0; g < nGndGroups && g + 1 < static_cast<int>(iFirstSegOfGroup.size()); ++g) {
        const double t =
            g < static_cast<int>(dGrpTolerance.size()) ? dGrpTolerance[static_cast<std::size_t>(g)] : 0.01;
        BoxGrid nodes(2.0 * t);
        const int last = std::min(iFirstSegOfGroup[static_cast<std::size_t>(g + 1)], vCondSegs.Count());
        for (int i = iFirstSegOfGroup[static_cast<std::size_t>(g)]; i < last; ++i) {
            if (StopRequested())
                return 0;
            AssignSegmentEndNodes(i, g, nodes);
        }
    }
    // The buried network first, then the nodes only aerial segments reach.
    std::vector<GndSegNode> ordered;
    ordered.reserve(vGndSegNodes.size() + static_cast<std::size_t>(vCondSegs.Count()));
    for (int kind : {GndSegNode::kBuriedNetwork, GndSegNode::kAerialOnly})
        for (GndSegNode& node : vGndSegNodes)
            if (node.iKind == kind)
                ordered.push_back(std::move(node));
    vGndSegNodes = std::move(ordered);
    for (const GndSegNode& node : vGndSegNodes)
        ++(node.iKind == GndSegNode::kBuriedNetwork ? nNetNodes : nAerNodes);

    for (int i = 0; i < vCondSegs.Count(); ++i) {
        CCondSeg& segment = vCondSegs[i];
        if (segment.iPlacement != CCondSeg::kBuried)
            continue;
        GndSegNode centre;
        centre.ptPosition = segment.ptCentre;
        centre.iGroup = segment.iGroup;
        centre.iKind = GndSegNode::kCentre;
        centre.vSegments = {i};
        segment.iCentreNode = static_cast<int>(vGndSegNodes.size());
        vGndSegNodes.push_back(std::move(centre));
        ++nGndNodes;
    }

    if (bShowProgress)
        SetStatusText("Assigning Segmentation Nodes...");
    const int ends = EndNodeCount();
    for (int k = 0; k < ends; ++k) {
        if (StopRequested())
            return 0;
        for (int& entry : vGndSegNodes[static_cast<std::size_t>(k)].vSegments) {
            const int index = std::abs(entry) - 1;
            if (CCondSeg* segment = vCondSegs.At(index))
                (entry > 0 ? segment->iNode1 : segment->iNode2) = k;
            entry = index;
        }
    }
    int missing = 0;
    for (const CCondSeg& segment : vCondSegs)
        missing += (segment.iNode1 < 0 ? 1 : 0) + (segment.iNode2 < 0 ? 1 : 0);
    if (missing > 0)
        KyrMessageBox(common::CFormat("Missing node numbers on %d segments", missing));
    if (bShowProgress)
        SetStatusText("Node Segmentation Completed.");
    return 1;
}

void M139Slvr::AssignSegmentEndNodes(int i, int g, BoxGrid& nodes) {
    CCondSeg& s = vCondSegs[i];
    const double t =
        g < static_cast<int>(dGrpTolerance.size()) ? dGrpTolerance[static_cast<std::size_t>(g)] : 0.01;
    const Point3D reach(t / 2.0, t / 2.0, t / 2.0);
    std::vector<int> near;
    auto nearest = [&](const Point3D& end, double& distance) {
        int found = -1;
        distance = std::numeric_limits<double>::infinity();
        nodes.Query(end - reach, end + reach, near);
        for (int k : near) {
            const double d = end.Distance(vGndSegNodes[static_cast<std::size_t>(k)].ptPosition);
            if (d < t / 2.0 && d < distance) {
                distance = d;
                found = k;
            }
        }
        return found;
    };
    double d1 = 0.0, d2 = 0.0;
    int node1 = nearest(s.ptEnd1, d1);
    int node2 = nearest(s.ptEnd2, d2);
    if (node1 >= 0 && node1 == node2) {
        // A segment shorter than the tolerance: only its nearer end joins the node.
        if (d2 > d1)
            node2 = -1;
        else
            node1 = -1;
    }
    auto attach = [&](int node, const Point3D& end, int reference) {
        if (node >= 0) {
            GndSegNode& record = vGndSegNodes[static_cast<std::size_t>(node)];
            record.vSegments.push_back(reference);
            if (s.iPlacement == CCondSeg::kBuried)
                record.iKind = GndSegNode::kBuriedNetwork;
            return;
        }
        GndSegNode record;
        record.ptPosition = end;
        record.iGroup = g;
        record.iKind = s.iPlacement;
        record.vSegments = {reference};
        nodes.Insert(static_cast<int>(vGndSegNodes.size()), end, end);
        vGndSegNodes.push_back(std::move(record));
    };
    attach(node1, s.ptEnd1, i + 1);
    attach(node2, s.ptEnd2, -(i + 1));
}

int M139Slvr::PullBackJunctionEnds() {
    const int ends = std::min(EndNodeCount(), static_cast<int>(vGndSegNodes.size()));
    for (int k = 0; k < ends; ++k) {
        if (StopRequested())
            return 0;
        const std::vector<int>& listed = vGndSegNodes[static_cast<std::size_t>(k)].vSegments;
        if (listed.size() < 2)
            continue;
        const CCondSeg* first = vCondSegs.At(listed[0]);
        if (first == nullptr)
            continue;
        bool straight = true;
        double largestRadius = 0.0;
        for (int index : listed)
            if (const CCondSeg* segment = vCondSegs.At(index)) {
                straight =
                    straight && std::fabs(first->ptDirection.Dot(segment->ptDirection)) >= kStraightCosine;
                largestRadius = std::max(largestRadius, segment->dRadius);
            }
        if (straight)
            continue;
        const double h = largestRadius / 2.0;
        for (int index : listed) {
            CCondSeg* segment = vCondSegs.At(index);
            if (segment == nullptr || segment->iPlacement == CCondSeg::kAerial || segment->dLength < 1.25 * h)
                continue;
            // The segment keeps the resistance of its full length.
            if (segment->iNode1 == k)
                segment->ptEnd1 = segment->ptEnd1 + segment->ptDirection * h;
            else
                segment->ptEnd2 = segment->ptEnd2 - segment->ptDirection * h;
            segment->UpdateGeometry(0);
        }
    }
    return 1;
}
