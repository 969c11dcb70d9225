// Bookkeeping steps of the segmentation: the group index of the sorted segment table, the
// terminals and their index tables, and the islands of a group (conductors not connected to the
// rest of it) with their connection at the closest nodes.

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/statustext.h"
#include "solver/ccondseg.h"
#include "solver/elementtype.h"
#include "solver/m139slvr.h"
#include "solver/solverelement.h"
#include "solver/solvermodel.h"

namespace {

// Relaxed order is enough because the flag carries no other data: callers that see it set simply
// return.
bool StopRequested() {
    return g_bStopRequested.load(std::memory_order_relaxed) != 0;
}

}  // namespace

// Orders by group, then element, then the sum of the centre coordinates, which grows steadily
// along a straight conductor unless its x, y and z changes cancel out. Centres (1,2,0) and (2,1,0)
// both give 3 and compare equal, so a stable sort is needed to keep their previous order.
bool SegmentOrderLess(const CCondSeg& a, const CCondSeg& b) {
    if (a.iGroup != b.iGroup)
        return a.iGroup < b.iGroup;
    if (a.iElementIndex != b.iElementIndex)
        return a.iElementIndex < b.iElementIndex;
    return a.ptCentre.x + a.ptCentre.y + a.ptCentre.z < b.ptCentre.x + b.ptCentre.y + b.ptCentre.z;
}

// An infinite distance sorts last, which ConnectIslands uses to push dropped links to the end.
bool IslandRecordShorter(const IslandLink& a, const IslandLink& b) {
    return a.dDistance < b.dDistance;
}

bool IslandRecordGreater(const IslandLink& a, const IslandLink& b) {
    return a.iLargerNode > b.iLargerNode;
}

// Needs nGndGroups to be set already, as UpdateTerminalData does. Returns 0 with a warning unless
// the sorted group numbers run 0, 1, 2 and so on without a gap up to nGndGroups - 1. An empty
// table returns 1 and leaves the old index untouched.
int M139Slvr::UpdateFirstSegmentOfGroupIndex() {
    if (bShowProgress)
        SetStatusText("Updating Segment Group Index...");
    nSegments = vCondSegs.Count();
    if (nSegments == 0)
        return 1;
    SegmentTable::Storage& slots = vCondSegs.Segments();
    std::stable_sort(slots.begin(), slots.end(),
                     [](const auto& a, const auto& b) { return SegmentOrderLess(*a, *b); });
    // Group g owns segments iFirstSegOfGroup[g] up to, but not including, iFirstSegOfGroup[g + 1].
    // Segment groups 0,0,1,1,1,2 give the index 0,2,5,6.
    iFirstSegOfGroup.assign(1, 0);
    bool consistent = vCondSegs[0].iGroup == 0;
    for (int i = 1; consistent && i < nSegments; ++i) {
        const int step = vCondSegs[i].iGroup - vCondSegs[i - 1].iGroup;
        if (step == 0)
            continue;
        // After the sort a step cannot be negative, so a value other than 1 means that a group
        // number has no segments.
        if (step != 1)
            consistent = false;
        else
            iFirstSegOfGroup.push_back(i);
    }
    // The closing entry gives the last group an end, hence nGndGroups + 1 entries in the check
    // below.
    iFirstSegOfGroup.push_back(nSegments);
    consistent = consistent && static_cast<int>(iFirstSegOfGroup.size()) == nGndGroups + 1;
    if (bShowProgress)
        SetStatusText("");
    if (consistent)
        return 1;
    sMessage = "Inconsistent number of groups in UpdateFirstSegmentOfGroupIndex()";
    bWarnings = 1;
    sWarnings += "\r\n" + sMessage + "\r\n";
    return 0;
}

