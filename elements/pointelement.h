#pragma once

#include <vector>

#include "elements/handlepointselement.h"

/// What the elements placed at one point share (the meter position, the reference point, the
/// annotation text, the joints): the position as their one handle, placing it in the view,
/// dragging it whole, the grid snap at the end of a drag, the extent of the point and the plan
/// transformations. The classes add their symbol, its pick and what they compute.
class PointElement : public HandlePointsElement {
public:
    Point3D ptPosition;  ///< metres

protected:
    /// `levelDepth`: the point's height is the depth SetDepth and GetDepth mean (the joints).
    explicit PointElement(ElementHost* host, bool levelDepth = false)
        : HandlePointsElement(host, {.placedHandle = 0, .roundsEveryPoint = true, .levelDepth = levelDepth}) {
    }
    std::vector<Point3D*> PlanPoints() override { return {&ptPosition}; }
};
