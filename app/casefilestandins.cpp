/*
 * Owns one ground model and one solver link and lends out pointers that live as long as the
 * object.
 */
#include "app/casefilestandins.h"

#include "instrument/casegroundmodel.h"
#include "instrument/caselinks.h"

struct CaseFileStandIns::Parts {
    CaseGroundModel groundModel;
    CaseSolverStandIn solver;
};

CaseFileStandIns::CaseFileStandIns() : m_parts(std::make_unique<Parts>()) {}

// Defined here because unique_ptr can delete Parts only where it is complete.
CaseFileStandIns::~CaseFileStandIns() = default;

CaseGroundModel* CaseFileStandIns::GroundModel() {
    return &m_parts->groundModel;
}

DaqSolverLink* CaseFileStandIns::Solver() {
    return &m_parts->solver;
}
