// What the fence and the steel post array become under the editor's substitution command: a fence
// a buried polyline conductor, a polygonal line or a steel post array along its line, a steel post
// array a shield or an overhead conductor or a polygonal line along its path (the fence of a steel
// post array is in grd_ge43.cpp).

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "common/lengthunits.h"
#include "elements/grd_ge04.h"
#include "elements/grd_ge43.h"
#include "elements/grd_polyline.h"
#include "geometry/point3d.h"
#include "solver/elementtype.h"

namespace {

/// Depth (feet) of the conductor a fence becomes and of a new array's connecting conductor.
constexpr double kConductorDepthFeet = 1.5;

}  // namespace

std::vector<double> GRD_GE04::PlanFeet() {
    GeometryToParameters();
    const auto& p = vParameters;
    const std::size_t n = HeldVertexCount();
    return std::vector<double>(p.begin() + Param::kVertices, p.begin() + Param::kVertices + 2 * n);
}

std::unique_ptr<Electrode> GRD_GE04::SubstituteBuriedConductor() {
    const std::vector<double> plan = PlanFeet();
    const std::size_t n = plan.size() / 2;
    if (n < 2)
        return nullptr;
    std::vector<double> values = {static_cast<double>(n), kConductorDepthFeet};
    values.insert(values.end(), plan.begin(), plan.end());
    auto conductor = Substitute(ElementType::kPolylineConductor, std::move(values));
    if (conductor)
        conductor->UpdateConductorRadius();
    return conductor;
}

std::unique_ptr<Electrode> GRD_GE04::SubstitutePolygonalLine() {
    const std::vector<double> plan = PlanFeet();
    if (plan.size() < 4)
        return nullptr;
    std::vector<Point3D> line;
    for (std::size_t i = 0; i + 1 < plan.size(); i += 2)
        line.emplace_back(plan[i], plan[i + 1], 0.0);
    return Substitute(ElementType::kPolygonalLine, GRD_PolyLine::SubstitutionParameters(line));
}

std::unique_ptr<Electrode> GRD_GE04::SubstitutePostArray(const std::string& type, const std::string& size) {
    const std::vector<double> plan = PlanFeet();
    const std::size_t n = plan.size() / 2;
    if (n < 2)
        return nullptr;
    double resistance = 0.0;
    double diameter = 0.0;
    double permeability = 0.0;
    if (!GetConductorParameters(resistance, diameter, permeability))
        return nullptr;
    const auto& p = vParameters;
    std::vector<double> values = {static_cast<double>(n),
                                  diameter / kMetresPerInch,
                                  p[Param::kDepth],
                                  p[Param::kSpacing],
                                  p[Param::kLength],
                                  kConductorDepthFeet,
                                  0.0};
    values.insert(values.end(), plan.begin(), plan.end());
    auto array = Substitute(ElementType::kPostArray, std::move(values));
    if (array) {
        array->sCondName = type;
        array->sCondSize = size;
        array->UpdateConductorRadius();
    }
    return array;
}

std::vector<double> GRD_GE43::PathAtBurialDepth() {
    GeometryToParameters();
    const auto& p = vParameters;
    std::vector<double> values = {static_cast<double>(HeldVertexCount())};
    for (std::size_t i = 0; i < HeldVertexCount(); ++i)
        values.insert(values.end(),
                      {p[Param::kVertices + 2 * i], p[Param::kVertices + 2 * i + 1], -p[Param::kDepth]});
    return values;
}

std::unique_ptr<Electrode> GRD_GE43::SubstitutePolygonalLine() {
    // Of one vertex too: the line marks where the array stood.
    const std::vector<double> path = PathAtBurialDepth();
    std::vector<Point3D> line;
    for (std::size_t i = 1; i + 2 < path.size(); i += 3)
        line.emplace_back(path[i], path[i + 1], path[i + 2]);
    return Substitute(ElementType::kPolygonalLine, GRD_PolyLine::SubstitutionParameters(line));
}

std::unique_ptr<Electrode> GRD_GE43::SubstituteShieldConductor() {
    std::vector<double> values = PathAtBurialDepth();
    if (values[0] < 2)
        return nullptr;
    return Substitute(ElementType::kShieldConductor, std::move(values));
}

std::unique_ptr<Electrode> GRD_GE43::SubstituteOverheadConductor() {
    std::vector<double> values = PathAtBurialDepth();
    if (values[0] < 2)
        return nullptr;
    values.insert(values.end(), {0.0, 0.0});
    return Substitute(ElementType::kOverheadConductor, std::move(values));
}
