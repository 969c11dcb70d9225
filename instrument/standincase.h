#pragma once

#include "ground/m139data.h"
#include "instrument/caselinks.h"
#include "instrument/kyrdaq.h"
#include "solver/m139slvr.h"

/// An acquisition object linked, as a document links it, to its ground model and solver and to
/// stand-ins of the case objects above it (analysis, soil interpretation). Stand-in until those
/// objects land: tools and tests open, create and save cases with it.
struct StandInCase {
    CaseSoilStandIn soil;
    CaseAnalysisStandIn analysis{&soil};
    M139Slvr solver;
    M139Data ground;
    KyrDaq daq;

    StandInCase() {
        ground.AttachSolver(&solver);
        daq.pAnal = &analysis;
        daq.pSlvr = &solver;
        daq.pM139Data = &ground;
        daq.pProbeElements = &ground;
    }
    StandInCase(const StandInCase&) = delete;
    StandInCase& operator=(const StandInCase&) = delete;
};
