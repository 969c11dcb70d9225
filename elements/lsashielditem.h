#pragma once

#include <array>
#include <memory>
#include <vector>

#include "geometry/point3d.h"

/// The shielding angles of the fixed-angle method, radians: a larger (inner) angle toward
/// neighbouring shields and a smaller (outer) one away from them, either constant (the low-height
/// values) or varying linearly with height between 30 ft and 150 ft.
struct ShieldingAngles {
    static constexpr double kLowHeight = 9.144;   ///< 30 ft
    static constexpr double kHighHeight = 45.72;  ///< 150 ft
    double innerLow = 0.7853981633974483;         ///< 45 degrees
    double outerLow = 0.6108652381980153;         ///< 35 degrees
    double innerHigh = 0.4363323129985824;        ///< 25 degrees
    double outerHigh = 0.2617993877991494;        ///< 15 degrees
    int varyWithHeight = 0;

    double Inner(double height) const { return Angle(innerLow, innerHigh, height); }
    double Outer(double height) const { return Angle(outerLow, outerHigh, height); }

private:
    double Angle(double low, double high, double height) const;
};

/// One shielding item: a mast (one point) protecting a cone, or a shield wire or ridge (a
/// polyline) protecting a wedge on each side of every segment. Elements append theirs through
/// Electrode::GetLsaGeometry; the method builds the protection surface from all items together.
struct LsaShieldItem {
    using Triangle = std::array<Point3D, 3>;

    /// Direction value of a mast with no neighbour, and of one surrounded on every side.
    static constexpr double kNoNeighbour = 1000.0;
    static constexpr double kSurrounded = 2000.0;

    double direction = 0.0;       ///< mast: radians toward its neighbours, or one of the values above
    std::vector<Point3D> points;  ///< absolute elevations
    std::vector<Triangle> triangles;
    std::vector<int> sides;  ///< per segment: 0 no neighbour, 1 left, 2 right, 3 both

    /// Builds the cone (one point) or the wedges (more) against the other items of `all`.
    void Build(const std::vector<std::unique_ptr<LsaShieldItem>>& all, const ShieldingAngles& angles);
    /// The mast's direction value from the other items within [h/2, 3h] of it, at least h/2 high.
    void FindOpenDirection(const std::vector<std::unique_ptr<LsaShieldItem>>& all);
    void BuildCone(const std::vector<std::unique_ptr<LsaShieldItem>>& all, const ShieldingAngles& angles);
    /// Which sides of each segment have neighbouring polyline segments.
    void ClassifySegments(const std::vector<std::unique_ptr<LsaShieldItem>>& all);
    void BuildWedges(const std::vector<std::unique_ptr<LsaShieldItem>>& all, const ShieldingAngles& angles);
};
