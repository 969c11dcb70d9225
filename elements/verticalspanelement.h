#pragma once

#include <algorithm>
#include <cmath>

#include "geometry/point3d.h"

/// An element whose depth and length are those of one vertical span between the heights of two of
/// its points, which the class names as `kSpanUpper` and `kSpanLower` (members of `Class`): a rod's
/// top and bottom, the rod array's handles, which carry the rods' top and bottom heights. The depth
/// moves both points and keeps the length; the length moves the lower point under the higher of the
/// two. A span is no horizontal conductor for the equivalent-radius search: no conductor diameter.
template <class Class, class Base>
class VerticalSpanElement : public Base {
public:
    void SetDepth(double depth) override {
        Point3D& upper = Upper();
        Point3D& lower = Lower();
        const double length = upper.z - lower.z;
        upper.z = -depth;
        lower.z = upper.z - length;
    }
    double GetDepth() const override { return -std::max(Upper().z, Lower().z); }
    void SetLength(double length) override {
        Point3D& upper = Upper();
        Point3D& lower = Lower();
        upper.z = std::max(upper.z, lower.z);
        lower.z = upper.z - std::fabs(length);
    }
    double GetLength() override { return std::fabs(Upper().z - Lower().z); }
    double GetConductorDiameter() const override { return 0.0; }

protected:
    using Base::Base;

private:
    Point3D& Upper() { return static_cast<Class&>(*this).*Class::kSpanUpper; }
    Point3D& Lower() { return static_cast<Class&>(*this).*Class::kSpanLower; }
    const Point3D& Upper() const { return static_cast<const Class&>(*this).*Class::kSpanUpper; }
    const Point3D& Lower() const { return static_cast<const Class&>(*this).*Class::kSpanLower; }
};
