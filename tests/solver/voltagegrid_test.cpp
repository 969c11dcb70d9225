// Voltage maps of the plot frames: grid sizing, the rod in uniform soil against an independent
// boundary-element reference, masking by a polygon, and stops and failures that leave no grid.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <thread>

#include "common/cformat.h"
#include "solver/groundsolution.h"
#include "solver/m139slvr.h"
#include "solver/stepvoltages.h"
#include "solver/voltagegrid.h"
#include "tests/solver/m139slvrtestaccess.h"
#include "tests/solver/thinwirebem.h"
#include "tests/solver/wireelement.h"

namespace {

using Complex = std::complex<double>;
using solvertest::Rod;
using solvertest::WireSystem;

constexpr double kRho = 100.0, kRodLength = 3.0, kRodDiameter = 0.016, kRodVoltage = 1000.0;

/// A 3 m rod at the origin in 100 ohm-m uniform soil, at 1000 V, and its solution.
struct SolvedRod {
    std::shared_ptr<const GroundSolution> solution;
    WireSystem system{{{0.0, kRho, 10.0}}};
    SolvedRod() {
        system.model.options.iDiscretization = 0;
        system.model.options.dDiscrMaxLength = 0.25;
        system.Add("rod", "ROD", Rod(0, 0, 0, kRodLength), kRodDiameter);
        M139Slvr& s = system.solver;
        EXPECT_EQ(s.GroundSegmentation(1), 1);
        s.FreeAnalysisData();
        EXPECT_EQ(s.AllocateModelAArrays(), 1);
        EXPECT_EQ(s.ComputeFullVDFmatrix(0), 1);
        EXPECT_EQ(s.GroundLUfactorization(), 1);
        EXPECT_EQ(s.ComputeGroundGroupMatrix(), 1);
        EXPECT_EQ(s.ComputeGroupUnitSolutions(), 1);
        SolverState(s).cvec_GrpVoltage[0] = kRodVoltage;
        s.ApplyGroupVoltages();
        SolverState(s).bSolved = 1;
        solution = GroundSolution::Take(s, 0);
    }
};

VoltageGridRequest Square(int quantity, double side, int resolution) {
    VoltageGridRequest r;
    r.quantity = quantity;
    r.x1 = -side / 2;
    r.y1 = -side / 2;
    r.x2 = side / 2;
    r.y2 = side / 2;
    r.resolution = resolution;
    return r;
}

TEST(VoltageGridSize, SpacingComesFromTheLongerSide) {
    struct Case {
        double width, height;
        int resolution, nx, ny;
    };
    const Case cases[] = {
        {100.0, 50.0, 64, 64, 32},  // spacing 1.5625 m
        {10.0, 10.0, 2, 2, 2},     {50.0, 100.0, 64, 32, 64},
        {100.0, 0.5, 64, 64, 2},  // a thin frame keeps two rows
        {0.0, 10.0, 64, 0, 0},    // no area, no grid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.resolution);
        const VoltageGridSize size = SizeVoltageGrid(c.width, c.height, c.resolution);
        EXPECT_EQ(size.nx, c.nx);
        EXPECT_EQ(size.ny, c.ny);
        if (c.nx > 0) {
            EXPECT_DOUBLE_EQ(size.dx * (size.nx - 1), c.width);
            EXPECT_DOUBLE_EQ(size.dy * (size.ny - 1), c.height);
        }
    }
}

TEST(VoltageGrid, AGridOfTooManyPointsIsRefusedBeforeItIsMade) {
    // Two rods 40,000 ft apart asked for 9.5 GB at the default spacing: such a grid is not sized,
    // and the refusal names the spacing that fits.
    struct Case {
        const char* name;
        double width, height, spacing;
    };
    const Case cases[] = {
        {"a long strip", 12192.0, 100.0, 0.5},
        {"a square kilometre at a centimetre", 1000.0, 1000.0, 0.01},
        {"a spacing far below any metre", 20.0, 20.0, 1e-300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VoltageGridSize size = SizeVoltageGridBySpacing(c.width, c.height, c.spacing);
        EXPECT_EQ(size.nx, 0);
        EXPECT_GT(size.points, kMostVoltageGridPoints);
        const std::string text = VoltageGridTooLarge(c.width, c.height, size.points);
        ASSERT_NE(text.find(common::CFormat("%.4g points", size.points)), std::string::npos) << text;
        const std::size_t apart = text.find(" m apart or more fit");
        ASSERT_NE(apart, std::string::npos) << text;
        const std::size_t from = text.rfind(' ', apart - 1) + 1;
        const double fits = std::stod(text.substr(from, apart - from));
        EXPECT_LE(SizeVoltageGridBySpacing(c.width, c.height, fits).points, kMostVoltageGridPoints) << text;
        EXPECT_GT(SizeVoltageGridBySpacing(c.width, c.height, 0.98 * fits).points, kMostVoltageGridPoints)
            << text << ": the spacing named is about the smallest that fits";
    }
    // The grid at the refused spacing is never allocated.
    VoltageGridRequest r = Square(kEarthVoltage, 0.0, 64);
    r.x1 = 0.0;
    r.x2 = 12192.0;
    r.y1 = 0.0;
    r.y2 = 100.0;
    r.spacing = 0.5;
    const GroundSolution unsolved;
    std::string failure;
    EXPECT_FALSE(ComputeVoltageGrid(unsolved, r, nullptr, &failure));
    EXPECT_NE(failure.find("more than the 1000000 a grid may have"), std::string::npos) << failure;
}

TEST(VoltageGrid, GridPointsTurnAboutTheCentre) {
    VoltageGridRequest r = Square(kEarthVoltage, 10.0, 2);
    r.x1 += 20.0;
    r.x2 += 20.0;  // centre (20, 0)
    r.angle = std::numbers::pi / 2;
    const VoltageGridSize size = SizeVoltageGrid(10.0, 10.0, 2);
    const Point3D lowerLeft = VoltageGridPoint(r, size, 0, 0), lowerRight = VoltageGridPoint(r, size, 1, 0);
    EXPECT_NEAR(lowerLeft.x, 25.0, 1e-12);
    EXPECT_NEAR(lowerLeft.y, -5.0, 1e-12);
    EXPECT_NEAR(lowerRight.x, 25.0, 1e-12);
    EXPECT_NEAR(lowerRight.y, 5.0, 1e-12);
}

TEST(VoltageGrid, EarthVoltageOfARodMatchesTheBoundaryElementReference) {
    SolvedRod rod;
    solvertest::ThinWireBem reference(kRho, kRho, 0.0, 0.05);
    reference.AddWire(Point3D(0, 0, 0), Point3D(0, 0, -kRodLength), kRodDiameter / 2);
    const std::vector<double> currents = reference.Currents(kRodVoltage);

    VoltageGridRequest r = Square(kEarthVoltage, 0.0, 8);
    r.x1 = 0.5;
    r.x2 = 20.5;
    r.y1 = 0.0;
    r.y2 = 1.0;  // 9 x 2 points along the x axis, 2.5 m apart
    std::string failure;
    const auto grid = ComputeVoltageGrid(*rod.solution, r, nullptr, &failure);
    ASSERT_TRUE(grid.has_value()) << failure;
    for (int i = 0; i < grid->nx; ++i) {
        const double x = grid->XAt(i);
        const double expected = reference.PotentialAt(Point3D(x, 0, 0), currents);
        EXPECT_NEAR(grid->Magnitude(i, 0), expected, 0.02 * expected) << "at x = " << x;
    }
    // Far away the rod is a point source of its whole current: rho I / (2 pi r).
    double total = 0.0;
    for (double c : currents)
        total += c;
    const double far = rod.solution->EarthVoltage(Point3D(300, 0, 0)).real();
    EXPECT_NEAR(far, kRho * total / (2 * std::numbers::pi * 300.0), 0.02 * far);
    EXPECT_EQ(grid->imax, 0) << "the maximum lies next to the rod";
    EXPECT_DOUBLE_EQ(grid->vmax, grid->Magnitude(0, 0));
}

TEST(VoltageGrid, ParallelGridEqualsThePointOperationsOfTheSolution) {
    SolvedRod rod;
    const GroundSolution& s = *rod.solution;
    const Complex reference = s.ReferenceVoltage(0);
    constexpr double kStep = 1.0;
    const EarthPotential earth = [&s](const Point3D& p) { return s.EarthVoltage(p); };
    struct Case {
        int quantity;
        std::function<bool(double, double, Complex&)> point;
    };
    const Case cases[] = {
        {kEarthVoltage, [&](double x, double y, Complex& v) { return v = earth(Point3D(x, y, 0)), true; }},
        {kTouchVoltage,
         [&](double x, double y, Complex& v) { return v = reference - earth(Point3D(x, y, 0)), true; }},
        {kStepVoltage,
         [&](double x, double y, Complex& v) {
             return v = StepVoltageGradient(earth, Point3D(x, y, 0), kStep), true;
         }},
        {kConductorVoltage,
         [&](double x, double y, Complex& v) { return s.NearestConductorVoltage(x, y, v, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PlotQuantityTitle(c.quantity));
        VoltageGridRequest r = Square(c.quantity, 10.0, 6);
        r.touchReference = reference;
        r.stepDistance = kStep;
        const auto grid = ComputeVoltageGrid(s, r, nullptr, nullptr);
        ASSERT_TRUE(grid.has_value());
        for (int i = 0; i < grid->nx; ++i)
            for (int j = 0; j < grid->ny; ++j) {
                Complex v;
                ASSERT_TRUE(c.point(grid->XAt(i), grid->YAt(j), v));
                EXPECT_EQ(grid->phasor[static_cast<std::size_t>(i) * grid->ny + j], v);
            }
    }
}

TEST(VoltageGrid, CornerReadoutIsBilinear) {
    VoltageGrid g;
    g.nx = g.ny = 2;
    g.xmin = 10.0;
    g.ymin = 20.0;
    g.dx = 4.0;
    g.dy = 2.0;
    g.magnitude = {1.0, 3.0, 5.0, 11.0};  // g00, g01, g10, g11
    struct Case {
        double x, y, value;
    };
    const Case cases[] = {
        {10, 20, 1},
        {10, 22, 3},
        {14, 20, 5},
        {14, 22, 11},
        {12, 21, 5},
        {11, 20, 2},
        {9.99, 21, std::numeric_limits<double>::infinity()},
        {12, 22.01, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.ValueAt(c.x, c.y), c.value) << c.x << ", " << c.y;
    g.magnitude[3] = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isinf(g.ValueAt(12, 21))) << "a masked corner masks its cell";
}

TEST(VoltageGrid, APolygonMasksThePointsOutsideAndKeepsTheRangeInside) {
    SolvedRod rod;
    VoltageGridRequest r = Square(kEarthVoltage, 0.0, 10);
    r.x1 = r.y1 = -5.0;
    r.x2 = r.y2 = 5.0;
    // The upper-right half of the box, moved up 1 m: the hypotenuse is x + y - 1 = 0 and the rod
    // at the origin stands outside, facing the outline's lower-left edge.
    r.polygon = {{5, -5, 0}, {5, 5, 0}, {-5, 5, 0}};
    for (auto& p : r.polygon)
        p.y += 1.0;
    r.y1 += 1.0;
    r.y2 += 1.0;
    const auto grid = ComputeVoltageGrid(*rod.solution, r, nullptr, nullptr);
    ASSERT_TRUE(grid.has_value());
    const double tolerance = 0.95 * std::max(grid->dx, grid->dy);
    int masked = 0;
    for (int i = 0; i < grid->nx; ++i)
        for (int j = 0; j < grid->ny; ++j) {
            const double x = grid->XAt(i), y = grid->YAt(j);
            // Distance beyond the hypotenuse x + y - 1 = 0.
            const double beyond = (1.0 - x - y) / std::sqrt(2.0);
            const std::size_t k = static_cast<std::size_t>(i) * grid->ny + j;
            if (beyond > tolerance + 1e-9) {
                EXPECT_TRUE(std::isinf(grid->magnitude[k])) << x << ", " << y;
                EXPECT_EQ(grid->phasor[k], Complex());
                ++masked;
            } else if (beyond < tolerance - 1e-9) {
                EXPECT_FALSE(std::isinf(grid->magnitude[k])) << x << ", " << y;
            }
        }
    EXPECT_GT(masked, 0);
    // The rod lies beyond the outline: the maximum is the inside point nearest to it.
    const double xm = grid->XAt(grid->imax), ym = grid->YAt(grid->jmax);
    EXPECT_GT(xm + ym - 1.0, 1e-9) << "the maximum comes from inside, not from the outline";
    EXPECT_LT(xm + ym - 1.0, 2.0 * std::sqrt(2.0) * tolerance);
}

TEST(VoltageGrid, APolygonalMapsMaximumIsTheOutlinesAndTheMapIsHeldToItsRange) {
    // A triangle frame beside a solved rod showed a maximum of 674.5 V while its outline, where a
    // fence would stand, reached 986.1 V: the grid's points inside the outline were all it read.
    SolvedRod rod;
    VoltageGridRequest r = Square(kEarthVoltage, 0.0, 54);
    r.x1 = -4.0;
    r.y1 = -4.0;
    r.x2 = r.y2 = 5.0;
    // The hypotenuse x + y = 1 passes 0.71 m from the rod at the origin, which stands outside.
    r.polygon = {{5, -4, 0}, {5, 5, 0}, {-4, 5, 0}};
    const auto grid = ComputeVoltageGrid(*rod.solution, r, nullptr, nullptr);
    ASSERT_TRUE(grid.has_value());

    // The outline's highest potential, from the solution's point voltages along the hypotenuse.
    double outline = 0.0;
    for (int k = 0; k <= 1000; ++k) {
        const double x = -4.0 + 9.0 * k / 1000;
        outline = std::max(outline, std::abs(rod.solution->EarthVoltage(Point3D(x, 1.0 - x, 0))));
    }
    double inside = 0.0;
    for (int i = 0; i < grid->nx; ++i)
        for (int j = 0; j < grid->ny; ++j)
            if (grid->XAt(i) + grid->YAt(j) > 1.0 + 1e-9 && !std::isinf(grid->Magnitude(i, j)))
                inside = std::max(inside, grid->Magnitude(i, j));
    EXPECT_GT(outline, 1.05 * inside) << "the outline reaches higher than the points inside";
    EXPECT_NEAR(grid->vmax, outline, 0.03 * outline) << "bilinear on the outline, a sixth of a metre apart";
    const double xm = grid->xmin + grid->maxU * grid->dx, ym = grid->ymin + grid->maxV * grid->dy;
    EXPECT_NEAR(xm + ym, 1.0, 1e-9) << "the maximum's mark stands on the outline";
    EXPECT_NEAR(xm, 0.5, 0.5) << "beside the rod";

    // Every value within the range, each phasor scaled with its magnitude.
    int held = 0;
    for (std::size_t k = 0; k < grid->magnitude.size(); ++k) {
        const double v = grid->magnitude[k];
        if (std::isinf(v))
            continue;
        EXPECT_GE(v, grid->vmin);
        EXPECT_LE(v, grid->vmax);
        EXPECT_NEAR(std::abs(grid->phasor[k]), v, 1e-9 * v);
        held += v == grid->vmax ? 1 : 0;
    }
    EXPECT_GT(held, 0) << "points beside the rod, outside the outline, came down to the maximum";
}

TEST(VoltageGrid, TheConvergenceCheckComparesTheLargestEarthPotentialWithTheGroupVoltage) {
    // Beside a rod at 1000 V the earth potential stays below the rod's own voltage; a solution
    // whose soil potential somewhere exceeds its largest group voltage by 5 % converged poorly.
    SolvedRod rod;
    VoltageGridRequest r = Square(kEarthVoltage, 10.0, 20);
    r.polygon = {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}};
    r.largestGroupVoltage = LargestGroupVoltage(*rod.solution);
    EXPECT_DOUBLE_EQ(r.largestGroupVoltage, kRodVoltage);
    const auto grid = ComputeVoltageGrid(*rod.solution, r, nullptr, nullptr);
    ASSERT_TRUE(grid.has_value());
    EXPECT_GT(grid->largestEarthVoltage, 0.3 * kRodVoltage) << "the surface 0.37 m from the rod";
    EXPECT_LT(grid->largestEarthVoltage, kRodVoltage);
    EXPECT_EQ(ConvergenceWarning(*grid, r), "");
    r.largestGroupVoltage = grid->largestEarthVoltage / 1.1;
    const std::string warning = ConvergenceWarning(*grid, r);
    EXPECT_EQ(warning.rfind("Poor Soil Model Convergence\r\n\r\n", 0), 0u) << warning;
    EXPECT_NE(warning.find(common::CFormat("Vsoilmax = %.3f,Vgroupmax = %.3f", grid->largestEarthVoltage,
                                           r.largestGroupVoltage)),
              std::string::npos)
        << warning;
    r.polygon.clear();
    EXPECT_EQ(ConvergenceWarning(*grid, r), "") << "the rectangular frame does not check";
}

TEST(VoltageGrid, AFailedPointLeavesNoGrid) {
    // No voltages: the conductor voltage fails at the first point; no half-filled grid comes back.
    const GroundSolution unsolved;
    std::string failure;
    EXPECT_FALSE(ComputeVoltageGrid(unsolved, Square(kConductorVoltage, 10.0, 8), nullptr, &failure));
    EXPECT_EQ(failure, "M139Slvr::GetNearestConductorVoltage Failed.");
    EXPECT_FALSE(ComputeVoltageGrid(unsolved, Square(kNoPlotQuantity, 10.0, 8), nullptr, &failure));
}

TEST(VoltageGrid, AStopMidGridLeavesNoGrid) {
    SolvedRod rod;
    std::atomic<int> stop{0}, rows{0};
    std::optional<VoltageGrid> grid;
    std::thread worker([&] {
        grid = ComputeVoltageGrid(*rod.solution, Square(kStepVoltage, 50.0, 512), &stop, nullptr, &rows);
    });
    while (rows.load() == 0)
        std::this_thread::yield();
    stop = 1;
    worker.join();
    EXPECT_FALSE(grid.has_value());
    EXPECT_LT(rows.load(), 512);
    std::atomic<int> stopped{1};
    EXPECT_FALSE(ComputeVoltageGrid(*rod.solution, Square(kEarthVoltage, 10.0, 4), &stopped, nullptr));
}

}  // namespace
