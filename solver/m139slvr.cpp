#include "solver/m139slvr.h"

#include <cmath>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "solver/ccondseg.h"

M139Slvr::M139Slvr() = default;

M139Slvr::~M139Slvr() {
    FreeAnalysisData();
    FreeProbeArrays();
    ClearSegmentation();
}

void M139Slvr::AttachModel(M139Data* data, SolverModel* model) {
    pM139Data = data;
    pModel = model;
}

SolverModel* M139Slvr::DetachData(const SolverModel* model) {
    SolverModel* previous = pModel;
    if (model != nullptr && model == pModel) {
        pM139Data = nullptr;
        pModel = nullptr;
        bSolved = 0;
        bSegmented = 0;
    }
    return previous;
}

SolverHostRecord* M139Slvr::DetachHost(const SolverHostRecord* host) {
    SolverHostRecord* previous = pHost;
    if (host != nullptr && host == pHost) {
        pHost = nullptr;
        DetachData(pModel);
    }
    return previous;
}

int M139Slvr::GetGroundModel() const {
    if (g_EditionCode == 10 || pHost == nullptr)
        return 0;
    return pHost->iGroundModel;
}

double M139Slvr::AnalysisFrequency() const {
    constexpr double kDefaultFrequency = 60.0;
    if (pHost != nullptr && pHost->dFrequency > 0.0)
        return pHost->dFrequency;
    // Without a host record the case's analysis sets the frequency (a 50 Hz system is not 60 Hz).
    const double base = hooks.AnalysisBaseFrequency ? hooks.AnalysisBaseFrequency() : 0.0;
    return base > 0.0 && std::isfinite(base) ? base : kDefaultFrequency;
}

int M139Slvr::ClearSegmentation() {
    vCondSegs.Clear();
    vContribSegs.Clear();
    vGndSegNodes.clear();
    return 1;
}

int M139Slvr::CheckSegmentationTables(std::string& reason) const {
    using common::CFormat;
    const int segments = vCondSegs.Count();
    const int groups = static_cast<int>(sGrpSymbolicName.size());
    const long long ends = static_cast<long long>(nNetNodes) + nAerNodes;  // damaged counts may be huge
    auto fail = [&reason](std::string text) {
        reason = std::move(text);
        return 0;
    };
    if (nGndGroups != groups || nSegments != segments)
        return fail(CFormat("nGndGroups %d, nSegments %d", nGndGroups, nSegments));
    // One centre node per buried segment at most: a larger count is damage, and sizes the check below.
    if (nNetNodes < 0 || nAerNodes < 0 || nGndNodes < 0 || nGndNodes > segments ||
        (!vGndSegNodes.empty() && static_cast<long long>(vGndSegNodes.size()) != ends + nGndNodes))
        return fail(CFormat("nNetNodes %d, nAerNodes %d, nGndNodes %d", nNetNodes, nAerNodes, nGndNodes));
    if (segments > 0) {
        bool ordered = static_cast<int>(iFirstSegOfGroup.size()) == groups + 1 &&
                       iFirstSegOfGroup.front() == 0 && iFirstSegOfGroup.back() == segments;
        for (std::size_t g = 1; ordered && g < iFirstSegOfGroup.size(); ++g)
            ordered = iFirstSegOfGroup[g - 1] <= iFirstSegOfGroup[g];
        if (!ordered)
            return fail("iFirstSegOfGroup");
    }
    std::vector<char> rows(static_cast<std::size_t>(nGndNodes), 0);
    for (int i = 0; i < segments; ++i) {
        const CCondSeg& s = vCondSegs[i];
        if (s.iGroup < 0 || s.iGroup >= groups)
            return fail(CFormat("group %d of segment %d", s.iGroup, i));
        if (s.iNode1 < -1 || s.iNode1 >= ends || s.iNode2 < -1 || s.iNode2 >= ends)
            return fail(CFormat("nodes %d and %d of segment %d", s.iNode1, s.iNode2, i));
        if (s.iPlacement == CCondSeg::kBuried) {
            const long long row = s.iCentreNode - ends;
            if (row < 0 || row >= nGndNodes || rows[static_cast<std::size_t>(row)])
                return fail(CFormat("centre node %d of segment %d", s.iCentreNode, i));
            rows[static_cast<std::size_t>(row)] = 1;
        }
        for (int e : s.vEquivalenced)
            if (e < 0 || e >= vContribSegs.Count())
                return fail(CFormat("equivalenced segment %d of segment %d", e, i));
    }
    for (std::size_t k = 0; k < vGndSegNodes.size(); ++k)
        for (int index : vGndSegNodes[k].vSegments)
            if (index < 0 || index >= segments)
                return fail(CFormat("segment %d of node %d", index, static_cast<int>(k)));
    return CheckTerminalTables(reason);
}

int M139Slvr::CheckTerminalTables(std::string& reason) const {
    using common::CFormat;
    const int groups = static_cast<int>(sGrpSymbolicName.size());
    const long long ends = static_cast<long long>(nNetNodes) + nAerNodes;  // damaged counts may be huge
    const int terminals = static_cast<int>(iTermToGroup.size());
    auto fail = [&reason](std::string text) {
        reason = std::move(text);
        return 0;
    };
    if (nGndGroups != groups)
        return fail(CFormat("nGndGroups %d", nGndGroups));
    if (nGndTerminals != terminals || static_cast<int>(vGndTerminalNames.size()) != terminals ||
        static_cast<int>(iTermToNode.size()) != terminals)
        return fail(CFormat("nGndTerminals %d", nGndTerminals));
    for (int t = 0; t < terminals; ++t) {
        const int group = iTermToGroup[static_cast<std::size_t>(t)];
        const int node = iTermToNode[static_cast<std::size_t>(t)];
        if (group < 0 || group >= groups || node < -1 || node >= ends)
            return fail(CFormat("iTermToGroup %d, iTermToNode %d of terminal %d", group, node, t));
    }
    if (!iGroupToTerm.empty() && static_cast<int>(iGroupToTerm.size()) != groups)
        return fail("iGroupToTerm");
    for (int term : iGroupToTerm)
        if (term < -1 || term >= terminals)
            return fail(CFormat("iGroupToTerm %d", term));
    if (nInnerNodes != static_cast<int>(iInnerToGroup.size()))
        return fail(CFormat("nInnerNodes %d", nInnerNodes));
    for (int group : iInnerToGroup)
        if (group < 0 || group >= groups)
            return fail(CFormat("iInnerToGroup %d", group));
    return 1;
}
