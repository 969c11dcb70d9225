// The solver's sections of the ground-system file: segmentation and solution of ground model A.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/textfile.h"
#include "ground/m139data.h"
#include "solver/ccondseg.h"
#include "solver/gndsegnode.h"
#include "solver/m139slvr.h"
#include "tests/ground/groundfixture.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace groundtest {
namespace {

// Fills the solver state by hand instead of segmenting a model, so that the expected file text and
// the values read back are known exactly.
class SolverSections : public GroundTest {
protected:
    /// Two buried conductor segments of one group, one contributing segment, two nodes (the second
    /// without segments) and the solution of ground model A.
    void Segment(M139Data& model, M139Slvr& s) {
        // The first segment runs from x = 0 to 10 and the second from 10 to 20, so they meet at x
        // = 10, where the node with both segments is placed below.
        for (int i = 0; i < 2; ++i) {
            auto segment = std::make_unique<CCondSeg>(&model, &s);
            segment->ptEnd1.Set(10.0 * i, 0.0, -0.5);
            segment->ptEnd2.Set(10.0 * i + 10.0, 0.0, -0.5);
            segment->dDiameter = 0.0117;
            segment->dResistancePerLength = 1.6e-4;
            segment->iPlacement = CCondSeg::kBuried;
            segment->iCentreNode = i;
            segment->sCondType = "COPPER";
            segment->sCondSize = "4/0";
            // Called after the ends and the resistance per length are set, because the derived
            // values, such as the length, are computed from them.
            segment->UpdateGeometry(1);
            s.ConductorSegments().Append(std::move(segment));
        }
        auto contributing = std::make_unique<CCondSeg>(&model, &s);
        contributing->iKind = CCondSeg::kContributingSegment;
        contributing->ptEnd2.Set(0.0, 0.0, -3.0);
        contributing->vEquivalenced = {0, 1};
        contributing->sCondType = "STEEL";
        contributing->sCondSize = "ROD";
        contributing->UpdateGeometry(1);
        s.ContributingSegments().Append(std::move(contributing));
        // Its segment list holds the indices of the two conductor segments, in the order they were
        // appended above.
        GndSegNode node;
        node.ptPosition.Set(10.0, 0.0, -0.5);
        node.vSegments = {0, 1};
        node.iKind = GndSegNode::kBuriedNetwork;
        SolverState(s).vGndSegNodes.push_back(node);
        SolverState(s).vGndSegNodes.push_back(GndSegNode());
        SolverState(s).nNetNodes = 0;
        SolverState(s).nAerNodes = 0;
        SolverState(s).nGndNodes = 2;
        SolverState(s).sGrpSymbolicName = {"MAIN-GND"};
        SolverState(s).vGndTerminalNames = {"MAIN-GND"};
        // Group 0 owns segments 0 and 1: it starts at entry 0 and ends before the next entry, 2.
        // The list is therefore one longer than the number of groups.
        SolverState(s).iFirstSegOfGroup = {0, 2};
        SolverState(s).iTermToGroup = {0};
        SolverState(s).iGroupToTerm = {0};
        // Left empty to cover a list written as a count of 0 with no values after it.
        SolverState(s).iInnerToGroup = {};
        SolverState(s).iTermToNode = {-1};
        SolverState(s).iIgnoredLayers = {4, 7};
        SolverState(s).nGndGroups = 1;
        SolverState(s).nGndTerminals = 1;
        SolverState(s).nSegments = 2;
        SolverState(s).dMaxGroundLength = 20.0;
        SolverState(s).bSegmented = 1;
        // Comes after the counts and before the first matrix value is stored. A failure here only
        // leaves this helper; the calling test runs on.
        ASSERT_EQ(s.AllocateAnalysisData(), 1);
        // The values are exact in binary and in the file's decimal digits, so the tests can
        // compare them without a tolerance.
        SolverState(s).GrGrpAdmittance[0][0] = 0.25;
        SolverState(s).GrGrpImpedance[0][0] = 4.0;
        SolverState(s).dTermToInnerXfer[0][0] = 1.0;
        SolverState(s).GrGrpUnitSolution[0][0] = 0.5;
        SolverState(s).GrGrpUnitSolution[0][1] = -0.125;
        SolverState(s).bSolved = 1;
    }
};

TEST_F(SolverSections, WrittenInTheirFormats) {
    Segment(m_model, m_solver);
    const std::string text = Write(m_model);
    // The search includes the line break in front of the name. Starting two characters earlier
    // takes in the break before that one, and 33 characters cover the two breaks, the 27
    // characters of text and the closing break.
    const std::size_t start = text.find("\r\nMAX_GROUND_LENGTH");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(text.substr(start - 2, 33), "\r\n\r\nMAX_GROUND_LENGTH 20.000000\r\n")
        << "an empty line before it";
    const std::size_t section = text.find("!---");
    ASSERT_NE(section, std::string::npos);
    // A list is written as its name, its count and then one value per line: iFirstSegOfGroup gives
    // 2, 0, 2.
    EXPECT_EQ(text.substr(section, text.find("COND_SEG_CYL") - section),
              Crlf(R"(!--------------------------------------------------
GROUND_SEGMENTATION_OBJECTS
nNetNodes
0
nAerNodes
0
nGndNodes
2
sGrpSymbolicName
1
MAIN-GND
vGndTerminalNames
1
MAIN-GND
iFirstSegOfGroup
2
0
2
iTermToGroup
1
0
iGroupToTerm
1
0
iInnerToGroup
0
iTermToNode
1
-1
iIgnoredLayers
2
4
7
)"));
    // The last number of a node's line is its segment count: 2 is followed by the indices 0 and 1,
    // while the second node has 0 and no index lines. In the solution, the first line holds
    // admittance, impedance and transfer value, followed by one line per segment.
    EXPECT_EQ(text.substr(text.find("GND_SEG_NODE")), Crlf(R"(GND_SEG_NODE
1.000000e+01 0.000000e+00 -5.000000e-01 -1 -1 1 2
0
1
GND_SEG_NODE
0.000000e+00 0.000000e+00 0.000000e+00 -1 -1 0 0
END
GROUND_SOLUTION_DATA_A
   2.50000000e-01   4.00000000e+00   1.00000000e+00
   5.00000000e-01
  -1.25000000e-01
END
)"));
}

TEST_F(SolverSections, ReadBackByTheSameRelease) {
    Segment(m_model, m_solver);
    const std::string first = Write(m_model);
    // A fresh solver and model, so that what is checked below can only come from the text.
    M139Slvr solver;
    M139Data copy;
    copy.AttachSolver(&solver);
    ASSERT_EQ(Read(copy, first), 1) << ::testing::PrintToString(Messages());
    EXPECT_EQ(solver.IsSegmented(), 1);
    EXPECT_EQ(solver.IsSolved(), 1);
    EXPECT_EQ(solver.ConductorSegments().Count(), 2);
    EXPECT_EQ(solver.ContributingSegments().Count(), 1);
    EXPECT_EQ(solver.ContributingSegments()[0].vEquivalenced, (std::vector<int>{0, 1}));
    EXPECT_NEAR(solver.ConductorSegments()[1].dLength, 10.0, 1e-12) << "the geometry is completed";
    ASSERT_EQ(SolverState(solver).vGndSegNodes.size(), 2u);
    EXPECT_TRUE(SolverState(solver).vGndSegNodes[1].vSegments.empty());
    EXPECT_EQ(solver.GroupCount(), 1);
    EXPECT_EQ(solver.TerminalCount(), 1);
    EXPECT_EQ(solver.SegmentCount(), 2);
    EXPECT_EQ(SolverState(solver).iIgnoredLayers, (std::vector<int>{4, 7}));
    EXPECT_EQ(solver.MaxGroundLength(), 20.0);
    EXPECT_EQ(SolverState(solver).GrGrpUnitSolution[0][1], -0.125);
    EXPECT_EQ(Write(copy), first);
}

TEST_F(SolverSections, ASolvedFileReadBackWritesTheSameBytes) {
    // A segment's record keeps seven significant digits of its ends, and the reader recomputes the
    // length, resistance and centre from them. Written from the unrounded ends, the length was not
    // the one read back: a solved file opened and saved again changed its segments (0.4 % for a
    // segment of 0.3 m some 12 km from the origin).
    Segment(m_model, m_solver);
    for (int i = 0; i < m_solver.ConductorSegments().Count(); ++i) {
        CCondSeg& segment = m_solver.ConductorSegments()[i];
        // Seven digits turn the first segment's x values into 12345.68 and 12345.99, a difference
        // of 0.31 instead of 0.3087. The thirds and sevenths add ends that have no short decimal
        // form.
        segment.ptEnd1.Set(12345.678912 + i / 3.0, -4321.0987654, -0.5 - i / 7.0);
        segment.ptEnd2.Set(12345.9876543 + i / 3.0, -4321.123456789, -0.5123456789);
        segment.dResistancePerLength = 1.6e-4 / 3.0;
        segment.UpdateGeometry(1);
    }
    const std::string first = Write(m_model);
    M139Slvr solver;
    M139Data copy;
    copy.AttachSolver(&solver);
    ASSERT_EQ(Read(copy, first), 1) << ::testing::PrintToString(Messages());
    const std::string second = Write(copy);
    // A second round trip shows that the text stays stable after it has been read once.
    M139Slvr again;
    M139Data third;
    third.AttachSolver(&again);
    ASSERT_EQ(Read(third, second), 1) << ::testing::PrintToString(Messages());
    EXPECT_EQ(Write(third), second);
    EXPECT_EQ(second, first);
}

TEST_F(SolverSections, UnsegmentedAndUnsolvedSolvers) {
    EXPECT_EQ(Write(m_model).find("MAX_GROUND_LENGTH"), std::string::npos);
    Segment(m_model, m_solver);
    // Clearing only this flag leaves the segmentation in place, so the file must keep that section
    // and drop the solution.
    SolverState(m_solver).bSolved = 0;
    const std::string text = Write(m_model);
    EXPECT_NE(text.find("GROUND_SEGMENTATION_OBJECTS"), std::string::npos);
    EXPECT_EQ(text.find("GROUND_SOLUTION_DATA"), std::string::npos);
}

TEST_F(SolverSections, SolutionLinesWithWrongWordCounts) {
    Segment(m_model, m_solver);
    std::string text = Write(m_model);
    const std::size_t at = text.find("   2.50000000e-01   4.00000000e+00   1.00000000e+00");
    ASSERT_NE(at, std::string::npos);
    // The 51 characters are three fields of 17; the line break stays, so the reader meets a
    // complete line with two words instead of three.
    text.replace(at, 51, " 0.25 4.0");
    M139Slvr solver;
    M139Data copy;
    copy.AttachSolver(&solver);
    EXPECT_EQ(Read(copy, text), 0);
    EXPECT_EQ(solver.IsSolved(), 0);
    EXPECT_EQ(solver.IsSegmented(), 0) << "the sections of a file that failed are dropped";
    // The message quotes the line as it stands in the file, with its leading blank.
    EXPECT_EQ(Messages().front(),
              "Invalid ground solution data in file ground.dat\r\nLast Line Read:  0.25 4.0");
}

}  // namespace
}  // namespace groundtest
