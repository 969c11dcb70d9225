#pragma once

#include <complex>
#include <vector>

#include "geometry/point3d.h"
#include "solver/ccondseg.h"

class SegmentTable;
class SoilModel;

/// The earth potential on the surface (z = 0) of the buried segments' earth currents, for maps that
/// evaluate it at many points: the same values as the segments' own evaluation (AddPointVoltage)
/// to about 1e-7 relative, at the cost of a few uniform-soil ones in every soil.
///
/// A horizontal segment's potential is the direct term and the images of its soil model, each the
/// point form (far) or the line integral (near) by the same distance rules as the segment's own
/// evaluation. The rules switch at fixed horizontal distances from the segment's centre, so that
/// between two switches the far images are one smooth function of that distance and the near ones
/// (their distances bounded away from zero) another: both are tabulated once per segment depth and
/// length, the far sum read at the centre and the near one integrated along the segment by a
/// Gauss-Legendre rule of the order its closest image needs. The images that lie too close to the
/// surface for that rule (the direct term and its mirror) keep their closed-form logarithm.
/// Other segments (upright or sloping ones, equivalent segments handing over to their
/// contributors, pairs whose near images a table cannot carry) use their own evaluation.
///
/// Built once per map, then only read: any number of threads may evaluate it at once.
class SurfacePotentialField {
public:
    /// The field of the first `count` segments of `segments` with the ground model's equivalent
    /// field and the contributing segments equivalent ones stand for, tabulated for points up to
    /// `reach` metres (horizontally) from any segment; points farther away are summed directly.
    SurfacePotentialField(const SegmentTable& segments, int count, const EquivalentField& field,
                          const SegmentTable& contributors, double reach);
    ~SurfacePotentialField();
    SurfacePotentialField(const SurfacePotentialField&) = delete;
    SurfacePotentialField& operator=(const SurfacePotentialField&) = delete;

    /// The field holds points on the surface itself.
    static bool Holds(const Point3D& point) { return point.z == 0.0; }
    /// The earth potential at the surface point (x, y), volts.
    std::complex<double> Potential(double x, double y) const;
    /// How many segments read the tables; the others evaluate themselves.
    int TabulatedSegments() const;

    struct DepthClass;

private:
    std::vector<DepthClass> classes_;
    std::vector<const CCondSeg*> ownEvaluation_;
    EquivalentField field_;
    const SegmentTable& contributors_;
};
