#pragma once

// A stand-in for the elements that take lightning strokes (masts, shield wires): a straight
// conductor of some radius between two points, of any type number.

#include <algorithm>
#include <memory>
#include <vector>

#include "elements/electrode.h"
#include "elements/lsashielditem.h"
#include "geometry/point3d.h"
#include "geometry/segmentgeometry.h"
#include "solver/elementtype.h"

namespace lsatest {

class TestStroke final : public Electrode {
public:
    TestStroke(ElementHost* host, int type, Point3D a, Point3D b, double radius)
        : Electrode(host), m_a(a), m_b(b), m_radius(radius) {
        iType = type;
    }
    std::unique_ptr<Electrode> Clone() override {
        auto copy = std::make_unique<TestStroke>(pDocument, iType, m_a, m_b, m_radius);
        CopyTo(*copy);
        return copy;
    }
    void SetDefaults() override {}
    void ParametersToGeometry() override {}
    void GeometryToParameters() override {}
    void PlaceAt(double, double, double, int) override {}
    void GetExtent(Point3D& minimum, Point3D& maximum) const override {
        const Point3D r(m_radius, m_radius, 0.0);
        minimum.SetMin(m_a, m_b);
        maximum.SetMax(m_a, m_b);
        minimum = minimum - r;
        maximum = maximum + r;
    }
    /// A vertical stroke is a mast (its top), any other a one-segment wire.
    int GetLsaGeometry(std::vector<std::unique_ptr<LsaShieldItem>>& items) override {
        if (iLsaType != 2)
            return 0;
        auto item = std::make_unique<LsaShieldItem>();
        if (m_a.x == m_b.x && m_a.y == m_b.y)
            item->points = {m_a.z > m_b.z ? m_a : m_b};
        else
            item->points = {m_a, m_b};
        items.push_back(std::move(item));
        return 1;
    }
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int) override {
        return std::max(0.0, PointSegmentNearest(point, m_a, m_b, nearest) - m_radius);
    }

private:
    Point3D m_a;
    Point3D m_b;
    double m_radius;
};

/// A mast of height h and radius 0.01 m at (x, y) on the ground, typed as a cylinder.
inline std::unique_ptr<Electrode> Mast(ElementHost* host, double x, double y, double h) {
    return std::make_unique<TestStroke>(host, ElementType::kCylinder, Point3D(x, y, 0.0), Point3D(x, y, h),
                                        0.01);
}
/// A shield wire between two points, typed as a shield conductor.
inline std::unique_ptr<Electrode> Wire(ElementHost* host, Point3D a, Point3D b) {
    return std::make_unique<TestStroke>(host, ElementType::kShieldConductor, a, b, 0.005);
}

}  // namespace lsatest
