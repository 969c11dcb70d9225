#pragma once

class KYRDoc;
class KyrAnal;
class KyrDaq;
class M139Data;

// Stand-in until the grounding-system solver lands: the links the document sets.

/// The grounding-system solver of one case.
class M139Slvr {
public:
    KYRDoc* pDoc = nullptr;
    KyrDaq* pDaq = nullptr;
    KyrAnal* pAnal = nullptr;
    M139Data* pM139Data = nullptr;
    /// 1 for the document's solver (the soil interpretation's private solver has 0).
    int iDocumentSolver = 0;
};
