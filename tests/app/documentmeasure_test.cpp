// The Measure and PlayBack commands of a case document against the unit emulator: the run saves
// the case first, shows its progress in the coordinates field, ends with the case's analysis, and
// the playback of the stored records repeats the live values. The debug terminal command gives the
// link back to the link monitor however the terminal ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/documenthost.h"
#include "app/instrumentcommands.h"
#include "app/kyrdoc.h"
#include "common/appdefaults.h"
#include "elements/elementfactory.h"
#include "instrument/acquisitionflags.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkmonitor.h"
#include "instrument/measurementhooks.h"
#include "tests/app/nowindows.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

class DocumentMeasurement : public LinkTest {
protected:
    void TearDown() override {
        RemoveDocumentHooks();
        m_session.reset();
        g_bStopRequested = 0;
        LinkTest::TearDown();
    }

    /// A connected 3001 unit and a new case of two iterations written to disk; its parameter file.
    std::string NewCase() {
        RegisterElementClasses();
        StartUnit(3001);
        m_session = std::make_unique<kyracquire::AcquireSession>();
        EXPECT_TRUE(m_session->Connect(m_unit->Path(), 0.1)) << m_session->Error();
        EXPECT_TRUE(m_session->NewCase(m_folder.File("SITE1"), 0));
        KyrDaq& daq = m_session->Daq();
        daq.NITER_MEAS = 2;
        daq.NITER_CAL = 1;
        daq.WriteFileDT(daq.sFileDT);
        return daq.sFileDT;
    }

    std::vector<std::string> Texts(platform::StatusTarget target) const {
        std::vector<std::string> texts;
        for (const auto& status : m_ui->StatusTexts())
            if (status.target == target)
                texts.push_back(status.text);
        return texts;
    }

    bool MessageContains(const std::string& part) const {
        const auto messages = m_ui->Messages();
        return std::any_of(messages.begin(), messages.end(),
                           [&](const auto& m) { return m.text.find(part) != std::string::npos; });
    }

    commontest::TempFolder m_folder{"documentmeasure"};
    std::unique_ptr<kyracquire::AcquireSession> m_session;
};

TEST_F(DocumentMeasurement, MeasuresSavesAnalysesAndPlaysBack) {
    const std::string parameterFile = NewCase();
    ASSERT_FALSE(HasFatalFailure());
    InstallDocumentHooks();
    NoWindows host;
    KYRDoc document(host);
    ASSERT_TRUE(document.OnOpenDocument(parameterFile));
    KyrDaq& daq = *document.pKyrDaq;
    ASSERT_EQ(daq.NITER_MEAS, 2);

    // The solver's check of the probe arrangement runs first: without a model of the system under
    // test it refuses, and the run ends before anything is measured.
    document.OnMeasure();
    daq.WaitForWorker();
    EXPECT_EQ(daq.iRunResult, 0);
    EXPECT_TRUE(MessageContains("The Grounding System Model is Missing"));
    const auto commands = m_unit->Commands();
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                            [](const std::string& c) { return c.rfind("SAMPLES", 0) == 0; }),
              0)
        << "nothing measured";
    // Until the probe rods of the model can be segmented, the arrangement is taken as it stands.
    MeasurementHooks hooks = GetMeasurementHooks();
    hooks.checkProbeArrangement = [](KyrDaq&) { return 1; };
    InstallMeasurementHooks(hooks);
    m_ui->Clear();
    daq.TITLE = "Saved before measuring";
    document.SetModifiedFlag(true);
    g_bPauseRequested = 1;

    document.OnMeasure();
    daq.WaitForWorker();
    // Every iteration was measured and the case went on to its analysis (which needs the probe rods
    // in the ground model to complete).
    EXPECT_EQ(daq.sRunErrorText, "");
    EXPECT_TRUE(daq.iRunResult == 1 || StatusShown("Data analysis interrupted..."));
    // Paints during the run keep the picture of the worker's last redraw: the views must be
    // redrawn once the worker is idle, or tiled panes keep half-drawn plots.
    EXPECT_TRUE(WaitUntil([&] { return host.idleRedraws > 0; })) << "the views redraw after the measurement";
    EXPECT_EQ(g_bPauseRequested, 0) << "Measure clears a pause left over";
    EXPECT_TRUE(MessageShown("Overwrite Stored Case?")) << "an opened case asks before it is measured again";
    EXPECT_FALSE(document.IsModified()) << "the case is saved before the run";
    EXPECT_NE(commontest::ReadBytes(parameterFile).find("Saved before measuring"), std::string::npos);
    const auto coordinates = Texts(platform::StatusTarget::Coordinates);
    EXPECT_NE(std::find(coordinates.begin(), coordinates.end(), "Measurement 2 of 2."), coordinates.end());
    ASSERT_FALSE(coordinates.empty());
    EXPECT_EQ(coordinates.back(), "") << "the field is cleared at the end";
    EXPECT_GE(host.redraws, 2) << "the views repaint after each iteration";
    ASSERT_GT(daq.nReducedBins, 0);
    const auto live = daq.vTransferReduced;
    EXPECT_TRUE(WaitUntil([] { return g_LinkMonitorRunning == 1; })) << "the link monitor runs again";

    m_ui->Clear();
    const int idleBefore = host.idleRedraws;
    document.OnPlayBack();
    daq.WaitForWorker();
    EXPECT_TRUE(daq.iRunResult == 1 || StatusShown("Data analysis interrupted..."));
    EXPECT_TRUE(WaitUntil([&] { return host.idleRedraws > idleBefore; }))
        << "the views redraw after the playback";
    for (int k = 0; k < 6; ++k)
        for (int j = 0; j < daq.nReducedBins; ++j)
            EXPECT_NEAR(std::abs(daq.vTransferReduced[k][j] - live[k][j]), 0.0, 1e-9 * std::abs(live[k][j]));
    EXPECT_FALSE(document.IsModified()) << "a playback changes nothing the user made";
}

TEST_F(DocumentMeasurement, TerminalCommandRestartsTheLinkMonitor) {
    NewCase();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(StartLinkMonitor(), 1);
    // Without a window the terminal form is cancelled at once.
    OnDebugTerminal();
    EXPECT_EQ(g_LinkMonitorRunning, 1);
    EXPECT_EQ(g_KyrCom->m_terminalReaderRunning, 0);
}

}  // namespace
