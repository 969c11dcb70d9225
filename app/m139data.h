#pragma once

class KYRDoc;
class M139Slvr;

// Stand-in until the ground model lands: the links the document sets.

/// The ground model of one case.
class M139Data {
public:
    KYRDoc* pDoc = nullptr;
    M139Slvr* pM139Slvr = nullptr;
};
