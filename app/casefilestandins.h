#pragma once

#include <memory>

class CaseGroundModel;
class DaqSolverLink;

// Stand-in until the acquisition's case files read and write the ground model and the solver: the
// element records and solver tables that the acquisition keeps for its case files. Made in a file
// of their own, because their record types share names with the ground model's.

class CaseFileStandIns {
public:
    CaseFileStandIns();
    ~CaseFileStandIns();
    CaseFileStandIns(const CaseFileStandIns&) = delete;
    CaseFileStandIns& operator=(const CaseFileStandIns&) = delete;

    CaseGroundModel* GroundModel();
    DaqSolverLink* Solver();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
