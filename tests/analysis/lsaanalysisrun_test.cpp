// The lightning analysis runs on a worker over a snapshot of the case while the views keep
// reading the live elements and the last published results; a stop ends it with nothing published.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "analysis/lsaanalysisrun.h"
#include "common/appglobals.h"
#include "ground/m139data.h"
#include "instrument/acquisitionflags.h"
#include "tests/common/testsupport.h"
#include "tests/ground/lsatestelements.h"

namespace {

// Two masts and the wire between them give three elements, which the exposed-area check later
// indexes as 0 to 2. The acquisition flags, g_bStopRequested and g_LsaResults are globals, so they
// are reset on both sides of a test; a leftover stop or result would otherwise reach the next one.
class LsaAnalysisRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAcquisitionFlags();
        g_bStopRequested = 0;
        g_LsaResults.Clear();
        m_model.AppendElement(lsatest::Mast(&m_model, 0.0, 0.0, 15.0));
        m_model.AppendElement(lsatest::Mast(&m_model, 40.0, 10.0, 20.0));
        m_model.AppendElement(lsatest::Wire(&m_model, {0.0, 0.0, 14.0}, {40.0, 10.0, 19.0}));
        m_model.lightning.nCrestSteps = 4;
        m_model.lightning.dSkyStepPercent = 2.0;
        const char* sources = std::getenv("WINKYR_SOURCE_DIR");
        // The null check matters because std::string must not be built from a null pointer; with
        // the variable unset the path starts at /data.
        m_library = std::string(sources ? sources : "") + "/data/APPS/LSA/keraunos.lib";
    }
    void TearDown() override {
        g_LsaResults.Clear();
        ResetAcquisitionFlags();
        g_bStopRequested = 0;
    }

    M139Data m_model;
    CLsa m_lsa;
    std::string m_library;
    commontest::RecordedUser m_user;
};

TEST_F(LsaAnalysisRunTest, PublishesWholeResultsWhileTheViewsRead) {
    LsaAnalysisRun run;
    ASSERT_TRUE(run.Start(m_model, m_lsa, m_library));
    // What a view does meanwhile: read the live elements and whatever results are published.
    double reach = 0.0;
    while (g_bBusy.load()) {
        for (int i = 0; i < m_model.GetElementCount(); ++i) {
            Point3D nearest;
            reach += m_model.GetElementAt(i)->DistanceToPoint({10.0, 10.0, 50.0}, nearest, 0);
        }
        // Get() returns null until a run publishes, so the views must accept having no results.
        // Four crest steps make five counts.
        if (auto results = g_LsaResults.Get())  // only ever whole
            ASSERT_EQ(results->counts.size(), 5u);
    }
    run.Wait();
    EXPECT_GT(reach, 0.0);
    EXPECT_EQ(run.Message(), "Lightning Shielding Analysis Completed");
    const auto results = g_LsaResults.Get();
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->StepCount(), 4);
    ASSERT_EQ(results->counts.size(), 5u);
    // The final count equals the number of records, which ties the two arrays together.
    EXPECT_EQ(results->counts.back(), static_cast<int>(results->records.size()));
    for (int element = 0; element < 3; ++element)
        EXPECT_GT(results->ExposedArea(0, {element}), 0.0) << element;
    EXPECT_EQ(m_lsa.params, m_model.lightning);
}

TEST_F(LsaAnalysisRunTest, StopInTheFirstStepPublishesNothing) {
    m_model.lightning.dSkyStepPercent = 0.2;  // a fine grid: the stop lands in the first step
    LsaAnalysisRun run;
    ASSERT_TRUE(run.Start(m_model, m_lsa, m_library));
    // The stop is raised only after Start has succeeded, so the run itself has to notice it, and
    // by the end of Wait both flags are back at 0.
    g_bStopRequested = 1;
    run.Wait();
    EXPECT_EQ(run.Message(), "Analysis Aborted");
    EXPECT_EQ(g_LsaResults.Get(), nullptr);
    EXPECT_EQ(g_bBusy.load(), 0);
    EXPECT_EQ(g_bStopRequested.load(), 0);
    EXPECT_TRUE(m_user->Messages().empty());
}

TEST_F(LsaAnalysisRunTest, RefusesWhileBusyOrWithoutDevices) {
    LsaAnalysisRun run;
    // Setting the flag by hand imitates a run in progress. It has to drop to 0 before the next
    // calls, which would otherwise be refused as busy instead of for their own reasons.
    g_bBusy = 1;
    EXPECT_FALSE(run.Start(m_model, m_lsa, m_library));
    g_bBusy = 0;
    M139Data empty;
    EXPECT_FALSE(run.Start(empty, m_lsa, m_library));
    EXPECT_FALSE(run.Start(m_model, m_lsa, "/nonexistent/keraunos.lib"));
    const auto messages = m_user->Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, "Analysis in progress...");
    EXPECT_EQ(messages[1].text, "No devices applicable to LSA analysis found");
    EXPECT_EQ(messages[2].text, "File not found: /nonexistent/keraunos.lib");
}

}  // namespace
