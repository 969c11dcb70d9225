#pragma once

// A small element class for the tests of the element base: a straight buried conductor between
// two points, PARAMETERS x1, y1, x2, y2 and burial depth in feet, as the horizontal conductor
// stores them. It registers under any type number the test names.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "common/lengthunits.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"

namespace elementtest {

class TestConductor final : public Electrode {
public:
    TestConductor(ElementHost* host, int type) : Electrode(host), m_type(type) { SetDefaults(); }

    static constexpr int kParameterCount = 5;

    std::unique_ptr<Electrode> Clone() override {
        auto copy = std::make_unique<TestConductor>(pDocument, m_type);
        CopyTo(*copy);
        return copy;
    }
    void SetDefaults() override {
        ApplyDirectiveDefaults(m_type, 2, 2, true);
        sSdaGroup = "SDA-DEFAULT";
        SetParameters({0.0, 0.0, 10.0, 0.0, 1.5});
        ParametersToGeometry();
    }
    void ParametersToGeometry() override {
        const auto& p = vParameters;
        first = {p[0] * kMetresPerFoot, p[1] * kMetresPerFoot, -p[4] * kMetresPerFoot};
        second = {p[2] * kMetresPerFoot, p[3] * kMetresPerFoot, -p[4] * kMetresPerFoot};
    }
    void GeometryToParameters() override {
        vParameters[0] = first.x * kFeetPerMetre;
        vParameters[1] = first.y * kFeetPerMetre;
        vParameters[2] = second.x * kFeetPerMetre;
        vParameters[3] = second.y * kFeetPerMetre;
        vParameters[4] = -first.z * kFeetPerMetre;
    }
    void PlaceAt(double x, double y, double, int) override {
        second = {second.x - first.x + x, second.y - first.y + y, second.z};
        first = {x, y, first.z};
    }
    void GetExtent(Point3D& minimum, Point3D& maximum) const override {
        minimum.SetMin(first, second);
        maximum.SetMax(first, second);
    }
    void UpdateConductorRadius() override { radius = ConductorRadiusFromLibrary(); }
    double GetDepth() const override { return -first.z; }
    double GetConductorDiameter() const override { return 2.0 * radius; }
    int Segment(SegmentTable& segments, int group, int elementIndex) override {
        return AddSegment(segments, group, 1, first, second, 2.0 * radius, 1e-4, 1.0, elementIndex);
    }
    void InvalidateLegend() override { ++legendInvalidations; }

    Point3D first;
    Point3D second;
    double radius = 0.01;
    int legendInvalidations = 0;

private:
    int m_type;
};

/// A test conductor made by the factory for a type it is registered under.
inline std::unique_ptr<TestConductor> MakeTestConductor(ElementHost* host, int type = 2) {
    auto element = CreateElement(type, host);
    return std::unique_ptr<TestConductor>(static_cast<TestConductor*>(element.release()));
}

/// Registers TestConductor under a type number for the lifetime of the object.
class ScopedTestClass {
public:
    template <int Type>
    static ScopedTestClass For() {
        return ScopedTestClass(Type, [](ElementHost* host) -> std::unique_ptr<Electrode> {
            return std::make_unique<TestConductor>(host, Type);
        });
    }
    ~ScopedTestClass() {
        if (m_type >= 0)
            RegisterElementClass(m_type, m_previous);
    }
    ScopedTestClass(ScopedTestClass&& other) noexcept
        : m_type(std::exchange(other.m_type, -1)), m_previous(other.m_previous) {}
    ScopedTestClass(const ScopedTestClass&) = delete;
    ScopedTestClass& operator=(const ScopedTestClass&) = delete;
    ScopedTestClass& operator=(ScopedTestClass&&) = delete;

private:
    ScopedTestClass(int type, ElementMaker maker)
        : m_type(type), m_previous(RegisterElementClass(type, maker)) {}
    int m_type;
    ElementMaker m_previous;
};

}  // namespace elementtest
