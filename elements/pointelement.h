#pragma once

#include <cstddef>
#include <vector>

#include "elements/feetparameters.h"
#include "elements/handlepointselement.h"

/// Where a point element's position stands in its parameters (feet): x, y and z from `first` on,
/// or only x and y of a `plan` position, which stands on the ground (z 0).
struct PointPositionParameters {
    std::size_t first = 0;
    bool plan = false;
};

/// What the elements placed at one point share (the meter position, the reference point, the
/// annotation text, the joints): the position as their one handle and in the parameters, placing
/// it in the view, dragging it whole, the grid snap at the end of a drag, the extent of the point
/// and the plan transformations. The classes add their symbol, its pick and what they compute.
class PointElement : public HandlePointsElement {
public:
    /// The position from the parameters, and back.
    void ParametersToGeometry() override {
        ptPosition =
            m_at.plan ? PlanPointFromFeet(vParameters, m_at.first) : PointFromFeet(vParameters, m_at.first);
    }
    void GeometryToParameters() override {
        if (m_at.plan)
            PlanPointToFeet(ptPosition, vParameters, m_at.first);
        else
            PointToFeet(ptPosition, vParameters, m_at.first);
    }

    Point3D ptPosition;  ///< metres

protected:
    /// `levelDepth`: the point's height is the depth SetDepth and GetDepth mean (the joints).
    explicit PointElement(ElementHost* host, PointPositionParameters at = {}, bool levelDepth = false)
        : HandlePointsElement(host, {.placedHandle = 0, .roundsEveryPoint = true, .levelDepth = levelDepth}),
          m_at(at) {}
    std::vector<Point3D*> PlanPoints() override { return {&ptPosition}; }

private:
    PointPositionParameters m_at;
};
