#pragma once

// Stand-in until the ground model lands: what the probe correction needs of it. M139Data implements
// it (its FindElementByProbeName) and the document points KyrDaq::pProbeElements at it.

class Electrode;

class ProbeElementFinder {
public:
    virtual ~ProbeElementFinder() = default;
    /// The first element of the ground model whose NAME is the probe's reserved name (probe 0 =
    /// "PROBE-1Y" .. 5 = "PROBE-3B"); nullptr when there is none.
    virtual Electrode* FindElementByProbeName(int probe) = 0;
};
