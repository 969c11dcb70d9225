// Update Plots on a system nobody solved: the editor segments and solves it on a worker, on a
// snapshot of the model and a solver of the solve's own, while the view paints the live elements;
// the fault current then flows with every group tied, the case holds the solution, and the maps
// follow. Another fault current scales the solution without a solve. A Stop, an edit meanwhile and a
// failed check leave no solution, and the case's solver is never touched.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "common/numberformat.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge14.h"
#include "elements/grd_path.h"
#include "elements/plotgridslot.h"
#include "ground/groundcommit.h"
#include "library/clbe.h"
#include "platform/testing/queueduithread.h"
#include "platform/testing/recordingdc.h"
#include "solver/ccondseg.h"
#include "solver/groundsolution.h"
#include "tests/editor/editorfixture.h"
#include "tests/solver/thinwirebem.h"

namespace editortest {
namespace {

constexpr double kRho = 100.0;

class SolveOnDemandTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The segmentation takes the conductors' sizes from the installation's library.
        g_Lbe.Initialize();
        model.SetSoilLayers({{0.0, kRho, 10.0}});
        host.faultCurrent = 100.0;
    }

    GRD_GE14& Frame(double half, int resolution) {
        auto* frame = static_cast<GRD_GE14*>(model.AppendElement(CreateElement(GRD_GE14::kType, &model)));
        frame->SetCorners(Point3D(-half, -half, 0), Point3D(half, half, 0));
        frame->vParameters[GRD_GE14::Param::kResolution] = resolution;
        frame->ParametersToGeometry();
        return *frame;
    }

    /// Paints the live model while the workers run, and runs what they hand back to this thread.
    void PaintWhileRunning() {
        while (view.PlotUpdateRunning()) {
            platform::testing::RecordingDc dc;
            view.OnDraw(dc);
            ui->RunQueued();
        }
        ui->RunQueued();
    }

    std::string LastStatus() const {
        const auto texts = user->StatusTexts();
        return texts.empty() ? std::string() : texts.back().text;
    }

    platform::testing::ScopedService<platform::testing::QueuedUiThread> ui;
};

TEST_F(SolveOnDemandTest, UpdatePlotsSolvesOnAWorkerThenMapsWithTheFaultCurrent) {
    Conductor(-10, 0, 10, 0);
    GRD_GE14& frame = Frame(15.0, 24);
    // A profile line of the profile page is no electrode: the solution asks no group of it.
    model.AppendElement(CreateElement(GRD_Path::kType, &model))
        ->SetCorners(Point3D(-20, 1, 0), Point3D(20, 1, 0));
    ASSERT_TRUE(view.SetCurrentPage(2));
    ASSERT_TRUE(view.SetPlotQuantity(kTouchVoltage));
    ASSERT_EQ(model.Solution(), nullptr);
    view.UpdatePlotFrames();
    ASSERT_TRUE(view.PlotUpdateRunning()) << "the solution runs on a worker";
    EXPECT_EQ(g_bBusy.load(), 1);
    PaintWhileRunning();  // the solution's completion starts the maps
    EXPECT_EQ(g_bBusy.load(), 0);
    for (const auto& message : user->Messages())
        ADD_FAILURE() << message.text;
    const auto solution = model.Solution();
    ASSERT_TRUE(solution) << "the case holds the solution";
    EXPECT_EQ(solver.IsSegmented(), 0) << "the case's solver is neither read nor written";
    EXPECT_EQ(solver.AttachedModel(), &model);
    ASSERT_GT(solution->segments.Count(), 0);
    EXPECT_EQ(solution->segments[0].pOwner, nullptr) << "its segments belong to no element";

    // The resistance of a 20 m wire 0.5 m deep, from an independent boundary-element computation.
    solvertest::ThinWireBem reference(kRho, kRho, 0.0, 0.05);
    // The conductor's radius is the library's, as the segmentation found it.
    reference.AddWire(Point3D(-10, 0, -0.5), Point3D(10, 0, -0.5), solution->segments[0].dRadius);
    double current = 0.0;
    for (double c : reference.Currents(1.0))
        current += c;
    const double resistance = 1.0 / current;
    EXPECT_NEAR(solution->resistance, resistance, 0.02 * resistance);
    const double gpr = solution->resistance * 100.0;
    EXPECT_NEAR(solution->gpr, gpr, 1e-9 * gpr);
    EXPECT_NEAR(std::abs(solution->groupVoltages[0]), gpr, 1e-9 * gpr) << "100 A into the tied system";

    const auto grid = frame.VoltageGridShown();
    ASSERT_TRUE(grid) << "the touch map follows the solution";
    EXPECT_EQ(frame.CurrentVoltageGrid(), grid);
    EXPECT_EQ(grid->quantity, kTouchVoltage);
    EXPECT_GT(grid->vmax, 0.3 * gpr);
    EXPECT_LT(grid->vmax, gpr);
    const std::string status = LastStatus();
    EXPECT_EQ(status.rfind("Voltage Profile Completed (", 0), 0u) << status;
    EXPECT_NE(status.find("Ground Resistance = " + FormatValueWithUnit(solution->resistance, "Ohm") +
                          ", GPR = " + FormatValueWithUnit(gpr, "V")),
              std::string::npos)
        << status;

    // A new fault current scales the solution at once, with no solve; the old map shows as out of
    // date until Update Plots maps the scaled solution.
    host.enteredCurrent = 200.0;
    view.OnFaultCurrent();
    EXPECT_FALSE(view.PlotUpdateRunning()) << "no new solution is needed";
    const auto scaled = model.Solution();
    ASSERT_TRUE(scaled);
    EXPECT_NE(scaled, solution);
    EXPECT_EQ(scaled->resistance, solution->resistance);
    EXPECT_NEAR(std::abs(scaled->groupVoltages[0]), 2 * gpr, 1e-9 * gpr);
    EXPECT_EQ(frame.VoltageGridShown(), grid);
    EXPECT_EQ(frame.CurrentVoltageGrid(), nullptr);
    view.UpdatePlotFrames();
    PaintWhileRunning();
    const auto again = frame.CurrentVoltageGrid();
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->vmax, 2 * grid->vmax, 1e-9 * grid->vmax)
        << "the touch voltage scales with the current";
    EXPECT_EQ(model.Solution(), scaled);
}

