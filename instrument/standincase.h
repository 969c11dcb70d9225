#pragma once

#include "instrument/casegroundmodel.h"
#include "instrument/caselinks.h"
#include "instrument/kyrdaq.h"
#include "solver/m139slvr.h"

/// An acquisition object linked, as a document links it, to a solver and to stand-ins of the other
/// case objects above it (analysis, soil interpretation and ground model). Stand-in until those land:
/// tools and tests open, create and save cases with it.
struct StandInCase {
    CaseSoilStandIn soil;
    CaseAnalysisStandIn analysis{&soil};
    M139Slvr solver;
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
