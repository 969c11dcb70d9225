// The search for the elements electrically connected to a segment (the editor's selection of
// connected elements).

#include <unordered_map>
#include <vector>

#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/solverelement.h"
#include "solver/solvermodel.h"

int M139Slvr::SelectConnectedElements(int k) {
    if (iSearchDepth < 0)
        return 0;
    const int count = vCondSegs.Count();
    if (k < 0 || k >= count)
        return 1;

    // Segments touch when an end node of one equals an end node of the other. An explicit stack
    // walks the network, so a long chain of segments cannot exhaust the call stack.
    std::unordered_map<int, std::vector<int>> segmentsAtNode;
    for (int i = 0; i < count; ++i) {
        const CCondSeg& segment = vCondSegs[i];
        segmentsAtNode[segment.iNode1].push_back(i);
        if (segment.iNode2 != segment.iNode1)
            segmentsAtNode[segment.iNode2].push_back(i);
    }

    auto visit = [this](CCondSeg& segment) {
        segment.iIsland = 1;
        if (SolverElement* owner = pModel != nullptr ? pModel->ElementAt(segment.iElementIndex) : nullptr)
            owner->SetSelected(1);
    };
    std::vector<int> pending{k};
    visit(vCondSegs[k]);
    while (!pending.empty()) {
        const CCondSeg& segment = vCondSegs[pending.back()];
        pending.pop_back();
        for (int node : {segment.iNode1, segment.iNode2})
            for (int i : segmentsAtNode[node]) {
                CCondSeg& neighbour = vCondSegs[i];
                if (neighbour.iIsland != 0)
                    continue;
                visit(neighbour);
                pending.push_back(i);
            }
    }
    return 1;
}
