#pragma once

#include "instrument/casegroundmodel.h"

class KYRDoc;
class M139Slvr;

// Stand-in until the ground model lands: the case files' record of the ground model, with the
// links the document sets.

/// The ground model of one case.
class M139Data final : public CaseGroundModel {
public:
    KYRDoc* pDoc = nullptr;
    M139Slvr* pM139Slvr = nullptr;
};
