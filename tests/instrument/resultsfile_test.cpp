// The case results file of the combined analysis: a round trip through the acquisition object and
// the solver and the plain holder of the analysis, and files whose counts, lengths or indices do not fit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "tests/instrument/casefixture.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

using ::testing::ElementsAre;

// Supplies the cases that the tests store and recall. Prepared gives one with allocated buffers
// and no results, and Fill gives it known values and a two-segment solver. A test stores a filled
// case and recalls the file into a second prepared one. The refusal tests damage the solver's
// tables before the store or the file's bytes after it, then expect a return of 0, a message
// naming the block and a recalling case that keeps its values.
class ResultsFile : public CaseTest {
protected:
    /// A case of a model-4001 unit with its buffers and the analysis arrays its set-up allocates.
    static std::unique_ptr<Case> Prepared() {
        auto c = MakeDaq();
        g_CaseSerialNumber = 60;
        c->daq.InitKyrDaq();
        c->daq.AllocateBuffers();
        AnalysisResultValues& a = c->analysis.CaseResults();
        a.kArrays = {std::vector<double>(4), std::vector<double>(4)};
        // Three arrays of five leave room for the two of four that Fill declares, so a good file
        // fits. The refused counts of 4 arrays and 6 values are each one above this room.
        a.estimation.assign(3, std::vector<double>(5));
        return c;
    }

    // Channel and bin both enter each value, so a mix-up of either shows. Sixty-fourths and
    // eighths are exact in a double, which lets the tests compare without a tolerance.
    void Fill(Case& c) {
        for (int k = 0; k < 6; ++k)
            for (int i = 0; i < c.daq.nBins; ++i)
                c.daq.vTransferReduced[k][i] = {k + i / 64.0, -i / 8.0};
        c.daq.PROBE_USED_FLAG = {1, 0, 1, 1, 0, 1, 1, 1, 1, 1};
        AnalysisResultValues& a = c.analysis.CaseResults();
        a.scalar = 2.5, a.n = 2, a.m = 4;
        a.kArrays = {std::vector<double>{1, 2, 3, 4}, std::vector<double>{-1, -2, -3, -4}};
        for (int r = 0; r < 2; ++r)
            for (int v = 0; v < 4; ++v)
                a.estimation[r][v] = r * 10 + v;
        a.block = {0.5, 0.25, 0.125};
        SegmentForResults(c.solver);
    }
};

TEST_F(ResultsFile, RoundTrip) {
    auto stored = Prepared();
    Fill(*stored);
    ASSERT_EQ(stored->daq.StoreCaseResults(3), 1);
    EXPECT_EQ(KyrDaq::CaseResultsPath(3), File("daq_003.tmp"));

    auto recalled = Prepared();
    ASSERT_EQ(recalled->daq.RecallCaseResults(3), 1);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(recalled->daq.vTransferReduced[k], stored->daq.vTransferReduced[k]);
    EXPECT_EQ(recalled->daq.PROBE_USED_FLAG, stored->daq.PROBE_USED_FLAG);
    EXPECT_EQ(recalled->analysis.CaseResults(), stored->analysis.CaseResults());
    EXPECT_EQ(recalled->solver.CaseTables(), stored->solver.CaseTables());
    ASSERT_EQ(recalled->solver.ConductorSegments().Count(), 2);
    EXPECT_EQ(recalled->solver.ConductorSegments()[1].ptEnd2.Distance(Point3D(2, 0, -0.5)), 0.0);
    EXPECT_DOUBLE_EQ(recalled->solver.ConductorSegments()[1].dLength, 1.0) << "the geometry is recomputed";
    // Both cases are alive here, so a segment still tied to the storing solver would show a
    // different address.
    EXPECT_EQ(recalled->solver.ConductorSegments()[1].pSolver, &recalled->solver);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ResultsFile, LayoutOfTheFirstBlocks) {
    auto stored = Prepared();
    Fill(*stored);
    ASSERT_EQ(stored->daq.StoreCaseResults(0), 1);
    const std::string bytes = commontest::ReadBytes(File("daq_000.tmp"));
    // The type of the dummy argument selects how many bytes are read, and its value is
    // overwritten. Copying with memcpy avoids a misaligned access. The offset is not checked, so
    // it must lie inside the file.
    auto at = [&bytes](std::size_t offset, auto value) {
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    };
    const int m = stored->daq.nBins;
    EXPECT_EQ(at(0, 0.0), stored->daq.dDeltaF);
    EXPECT_EQ(at(8, std::int32_t{}), 6);
    EXPECT_EQ(at(12, std::int32_t{}), m);
    // The 16-byte header is followed by whole channels of 16-byte complex values. Skipping one
    // channel (16 m) and one bin (16) reaches the real part that Fill set to 1 + 1/64.
    EXPECT_EQ(at(16 + 16 * static_cast<std::size_t>(m) + 16, 0.0), 1 + 1 / 64.0) << "channel 1, bin 1";
    // The flags follow the six channels. The scalar sits 24 bytes further on, which leaves room
    // for six four-byte flags, one per stored channel, although Fill sets ten.
    const std::size_t flags = 16 + 6 * 16 * static_cast<std::size_t>(m);
    EXPECT_EQ(at(flags + 4, std::int32_t{}), 0);
    EXPECT_EQ(at(flags + 24, 0.0), 2.5);
    EXPECT_EQ(at(flags + 32, std::int32_t{}), 2);
    EXPECT_EQ(at(flags + 36, std::int32_t{}), 4);
}

