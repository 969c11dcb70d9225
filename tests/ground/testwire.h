#pragma once

// A plain element for tests that solve a ground model: straight buried pieces of one diameter,
// each one segment of its group, or a node interface element naming a bus, or the KYR position
// marker.

#include <string>
#include <utility>
#include <vector>

#include "elements/electrode.h"
#include "geometry/point3d.h"
#include "solver/ccondseg.h"
#include "solver/elementtype.h"
#include "solver/m139slvr.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace groundtest {

class TestWire final : public Electrode {
public:
    using Pieces = std::vector<std::pair<Point3D, Point3D>>;

    /// A conductor of `pieces` (metres, z up) in `group`.
    TestWire(ElementHost* host, std::string group, Pieces pieces, double diameter)
        : Electrode(host), m_pieces(std::move(pieces)), m_diameter(diameter) {
        SetDefaults();
        sGroup = std::move(group);
    }
    /// A node interface element (type 0) of `bus` in `group`, or the KYR marker (type 13) at `at`.
    TestWire(ElementHost* host, int type, std::string group, std::string bus, Point3D at = {})
        : Electrode(host), m_bus(std::move(bus)), m_position(at), m_type(type) {
        SetDefaults();
        sGroup = std::move(group);
        bGroundingModel = type == 0 ? 1 : 0;
    }

    void SetDefaults() override { ApplyDirectiveDefaults(m_type, 1, 1, false); }
    void ParametersToGeometry() override {}
    void GeometryToParameters() override {}
    void PlaceAt(double, double, double, int) override {}
    double GetDepth() const override {
        double top = -1e300;
        for (const auto& [a, b] : m_pieces)
            top = std::max({top, a.z, b.z});
        return m_pieces.empty() ? Electrode::GetDepth() : -top;
    }
    double GetConductorDiameter() const override { return m_diameter; }
    std::string GetBusName() const override { return m_bus; }
    Point3D GetNodePosition() const override { return m_position; }
    int Segment(SegmentTable& segments, int group, int index) override {
        if (group < 0) {
            // The marker records the instrument position.
            if (M139Slvr* solver = SegmentingSolver(); solver != nullptr && m_type == 13) {
                SolverState(*solver).dInstPosX = m_position.x;
                SolverState(*solver).dInstPosY = m_position.y;
            }
            return 1;
        }
        for (const auto& [a, b] : m_pieces)
            AddSegment(segments, group, CCondSeg::kBuried, a, b, m_diameter, 1e-4, 1.0, index);
        return 1;
    }

private:
    Pieces m_pieces;
    double m_diameter = 0.01;
    std::string m_bus;
    Point3D m_position;
    int m_type = ElementType::kHorizontalConductor;
};

/// A rod from the surface point (x, y) down `length` metres.
inline TestWire::Pieces Rod(double x, double y, double length) {
    return {{Point3D(x, y, 0.0), Point3D(x, y, -length)}};
}

}  // namespace groundtest
