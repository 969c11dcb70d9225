// The segmentation pipeline on test-only wire elements: graded and uniform divisions, cuts at
// crossings and soil interfaces, overlap repairs, nodes and junction pull-back, group names,
// layers, islands and the user-data check.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "solver/elementtype.h"
#include "solver/programmodes.h"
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

const std::vector<SoilLayer> kUniform{{0.0, 100.0, 10.0}};

// ---- The division of one segment ----

struct SubdivisionCase {
    const char* name;
    double length;
    int class1, class2;  // end classes: 1 continues straight, else graded
    double l0, q, lmax;
    int mmax;
    int expectedExtra;
    int start, uniform, end;
    double firstLength;
};

void PrintTo(const SubdivisionCase& c, std::ostream* os) {
    *os << c.name;
}

class Subdivision : public ::testing::TestWithParam<SubdivisionCase> {};

TEST_P(Subdivision, DecidesPiecesAndFirstLength) {
    const SubdivisionCase& c = GetParam();
    CCondSeg s(nullptr, nullptr);
    s.ptEnd2 = Point3D(c.length, 0, 0);
    s.UpdateGeometry(1);
    s.iNode1 = c.class1;
    s.iNode2 = c.class2;
    s.dFirstPieceLength = c.l0;
    s.dGrowthFactor = c.q;
    s.dMaxPieceLength = c.lmax;
    s.nMaxGraded = c.mmax;
    EXPECT_EQ(s.ComputeSubdivision(), c.expectedExtra);
    EXPECT_EQ(s.nStart, c.start);
    EXPECT_EQ(s.nUniform, c.uniform);
    EXPECT_EQ(s.nEnd, c.end);
    EXPECT_NEAR(s.dFirstPieceLength, c.firstLength, 5e-5);
}

