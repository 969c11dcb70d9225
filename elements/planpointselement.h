#pragma once

#include <vector>

#include "elements/electrode.h"

/// An element that the plan transformations move point by point: it is scaled, turned about a
/// vertical axis and mirrored through the points that `PlanPoints` names, after which
/// `PlanPointsMoved` lets the class follow (the bus its phase offset). A class whose turn differs
/// overrides Rotate alone.
class PlanPointsElement : public Electrode {
public:
    void Scale(double cx, double cy, double cz, double fx, double fy, double fz) override;
    void Rotate(double cx, double cy, double cz, double angle) override;
    void Transform(double x, double y, double z, int mode) override;

protected:
    using Electrode::Electrode;

    virtual std::vector<Point3D*> PlanPoints() = 0;
    virtual void PlanPointsMoved() {}
};