// Collects the terminals, then builds the tables between terminals, groups and nodes. Returns 0
// with sMessage set when the input is unusable; counts and tables may then already be partly
// updated, so they must not be used after a failure.
int M139Slvr::UpdateTerminalData() {
    if (bShowProgress)
        SetStatusText("Updating Group/Node Indices...");
    const int model = GetGroundModel();
    const std::string hostName = pHost != nullptr ? pHost->sName : std::string();
    // Replaces the collected warning text, whereas the other methods append to it.
    auto fail = [this](const std::string& text) {
        sMessage = text;
        bWarnings = 1;
        sWarnings = "\r\n" + sMessage + "\r\n";
        return 0;
    };
    if (model < 0 || model > 3)
        return fail("Invalid Ground Model in M139Slvr::UpdateTerminalData()");

    std::vector<const SolverElement*> terminals;
    std::vector<std::string> groupsSeen;
    for (const SolverElement* node : NodeInterfaces(pModel)) {
        const std::string group = node->GetGroup();
        // Model 0 keeps only the first interface node of each group; the other models keep them
        // all, so several terminals may share a group.
        if (model == 0) {
            if (std::find(groupsSeen.begin(), groupsSeen.end(), group) != groupsSeen.end())
                continue;
            groupsSeen.push_back(group);
        }
        terminals.push_back(node);
    }
    nGndTerminals = static_cast<int>(terminals.size());
    // The hook is tested before the call because it may be unset.
    const bool caseProcessing =
        bSingleElementSolve || (hooks.IsCaseProcessing && hooks.IsCaseProcessing() != 0);
    if (nGndTerminals == 0 && g_EditionCode != 10 && !caseProcessing)
        return fail("No interface nodes found in grounding system " + hostName);
    nSegments = vCondSegs.Count();
    if (nSegments == 0)
        return fail("No grounding electrodes found in grounding system " + hostName);
    nGndGroups = static_cast<int>(sGrpSymbolicName.size());
    if (nGndGroups == 0)
        return fail("No ground groups found in grounding system " + hostName);

    vGndTerminalNames.clear();
    iTermToGroup.clear();
    for (const SolverElement* node : terminals) {
        const std::string group = node->GetGroup();
        const std::string bus = node->GetBusName();
        const int g = FindGroupByName(group);
        if (g < 0)
            return fail(common::CFormat("Group %s of Terminal %s not found", group.c_str(), bus.c_str()));
        vGndTerminalNames.push_back(bus);
        iTermToGroup.push_back(g);
    }
    // With several terminals in a group the last one wins. For three groups and iTermToGroup 0,2,0
    // this gives iGroupToTerm 2,-1,1, and group 1, having no terminal, becomes the single inner
    // node.
    iGroupToTerm.assign(static_cast<std::size_t>(nGndGroups), -1);
    for (int t = 0; t < nGndTerminals; ++t)
        iGroupToTerm[static_cast<std::size_t>(iTermToGroup[static_cast<std::size_t>(t)])] = t;
    iInnerToGroup.clear();
    for (int g = 0; g < nGndGroups; ++g)
        if (iGroupToTerm[static_cast<std::size_t>(g)] < 0)
            iInnerToGroup.push_back(g);
    nInnerNodes = static_cast<int>(iInnerToGroup.size());

    // Stays -1 throughout for model 0, and for a terminal whose group has no segments.
    iTermToNode.assign(static_cast<std::size_t>(nGndTerminals), -1);
    if (model != 0)
        for (int t = 0; t < nGndTerminals; ++t) {
            const int g = iTermToGroup[static_cast<std::size_t>(t)];
            const Point3D position = terminals[static_cast<std::size_t>(t)]->GetNodePosition();
            double best = std::numeric_limits<double>::infinity();
            for (const CCondSeg& segment : vCondSegs) {
                if (segment.iGroup != g)
                    continue;
                double distance = 0.0;
                const int node = segment.NearestNode(position, distance);
                // The strict comparison keeps the first segment found when two are equally near.
                if (distance < best) {
                    best = distance;
                    iTermToNode[static_cast<std::size_t>(t)] = node;
                }
            }
        }
    return 1;
}

// Numbers the connected sets of nodes from 0, then highlights segments lying outside the main
// island of their group. Node records must arrive with a negative iIsland, since nothing here
// resets them, and iFirstSegOfGroup must be current. Isolated electrodes only raise a warning; 0
// is returned only on a stop request.
int M139Slvr::CheckGroupIslanding() {
    SetStatusText("Checking Group Islanding...");
    iSearchDepth = 0;
    nIslands = 0;
    const int ends = std::min(EndNodeCount(), static_cast<int>(vGndSegNodes.size()));
    for (int k = 0; k < ends; ++k) {
        if (StopRequested())
            return 0;
        if (vGndSegNodes[static_cast<std::size_t>(k)].iIsland < 0) {
            // MarkIsland labels with the current nIslands, so the count is raised only afterwards.
            MarkIsland(k);
            ++nIslands;
        }
    }
    bool isolated = false;
    for (int g = 0; g < nGndGroups && g + 1 < static_cast<int>(iFirstSegOfGroup.size()); ++g) {
        if (StopRequested())
            return 0;
        const int first = iFirstSegOfGroup[static_cast<std::size_t>(g)];
        const int last = iFirstSegOfGroup[static_cast<std::size_t>(g + 1)];
        std::vector<int> perIsland(static_cast<std::size_t>(nIslands), 0);
        for (int i = first; i < last; ++i) {
            const int island = vCondSegs[i].iIsland;
            if (island >= 0 && island < nIslands)
                ++perIsland[static_cast<std::size_t>(island)];
        }
        // The main island is the one with the most segments in this group; on a tie the lowest
        // number wins, so counts 3,5,5 select island 1.
        const int main =
            perIsland.empty()
                ? -1
                : static_cast<int>(std::max_element(perIsland.begin(), perIsland.end()) - perIsland.begin());
        for (int i = first; i < last; ++i)
            if (vCondSegs[i].iIsland != main) {
                if (vCondSegs[i].pOwner != nullptr)
                    vCondSegs[i].pOwner->SetHighlight(5);
                isolated = true;
            }
    }
    if (isolated) {
        bWarnings = 1;
        sWarnings +=
            "\r\n\r\nIsolated electrodes found with identical GROUP specifications.\r\n\r\n"
            "These electrodes are highlighted\r\n";
        if (pHost != nullptr)
            sWarnings += pHost->sDescription;
    }
    return 1;
}

