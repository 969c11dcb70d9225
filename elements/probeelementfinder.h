#pragma once

// What the probe correction of the acquisition needs of the ground model: the probe rods by their
// reserved names. M139Data implements it; the document points KyrDaq::pProbeElements at it, and a
// measurement or playback points it at the snapshot its worker reads while it runs.

#include <string>

class Electrode;

/// Probe n's reserved group name ("PROBE-1Y" for 0 .. "PROBE-3B" for 5); null out of range.
const std::string* ProbeElementName(int probe);

class ProbeElementFinder {
public:
    virtual ~ProbeElementFinder() = default;
    /// The first element of the ground model that carries probe n's reserved name (probe 0 =
    /// "PROBE-1Y" .. 5 = "PROBE-3B"); nullptr when there is none.
    virtual Electrode* FindElementByProbeName(int probe) = 0;
};