TEST_F(SolveOnDemandTest, AStopAnEditOrAFailedCheckLeavesNoSolution) {
    // A mat of many meshes, so that the solution is still running when the user stops it.
    for (int i = 0; i <= 30; ++i) {
        Conductor(-30, 2.0 * i - 30, 30, 2.0 * i - 30);
        Conductor(2.0 * i - 30, -30, 2.0 * i - 30, 30);
    }
    GRD_GE14& frame = Frame(35.0, 16);
    // A step to undo: one more conductor, away from the mat.
    {
        GroundCommit commit(model);
        commit.Add(CreateElement(GRD_GE02::kType, &model))->SetCorners(Point3D(50, 0, 0), Point3D(60, 0, 0));
        commit.Push("Insert");
    }
    ASSERT_TRUE(view.SetCurrentPage(2));
    ASSERT_TRUE(view.SetPlotQuantity(kEarthVoltage));
    const int elements = model.GetElementCount();
    const std::uint64_t revision = model.Revision();
    view.UpdatePlotFrames();
    ASSERT_TRUE(view.PlotUpdateRunning());
    // While the run owns the model every edit is refused with a word in the status field, and the
    // fault current form does not open.
    host.enteredCurrent = 300.0;
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"Delete",
         [&] {
             view.OnEditSelectAll();
             view.OnEditDelete();
         }},
        {"Undo", [&] { view.OnEditUndo(); }},
        {"Fault Current", [&] { view.OnFaultCurrent(); }},
    };
    for (const auto& [name, edit] : edits) {
        const std::size_t said = user->StatusTexts().size();
        edit();
        EXPECT_GT(user->StatusTexts().size(), said) << name;
        EXPECT_EQ(model.GetElementCount(), elements) << name;
        EXPECT_EQ(model.Revision(), revision) << name;
        EXPECT_EQ(host.faultCurrent, 100.0) << name;
        // The worker's own progress texts may follow the refusal at any moment, so the refusal is
        // looked for among the texts the edit added, not only as the last one.
        const auto texts = user->StatusTexts();
        bool refused = false;
        for (std::size_t i = said; i < texts.size(); ++i)
            refused =
                refused || texts[i].text == "The ground model is in use by a computation: wait until it ends";
        EXPECT_TRUE(refused) << name << ": " << LastStatus();
    }
    EXPECT_TRUE(view.PlotUpdateRunning());
    view.StopPlotUpdate();
    EXPECT_FALSE(view.PlotUpdateRunning());
    ui->RunQueued();
    EXPECT_EQ(model.Solution(), nullptr);
    EXPECT_EQ(solver.AttachedModel(), &model);
    EXPECT_FALSE(frame.VoltageGridShown());
    EXPECT_EQ(g_bBusy.load(), 0);
    EXPECT_EQ(g_bStopRequested.load(), 0) << "the next computation starts unstopped";
    EXPECT_EQ(LastStatus(), "Solution Stopped");

    // A conductor too short for its conductor fails the check: its warning shows once, and the
    // live element carries the check's highlight.
    model.DeleteAllElements();
    Electrode* stub = Conductor(0, 0, 0.001, 0);
    Frame(5.0, 8);
    const std::size_t messages = user->Messages().size();
    view.UpdatePlotFrames();
    PaintWhileRunning();
    EXPECT_EQ(model.Solution(), nullptr);
    EXPECT_EQ(user->Messages().size(), messages + 1) << "the solver's own warning, and nothing more";
    EXPECT_EQ(stub->GetHighlight(), 2);
    EXPECT_FALSE(view.PlotUpdateRunning());
}

}  // namespace
}  // namespace editortest
