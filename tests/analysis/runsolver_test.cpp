// A measurement's run solves its measurement model on a solver of its own: the case's solver stays
// as it was while the worker segments and solves (the user-interface thread may save or paint the
// case meanwhile), takes the run's tables when a run completes and keeps its own when one fails.
// The case file written afterwards holds the solver sections the program has always written for
// the same case.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/measurementmodelsteps.h"
#include "common/appdefaults.h"
#include "common/functiontables.h"
#include "common/textfile.h"
#include "elements/electrode.h"
#include "instrument/caseelectrodes.h"
#include "instrument/measurementhooks.h"
#include "platform/testing/queueduithread.h"
#include "platform/testing/scopedservice.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "tests/analysis/playbackfixture.h"

namespace {

/// What a run may not change of the case's solver: its flags and tables, the model it reads and
/// the very segments it owns (a table made anew has other ones).
struct SolverState {
    int segmented = 0;
    int solved = 0;
    int groups = 0;
    const SolverModel* model = nullptr;
    std::vector<const CCondSeg*> segments;
    SolverCaseTables tables;
    MeasurementModelResult::GroupMatrix admittance;
    bool operator==(const SolverState&) const = default;
};

SolverState StateOf(const M139Slvr& solver) {
    SolverState state;
    state.segmented = solver.IsSegmented();
    state.solved = solver.IsSolved();
    state.groups = solver.GroupCount();
    state.model = solver.AttachedModel();
    for (const CCondSeg& segment : solver.ConductorSegments())
        state.segments.push_back(&segment);
    state.tables = solver.CaseTables();
    state.admittance = solver.MeasurementModel().GrGrpAdmittance;
    return state;
}

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string GoldenPath(const std::string& name) {
    const char* sources = std::getenv("WINKYR_SOURCE_DIR");
    return std::string(sources != nullptr ? sources : ".") + "/tests/analysis/golden/" + name;
}

class RunSolver : public PlaybackTest {
protected:
    /// A measured fall-of-potential case whose ground under test is two driven rods, with the
    /// analysis hook of the document: the solver's own measurement-model steps.
    void MeasureCase() {
        ASSERT_NO_FATAL_FAILURE(MeasureFallOfPotentialCase());
        M139Data& model = m_session->Case().ground;
        AddProbeRod(model, "ROD-1", g_ProbeNames[0], 0.0, 0.0, 8.0);
        AddProbeRod(model, "ROD-2", g_ProbeNames[0], 6.0, 0.0, 8.0);
        for (int i = 0; i < model.GetElementCount(); ++i)
            model.GetElementAt(i)->GeometryToParameters();
        kyracquire::AcquireCase& site = m_session->Case();
        MeasurementHooks hooks;
        hooks.runAnalysis = [&site](KyrDaq&) {
            return site.analysis.KyrInitAnalysis() != 0 && site.analysis.KyrDataAnalysis() != 0 ? 1 : 0;
        };
        InstallMeasurementHooks(hooks);
    }

    /// Plays the case back while this thread reads the case's solver as a view would, and
    /// counts the reads before the run's end that found it changed from `before`.
    int PlayBackWatching(const SolverState& before) {
        KyrDaq& daq = m_session->Daq();
        const M139Slvr& solver = m_session->Case().solver;
        platform::testing::ScopedService<platform::testing::QueuedUiThread> ui;
        int changed = 0;
        bool ended = false;
        daq.iRunResult = 0;
        daq.StartPlayBack();
        while (g_bBusy) {
            if (!ended && !(StateOf(solver) == before))
                ++changed;
            ended = ui->RunQueued() > 0 || ended;
        }
        daq.WaitForWorker();
        ui->RunQueued();
        return changed;
    }

    /// The case's ground-system file as the editor's save writes it now (with its solver
    /// sections), dated at a fixed time.
    std::string WrittenGroundFile() {
        char* buffer = nullptr;
        std::size_t size = 0;
        std::FILE* out = open_memstream(&buffer, &size);
        {
            common::TextFile file(out, "memory");
            EXPECT_EQ(m_session->Case().ground.WriteGroundSystemFile(file, kFixedTime), 1);
        }
        std::fclose(out);
        std::string text(buffer, size);
        std::free(buffer);
        return text;
    }

