#pragma once

class CSoil;
class KYRDoc;
class KyrDaq;
class M139Data;
class M139Slvr;

// Stand-in until the measurement analysis lands: the links the document sets and the one call a
// new function needs.

/// The measurement analysis of one case.
class KyrAnal {
public:
    KYRDoc* pDoc = nullptr;
    KyrDaq* pDaq = nullptr;
    CSoil* pSoil = nullptr;
    M139Data* pM139Data = nullptr;
    M139Slvr* pSlvr = nullptr;

    /// Sets the skip flags of the estimation models to the defaults of iKyrFunction; nothing to
    /// set yet.
    void SetKyrModelSkipDefaults() {}
};
