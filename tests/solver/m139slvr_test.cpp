/*
 * Exercises the solver's choice of ground model, its memory estimate and array allocation,
 * attaching and detaching of hosts and models, and the search for connected segments. Most tests
 * write counts and flags straight into the solver's state through SolverState, call one operation,
 * and read back its return value and the state it left. RecordedUser collects the messages an
 * operation raises, so a refusal can be checked by its text. Network builds a segment table from
 * plain node lists, which lets the connection search run without segmenting a real conductor
 * layout.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/appdefaults.h"
#include "tests/common/testsupport.h"
#include "tests/solver/m139slvrtestaccess.h"
#include "tests/solver/solvertestsupport.h"

namespace {

using commontest::Scoped;
using solvertest::RecordedUser;
using solvertest::SoilFixture;
using solvertest::TestElement;
using solvertest::TestModel;

TEST(Solver, WorksWithGroundModelAUnlessAHostChoosesAnother) {
    M139Slvr solver;
    EXPECT_EQ(solver.GetGroundModel(), 0);
    SolverHostRecord host{2, "Bus 7"};
    // The host is linked by writing the pointer directly. Under the default edition its model 2 is
    // ignored; the same link counts once the edition code is 3.
    SolverState(solver).pHost = &host;
    EXPECT_EQ(solver.GetGroundModel(), 0) << "edition 10 always answers model A";
    Scoped<int> edition(g_EditionCode, 3);
    EXPECT_EQ(solver.GetGroundModel(), 2);
    // Detaching hands back the host that was linked and drops the pointer, after which the model
    // falls back to 0 although the edition is still 3.
    EXPECT_EQ(solver.DetachHost(&host), &host);
    EXPECT_EQ(solver.HostRecord(), nullptr);
    EXPECT_EQ(solver.GetGroundModel(), 0);
}

TEST(Solver, MemoryEstimateGuardsTheAnalysisArrays) {
    RecordedUser user;
    // The square of the node count dominates for model 0: 20 * 10000² is 2,000,000,000 of the
    // 2,002,012,000 bytes.
    EXPECT_EQ(M139Slvr::AnalysisByteEstimate(0, 10000, 20, 0, 0, 0), 2002012000);
    EXPECT_EQ(M139Slvr::AnalysisByteEstimate(0, 10400, 20, 0, 0, 0), 2165292000);
    // For model 1 this comes to 20 * (3 * 53 + 100) = 5180 bytes.
    EXPECT_EQ(M139Slvr::AnalysisByteEstimate(1, 10, 2, 3, 40, 0), 20 * (3 * (40 + 3 + 10) + 100));
    // Model 3 adds a term in the square of the last argument: 20 * (3 * 66 + 2 * 2500 + 100) =
    // 105960 bytes.
    EXPECT_EQ(M139Slvr::AnalysisByteEstimate(3, 10, 2, 3, 40, 50),
              20 * (3 * (2 * (3 + 10) + 40) + 2 * 2500 + 100));

    M139Slvr solver;
    EXPECT_EQ(solver.CheckAvailableMemory(2002012000), 1);
    EXPECT_TRUE(user->Messages().empty());
    // With 20 groups, 10400 nodes need 2165292000 bytes. Divided by 2^30 that is 2.017, just over
    // the 2.000 shown as available, whereas the 10000-node figure accepted above is about 1.865.
    SolverState(solver).nGndNodes = 10400;
    SolverState(solver).nGndGroups = 20;
    EXPECT_EQ(solver.AllocateAnalysisData(), 0);
    EXPECT_EQ(SolverState(solver).rmat_vdf, nullptr) << "nothing allocated on refusal";
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text,
              "Insufficient Memory for Grounding System\r\n\r\n\r\nRequired 2.017, Gb\r\nAvailable 2.000 Gb");
}

TEST(Solver, AllocatesTheArraysOfItsGroundModelAndFreesThemTwice) {
    RecordedUser user;
    M139Slvr solver;
    SolverState(solver).nGndNodes = 4;
    SolverState(solver).nGndGroups = 2;
    ASSERT_EQ(solver.AllocateAnalysisData(), 1);
    ASSERT_NE(SolverState(solver).rmat_vdf, nullptr);
    // Indices [3][3] and [1][3] are the last entries for 4 nodes and 2 groups, so these reads
    // check both the extent of the arrays and that they start at zero.
    EXPECT_EQ(SolverState(solver).rmat_vdf[3][3], 0.0);
    EXPECT_EQ(SolverState(solver).GrGrpUnitSolution[1][3], 0.0);
    EXPECT_EQ(SolverState(solver).cvec_GrpSourceCurrent[1], std::complex<double>(0.0));
    EXPECT_EQ(SolverState(solver).rmat_TermAdmittance, nullptr) << "model A has no terminal matrices";
    EXPECT_EQ(solver.FreeAnalysisData(), 1);
    // A second release must also succeed, because the first one leaves null pointers behind.
    EXPECT_EQ(solver.FreeAnalysisData(), 1);
    EXPECT_EQ(SolverState(solver).rmat_vdf, nullptr);

    Scoped<int> edition(g_EditionCode, 3);
    SolverHostRecord host{3, "Station"};
    // From here the allocation follows the host's model 3, which sizes its arrays from the
    // segment, terminal and node counts set below rather than from the ground groups alone.
    SolverState(solver).pHost = &host;
    SolverState(solver).nGndTerminals = 2;
    SolverState(solver).nSegments = 6;
    SolverState(solver).nNetNodes = 5;
    SolverState(solver).nAerNodes = 3;
    ASSERT_EQ(solver.AllocateAnalysisData(), 1);
    // End nodes are 5 + 3 = 8 against 6 segments, so index 7 is the last valid one; sizing by
    // segments alone would put this read out of bounds.
    EXPECT_EQ(SolverState(solver).cmat_NodeA[7][7], std::complex<double>(0.0))
        << "model D: M = max(segments, end nodes) = 8";
    EXPECT_EQ(SolverState(solver).ivec_NodeIndex[7], 0);
    EXPECT_EQ(SolverState(solver).GrGrpAdmittance, nullptr);
    solver.FreeAnalysisData();
    // No ground model has number 9, so the allocation must refuse with a message instead of
    // picking a set of arrays.
    host.iGroundModel = 9;
    EXPECT_EQ(solver.AllocateAnalysisData(), 0);
    EXPECT_EQ(user->Messages().back().text, "Invalid Ground Model in M139Slvr::AllocateAnalysisData()");
    // The host was declared after the solver and is destroyed before it, so the link is cut here
    // to keep the solver from outliving what it points to.
    SolverState(solver).pHost = nullptr;
}

TEST(Solver, ProbeArraysHoldThirtyTwoProbes) {
    M139Slvr solver;
    EXPECT_EQ(solver.AllocateProbeArrays(), 1);
    for (double* a : {SolverState(solver).dPrbCentreX.Get(), SolverState(solver).pseudo_ge.Get(),
                      SolverState(solver).dPrbCreCosine.Get(), SolverState(solver).dPseudoCeHalf.Get()}) {
        ASSERT_NE(a, nullptr);
        // Reading the last slot checks that the arrays have their full capacity and are zeroed.
        EXPECT_EQ(a[M139Slvr::kProbeCapacity - 1], 0.0);
    }
    EXPECT_EQ(solver.FreeProbeArrays(), 1);
    EXPECT_EQ(SolverState(solver).dPseudoCeHalf, nullptr);
}

TEST(Solver, DetachingAnotherModelChangesNothing) {
    TestModel model, other;
    M139Slvr solver;
    solver.AttachModel(nullptr, &model);
    SolverState(solver).bSegmented = SolverState(solver).bSolved = 1;
    // The return value is the model that was attached when the call began, not the one passed in;
    // a mismatch leaves the link in place.
    EXPECT_EQ(solver.DetachData(&other), &model);
    EXPECT_EQ(solver.AttachedModel(), &model);
    EXPECT_EQ(solver.DetachData(&model), &model);
    EXPECT_EQ(solver.AttachedModel(), nullptr);
    EXPECT_EQ(solver.IsSegmented() + solver.IsSolved(), 0);
}

/// A solver whose segments join end to end: segment i runs from node `from[i]` to node `to[i]`
/// and belongs to element `owner[i]`.
struct Network {
    // Members are destroyed in reverse order, so the solver and the segments it owns go before the
    // model and elements they refer to.
    TestModel model;
    std::vector<TestElement> elements;
    M139Slvr solver;

    Network(const std::vector<int>& from, const std::vector<int>& to, const std::vector<int>& owner,
            int elementCount)
        : elements(static_cast<std::size_t>(elementCount)) {
        // The model keeps raw pointers into the vector, which therefore gets its full size in the
        // initializer and must not grow afterwards.
        for (TestElement& e : elements)
            model.elements.push_back(&e);
        solver.AttachModel(nullptr, &model);
        for (std::size_t i = 0; i < from.size(); ++i) {
            auto s = std::make_unique<CCondSeg>(&model, &solver);
            s->iNode1 = from[i];
            s->iNode2 = to[i];
            s->iElementIndex = owner[i];
            s->iIsland = 0;
            solver.ConductorSegments().Append(std::move(s));
        }
        // The search reads this separate count, so it has to be set to match the table filled by
        // hand.
        SolverState(solver).nSegments = solver.ConductorSegments().Count();
        SolverState(solver).iSearchDepth = 0;
    }
};

TEST(ConnectedElements, RingVisitsEverySegmentOnceAndLeavesOthersAlone) {
    // Nodes 0..5 in a ring, each segment its own element; segment 6 (element 6) hangs apart.
    Network net({0, 1, 2, 3, 4, 5, 10}, {1, 2, 3, 4, 5, 0, 11}, {0, 1, 2, 3, 4, 5, 6}, 7);
    // Starting in the middle makes the search meet the ring from both sides. Segment 5 closes it
    // from node 5 back to node 0, and the visit count of 1 shows that no segment is taken twice.
    EXPECT_EQ(net.solver.SelectConnectedElements(2), 1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(net.elements[static_cast<std::size_t>(i)].timesSelected, 1) << i;
        EXPECT_EQ(net.solver.ConductorSegments()[i].iIsland, 1) << i;
    }
    EXPECT_EQ(net.elements[6].timesSelected, 0);
    EXPECT_EQ(net.solver.ConductorSegments()[6].iIsland, 0);
}

TEST(ConnectedElements, LongChainsDoNotDependOnStackDepth) {
    // A chain deep enough to overflow a recursive search.
    const int n = 150000;
    std::vector<int> from(n), to(n), owner(n, 0);
    for (int i = 0; i < n; ++i) {
        from[static_cast<std::size_t>(i)] = i;
        to[static_cast<std::size_t>(i)] = i + 1;
    }
    Network net(from, to, owner, 1);
    // The search starts at the last segment, so finding segment 0 marked shows that it crossed all
    // 150000 links.
    EXPECT_EQ(net.solver.SelectConnectedElements(n - 1), 1);
    EXPECT_EQ(net.solver.ConductorSegments()[0].iIsland, 1);
    EXPECT_EQ(net.elements[0].selected, 1);

    // A negative depth marks a search that was cut off, and a further call must return 0.
    SolverState(net.solver).iSearchDepth = -1;
    EXPECT_EQ(net.solver.SelectConnectedElements(0), 0) << "a cut-off search stays cut off";
}

TEST(Solver, ClearSegmentationEmptiesTheTablesAndNodes) {
    SoilFixture soil({{0.0, 100.0, 10.0}});
    // One segment goes into each table and three entries into the node list, so that each of the
    // three has something to lose.
    soil.solver.ConductorSegments().Append(soil.Segment({0, 0, -1}, {1, 0, -1}));
    soil.solver.ContributingSegments().Append(soil.Segment({0, 0, -1}, {1, 0, -1}));
    SolverState(soil.solver).vGndSegNodes.resize(3);
    EXPECT_EQ(soil.solver.ClearSegmentation(), 1);
    EXPECT_TRUE(soil.solver.ConductorSegments().Empty());
    EXPECT_TRUE(soil.solver.ContributingSegments().Empty());
    EXPECT_TRUE(SolverState(soil.solver).vGndSegNodes.empty());
}

}  // namespace
