#pragma once

// Stand-in until the grounding solver lands: the solver's own header replaces this file. It holds
// only the members that the element framework reads.

#include <vector>

class CCondSeg;
class M139Data;

/// The grounding-system solver of one case.
class M139Slvr {
public:
    M139Slvr() = default;
    ~M139Slvr();
    M139Slvr(const M139Slvr&) = delete;
    M139Slvr& operator=(const M139Slvr&) = delete;

    /// Frequency in Hz of the host analysis record; this system attaches none, so 60.
    double GetAnalysisFrequency() const { return 60.0; }

    M139Data* pM139Data = nullptr;
    std::vector<CCondSeg*> vCondSegs;     ///< conductor and equivalent segments, owned
    std::vector<CCondSeg*> vContribSegs;  ///< contributing segments, owned
};
