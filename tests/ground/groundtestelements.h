#pragma once

// Element classes for the ground model's tests, standing in for the concrete classes: a polyline
// conductor that writes its DXF entities, a marker that reports fixed crossings to the searches
// along a line, and an element that keeps the record values of a type and decodes its points.

#include <memory>
#include <string>
#include <vector>

#include "common/lengthunits.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/electrode.h"
#include "geometry/point3d.h"

namespace groundtest {

/// PARAMETERS: burial depth, vertex count n, then n pairs x, y (feet).
class TestPolyline final : public Electrode {
public:
    TestPolyline(ElementHost* host, int type) : Electrode(host), m_type(type) { SetDefaults(); }

    std::unique_ptr<Electrode> Clone() override {
        auto copy = std::make_unique<TestPolyline>(pDocument, m_type);
        CopyTo(*copy);
        return copy;
    }
    void SetDefaults() override {
        ApplyDirectiveDefaults(m_type, 3, 2, true);
        SetParameters({1.5, 2, 0.0, 0.0, 10.0, 0.0});
        ParametersToGeometry();
    }
    int HasConsistentParameters(int) override {
        if (vParameters.size() < 2)
            return 0;
        const double n = vParameters[1];
        return n >= 0 && n <= 1000 && vParameters.size() >= 2 + 2 * static_cast<std::size_t>(n);
    }
    void ParametersToGeometry() override {
        vertices.clear();
        const int n = static_cast<int>(vParameters[1]);
        for (int i = 0; i < n; ++i)
            vertices.emplace_back(vParameters[2 + 2 * i] * kMetresPerFoot,
                                  vParameters[3 + 2 * i] * kMetresPerFoot, -vParameters[0] * kMetresPerFoot);
    }
    void GeometryToParameters() override {}
    void PlaceAt(double, double, double, int) override {}
    int WriteDXF(common::TextFile& file) override;

    std::vector<Point3D> vertices;

private:
    int m_type;
};

/// An element that crosses any line at fixed points and answers a fixed nearest point.
class TestCrossing final : public Electrode {
public:
    explicit TestCrossing(ElementHost* host) : Electrode(host) { SetDefaults(); }
    void SetDefaults() override { ApplyDirectiveDefaults(21, 1, 1, false); }
    void ParametersToGeometry() override {}
    void GeometryToParameters() override {}
    void PlaceAt(double, double, double, int) override {}
    int IntersectLineX(const Point3D&, const Point3D&, std::vector<Point3D>& points) override {
        points.insert(points.end(), crossings.begin(), crossings.end());
        return static_cast<int>(crossings.size());
    }
    int IntersectLineY(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) override {
        return IntersectLineX(a, b, points);
    }

    std::vector<Point3D> crossings;
};

/// An element of one of the types that the imports make, with the record layout of that type:
/// its PARAMETERS (feet) decode into the points the type is drawn through (metres), which give its
/// extent. The layouts: 2 x1 y1 x2 y2 depth; 3 x y top-depth length connector; 10 x1 y1 z1 x2 y2 z2;
/// 11 n depth, n pairs, then equivalent-radius values; 12 radius, centre x y depth; 17 x y z height
/// angle ...; 20 radius, base x y z, height ...; 26 six settings, n, n triples. Other types decode no
/// points.
class TestRecordElement final : public Electrode {
public:
    TestRecordElement(ElementHost* host, int type, std::vector<double> defaults)
        : Electrode(host), m_type(type), m_defaults(std::move(defaults)) {
        SetDefaults();
    }

    std::unique_ptr<Electrode> Clone() override {
        auto copy = std::make_unique<TestRecordElement>(pDocument, m_type, m_defaults);
        CopyTo(*copy);
        return copy;
    }
    void SetDefaults() override {
        ApplyDirectiveDefaults(m_type, 1, 1, true);
        SetParameters(m_defaults);
        ParametersToGeometry();
    }
    void ParametersToGeometry() override;
    void GeometryToParameters() override {}
    void PlaceAt(double, double, double, int) override {}
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;

    /// The points of the parameters, metres.
    std::vector<Point3D> points;

private:
    int m_type;
    std::vector<double> m_defaults;
};

}  // namespace groundtest
