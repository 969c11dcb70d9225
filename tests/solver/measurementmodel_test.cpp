// The measurement model of a test set-up: probe geometry, the coefficients of the group impedances
// and the probe-arrangement guideline check.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/appdefaults.h"
#include "solver/elementtype.h"
#include "tests/common/testsupport.h"
#include "tests/solver/m139slvrtestaccess.h"
#include "tests/solver/wireelement.h"

namespace {

using commontest::Scoped;
using solvertest::Grid;
using solvertest::RecordedUser;
using solvertest::Rod;
using solvertest::WireElement;
using solvertest::WireSystem;

/// A 10 m ground grid at the origin, the current return far along +x, six probe rods and the KYR
/// position marker, in 100 ohm-m soil; the document's solver with its links set.
struct TestSetup {
    WireSystem system{{{0.0, 100.0, 10.0}}, true};
    int links[2] = {0, 0};
    WireElement* marker;
    std::vector<WireElement*> probes;

    explicit TestSetup(const std::vector<Point3D>& probePositions, Point3D returnAt = Point3D(300, 5, 0)) {
        system.model.options.iDiscretization = 0;
        system.model.options.dDiscrMaxLength = 100.0;
        system.Add("grid", "MAIN-GND", Grid(0, 0, 10, 2, 0.5));
        system.Add("return", "CURR-RET", Rod(returnAt.x, returnAt.y, 0, 0.6), 0.016);
        for (int j = 0; j < 6; ++j) {
            const Point3D& p = probePositions[static_cast<std::size_t>(j)];
            probes.push_back(&system.Add("probe", g_ProbeNames[static_cast<std::size_t>(j + 2)],
                                         Rod(p.x, p.y, 0, 0.6), 0.016));
        }
        marker = &system.Add("KYR", "", {});
        marker->type = ElementType::kMeterPosition;
        marker->grounding = 0;
        marker->nodePosition = Point3D(-20, -20, 0);
        SolverState(system.solver).pDaq = reinterpret_cast<KyrDaq*>(&links[0]);
        SolverState(system.solver).pAnal = reinterpret_cast<KyrAnal*>(&links[1]);
        system.solver.AllocateProbeArrays();
    }
};

std::vector<Point3D> FarProbes() {
    return {{100, 5, 0}, {150, 5, 0}, {5, 120, 0}, {5, -100, 0}, {-130, 5, 0}, {5, 200, 0}};
}

TEST(MeasurementModel, RemoteProbesSeeThePotentialOfAPointSource) {
    // Far from a small grid its potential is that of a point source at its centre: the mutual
    // impedance of ground and probe is rho/(2 pi r). The figures are read as the analysis reads
    // them, from the value the solver hands over.
    TestSetup setup(FarProbes());
    M139Slvr& s = setup.system.solver;
    ASSERT_EQ(s.KyrMeasurementModelAnalysis(), 1);
    const MeasurementModelResult m = s.MeasurementModel();
    ASSERT_TRUE(m.hasProbeGeometry);
    ASSERT_EQ(m.nGndGroups, 8);
    ASSERT_EQ(m.GrGrpImpedance.size(), 8u);
    const MeasurementModelResult::GroupMatrix& z = m.GrGrpImpedance;
    for (int j = 0; j < 6; ++j) {
        const double r = std::hypot(m.dPrbCentreX[j] - 5.0, m.dPrbCentreY[j] - 5.0);
        EXPECT_NEAR(m.pseudo_ge[j], 1.0 / (2.0 * std::numbers::pi * r), 0.02 / (2.0 * std::numbers::pi * r))
            << "probe " << j;
        EXPECT_EQ(m.pseudo_cg[j], z[0][1] / 100.0);
        ASSERT_TRUE(m.firstSegmentCentre[static_cast<std::size_t>(j) + 2]);
        EXPECT_NEAR(
            std::hypot((*m.firstSegmentCentre[static_cast<std::size_t>(j) + 2])[0] - m.dPrbCentreX[j],
                       (*m.firstSegmentCentre[static_cast<std::size_t>(j) + 2])[1] - m.dPrbCentreY[j]),
            0.0, 1e-9)
            << "a probe rod's one segment stands at its centre";
    }
    EXPECT_NEAR(z[2][0], z[0][2], 1e-9 * z[0][0]);
    EXPECT_EQ(m.dApparentGridRes, z[0][0] - z[0][1]);
    EXPECT_NEAR(m.dInstCreDistance, std::hypot(320.0, 25.0), 1e-9) << "the marker placed the instrument";
    EXPECT_EQ(m.dInstPosX, -20.0);
}

// The group matrices are allocated for the group count of the segmentation they were made for:
// after a segmentation of more groups, the value must not read them as larger than they are.
TEST(MeasurementModel, GroupMatricesOfAnotherSegmentationAreLeftOut) {
    TestSetup setup(FarProbes());
    M139Slvr& s = setup.system.solver;
    ASSERT_EQ(s.KyrMeasurementModelAnalysis(), 1);
    setup.system.Add("fence", "FENCE", Rod(-60, 0, 0, 2.0), 0.016);
    s.ClearSegmentation();
    SolverState(s).bSegmented = 0;
    ASSERT_EQ(s.GroundSegmentation(1), 1);
    ASSERT_EQ(s.GroupCount(), 9);
    const MeasurementModelResult m = s.MeasurementModel();
    EXPECT_EQ(m.nGndGroups, 9);
    EXPECT_TRUE(m.GrGrpAdmittance.empty() && m.GrGrpImpedance.empty());
    EXPECT_EQ(m.firstSegmentCentre.size(), 9u);
    s.FreeAnalysisData();
    ASSERT_EQ(s.AllocateModelAArrays(), 1);
    EXPECT_EQ(s.MeasurementModel().GrGrpAdmittance.size(), 9u) << "arrays of the new segmentation";
}

TEST(ProbeArrangement, ViolationsAreAskedAndCancelStops) {
    RecordedUser user;
    Scoped<int> ground(iKyrFunction, 0);
    std::vector<Point3D> probes = FarProbes();
    probes[0] = Point3D(-10, 2.5, 0);  // 10 m from the centre (0, 2.5) of the nearest grid segment
    TestSetup setup(probes);
    user->ScriptAnswer(platform::MessageResult::Cancel);
    EXPECT_EQ(setup.system.solver.CheckProbeArrangement(), 0);
    ASSERT_EQ(user->Messages().size(), 1u);
    const std::string text = user->Messages()[0].text;
    EXPECT_EQ(text.find("Probe arrangement violate the following guideline(s):\r\n\r\n"), 0u);
    EXPECT_NE(text.find("  -  Probe 1Y only 10.00 meters from ground\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nClick on OK button to proceed, or on CANCEL to quit."), std::string::npos);
    EXPECT_EQ(user->Messages()[0].buttons, platform::MessageButtons::OkCancel);
    EXPECT_EQ(setup.system.solver.CheckProbeArrangement(), 1) << "OK goes on";
}

// Every PlayBack of the same case used to ask about the same violated guidelines again: a warning
// accepted once is remembered by its text; a changed set-up, or a Cancel, asks again.
TEST(ProbeArrangement, AnAcceptedWarningIsNotAskedAgain) {
    RecordedUser user;
    Scoped<int> ground(iKyrFunction, 0);
    std::vector<Point3D> probes = FarProbes();
    probes[0] = Point3D(-10, 2.5, 0);
    TestSetup setup(probes);
    std::string accepted;
    user->ScriptAnswer(platform::MessageResult::Cancel);
    EXPECT_EQ(setup.system.solver.CheckProbeArrangement(&accepted), 0);
    EXPECT_TRUE(accepted.empty()) << "a refused warning is not remembered";
    EXPECT_EQ(setup.system.solver.CheckProbeArrangement(&accepted), 1) << "OK";
    EXPECT_EQ(setup.system.solver.CheckProbeArrangement(&accepted), 1);
    EXPECT_EQ(user->Messages().size(), 2u) << "asked twice, then no more";

    probes[0] = Point3D(-8, 2.5, 0);
    TestSetup moved(probes);
    EXPECT_EQ(moved.system.solver.CheckProbeArrangement(&accepted), 1);
    EXPECT_EQ(user->Messages().size(), 3u) << "another warning is asked";
}

TEST(ProbeArrangement, PassesWithoutAskingWhenGuidelinesHoldOrDoNotApply) {
    RecordedUser user;
    {
        Scoped<int> touch(iKyrFunction, 3);
        TestSetup setup({{12, 5, 0}, {14, 5, 0}, {16, 5, 0}, {5, 12, 0}, {5, 14, 0}, {5, 16, 0}});
        EXPECT_EQ(setup.system.solver.CheckProbeArrangement(), 1);
    }
    {
        Scoped<int> continuity(iKyrFunction, 7);
        TestSetup setup(FarProbes());
        EXPECT_EQ(setup.system.solver.CheckProbeArrangement(), 1);
        EXPECT_EQ(setup.system.solver.IsSegmented(), 0) << "not even segmented";
    }
    {
        Scoped<int> ground(iKyrFunction, 0);
        std::vector<Point3D> probes = FarProbes();
        probes[0] = Point3D(-10, 2.5, 0);
        TestSetup setup(probes);
        SolverState(setup.system.solver).hooks.IsAutoReportRunning = [] { return 1; };
        EXPECT_EQ(setup.system.solver.CheckProbeArrangement(), 1) << "an automatic report asks nothing";
    }
    EXPECT_TRUE(user->Messages().empty()) << user->Messages().front().text;
}

TEST(ProbeGeometry, SystemLengthIsTheGridsDepthTowardsTheCurrentReturn) {
    // The 10 m grid seen from a far current return: the spread of its segment centres' distances to
    // the return is the grid's side, whichever side faces the return; the grid's diagonal when a
    // corner does (less the half pieces at the corners: 15 m of the 20 m diagonal sum x + y).
    struct Case {
        Point3D returnAt;
        double length;
    };
    for (const Case& c : {Case{Point3D(300, 5, 0), 10.0}, Case{Point3D(5, -400, 0), 10.0},
                          Case{Point3D(1005, 1005, 0), 15.0 / std::numbers::sqrt2}}) {
        TestSetup setup(FarProbes(), c.returnAt);
        M139Slvr& s = setup.system.solver;
        ASSERT_EQ(s.GroundSegmentation(1), 1);
        ASSERT_EQ(s.ComputeProbeGeometry(), 1);
        EXPECT_NEAR(SolverState(s).dGrSystemLength, c.length, 0.02) << c.returnAt.x << ", " << c.returnAt.y;
    }
}

// Regression: with the KYR position marker on a probe, the cosine between probe and current return
// divided by zero. The geometry is refused with a message instead.
TEST(ProbeGeometry, MarkerOnAProbeIsRefused) {
    RecordedUser user;
    TestSetup setup(FarProbes());
    setup.marker->nodePosition = Point3D(150, 5, 0);
    M139Slvr& s = setup.system.solver;
    ASSERT_EQ(s.GroundSegmentation(1), 1);
    EXPECT_EQ(s.ComputeProbeGeometry(), 0);
    ASSERT_EQ(user->Messages().size(), 2u);
    EXPECT_EQ(user->Messages()[0].text, "Incorrect KYR - Probe distance: 0.000\n");
    EXPECT_NE(user->Messages()[1].text.find("The KYR position coincides with a probe"), std::string::npos);
    EXPECT_EQ(SolverState(s).dPrbCreCosine[1], 0.0);
    EXPECT_TRUE(std::isfinite(SolverState(s).dPrbCreCosine[0]));
}

}  // namespace