// Story: the recall took the file's counts as they came and filled the case's buffers with them; a
// file whose counts do not fit this case is refused now, and the case keeps its values.
TEST_F(ResultsFile, CountsThatDoNotFitAreRefused) {
    auto stored = Prepared();
    Fill(*stored);
    ASSERT_EQ(stored->daq.StoreCaseResults(1), 1);
    const std::string good = commontest::ReadBytes(File("daq_001.tmp"));
    const std::size_t flags = 16 + 6 * 16 * static_cast<std::size_t>(stored->daq.nBins);
    // This local type hides the fixture's Case inside the test, so the prepared cases are held
    // through auto.
    struct Case {
        const char* name;
        std::size_t offset;
        std::int32_t value;
        std::string what;
    };
    for (const Case& c : {Case{"TooManyChannels", 8, 11, "the reduced transfers"},
                          Case{"NegativeChannels", 8, -1, "the reduced transfers"},
                          Case{"MoreBinsThanTheBuffers", 12, 100000, "the reduced transfers"},
                          Case{"MoreEstimationArrays", flags + 32, 4, "the analysis results"},
                          Case{"LongerEstimationArrays", flags + 36, 6, "the analysis results"},
                          Case{"NegativeEstimationCount", flags + 32, -2, "the analysis results"}}) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        // Only the four bytes of one count change and the file keeps its length. Each round starts
        // again from the good bytes, so the damage does not add up.
        std::memcpy(bytes.data() + c.offset, &c.value, 4);
        commontest::WriteBytes(File("daq_001.tmp"), bytes);
        auto recalled = Prepared();
        const auto before = recalled->analysis.CaseResults();
        // The messages are compared as a complete list, so those left by the previous round must
        // go first.
        m_ui->Clear();
        EXPECT_EQ(recalled->daq.RecallCaseResults(1), 0);
        EXPECT_THAT(Messages(), ElementsAre("Error in KyrDaq::RecallCaseResults() while reading " + c.what));
        EXPECT_EQ(recalled->analysis.CaseResults(), before);
        // The file holds (1/64, -1/8) for this bin. A zero shows that the transfers are not handed
        // over even when they are intact and the refusal comes later, at the analysis results.
        EXPECT_EQ(recalled->daq.vTransferReduced[0][1], KyrDaq::Complex(0, 0));
    }
}

