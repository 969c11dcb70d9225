// The tabulated surface field against the segments' own evaluation of the same solved systems, in
// the soils whose image rules it follows: uniform, two layers either way, a grid below the
// interface, a top layer barely deeper than the grid, and three layers by complex images.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "solver/groundsolution.h"
#include "solver/surfacepotentialfield.h"
#include "tests/solver/solvedrod.h"

namespace {

using solvertest::Grid;
using solvertest::Rod;
using solvertest::WireSystem;

struct NamedSoil {
    const char* name;
    std::vector<SoilLayer> layers;  // {thickness, resistivity, permittivity}
};

void PrintTo(const NamedSoil& soil, std::ostream* os) {
    *os << soil.name;
}

class SurfaceField : public ::testing::TestWithParam<NamedSoil> {};

// A 20 m grid of two meshes at 0.5 m in 1.67 m segments with a 3 m rod at a corner, at 1000 V.
TEST_P(SurfaceField, HoldsTheSegmentsOwnPotentialsNearAndFar) {
    WireSystem system(GetParam().layers);
    system.model.options.iDiscretization = 0;
    system.model.options.dDiscrMaxLength = 10.0 / 6.0 + 1e-6;
    system.Add("grid", "MAIN", Grid(0.0, 0.0, 20.0, 2, 0.5));
    system.Add("rod", "MAIN", Rod(20.0, 20.0, 0.5, 3.0), 0.016);
    solvertest::SolveByHand(system.solver, 1000.0);
    const auto solution = GroundSolution::Take(system.solver, 0);
    ASSERT_TRUE(solution);
    const SegmentTable& segments = solution->segments;

    // Tables out to 40 m from the segments; the points reach 65 m, where the far sums are direct.
    const SurfacePotentialField field(segments, segments.Count(), solution->field, solution->contributors,
                                      40.0);
    int horizontal = 0;
    for (const CCondSeg& segment : segments)
        horizontal += segment.ptEnd1.z == segment.ptEnd2.z ? 1 : 0;
    EXPECT_EQ(field.TabulatedSegments(), horizontal);
    EXPECT_LT(horizontal, segments.Count());  // the rod evaluates itself

    std::vector<Point3D> points;
    for (double x = -45.0; x <= 65.0; x += 2.3)
        for (double y = -12.0; y <= 32.0; y += 1.7)
            points.emplace_back(x, y, 0.0);
    // Over the conductors, their ends and crossings, and around the 20-length switch of the rule
    // (33.3 m from a centre).
    for (double t = -1.0; t <= 21.0; t += 0.4167) {
        points.emplace_back(t, 0.0, 0.0);
        points.emplace_back(10.0, t, 0.0);
        points.emplace_back(t, 20.0 + 0.05, 0.0);
    }
    for (double d = 32.5; d <= 34.5; d += 0.05)
        points.emplace_back(0.8333 + d, 0.0, 0.0);

    double worst = 0.0;
    Point3D where;
    for (const Point3D& p : points) {
        const std::complex<double> reference = solution->EarthVoltage(p);
        const double error = std::abs(field.Potential(p.x, p.y) - reference) / std::abs(reference);
        if (error > worst) {
            worst = error;
            where = p;
        }
    }
    EXPECT_LT(worst, 1e-7) << "at " << where.x << ", " << where.y;
}

INSTANTIATE_TEST_SUITE_P(
    Soils, SurfaceField,
    ::testing::Values(NamedSoil{"uniform", {{0.0, 100.0, 10.0}}},
                      NamedSoil{"resistive_below", {{2.0, 100.0, 10.0}, {0.0, 400.0, 10.0}}},
                      NamedSoil{"conductive_below", {{1.5, 400.0, 10.0}, {0.0, 50.0, 10.0}}},
                      NamedSoil{"grid_below_the_interface", {{0.3, 300.0, 10.0}, {0.0, 60.0, 10.0}}},
                      NamedSoil{"top_layer_just_below_the_grid", {{0.6, 80.0, 10.0}, {0.0, 500.0, 10.0}}},
                      NamedSoil{"three_layers", {{2.0, 100.0, 10.0}, {6.0, 400.0, 10.0}, {0.0, 50.0, 10.0}}}),
    [](const ::testing::TestParamInfo<NamedSoil>& info) { return std::string(info.param.name); });

}  // namespace