// Hand-worked from the division rules: the graded row is L = 10, L0 = 0.5, q = 1.5 (m = 5,
// S = 26.375, P = 5.0625, k = 0, L0 = 10 / 26.375).
INSTANTIATE_TEST_SUITE_P(
    Cases, Subdivision,
    ::testing::Values(
        SubdivisionCase{"UniformThreePieces", 10.0, 1, 1, 0.0, 1.5, 3.0, 20, 2, 0, 3, 0, 10.0 / 3.0},
        SubdivisionCase{"UniformStaysWhole", 10.0, 1, 1, 0.0, 1.5, 8.0, 20, 0, 0, 1, 0, 0.0},
        SubdivisionCase{"GradedBothEnds", 10.0, 0, 2, 0.5, 1.5, 8.0, 20, 9, 5, 0, 5, 0.379147},
        // m = int(ln(0.5·20 + 1)/ln 1.5 + 1) = 6, S = 20.78125, P = 7.59375,
        // k = int(max(0, (20 - 20.78125)/7.59375) + 0.5) = 0: L0 = 10 / 20.78125.
        SubdivisionCase{"GradedEnd1Only", 10.0, 0, 1, 0.5, 1.5, 8.0, 20, 5, 6, 0, 0, 10.0 / 20.78125},
        // The same pieces, laid from the other end: L0 is the largest piece, 10·P/S.
        SubdivisionCase{"GradedEnd2Only", 10.0, 1, 2, 0.5, 1.5, 8.0, 20, 5, 0, 0, 6,
                        10.0 * 7.59375 / 20.78125},
        // m capped at 3: S = 2·4.75, P = 2.25, k = int((20 - 9.5)/2.25 + 0.5) = 5.
        SubdivisionCase{"GradedCappedWithMiddle", 10.0, 0, 0, 0.5, 1.5, 8.0, 3, 10, 3, 5, 3,
                        10.0 / (5 * 2.25 + 9.5)},
        SubdivisionCase{"TooShortToDivide", 0.5, 0, 0, 0.5, 1.5, 8.0, 20, 0, -1, -1, -1, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FineSegmentation, GradedPiecesGrowToTheMiddleAndCloseAtTheEnd) {
    WireSystem system(kUniform);
    auto s = std::make_unique<CCondSeg>(&system.model, &system.solver);
    s->ptEnd2 = Point3D(10, 0, -0.5);
    s->ptEnd1 = Point3D(0, 0, -0.5);
    s->iPlacement = CCondSeg::kBuried;
    s->UpdateGeometry(1);
    s->iNode1 = 0;
    s->iNode2 = 0;
    s->dFirstPieceLength = 0.5;
    s->dGrowthFactor = 1.5;
    s->dMaxPieceLength = 8.0;
    s->nMaxGraded = 20;
    CCondSeg& segment = system.solver.ConductorSegments().Append(std::move(s));
    ASSERT_EQ(segment.ComputeSubdivision(), 9);
    ASSERT_EQ(system.solver.FineAutoSeg_d_split_group({&segment}), 1);
    ASSERT_EQ(system.solver.SegmentCount(), 10);
    const double expected[10] = {0.3791, 0.5687, 0.8531, 1.2796, 1.9194,
                                 1.9194, 1.2796, 0.8531, 0.5687, 0.3791};
    Point3D previous = Point3D(0, 0, -0.5);
    for (int i = 0; i < 10; ++i) {
        const CCondSeg& piece = system.solver.ConductorSegments()[i];
        EXPECT_NEAR(piece.dLength, expected[i], 1e-4) << "piece " << i;
        EXPECT_EQ(piece.ptEnd1.Distance(previous), 0.0) << "pieces follow each other";
        previous = piece.ptEnd2;
    }
    EXPECT_EQ(system.solver.ConductorSegments()[9].ptEnd2.x, 10.0)
        << "the last piece closes exactly at end 2";
}

// The segment count is checked against the maximum (3500 by default) before any piece is laid: a
// rod of an absurd length from a file is refused at once, with the count in the message.
TEST(FineSegmentation, ModelsAboveTheMaximumAreRefusedBeforeAnyPieceIsLaid) {
    struct Case {
        const char* name;
        double length;  // metres
        bool segmented;
    };
    for (const Case& c :
         {Case{"ThreeHundredKilometres", 300000.0, true}, Case{"ThreeMillionFeet", 914400.0, false},
          Case{"ThirtyMillionFeet", 9144000.0, false}}) {
        SCOPED_TRACE(c.name);
        RecordedUser user;
        WireSystem system(kUniform);
        system.Add("rod", "G", Rod(0, 0, 0, c.length));
        EXPECT_EQ(system.solver.GroundSegmentation(1), c.segmented ? 1 : 0);
        if (c.segmented) {
            EXPECT_GT(system.solver.SegmentCount(), 1000);
            EXPECT_LT(system.solver.SegmentCount(), 3500);
            EXPECT_TRUE(user->Messages().empty());
            continue;
        }
        EXPECT_EQ(system.solver.ConductorSegments().Count(), 1) << "no piece was laid";
        ASSERT_EQ(user->Messages().size(), 1u);
        const std::string text = user->Messages()[0].text;
        EXPECT_NE(text.find("more than the maximum of 3500"), std::string::npos) << text;
        const std::size_t at = text.find("would make ");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_GT(std::atoi(text.c_str() + at + 11), 3500) << text;
    }
}

// ---- Cuts of the optimal segmentation ----

/// `count` lines along x and as many along y, 1 m apart, each one conductor from side to side.
void CrossingLines(WireSystem& system, int count) {
    const double side = count - 1.0;
    for (int i = 0; i < count; ++i) {
        system.Add(common::CFormat("X%d", i), "G", {{Point3D(0, i, -0.5), Point3D(side, i, -0.5)}});
        system.Add(common::CFormat("Y%d", i), "G", {{Point3D(i, 0, -0.5), Point3D(i, side, -0.5)}});
    }
}

TEST(OptimalSegmentation, CrossingsBeyondTheMaximumAreRefusedBeforeAPieceIsMade) {
    // 2000 x 2000 conductors of a mat took 15 GB before the segment count was checked: every
    // crossing became a piece, and every piece a copy of its conductor's list of crossings. The
    // crossings are now counted as they are found and refused once they pass the maximum.
    RecordedUser user;
    WireSystem system(kUniform);
    CrossingLines(system, 330);
    EXPECT_EQ(system.solver.GroundSegmentation(0), 0);
    EXPECT_EQ(system.solver.ConductorSegments().Count(), 660) << "no piece was made";
    for (const CCondSeg& segment : system.solver.ConductorSegments())
        ASSERT_EQ(segment.vSplitPoints.capacity(), 0u) << "the crossings found are given back";
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_NE(user->Messages()[0].text.find("more than the 200000 segments a segmentation may make"),
              std::string::npos)
        << user->Messages()[0].text;
}

TEST(OptimalSegmentation, PiecesHoldNoListOfCrossings) {
    WireSystem system(kUniform);
    system.model.options.nMinSegments = 0;
    system.model.options.iDiscretization = 0;
    CrossingLines(system, 40);
    ASSERT_EQ(system.solver.GroundSegmentation(0), 1);
    EXPECT_EQ(system.solver.ConductorSegments().Count(), 80 * 39)
        << "each of the 80 lines cut at its 38 inner crossings";
    for (const CCondSeg& segment : system.solver.ConductorSegments())
        ASSERT_EQ(segment.vSplitPoints.capacity(), 0u);
}

TEST(OptimalSegmentation, CrossingConductorsOfAGroupAreCutAtTheCrossing) {
    WireSystem system(kUniform);
    system.model.options.nMinSegments = 0;
    system.model.options.dDiscrMaxLength = 100.0;
    system.model.options.iDiscretization = 0;
    system.Add("A", "G", {{Point3D(0, 5, -0.5), Point3D(10, 5, -0.5)}});
    system.Add("B", "G", {{Point3D(4, 0, -0.5), Point3D(4, 10, -0.5)}});
    // Crosses A 0.2 m from A's end, closer than a quarter of the group's node tolerance (1.4 m for
    // this 14 m wide group): A is not cut there, C is.
    system.Add("C", "G", {{Point3D(9.8, 0, -0.5), Point3D(9.8, 10, -0.5)}});
    ASSERT_EQ(system.solver.GroundSegmentation(0), 1);
    std::vector<std::pair<Point3D, Point3D>> ends;
    for (const CCondSeg& s : system.solver.ConductorSegments())
        ends.push_back({s.ptEnd1, s.ptEnd2});
    // Ends meeting at a junction are pulled back by a quarter of the diameter.
    auto has = [&](Point3D a, Point3D b) {
        for (const auto& [p, q] : ends)
            if ((p.Distance(a) < 0.01 && q.Distance(b) < 0.01) ||
                (p.Distance(b) < 0.01 && q.Distance(a) < 0.01))
                return true;
        return false;
    };
    EXPECT_EQ(ends.size(), 6u);
    EXPECT_TRUE(has(Point3D(9.8, 0, -0.5), Point3D(9.8, 5, -0.5)));
    EXPECT_TRUE(has(Point3D(9.8, 5, -0.5), Point3D(9.8, 10, -0.5)));
    EXPECT_TRUE(has(Point3D(0, 5, -0.5), Point3D(4, 5, -0.5)));
    EXPECT_TRUE(has(Point3D(4, 5, -0.5), Point3D(10, 5, -0.5)));
    EXPECT_TRUE(has(Point3D(4, 0, -0.5), Point3D(4, 5, -0.5)));
    EXPECT_TRUE(has(Point3D(4, 5, -0.5), Point3D(4, 10, -0.5)));
}

struct InterfaceCase {
    const char* name;
    double bottom;
    std::vector<double> expectedEnds;  // z of every segment end, sorted
};

void PrintTo(const InterfaceCase& c, std::ostream* os) {
    *os << c.name;
}

class SoilInterfaceCut : public ::testing::TestWithParam<InterfaceCase> {};

TEST_P(SoilInterfaceCut, BuriedSegmentsEndAtTheInterface) {
    WireSystem system({{1.0, 100.0, 10.0}, {0.0, 500.0, 10.0}});
    system.Add("rod", "G", {{Point3D(0, 0, -0.3), Point3D(0, 0, GetParam().bottom)}});
    ASSERT_EQ(system.solver.LoadSoilLayers(0), 1);
    ASSERT_EQ(system.solver.ProcessGroupNames(), 1);
    ASSERT_EQ(system.solver.InitialSegmentation(), 1);
    ASSERT_EQ(system.solver.OptimalSegmentationC(), 1);
    std::vector<double> z;
    for (const CCondSeg& s : system.solver.ConductorSegments()) {
        z.push_back(s.ptEnd1.z);
        z.push_back(s.ptEnd2.z);
    }
    std::sort(z.begin(), z.end());
    EXPECT_EQ(z, GetParam().expectedEnds);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoilInterfaceCut,
                         ::testing::Values(InterfaceCase{"CutAtTheInterface", -2.0, {-2.0, -1.0, -1.0, -0.3}},
                                           InterfaceCase{"EndNearTheInterfaceMoves", -1.005, {-1.0, -0.3}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Overlaps ----

struct OverlapCase {
    const char* name;
    std::vector<std::pair<Point3D, Point3D>> first, second;
    const char* secondGroup;
    int expectedResult;
    std::vector<std::pair<double, double>> expectedX;  // x of the ends of the remaining segments
    int expectedHighlight;
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

class Overlaps : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(Overlaps, AreRepairedWithinAGroupAndReportedAcrossGroups) {
    const OverlapCase& c = GetParam();
    RecordedUser user;
    WireSystem system(kUniform);
    WireElement& a = system.Add("A", "G", c.first);
    WireElement& b = system.Add("B", c.secondGroup, c.second);
    ASSERT_EQ(system.solver.ProcessGroupNames(), 1);
    ASSERT_EQ(system.solver.InitialSegmentation(), 1);
    EXPECT_EQ(system.solver.CheckSegmentOverlaps(), c.expectedResult);
    std::vector<std::pair<double, double>> x;
    for (const CCondSeg& s : system.solver.ConductorSegments())
        x.push_back({s.ptEnd1.x, s.ptEnd2.x});
    EXPECT_EQ(x, c.expectedX);
    EXPECT_EQ(system.solver.SegmentCount(), static_cast<int>(c.expectedX.size()));
    EXPECT_EQ(a.highlight, c.expectedHighlight);
    EXPECT_EQ(b.highlight, c.expectedHighlight);
    if (c.expectedHighlight == 3) {
        EXPECT_NE(SolverState(system.solver).sWarnings.find("Overlapping Elements of Different Groups Found"),
                  std::string::npos);
    }
}

const Point3D P(double x) {
    return Point3D(x, 0, -0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Overlaps,
    ::testing::Values(
        OverlapCase{"IdenticalSegmentsMerge", {{P(0), P(10)}}, {{P(0), P(10)}}, "G", 1, {{0, 10}}, 0},
        // The short one first: it takes the long one's data and ends (its ends lie on the long one).
        OverlapCase{"ShortAlongLongMerges", {{P(4.75), P(5.25)}}, {{P(0), P(10)}}, "G", 1, {{0, 10}}, 0},
        OverlapCase{"LongKeepsTheShortOne", {{P(0), P(10)}}, {{P(4.75), P(5.25)}}, "G", 1, {{0, 10}}, 0},
        OverlapCase{
            "PartialOverlapMeetsHalfway", {{P(0), P(10)}}, {{P(8), P(20)}}, "G", 1, {{0, 9}, {9, 20}}, 0},
        OverlapCase{"PartialOverlapAcrossGroupsIsLeft",
                    {{P(0), P(10)}},
                    {{P(8), P(20)}},
                    "H",
                    1,
                    {{0, 10}, {8, 20}},
                    0},
        OverlapCase{"IdenticalAcrossGroupsIsAnError",
                    {{P(0), P(10)}},
                    {{P(0), P(10)}},
                    "H",
                    0,
                    {{0, 10}, {0, 10}},
                    3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Overlaps, BuriedConductorAboveGroundIsWarnedAboutButAerialIsNot) {
    RecordedUser user;
    WireSystem system(kUniform);
    WireElement& buried = system.Add("B", "G", {{Point3D(0, 0, -0.5), Point3D(0, 0, 0.2)}});
    WireElement& aerial = system.Add("A", "G", {{Point3D(5, 0, 0.2), Point3D(9, 0, 0.2)}});
    aerial.placement = CCondSeg::kAerial;
    ASSERT_EQ(system.solver.ProcessGroupNames(), 1);
    ASSERT_EQ(system.solver.InitialSegmentation(), 1);
    EXPECT_EQ(system.solver.CheckSegmentOverlaps(), 1) << "a warning only";
    EXPECT_EQ(buried.highlight, 3);
    EXPECT_EQ(aerial.highlight, 0);
    EXPECT_EQ(SolverState(system.solver).bWarnings, 1);
    EXPECT_NE(SolverState(system.solver).sWarnings.find("Above ground grounding electrodes found"),
              std::string::npos);
}

// ---- Nodes ----

TEST(SegmentationNodes, ChainSharesEndNodesAndGetsACentreNodePerBuriedSegment) {
    WireSystem system(kUniform);
    system.model.options.iDiscretization = 0;
    system.Add("chain", "G",
               {{Point3D(0, 0, -0.5), Point3D(3, 0, -0.5)},
                {Point3D(3, 0, -0.5), Point3D(6, 0, -0.5)},
                {Point3D(6, 0, -0.5), Point3D(9, 0, -0.5)}});
    // Another group touching the chain's end keeps nodes of its own.
    system.Add("other", "H", {{Point3D(9, 0, -0.5), Point3D(9, 3, -0.5)}});
    // An aerial conductor reaching the chain's first end: that node stays in the buried network.
    WireElement& aerial = system.Add("lead", "G", {{Point3D(0, 0, -0.5), Point3D(0, 0, 2.0)}});
    aerial.placement = CCondSeg::kAerial;
    ASSERT_EQ(system.solver.GroundSegmentation(0), 1);
    M139Slvr& s = system.solver;
    EXPECT_EQ(s.SegmentCount(), 5);
    EXPECT_EQ(SolverState(s).nNetNodes, 4 + 2) << "chain of three: four end nodes; the other group two";
    EXPECT_EQ(SolverState(s).nAerNodes, 1) << "the aerial lead's top";
    EXPECT_EQ(SolverState(s).nGndNodes, 4);
    ASSERT_EQ(static_cast<int>(SolverState(s).vGndSegNodes.size()),
              s.EndNodeCount() + SolverState(s).nGndNodes);
    for (const CCondSeg& segment : s.ConductorSegments()) {
        if (segment.iPlacement == CCondSeg::kBuried) {
            EXPECT_EQ(SolverState(s).vGndSegNodes[static_cast<std::size_t>(segment.iCentreNode)].iKind,
                      GndSegNode::kCentre);
        }
        EXPECT_GE(segment.iNode1, 0);
        EXPECT_GE(segment.iNode2, 0);
    }
    std::string reason;
    EXPECT_EQ(s.CheckSegmentationTables(reason), 1) << reason;
}

TEST(SegmentationNodes, JunctionEndsArePulledBackButStraightRunsAreNot) {
    WireSystem system(kUniform);
    system.model.options.iDiscretization = 0;
    // A T of three conductors of radius 0.005 m, and elsewhere two collinear ones.
    system.Add("T", "G",
               {{Point3D(0, 0, -0.5), Point3D(2, 0, -0.5)},
                {Point3D(2, 0, -0.5), Point3D(4, 0, -0.5)},
                {Point3D(2, 0, -0.5), Point3D(2, 2, -0.5)}},
               0.01);
    system.Add("line", "G",
               {{Point3D(10, 0, -0.5), Point3D(12, 0, -0.5)}, {Point3D(12, 0, -0.5), Point3D(14, 0, -0.5)}},
               0.01);
    ASSERT_EQ(system.solver.GroundSegmentation(0), 1);
    int pulled = 0;
    for (const CCondSeg& s : system.solver.ConductorSegments()) {
        EXPECT_NEAR(s.dResistance, 2.0 * 1e-4, 1e-15) << "the resistance of the full length stays";
        if (std::fabs(s.dLength - (2.0 - 0.0025)) < 1e-12)
            ++pulled;
        else
            EXPECT_NEAR(s.dLength, 2.0, 1e-12);
    }
    EXPECT_EQ(pulled, 3) << "the three conductors of the T, by half the largest radius";
}

// ---- Group names, layers and the user-data check ----

TEST(GroupNames, CaseSolverPutsTheReservedGroupsFirst) {
    WireSystem system(kUniform, true);
    for (int g = 0; g < 8; ++g)
        system.Add(g_ProbeNames[static_cast<std::size_t>(g)], g_ProbeNames[static_cast<std::size_t>(g)],
                   Rod(10.0 * g, 0, 0, 1));
    system.Add("ref", "REFERENCE", Rod(100, 0, 0, 1));
    system.Add("aux", "AUX", Rod(120, 0, 0, 1));
    ASSERT_EQ(system.solver.ProcessGroupNames(), 1);
    const std::vector<std::string> expected{"MAIN-GND", "CURR-RET", "PROBE-1Y", "PROBE-2Y", "PROBE-3Y",
                                            "PROBE-1B", "PROBE-2B", "PROBE-3B", "AUX",      "REFERENCE"};
    EXPECT_EQ(SolverState(system.solver).sGrpSymbolicName, expected);
}

TEST(GroupNames, SoilSolverPutsMainGroundFirstThenByName) {
    WireSystem system(kUniform);
    system.Add("z", "ZETA", Rod(0, 0, 0, 1));
    system.Add("m", "MAIN-GND", Rod(5, 0, 0, 1));
    system.Add("a", "ALPHA", Rod(10, 0, 0, 1));
    ASSERT_EQ(system.solver.ProcessGroupNames(), 1);
    EXPECT_EQ(SolverState(system.solver).sGrpSymbolicName,
              (std::vector<std::string>{"MAIN-GND", "ALPHA", "ZETA"}));
}

TEST(GroupNames, MissingReservedGroupsFailWithTheirTexts) {
    RecordedUser user;
    WireSystem system(kUniform, true);
    SolverState(system.solver).sWarnings = "earlier";
    system.Add("grid", "GRID", Rod(0, 0, 0, 1));
    EXPECT_EQ(system.solver.ProcessGroupNames(), 0);
    EXPECT_EQ(SolverState(system.solver).sWarnings,
              "\r\nThe Grounding System Model is Missing\r\n\r\nPlease use the grounding system editor"
              "\r\nto define the grounding system under test\r\n");

    for (int g = 0; g < 7; ++g)
        system.Add("p", g_ProbeNames[static_cast<std::size_t>(g)], Rod(10.0 * g + 10, 0, 0, 1));
    EXPECT_EQ(system.solver.ProcessGroupNames(), 0);
    EXPECT_NE(SolverState(system.solver).sWarnings.find("Contains an incomplete set of KYR electrodes."),
              std::string::npos);
    EXPECT_NE(SolverState(system.solver)
                  .sWarnings.find("The following groups are missing:\r\n\r\nGroup: PROBE-3B\r\n"),
              std::string::npos);

    // During an automatic report the same failure asks and says nothing.
    SolverState(system.solver).sWarnings.clear();
    SolverState(system.solver).hooks.IsAutoReportRunning = [] { return 1; };
    EXPECT_EQ(system.solver.GroundSegmentation(1), 0);
    EXPECT_TRUE(SolverState(system.solver).sWarnings.empty());
    EXPECT_TRUE(user->Messages().empty());
}

TEST(GroupNames, ElementsWithoutGroupFailTheSegmentation) {
    RecordedUser user;
    WireSystem system(kUniform);
    system.Add("nameless", "", Rod(0, 0, 0, 1));
    EXPECT_EQ(system.solver.GroundSegmentation(1), 0);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_NE(
        user->Messages()[0].text.find("Ground electrodes found with undefined group names:\r\n\r\nnameless"),
        std::string::npos);
}

TEST(Layers, AGroupWhoseConductorsLieOnInactiveLayersStopsTheSegmentation) {
    RecordedUser user;
    WireSystem system(kUniform);
    system.Add("a", "A", Rod(0, 0, 0, 1));
    // Group B is named by its node element on an active layer; its only conductor lies on layer 7,
    // which is switched off.
    WireElement& node = system.Add("node", "B", {});
    node.type = ElementType::kNodeInterface;
    WireElement& hidden = system.Add("b", "B", Rod(5, 0, 0, 1));
    hidden.layer = 7;
    system.model.inactiveLayers = {7};
    EXPECT_EQ(system.solver.GroundSegmentation(1), 0);
    EXPECT_EQ(hidden.segmentations, 0);
    EXPECT_EQ(SolverState(system.solver).iIgnoredLayers, std::vector<int>{7});
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_NE(
        user->Messages()[0].text.find("Inconsistent number of groups in UpdateFirstSegmentOfGroupIndex()"),
        std::string::npos);
}

// Regression: the user-data check used to delete an element that was too small for its conductor
// from the ground model without asking. It must stay in the model, be reported and left out.
TEST(UserData, ElementsTooSmallForTheirConductorAreReportedAndLeftOutNotDeleted) {
    RecordedUser user;
    WireSystem system(kUniform);
    system.Add("good", "G", Rod(0, 0, 0, 2));
    WireElement& tiny = system.Add("tiny", "G", Rod(3, 0, 0, 0.01));
    tiny.removeFlag = 1;
    WireElement& unknown = system.Add("odd", "G", Rod(6, 0, 0, 2));
    unknown.checkResult = 0;
    unknown.missingConductor = "UNOBTAINIUM/7";
    EXPECT_EQ(system.solver.GroundSegmentation(1), 0) << "warnings fail the segmentation";
    EXPECT_EQ(system.model.elements.size(), 3u) << "nothing is deleted";
    EXPECT_EQ(tiny.segmentations, 0) << "left out of the segmentation";
    EXPECT_EQ(tiny.highlight, 2);
    EXPECT_EQ(unknown.highlight, 2);
    ASSERT_EQ(user->Messages().size(), 1u);
    const std::string text = user->Messages()[0].text;
    EXPECT_EQ(text.find("The following conductors were not found in the library:\r\n\r\nUNOBTAINIUM/7\r\n"),
              0u);
    EXPECT_NE(text.find("Elements too small for their conductors (left out of the model):\r\ntiny\r\n"),
              std::string::npos);
}

TEST(UserData, ElectrodeAboveGroundFailsAfterEveryStepWithOneBox) {
    RecordedUser user;
    WireSystem system(kUniform);
    system.Add("good", "G", Rod(0, 0, 0, 2));
    WireElement& high = system.Add("high", "G", {{Point3D(5, 0, 0.5), Point3D(5, 0, 1.5)}});
    EXPECT_EQ(system.solver.GroundSegmentation(1), 0);
    EXPECT_EQ(high.highlight, 3) << "the overlap check marked it last";
    EXPECT_EQ(system.solver.ConductorSegments().Count() > 0, true) << "every step ran";
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_NE(user->Messages()[0].text.find("\r\nOne grounding electrode is above ground\r\n"),
              std::string::npos);
}

// Regression: "Updating Group/Node Indices..." stayed in the status field after a segmentation.
TEST(Pipeline, LeavesNoProgressTextBehind) {
    RecordedUser user;
    WireSystem system(kUniform);
    system.Add("grid", "G", Grid(0, 0, 6, 2, 0.5));
    system.solver.SetShowProgress(1);
    ASSERT_EQ(system.solver.GroundSegmentation(1), 1);
    const auto texts = user->StatusTexts();
    ASSERT_GT(texts.size(), 1u);
    EXPECT_EQ(texts.back().text, "");
}

// Regression: a case with two shield wires warned "2 grounding electrodes are above ground" and its
// measurement stopped: a shield conductor's depth is minus its height, so every one counted. Aerial
// conductors hang above ground by design and are left out of that check.
TEST(UserData, ShieldWiresAreNoElectrodesAboveGround) {
    struct HungWire : WireElement {
        using WireElement::WireElement;
        double GetDepth() const override { return -10.0; }  // as the shield conductor gives it
    };
    RecordedUser user;
    WireSystem system(kUniform);
    system.Add("grid", "G", Grid(0, 0, 6, 2, 0.5));
    for (double y : {0.0, 6.0}) {
        auto wire = std::make_unique<HungWire>("shield", "G",
                                               std::vector{std::pair{Point3D(0, y, 10), Point3D(6, y, 10)}});
        wire->type = ElementType::kShieldConductor;
        wire->placement = CCondSeg::kAerial;
        system.model.elements.push_back(wire.get());
        system.wires.push_back(std::move(wire));
    }
    EXPECT_EQ(system.solver.GroundSegmentation(1), 1);
    EXPECT_TRUE(user->Messages().empty());
    EXPECT_EQ(system.wires[1]->highlight, 0);
}

// Index tables brought in by a file reach the group matrices only when they fit the groups: a bad
// one is reported and the segmentation dropped, with no access outside the arrays.
TEST(Pipeline, TerminalTablesThatDoNotFitTheGroupsAreRefusedBeforeTheSolution) {
    struct Case {
        const char* name;
        void (*damage)(M139Slvr&);
        const char* reason;
    };
    for (const Case& c : {
             Case{"TerminalGroup", [](M139Slvr& s) { SolverState(s).iTermToGroup = {7}; }, "iTermToGroup 7"},
             Case{"TerminalNode", [](M139Slvr& s) { SolverState(s).iTermToNode = {99}; },
                  "iTermToGroup 0, iTermToNode 99"},
             Case{"InnerGroup",
                  [](M139Slvr& s) {
                      SolverState(s).iInnerToGroup = {-3};
                      SolverState(s).nInnerNodes = 1;
                  },
                  "iInnerToGroup -3"},
             Case{"GroupToTerminal",
                  [](M139Slvr& s) {
                      SolverState(s).iGroupToTerm = {0, 0, 0};
                  },
                  "iGroupToTerm"},
             Case{"TerminalCount", [](M139Slvr& s) { SolverState(s).nGndTerminals = 4; }, "nGndTerminals 4"},
         }) {
        SCOPED_TRACE(c.name);
        RecordedUser user;
        WireSystem system(kUniform);
        system.Add("rod", "G", Rod(0, 0, 0, 3));
        ASSERT_EQ(system.solver.GroundSegmentation(1), 1);
        M139Slvr& s = system.solver;
        SolverState(s).iTermToGroup = {0};
        SolverState(s).iTermToNode = {-1};
        SolverState(s).vGndTerminalNames = {"T"};
        SolverState(s).iGroupToTerm = {0};
        SolverState(s).nGndTerminals = 1;
        std::string reason;
        ASSERT_EQ(s.CheckTerminalTables(reason), 1) << reason;
        c.damage(s);
        EXPECT_EQ(s.GroundSolution_A(), 0);
        ASSERT_EQ(user->Messages().size(), 1u);
        EXPECT_NE(user->Messages()[0].text.find(std::string("Invalid segmentation tables: ") + c.reason),
                  std::string::npos)
            << user->Messages()[0].text;
        EXPECT_EQ(s.IsSegmented(), 0);
    }
}

TEST(Pipeline, ASecondCallKeepsTheSegmentationAndAStopEndsItSilently) {
    RecordedUser user;
    WireSystem system(kUniform);
    system.Add("rod", "G", Rod(0, 0, 0, 3));
    ASSERT_EQ(system.solver.GroundSegmentation(1), 1);
    const CCondSeg* first = &system.solver.ConductorSegments()[0];
    system.Add("late", "G", Rod(5, 0, 0, 3));
    EXPECT_EQ(system.solver.GroundSegmentation(1), 1);
    EXPECT_EQ(&system.solver.ConductorSegments()[0], first) << "the tables stand";

    SolverState(system.solver).bSegmented = 0;
    g_bStopRequested = 1;
    EXPECT_EQ(system.solver.GroundSegmentation(1), 0);
    g_bStopRequested = 0;
    EXPECT_EQ(system.solver.IsSegmented(), 0);
    EXPECT_TRUE(user->Messages().empty());
}

// ---- Islands (ground models B to D) ----

TEST(Islands, LoopsOfOneGroupAreFoundHighlightedAndJoinedAtTheirClosestNodes) {
    RecordedUser user;
    Scoped<int> edition(g_EditionCode, 3);
    Scoped<int> editMode(g_KyrEditMode, 2);  // asks instead of failing, so that the tables can be read
    WireSystem system(kUniform);
    SolverHostRecord host{1, "Station"};
    SolverState(system.solver).pHost = &host;
    system.model.options.iDiscretization = 0;
    SolverState(system.solver).hooks.IsCaseProcessing = [] { return 1; };  // no node interface element needed
    WireElement& big = system.Add("big", "G", Grid(0, 0, 4, 2, 0.5));
    WireElement& small = system.Add("small", "G", Grid(10, 4.3, 2, 1, 0.5));
    WireElement& far = system.Add("far", "G", Grid(30, 0, 2, 1, 0.5));
    ASSERT_EQ(system.solver.GroundSegmentation(0), 1);
    EXPECT_EQ(SolverState(system.solver).nIslands, 3);
    EXPECT_EQ(big.highlight, 0);
    EXPECT_EQ(small.highlight, 5);
    EXPECT_EQ(far.highlight, 5);
    EXPECT_NE(SolverState(system.solver)
                  .sWarnings.find("Isolated electrodes found with identical GROUP specifications."),
              std::string::npos);
    // Two links of three islands join them (the longest, big to far, would close a cycle): the big
    // grid's corner (4, 4) and the small grid's (10, 4.3) become one node, and so do (12, 4.3) and
    // the far grid's (30, 2).
    EXPECT_EQ(SolverState(system.solver).nNetNodes, 9 + 4 + 4 - 2);
    std::string reason;
    EXPECT_EQ(system.solver.CheckSegmentationTables(reason), 1) << reason;
    int joined = -1;
    for (int k = 0; k < system.solver.EndNodeCount(); ++k)
        if (SolverState(system.solver)
                .vGndSegNodes[static_cast<std::size_t>(k)]
                .ptPosition.Distance(Point3D(4, 4, -0.5)) < 1e-9)
            joined = k;
    ASSERT_GE(joined, 0);
    int touching = 0;
    for (const CCondSeg& s : system.solver.ConductorSegments())
        if (s.iNode1 == joined || s.iNode2 == joined)
            ++touching;
    EXPECT_EQ(touching, 2 + 2) << "the big grid's corner and the small grid's corner";
}

}  // namespace

// ---- Debug reports ----

// The debug output discards its lines; each report leaves its last line in the scratch text, and
// runs on a solver without a solution or probe arrays.
TEST(DebugReports, LeaveTheirLastLineAndNeedNoSolution) {
    RecordedUser user;
    WireSystem system(kUniform);
    system.Add("rod", "G", Rod(0, 0, 0, 3));
    system.Add("rod", "H", Rod(10, 0, 0, 3));
    ASSERT_EQ(system.solver.GroundSegmentation(1), 1);
    M139Slvr& s = system.solver;
    ASSERT_EQ(s.GroupCount(), 2);

    EXPECT_EQ(s.DebugSegmentReport(), 1);
    EXPECT_EQ(SolverState(s).sMessage,
              common::CFormat("     1      H  %7d %7d\n", SolverState(s).iFirstSegOfGroup[1],
                              s.SegmentCount() - 1));
    SolverState(s).iTermToGroup = {1};
    SolverState(s).iTermToNode = {0};
    SolverState(s).vGndTerminalNames = {"Tower"};
    SolverState(s).iGroupToTerm = {-1, 0};
    SolverState(s).nGndTerminals = 1;
    EXPECT_EQ(s.DebugInterfaceIndexReport(), 1);
    EXPECT_EQ(SolverState(s).sMessage, "      1            0\n");
    EXPECT_EQ(s.DebugPrimitiveElementReport(), 1);
    EXPECT_EQ(SolverState(s).sMessage, "\n");
    EXPECT_EQ(s.DebugEarthCurrentReport(), 1);
    EXPECT_EQ(s.DebugGeometricAttributesReport(), 1);
    EXPECT_EQ(SolverState(s).sMessage, "\n");
    EXPECT_TRUE(user->Messages().empty());
}