// Gives every node and segment reachable from node k the number nIslands. A negative iSearchDepth
// marks an aborted search and makes further calls return 0 until CheckGroupIslanding resets it.
int M139Slvr::MarkIsland(int k) {
    if (iSearchDepth < 0)
        return 0;
    const int nodes = static_cast<int>(vGndSegNodes.size());
    if (k < 0 || k >= nodes)
        return 1;
    // A depth-first walk with an explicit stack, so that a long chain of conductors cannot exhaust
    // the call stack; the stack never holds more entries than there are node records.
    std::vector<int> pending{k};
    // A node is marked before it is pushed, here and in the loop, so it enters the stack at most
    // once and closed loops of conductors end the walk.
    vGndSegNodes[static_cast<std::size_t>(k)].iIsland = nIslands;
    while (!pending.empty()) {
        if (static_cast<int>(pending.size()) > nodes) {
            iSearchDepth = -1;
            KyrMessageBox("Islanding search recursion stack depth limit...");
            return 0;
        }
        const int node = pending.back();
        pending.pop_back();
        for (int index : vGndSegNodes[static_cast<std::size_t>(node)].vSegments) {
            CCondSeg* segment = vCondSegs.At(index);
            if (segment == nullptr)
                continue;
            segment->iIsland = nIslands;
            // For a segment with both ends on this node the result is the node itself, which is
            // already marked and therefore skipped below.
            const int other = segment->iNode2 == node ? segment->iNode1 : segment->iNode2;
            if (other < 0 || other >= nodes || vGndSegNodes[static_cast<std::size_t>(other)].iIsland >= 0)
                continue;
            vGndSegNodes[static_cast<std::size_t>(other)].iIsland = nIslands;
            pending.push_back(other);
        }
    }
    return 1;
}

