#pragma once

#include "instrument/casegroundmodel.h"
#include "instrument/caselinks.h"
#include "instrument/kyrdaq.h"

/// An acquisition object linked, as a document links it, to stand-ins of the case objects above
/// it (analysis, soil interpretation, solver and ground model). Stand-in until those objects land:
/// tools and tests open, create and save cases with it.
struct StandInCase {
    CaseSoilStandIn soil;
    CaseAnalysisStandIn analysis{&soil};
    CaseSolverStandIn solver;
    CaseGroundModel ground;
    KyrDaq daq;

    StandInCase() {
        daq.pAnal = &analysis;
        daq.pSlvr = &solver;
        daq.pM139Data = &ground;
    }
    StandInCase(const StandInCase&) = delete;
    StandInCase& operator=(const StandInCase&) = delete;
};
