#pragma once

// Stand-in until the grounding solver lands: the solver's own header replaces this file.

#include <string>
#include <vector>

class CCondSeg;

/// What the solver asks of every ground element: its segments, its data check, the values of the
/// above-ground check, the equivalent radius of post arrays and the line of the element report.
/// The element framework's `Electrode` implements it.
class SolverElement {
public:
    virtual ~SolverElement() = default;

    /// Appends the element's conductor segments (owned by the list) for the group; 0 fails the
    /// segmentation.
    virtual int Segment(std::vector<CCondSeg*>& segments, int group, int elementIndex) = 0;
    /// Validates the element for the solver's data check; `remove` set to 1 asks to drop it.
    virtual int Check(int& remove) = 0;
    /// Burial depth in metres, positive below the surface; +infinity when it does not apply.
    virtual double GetDepth() = 0;
    /// Conductor diameter in metres; -infinity for elements without a conductor.
    virtual double GetConductorDiameter() = 0;
    /// Takes the radius tried by the equivalent-radius search; 0 when the element has none.
    virtual int SetEquivalentRadius(double radius) = 0;
    /// One line of the primitive element report.
    virtual std::string FormatReportLine() = 0;
};
