#pragma once

// Stand-in until the grounding solver lands: the solver's own header replaces this file. It holds
// only the members that the element framework uses, under the solver's names.

#include <string>
#include <vector>

#include "solver/segmenttable.h"

class M139Data;
class SolverModel;

/// The grounding-system solver of one case.
class M139Slvr {
public:
    M139Slvr() = default;
    M139Slvr(const M139Slvr&) = delete;
    M139Slvr& operator=(const M139Slvr&) = delete;

    M139Data* pM139Data = nullptr;  ///< the ground model, as elements see it; not owned
    SolverModel* pModel = nullptr;  ///< the same ground model, as the solver sees it; not owned
    SegmentTable vCondSegs;         ///< conductor and equivalent segments
    SegmentTable vContribSegs;      ///< the contributing segments that equivalent segments stand for
    std::vector<std::string> vMissingConductors;
};
