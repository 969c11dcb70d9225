#pragma once

#include "instrument/caselinks.h"

class KYRDoc;
class KyrAnal;
class KyrDaq;
class M139Data;

// Stand-in until the grounding-system solver lands: the links the document sets, and the tables
// and segments of the case results file, kept by the acquisition's own stand-in.

/// The grounding-system solver of one case.
class M139Slvr final : public DaqSolverLink {
public:
    KYRDoc* pDoc = nullptr;
    KyrDaq* pDaq = nullptr;
    KyrAnal* pAnal = nullptr;
    M139Data* pM139Data = nullptr;
    /// 1 for the document's solver (the soil interpretation's private solver has 0).
    int iDocumentSolver = 0;

    SolverCaseTables& CaseTables() override { return m_tables.CaseTables(); }
    bool WriteSegments(std::FILE* file) override { return m_tables.WriteSegments(file); }
    void ClearSegmentation() override { m_tables.ClearSegmentation(); }
    bool ReadSegment(std::FILE* file) override { return m_tables.ReadSegment(file); }

private:
    CaseSolverStandIn m_tables;
};
