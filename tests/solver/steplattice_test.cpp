// Step maps from the lattice of the map's potentials against the same maps computed point by point
// with the step forms on the solver's own potentials: the same maximum, at a point of that value,
// and every other point within 1 % of it.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "geometry/segmentgeometry.h"
#include "solver/groundsolution.h"
#include "solver/voltagegrid.h"
#include "tests/solver/solvedrod.h"

namespace {

using solvertest::Grid;
using solvertest::WireSystem;

struct StepCase {
    const char* name;
    double spacing;
    int method;
    double angle = 0.0;
    bool polygon = false;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

/// A 10 m grid of two meshes at 0.5 m in two-layer soil at 1000 V.
struct SolvedGrid {
    WireSystem system{{{2.0, 100.0, 10.0}, {0.0, 400.0, 10.0}}};
    std::shared_ptr<const GroundSolution> solution;
    SolvedGrid() {
        system.model.options.iDiscretization = 0;
        system.model.options.dDiscrMaxLength = 2.5 + 1e-6;
        system.Add("grid", "MAIN", Grid(0.0, 0.0, 10.0, 2, 0.5));
        solvertest::SolveByHand(system.solver, 1000.0);
        solution = GroundSolution::Take(system.solver, 0);
    }
};

class LatticeStepMap : public ::testing::TestWithParam<StepCase> {
protected:
    static SolvedGrid& Solved() {
        static SolvedGrid grid;
        return grid;
    }
};

// Around the grid's corner, where the step voltage peaks.
TEST_P(LatticeStepMap, FindsTheExactMaximumAndKeepsTheRestClose) {
    const StepCase& c = GetParam();
    ASSERT_TRUE(Solved().solution);
    const GroundSolution& s = *Solved().solution;
    VoltageGridRequest r;
    r.quantity = kStepVoltage;
    r.x1 = 7.0;
    r.y1 = 7.0;
    r.x2 = 13.0;
    r.y2 = 12.0;
    r.spacing = c.spacing;
    r.angle = c.angle;
    r.stepMethod = c.method;
    r.stepDistance = 1.0;
    if (c.polygon) {
        r.polygon = {{7.5, 7.5, 0.0}, {12.5, 7.5, 0.0}, {12.5, 11.5, 0.0}, {7.5, 11.5, 0.0}};
        r.stepInPolygon = true;
    }
    std::string failure;
    const auto map = ComputeVoltageGrid(s, r, nullptr, &failure);
    ASSERT_TRUE(map) << failure;

    // The same points one by one; a polygonal map's range is its inside.
    const VoltageGridSize size = SizeVoltageGridBySpacing(r.x2 - r.x1, r.y2 - r.y1, r.spacing);
    double exactMax = -1.0, worst = 0.0;
    std::vector<double> exact(static_cast<std::size_t>(size.nx) * size.ny, 0.0);
    for (int i = 0; i < size.nx; ++i)
        for (int j = 0; j < size.ny; ++j) {
            const Point3D p = VoltageGridPoint(r, size, i, j);
            if (std::isinf(map->Magnitude(i, j)))
                continue;
            std::complex<double> v;
            ASSERT_TRUE(EvaluatePlotPoint(s, r, p, v, &failure));
            const bool ranged = r.polygon.empty() || PointInPolygon(r.polygon, p);
            exact[static_cast<std::size_t>(i) * size.ny + j] = std::abs(v);
            if (ranged)
                exactMax = std::max(exactMax, std::abs(v));
            if (ranged)
                worst = std::max(worst, std::fabs(map->Magnitude(i, j) - std::abs(v)));
        }
    if (!c.polygon) {
        EXPECT_NEAR(map->vmax, exactMax, 1e-6 * exactMax);
        // At a point of that value (the grid's diagonal mirrors the map's points in pairs).
        EXPECT_NEAR(exact[static_cast<std::size_t>(map->imax) * size.ny + map->jmax], exactMax,
                    1e-6 * exactMax);
    } else {
        // The outline may raise the maximum above the inside's.
        EXPECT_GE(map->vmax, exactMax * (1.0 - 1e-6));
    }
    EXPECT_LT(worst, 0.01 * exactMax);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, LatticeStepMap,
    ::testing::Values(StepCase{"search_on_a_spacing_dividing_the_step", 0.25, 2},
                      StepCase{"search_between_the_points", 0.3, 2}, StepCase{"gradient_pairs", 0.25, 0},
                      StepCase{"four_gradients", 0.4, 1}, StepCase{"twelve_directions", 0.25, 12},
                      StepCase{"turned_map", 0.25, 2, 0.4},
                      StepCase{"polygon_mirroring_its_samples", 0.25, 0, 0.0, true}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

}  // namespace