    static constexpr std::int64_t kFixedTime = 1700000000;
};

TEST_F(RunSolver, ACompletedRunLeavesTheCaseSolverAloneUntilItEndsAndThenHandsItsTablesOver) {
    ASSERT_NO_FATAL_FAILURE(MeasureCase());
    KyrDaq& daq = m_session->Daq();
    kyracquire::AcquireCase& site = m_session->Case();
    site.analysis.SetMeasurementModelSteps(SolverMeasurementModelSteps());
    const SolverState before = StateOf(site.solver);

    EXPECT_EQ(PlayBackWatching(before), 0) << "the worker changed the case's solver";
    ASSERT_EQ(daq.iRunResult, 1) << daq.sRunErrorText;

    // The case keeps the run's segmentation and measurement model, made for the live elements.
    EXPECT_EQ(site.solver.IsSegmented(), 1);
    EXPECT_TRUE(site.solver.MeasurementModel().hasProbeGeometry);
    EXPECT_EQ(site.solver.AttachedModel(), static_cast<SolverModel*>(&site.ground));
    ASSERT_GT(site.solver.ConductorSegments().Count(), 0);
    for (const CCondSeg& segment : site.solver.ConductorSegments()) {
        EXPECT_EQ(segment.pSolver, &site.solver);
        EXPECT_EQ(segment.pModel, static_cast<SolverModel*>(&site.ground));
        EXPECT_TRUE(segment.pOwner == nullptr ||
                    site.ground.ContainsElement(static_cast<const Electrode*>(segment.pOwner)));
    }
    EXPECT_EQ(site.analysis.pM139Slvr, &site.solver);
    EXPECT_EQ(daq.pSlvr, &site.solver);
    // The ground file's solver sections as the program has always written them for this case.
    const std::string written = WrittenGroundFile();
    const std::string golden = ReadText(GoldenPath("runsolver_site.grd"));
    ASSERT_FALSE(golden.empty()) << GoldenPath("runsolver_site.grd");
    EXPECT_TRUE(written == golden) << "the ground-system file written differs from "
                                   << GoldenPath("runsolver_site.grd");

    // A second run starts from the segmentation the case kept and gives the same file.
    EXPECT_EQ(PlayBackWatching(StateOf(site.solver)), 0);
    ASSERT_EQ(daq.iRunResult, 1) << daq.sRunErrorText;
    EXPECT_TRUE(WrittenGroundFile() == golden);
}

TEST_F(RunSolver, ARunThatFailsOrIsStoppedLeavesTheCaseSolverAsItWas) {
    ASSERT_NO_FATAL_FAILURE(MeasureCase());
    KyrDaq& daq = m_session->Daq();
    kyracquire::AcquireCase& site = m_session->Case();
    const MeasurementModelSteps solverSteps = SolverMeasurementModelSteps();
    site.analysis.SetMeasurementModelSteps(solverSteps);
    ASSERT_EQ(PlayBackWatching(StateOf(site.solver)), 0);
    ASSERT_EQ(daq.iRunResult, 1) << daq.sRunErrorText;
    const SolverState solved = StateOf(site.solver);
    const std::string file = WrittenGroundFile();
    ASSERT_EQ(solved.segmented, 1);

    // Each run segments its model anew and finds the probe geometry on its own solver before it
    // ends.
    struct Ending {
        const char* name;
        std::function<int()> afterGeometry;
    };
    const Ending endings[] = {
        {"failed", [] { return 0; }},
        // A solver step that finds the stop flag set ends without a word.
        {"stopped",
         [] {
             g_bStopRequested = 1;
             return 0;
         }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        g_bStopRequested = 0;
        MeasurementModelSteps steps = solverSteps;
        steps.groundSegmentation = [&solverSteps](M139Slvr& solver, MeasurementModelResult& result,
                                                  int withChecks) {
            solver.DropSolution();
            return solverSteps.groundSegmentation(solver, result, withChecks);
        };
        steps.computeProbeGeometry = [&solverSteps, &ending](M139Slvr& solver,
                                                             MeasurementModelResult& result) {
            return solverSteps.computeProbeGeometry(solver, result) != 0 ? ending.afterGeometry() : 0;
        };
        site.analysis.SetMeasurementModelSteps(steps);
        EXPECT_EQ(PlayBackWatching(solved), 0);
        EXPECT_EQ(daq.iRunResult, 0);
        EXPECT_TRUE(StateOf(site.solver) == solved);
        EXPECT_EQ(site.analysis.pM139Slvr, &site.solver);
        EXPECT_EQ(daq.pSlvr, &site.solver);
        EXPECT_TRUE(WrittenGroundFile() == file);
    }
}

}  // namespace