// Joins the islands of each group through a minimum spanning tree: the closest node pair of every
// two islands is a candidate link, and the shortest links that connect everything are collapsed.
// Relies on the iIsland numbers set by CheckGroupIslanding. Returns 0 as soon as a collapse fails,
// leaving earlier collapses in place.
int M139Slvr::ConnectIslands() {
    SetStatusText("Connecting Islands within each group...");
    for (int g = 0; g < nGndGroups; ++g) {
        // Recomputed for each group because CollapseNodes removes node records.
        const int ends = std::min(EndNodeCount(), static_cast<int>(vGndSegNodes.size()));
        std::vector<int> islandNumbers;
        std::vector<std::vector<int>> islandNodes;
        for (int k = 0; k < ends; ++k) {
            const GndSegNode& node = vGndSegNodes[static_cast<std::size_t>(k)];
            if (node.iGroup != g)
                continue;
            auto found = std::find(islandNumbers.begin(), islandNumbers.end(), node.iIsland);
            if (found == islandNumbers.end()) {
                islandNumbers.push_back(node.iIsland);
                islandNodes.push_back({k});
            } else {
                islandNodes[static_cast<std::size_t>(found - islandNumbers.begin())].push_back(k);
            }
        }
        const int islands = static_cast<int>(islandNodes.size());
        if (islands < 2)
            continue;
        std::vector<IslandLink> links;
        for (int i = 0; i < islands; ++i)
            for (int j = i + 1; j < islands; ++j) {
                IslandLink link;
                link.dDistance = std::numeric_limits<double>::infinity();
                for (int a : islandNodes[static_cast<std::size_t>(i)])
                    for (int b : islandNodes[static_cast<std::size_t>(j)]) {
                        const double d = vGndSegNodes[static_cast<std::size_t>(a)].ptPosition.Distance(
                            vGndSegNodes[static_cast<std::size_t>(b)].ptPosition);
                        if (d < link.dDistance) {
                            // The smaller node number survives the collapse. Here i and j are
                            // positions in islandNodes, not the global island numbers.
                            link = {d, std::min(a, b), std::max(a, b), i, j};
                        }
                    }
                links.push_back(link);
            }
        std::stable_sort(links.begin(), links.end(), IslandRecordShorter);
        // Joins the islands shortest link first; a link between islands already joined is dropped.
        std::vector<int> labels(static_cast<std::size_t>(islands), 0);
        // Label 0 means not joined yet. With four islands and links 0-1, 2-3, 1-2 in order of
        // length, the labels become 1,1,0,0, then 1,1,2,2, then 1,1,1,1; the remaining three links
        // get an infinite distance.
        int nextLabel = 0;
        for (IslandLink& link : links) {
            int& a = labels[static_cast<std::size_t>(link.iIsland1)];
            int& b = labels[static_cast<std::size_t>(link.iIsland2)];
            if (a == 0 && b == 0) {
                a = b = ++nextLabel;
            } else if (a == 0) {
                a = b;
            } else if (b == 0) {
                b = a;
            } else if (a == b) {
                link.dDistance = std::numeric_limits<double>::infinity();
            } else {
                // Copies are needed because a and b refer into labels and change during the
                // relabelling loop.
                const int keep = std::min(a, b), drop = std::max(a, b);
                for (int& label : labels)
                    if (label == drop)
                        label = keep;
            }
        }
        std::stable_sort(links.begin(), links.end(), IslandRecordShorter);
        // Joining n islands takes exactly n - 1 links; the dropped ones were sorted behind them
        // and are cut off here.
        links.resize(static_cast<std::size_t>(islands - 1));
        // Collapsing shifts down every node number above the removed one, so the highest go first.
        // With links 2-7 and 1-4, removing 7 leaves 1 and 4 valid, while removing 4 first would
        // turn 7 into 6.
        std::stable_sort(links.begin(), links.end(), IslandRecordGreater);
        for (const IslandLink& link : links)
            if (!CollapseNodes(link.iSmallerNode, link.iLargerNode))
                return 0;
    }
    return 1;
}

// Merges node b into node a: a keeps its own position and takes over b's segments, b's record is
// erased, and all stored node numbers are adjusted. The segment geometry is not moved.
int M139Slvr::CollapseNodes(int a, int b) {
    // Also keeps the insertion below from copying a vector into itself.
    if (a == b)
        return 1;
    const int nodes = static_cast<int>(vGndSegNodes.size());
    if (a < 0 || b < 0 || a >= nodes || b >= nodes)
        return 0;
    const int kindA = vGndSegNodes[static_cast<std::size_t>(a)].iKind;
    const int kindB = vGndSegNodes[static_cast<std::size_t>(b)].iKind;
    if (kindA > 2 || kindB > 2) {
        if (g_DeveloperTree)
            KyrMessageBox(common::CFormat("Error in CollapseNodes. Node Types: %d %d", kindA, kindB));
        return 0;
    }
    if (kindB == GndSegNode::kBuriedNetwork)
        --nNetNodes;
    else if (kindB == GndSegNode::kAerialOnly)
        --nAerNodes;
    // Must happen before the erase, which shifts the records and would invalidate these
    // references.
    std::vector<int>& target = vGndSegNodes[static_cast<std::size_t>(a)].vSegments;
    const std::vector<int>& merged = vGndSegNodes[static_cast<std::size_t>(b)].vSegments;
    target.insert(target.end(), merged.begin(), merged.end());
    vGndSegNodes.erase(vGndSegNodes.begin() + b);

    // With a=2 and b=5, node 5 becomes 2, 7 becomes 6 and 3 stays. The second test is deliberately
    // not an else: if a is above b, a itself moves down by one as well.
    auto renumber = [a, b](int& node) {
        if (node == b)
            node = a;
        if (node > b)
            --node;
    };
    for (CCondSeg& segment : vCondSegs) {
        renumber(segment.iNode1);
        renumber(segment.iNode2);
        if (segment.iPlacement != CCondSeg::kBuried)
            continue;
        // Centre nodes of buried segments must be numbered above the removed end node. A violation
        // is found only after the record is erased and some segments are renumbered, so the tables
        // are unusable after this 0.
        if (segment.iCentreNode <= b) {
            KyrMessageBox(
                common::CFormat("Invalid Center Node Numbering nc=%d, nn=%d", segment.iCentreNode, b));
            return 0;
        }
        --segment.iCentreNode;
    }
    // Entries of -1, for terminals without a node, pass through unchanged because b is never
    // negative.
    for (int& node : iTermToNode)
        renumber(node);
    return 1;
}
