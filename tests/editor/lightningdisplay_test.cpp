// The editor's lightning displays: the strike points of the case's analysis, of the last crest step
// or of every step ("All Crest Values"), and clearing the shielding surfaces.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/editorcommands.h"
#include "elements/grd_ge22.h"
#include "ground/lsaresults.h"
#include "ground/shieldingangle.h"
#include "platform/testing/recordingdc.h"
#include "render/markers.h"
#include "solver/programmodes.h"
#include "tests/editor/editorfixture.h"

namespace {

using platform::testing::RecordingDc;

class LightningDisplay : public editortest::EditorTest {
protected:
    void TearDown() override {
        g_LsaResults.Clear();
        g_LsaMode = 0;
        EditorTest::TearDown();
    }
    /// Two crest steps: two strikes in the first, three in the second.
    void Publish(const void* source) {
        auto results = std::make_shared<LsaResults>();
        results->source = source;
        results->crest = {10, 20};
        results->step = {1, 1};
        results->counts = {0, 2, 5};
        for (int k = 0; k < 5; ++k)
            results->records.push_back({{}, {1.0 * k, 2.0, 5.0}, 0});
        g_LsaResults.Publish(results);
    }
    std::size_t Lines() {
        RecordingDc dc;
        view.OnDraw(dc);
        return dc.Forms("LineTo").size();
    }
};

TEST_F(LightningDisplay, StrikesOfTheLastStepOrOfAllSteps) {
    // The strikes were once drawn twice over in each picture; each strike is one cross.
    RecordingDc crossDc;
    DrawXMarker(crossDc, view.Screen(), 100.0, 100.0, 2);
    const std::size_t cross = crossDc.Forms("LineTo").size();
    ASSERT_GT(cross, 0u);
    const std::size_t plain = Lines();
    Publish(&model);
    EXPECT_EQ(Lines() - plain, 3 * cross) << "one cross for each of the last step's three strikes";
    g_LsaMode = 1;
    ASSERT_TRUE(view.RunCommand(editorcmd::kAllCrestValues));
    EXPECT_TRUE(view.QueryCommand(editorcmd::kAllCrestValues)->checked);
    EXPECT_EQ(Lines() - plain, 5 * cross);
    Publish(&solver);
    EXPECT_EQ(Lines(), plain) << "another case's strikes are not drawn";
}

TEST_F(LightningDisplay, AllCrestValuesOnlyInTheLightningMode) {
    view.RunCommand(editorcmd::kAllCrestValues);
    EXPECT_FALSE(view.QueryCommand(editorcmd::kAllCrestValues)->checked);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text,
              "This command is only available in LSA mode of the Tools Environment");
}

TEST_F(LightningDisplay, ClearShieldingEmptiesTheSurfaces) {
    auto wire = CreateElement(GRD_GE22::kType, &model);
    wire->vParameters = AerialConductor::VertexParameters({{0, 0, 30}, {100, 0, 30}});
    wire->ParametersToGeometry();
    wire->iLsaType = 2;
    std::string message;
    ASSERT_EQ(g_ShieldingAngle.Run({wire.get()}, message), 1);
    view.RunCommand(editorcmd::kClearShielding);
    EXPECT_TRUE(g_ShieldingAngle.GetItems()->empty());
}

}  // namespace
