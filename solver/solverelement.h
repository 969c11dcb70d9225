#pragma once

#include <string>

struct Point3D;
class SegmentTable;

/// What the solver needs of a ground element: the element classes derive from it, and the solver
/// walks the ground model's elements through it without knowing their classes. Lengths in metres.
class SolverElement {
public:
    virtual ~SolverElement() = default;

    /// Appends one segment per straight conductor piece, with ground group `group`, to `segments`;
    /// `listIndex` is the element's position in the element list. 0 on failure. The meter position
    /// element is called with group -1: it records its position in the solver and adds nothing.
    virtual int Segment(SegmentTable& segments, int group, int listIndex) = 0;
    /// Checks the element's conductor against the data library and its own data: 0 when the
    /// conductor is missing (the element has added it to the solver's missing conductors) or the
    /// element has reported a fault of its data, which the data check then highlights. `remove` is
    /// set to 1 only for an element that must be removed, else 0.
    virtual int Check(int& remove) = 0;
    /// Burial depth, positive below the surface; +infinity for elements without one.
    virtual double GetDepth() const = 0;
    /// Conductor diameter; -infinity for elements without a conductor.
    virtual double GetConductorDiameter() const = 0;
    /// The radius that the element's equivalent segments use (post arrays); others ignore it.
    virtual void SetEquivalentRadius(double radius) = 0;
    /// Post arrays with many posts find their equivalent radius; others return 1.
    virtual int UpdateEquivalentDiameter() = 0;
    /// One report line: type code name, GROUP, centre x and y in feet, COND_NAME and COND_SIZE.
    virtual std::string FormatReportLine() const = 0;
    /// Encodes the element's geometry (metres) back into its parameters (feet).
    virtual void GeometryToParameters() = 0;
    /// Derives the element's geometry (metres) from its parameters (feet).
    virtual void ParametersToGeometry() = 0;

    /// Selection mark, non-zero = selected.
    virtual void SetSelected(int mark) = 0;
    virtual int GetSelected() const = 0;
    /// 0 none; otherwise the highlight colour the element is drawn in (2 failed check or above
    /// ground, 3 overlap, 5 isolated).
    virtual void SetHighlight(int highlight) = 0;
    virtual int GetHighlight() const = 0;
    /// Position in the ground model's element list.
    virtual void SetListIndex(int index) = 0;
    virtual int GetListIndex() const = 0;
    /// Status word of the equivalent-radius search (4 when it failed).
    virtual void SetEquivStatus(int status) = 0;
    virtual int GetEquivStatus() const = 0;

    /// Element type number, one of solver/elementtype.h.
    virtual int GetTypeCode() const = 0;
    /// GND_LAYER, 0..255.
    virtual int GetLayer() const = 0;
    /// Grounding flag: non-zero for elements that belong to a ground group.
    virtual int GetGroundingFlag() const = 0;
    /// NAME, GROUP, COND_NAME and COND_SIZE.
    virtual std::string GetName() const = 0;
    virtual std::string GetGroup() const = 0;
    virtual std::string GetConductorName() const = 0;
    virtual std::string GetConductorSize() const = 0;
    /// The node interface element's position and bus name; other elements answer (0, 0, 0) and "".
    virtual Point3D GetNodePosition() const = 0;
    virtual std::string GetBusName() const = 0;
};
