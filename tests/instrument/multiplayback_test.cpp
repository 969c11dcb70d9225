// Cases opened together for a combined soil analysis are played back one after the other, each
// handing its results to the combined analysis under its own index, and the analysis runs once.

#include <gtest/gtest.h>

#include <utility>

#include "common/appdefaults.h"
#include "instrument/kyrdaq.h"
#include "instrument/measurementhooks.h"
#include "instrument/opencases.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

class CombinedPlayback : public LinkTest {
protected:
    void TearDown() override {
        g_OpenCases.combinedSoil = 0;
        g_OpenCases.count = 1;
        SetOpenCasePaths({});
        m_session.reset();
        LinkTest::TearDown();
    }

    commontest::TempFolder m_folder{"multiplayback"};
    std::unique_ptr<kyracquire::AcquireSession> m_session;
};

TEST_F(CombinedPlayback, PlaysEveryCaseThenAnalysesThemTogether) {
    StartUnit(3001);
    m_session = std::make_unique<kyracquire::AcquireSession>();
    ASSERT_TRUE(m_session->Connect(m_unit->Path(), 0.1)) << m_session->Error();
    std::vector<std::string> paths;
    for (const char* name : {"SOIL1", "SOIL2"}) {
        ASSERT_TRUE(m_session->NewCase(m_folder.File(name), 0));
        m_session->Daq().NITER_MEAS = 2;
        m_session->Daq().NITER_CAL = 1;
        ASSERT_TRUE(m_session->Measure()) << m_session->Daq().sRunErrorText;
        paths.push_back(m_session->Daq().sFileDT);
    }
    std::vector<std::pair<int, std::string>> stored;
    int combined = 0;
    MeasurementHooks hooks = GetMeasurementHooks();
    hooks.storeOpenCaseResults = [&](KyrDaq& daq, int index) {
        EXPECT_GT(daq.nReducedBins, 0) << "stored after its playback";
        stored.push_back({index, daq.sCaseName});
        return 1;
    };
    hooks.runCombinedAnalysis = [&](KyrDaq&) { return ++combined; };
    InstallMeasurementHooks(hooks);
    SetOpenCasePaths(paths);
    g_OpenCases.count = 2;
    g_OpenCases.combinedSoil = 1;
    ASSERT_TRUE(m_session->PlayBack()) << m_session->Daq().sRunErrorText;
    EXPECT_EQ(stored, (std::vector<std::pair<int, std::string>>{{0, "SOIL1"}, {1, "SOIL2"}}));
    EXPECT_EQ(combined, 1);
    EXPECT_TRUE(StatusShown("Done..."));
    EXPECT_EQ(m_session->FormsShown().size(), 4u) << "no quality reports in a combined playback";

    // A case that cannot be played back ends the whole playback before the analysis.
    SetOpenCasePaths({paths[0], m_folder.File("MISSING.DTA")});
    stored.clear();
    EXPECT_FALSE(m_session->PlayBack());
    EXPECT_EQ(stored.size(), 1u);
    EXPECT_EQ(combined, 1);
}

}  // namespace
