// A playback analyses the case's ground model on its worker while the views keep painting the
// model. The worker used to check, highlight and re-encode the live elements that a view was
// drawing at the same time (a data race ThreadSanitizer reports); it now computes on a snapshot,
// and what the data check found reaches the live elements on the user-interface thread once the
// run is over.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analysis/measurementmodelsteps.h"
#include "common/appdefaults.h"
#include "common/functiontables.h"
#include "elements/electrode.h"
#include "instrument/caseelectrodes.h"
#include "instrument/measurementhooks.h"
#include "platform/testing/queueduithread.h"
#include "platform/testing/recordingdc.h"
#include "platform/testing/scopedservice.h"
#include "render/viewtransform.h"
#include "solver/ccondseg.h"
#include "solver/segmenttable.h"
#include "tests/analysis/playbackfixture.h"

namespace {

/// A plan view with the world origin at pixel (500, 500), a pixel per 10 cm.
ViewTransform PlanView() {
    ViewTransform view;
    view.dScale = 10.0;
    view.dOriginX = 500;
    view.dOriginY = 500;
    view.rcClient = {0, 0, 1000, 1000};
    view.SetClipRect();
    return view;
}

using SnapshotPlayback = PlaybackTest;

TEST_F(SnapshotPlayback, ViewsPaintTheLiveModelWhileTheWorkerChecksItsSnapshot) {
    ASSERT_NO_FATAL_FAILURE(MeasureFallOfPotentialCase());
    KyrDaq& daq = m_session->Daq();

    kyracquire::AcquireCase& site = m_session->Case();
    M139Data& model = site.ground;
    // The grounding system under test: a driven rod and a second one whose top stands a foot
    // above the surface, which the data check highlights (and the user accepts).
    AddProbeRod(model, "ROD-1", g_ProbeNames[0], 0.0, 0.0, 8.0);
    AddProbeRod(model, "ROD-2", g_ProbeNames[0], 10.0, 0.0, 2.0);
    Electrode* raised = model.GetElementAt(model.GetElementCount() - 1);
    raised->vParameters[2] = -1.0;
    raised->ParametersToGeometry();
    // As the playback's start does: the parameters as the geometry encodes them.
    std::vector<std::vector<double>> parameters;
    for (int i = 0; i < model.GetElementCount(); ++i) {
        model.GetElementAt(i)->GeometryToParameters();
        parameters.push_back(model.GetElementAt(i)->vParameters);
    }

    MeasurementModelSteps steps;
    const MeasurementModelSteps solverSteps = SolverMeasurementModelSteps();
    steps.groundSegmentation = solverSteps.groundSegmentation;
    steps.computeProbeGeometry = solverSteps.computeProbeGeometry;
    site.analysis.SetMeasurementModelSteps(steps);
    MeasurementHooks hooks;
    hooks.runAnalysis = [&site](KyrDaq&) {
        return site.analysis.KyrInitAnalysis() != 0 && site.analysis.KyrDataAnalysis() != 0 ? 1 : 0;
    };
    InstallMeasurementHooks(hooks);

    // Outside the editor's edit mode the warning asks whether to go on.
    commontest::Scoped<int> viewMode(g_KyrEditMode, 0);
    m_ui->ScriptAnswer(platform::MessageResult::Yes);
    platform::testing::ScopedService<platform::testing::QueuedUiThread> ui;
    platform::testing::RecordingDc dc;
    const ViewTransform view = PlanView();
    int paints = 0;
    bool handedBack = false;
    int earlyChanges = 0;  // the live rod marked before the run handed its findings over
    daq.StartPlayBack();
    while (g_bBusy) {
        dc.Clear();
        for (int i = 0; i < model.GetElementCount(); ++i)
            model.GetElementAt(i)->Draw2D(dc, view);
        if (!handedBack && raised->GetHighlight() != 0)
            ++earlyChanges;
        // The only work the playback hands this thread is the end of its run.
        handedBack = ui->RunQueued() > 0 || handedBack;
        ++paints;
    }
    daq.WaitForWorker();
    ui->RunQueued();

    EXPECT_EQ(daq.iRunResult, 1) << daq.sRunErrorText;
    EXPECT_GT(paints, 0);
    EXPECT_EQ(earlyChanges, 0) << "the worker marked the live element";
    EXPECT_FALSE(dc.Calls().empty());
    // The segment check marks the raised rod above ground, after the data check did.
    EXPECT_EQ(raised->GetHighlight(), 3) << "the run's finding, applied on this thread";
    EXPECT_EQ(model.GetElementAt(0)->GetHighlight(), 0);
    for (int i = 0; i < model.GetElementCount(); ++i)
        EXPECT_EQ(model.GetElementAt(i)->vParameters, parameters[static_cast<std::size_t>(i)]) << i;
    // The solver and the probe correction read the live model again, and the segmentation points
    // at the live elements.
    EXPECT_EQ(site.solver.AttachedModel(), static_cast<SolverModel*>(&model));
    EXPECT_EQ(daq.pProbeElements, static_cast<ProbeElementFinder*>(&model));
    ASSERT_GT(site.solver.ConductorSegments().Count(), 0);
    for (const CCondSeg& segment : site.solver.ConductorSegments())
        EXPECT_TRUE(segment.pOwner == nullptr ||
                    model.ContainsElement(static_cast<const Electrode*>(segment.pOwner)));
}

}  // namespace
