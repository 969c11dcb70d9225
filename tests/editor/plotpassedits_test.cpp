// A plot-update pass maps from the solution it was started on while the user-interface thread
// edits the model, undoes the edit and solves the system again: the map it publishes is the one
// of the solution it started on, the completion says that the model has changed since, and the
// frame shows that map as out of date.

#include <gtest/gtest.h>

#include <string>

#include "common/appglobals.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge14.h"
#include "elements/plotgridslot.h"
#include "ground/groundcommit.h"
#include "library/clbe.h"
#include "platform/testing/queueduithread.h"
#include "platform/testing/recordingdc.h"
#include "solver/groundsolve.h"
#include "solver/voltagegrid.h"
#include "tests/editor/editorfixture.h"

namespace editortest {
namespace {

class PlotPassEditsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        g_Lbe.Initialize();  // the segmentation takes the conductors' sizes from the library
        model.SetSoilLayers({{0.0, 100.0, 10.0}});
        model.bElementsRead = model.bSoilRead = 1;  // as after reading a case
    }

    /// Segments and solves the live model on this thread, the groups tied at 1000 V; the model
    /// holds the solution afterwards.
    std::shared_ptr<const GroundSolution> Solve() {
        GroundSolveRequest request;
        request.gpr = 1000.0;
        request.modelRevision = model.Revision();
        std::string failure;
        auto solution = SolveGroundSystem(model, request, g_bStopRequested, failure);
        EXPECT_TRUE(solution) << failure;
        for (const auto& message : user->Messages())
            ADD_FAILURE() << message.text;
        model.SetSolution(solution);
        return solution;
    }

    platform::testing::ScopedService<platform::testing::QueuedUiThread> ui;
};

TEST_F(PlotPassEditsTest, APassMapsItsSolutionWhileTheModelIsEditedUndoneAndSolvedAgain) {
    Electrode* wire = Conductor(-10, 0, 10, 0);
    auto* frame = static_cast<GRD_GE14*>(model.AppendElement(CreateElement(GRD_GE14::kType, &model)));
    frame->SetCorners(Point3D(-15, -15, 0), Point3D(15, 15, 0));
    frame->vParameters[GRD_GE14::Param::kResolution] = 256;
    frame->ParametersToGeometry();
    const auto before = Solve();
    ASSERT_TRUE(before);
    ASSERT_TRUE(view.SetCurrentPage(2));
    ASSERT_TRUE(view.SetPlotQuantity(kEarthVoltage));
    const auto request = frame->GridRequest(*before, kEarthVoltage, nullptr);
    ASSERT_TRUE(request);

    view.UpdatePlotFrames();
    ASSERT_TRUE(view.PlotUpdateRunning());
    int rounds = 0;
    do {
        // Move the wire by a metre, as one step, then take the step back; each change drops the
        // model's solution, and the solve makes a new one while the worker reads its own.
        GroundCommit commit(model);
        commit.Modify(*wire);
        wire->vParameters[GRD_GE02::Param::kY1] += 1.0;
        wire->vParameters[GRD_GE02::Param::kY2] += 1.0;
        wire->ParametersToGeometry();
        commit.Push("Move");
        platform::testing::RecordingDc dc;
        view.OnDraw(dc);
        Solve();
        model.Undo();
        wire = model.GetElementAt(0);
        Solve();
        ++rounds;
    } while (view.PlotUpdateRunning());
    ASSERT_EQ(ui->RunQueued(), 1);
    EXPECT_GT(rounds, 0);

    const auto shown = frame->VoltageGridShown();
    ASSERT_TRUE(shown);
    const auto again = ComputeVoltageGrid(*before, *request, nullptr, nullptr);
    ASSERT_TRUE(again);
    ASSERT_EQ(shown->phasor.size(), again->phasor.size());
    EXPECT_EQ(shown->phasor, again->phasor) << "the map of the solution the pass started on";
    EXPECT_TRUE(before->IsStale(model.Revision()));
    EXPECT_FALSE(frame->IsCurrentMap(*shown)) << "the model holds the solution solved last";
    EXPECT_EQ(frame->CurrentVoltageGrid(), nullptr);
    ASSERT_FALSE(user->StatusTexts().empty());
    EXPECT_EQ(user->StatusTexts().back().text, GroundSolution::StaleText());
}

}  // namespace
}  // namespace editortest