TEST_F(ResultsFile, CutFilesNameWhatWasBeingRead) {
    auto stored = Prepared();
    Fill(*stored);
    // A table of 4000 bytes makes a cut 100 bytes before its end fall well inside its values.
    // These indices need not suit the solver, because the whole file is never recalled here.
    SolverState(stored->solver).iTermToNode.assign(1000, 7);
    ASSERT_EQ(stored->daq.StoreCaseResults(2), 1);
    const std::string whole = commontest::ReadBytes(File("daq_002.tmp"));
    // From the end: two segment records, the names (4 + 4 + 2 + 4 and 4 + 4 + 2 bytes), then
    // iTermToNode's 4000 values.
    const std::size_t names = 14 + 10, segments = 2 * kSegmentRecordBytes;
    struct Case {
        const char* name;
        std::size_t cut;
        std::string what;
    };
    // With the 24 bytes of names and the segments gone as well, 3900 of the table's 4000 bytes
    // remain. The next cut keeps 7 of the last name table's 10 bytes, and the cut at 100 leaves 84
    // bytes of transfers after the header.
    for (const Case& c : {Case{"InsideTermToNode", whole.size() - segments - names - 100, "iTermToNode"},
                          Case{"InsideTerminalNames", whole.size() - segments - 3, "vGndTerminalNames"},
                          Case{"InsideSegments", whole.size() - 10, "segmentation objects"},
                          Case{"InsideTheTransfers", 100, "the reduced transfers"}}) {
        SCOPED_TRACE(c.name);
        commontest::WriteBytes(File("daq_002.tmp"), whole.substr(0, c.cut));
        auto recalled = Prepared();
        m_ui->Clear();
        EXPECT_EQ(recalled->daq.RecallCaseResults(2), 0);
        EXPECT_THAT(Messages(), ElementsAre("Error in KyrDaq::RecallCaseResults() while reading " + c.what));
        // In the last two solver cuts this table was read whole before the data ran out, so an
        // empty one shows that the solver takes over nothing from a recall that fails later.
        EXPECT_TRUE(SolverState(recalled->solver).iTermToNode.empty());
        EXPECT_TRUE(recalled->solver.ConductorSegments().Empty()) << "no half segmentation";
    }
    // No test step stored number 9, so the recall already fails at opening. Earlier messages were
    // not cleared, hence the look at the last one only.
    EXPECT_EQ(Prepared()->daq.RecallCaseResults(9), 0);
    EXPECT_EQ(Messages().back(), "Error opening file " + File("daq_009.tmp"));
}

// The index tables come back only when they agree with each other and with the segments: an index
// out of range would otherwise reach the solver's arrays. The case keeps its own segmentation.
TEST_F(ResultsFile, SolverTablesThatDisagreeAreRefused) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each one spoils
        // a single table of a solver that Fill has already segmented.
        void (*damage)(M139Slvr&);
        std::string reason;
    };
    for (const Case& c : {
             Case{"TerminalGroupOutOfRange", [](M139Slvr& s) { SolverState(s).iTermToGroup = {5}; },
                  "iTermToGroup 5"},
             Case{"TerminalNodeOutOfRange", [](M139Slvr& s) { SolverState(s).iTermToNode = {3}; },
                  "iTermToNode 3"},
             Case{"InnerGroupOutOfRange", [](M139Slvr& s) { SolverState(s).iInnerToGroup = {-1}; },
                  "iInnerToGroup -1"},
             Case{"GroupStartsUnordered",
                  [](M139Slvr& s) {
                      // The starts must not decrease: 3 followed by 2 would give the second group
                      // a negative number of segments.
                      SolverState(s).iFirstSegOfGroup = {0, 3, 2};
                  },
                  "iFirstSegOfGroup"},
             Case{"MissingGroupName", [](M139Slvr& s) { SolverState(s).sGrpSymbolicName.pop_back(); },
                  "nGndGroups 2"},
             Case{"CentreNodeOutsideTheMatrix", [](M139Slvr& s) { SolverState(s).nGndNodes = 1; },
                  "centre node 4"},
         }) {
        SCOPED_TRACE(c.name);
        auto stored = Prepared();
        Fill(*stored);
        c.damage(stored->solver);
        // The store writes the tables without checking them against each other, so it succeeds
        // here and the refusal is left to the recall.
        ASSERT_EQ(stored->daq.StoreCaseResults(4), 1);
        auto recalled = Prepared();
        // The recalling case gets its own segmentation first. With empty tables the test could not
        // tell keeping the old ones from clearing them.
        SegmentForResults(recalled->solver);
        const SolverCaseTables before = recalled->solver.CaseTables();
        m_ui->Clear();
        EXPECT_EQ(recalled->daq.RecallCaseResults(4), 0);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_THAT(Messages()[0], ::testing::AllOf(::testing::StartsWith(
                                                        "Error in KyrDaq::RecallCaseResults() while reading "
                                                        "segmentation objects ("),
                                                    ::testing::HasSubstr(c.reason)));
        EXPECT_EQ(recalled->solver.CaseTables(), before);
        EXPECT_EQ(recalled->solver.ConductorSegments().Count(), 2);
    }
}

}  // namespace
