// The display selector's rules: zoom table, channel boxes and what they select.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/appdefaults.h"
#include "instrument/calibration/displayselection.h"
#include "instrument/kyrdaq.h"

namespace {

namespace ds = display_selection;
using ::testing::ElementsAre;

TEST(DisplaySelection, ZoomTablePositions) {
    struct Case {
        double zoom;
        int position;
        const char* text;
    };
    // A zoom between two table entries goes up to the next one: 1.2 lands on position 1 (1.5) and
    // 5 on position 5 (6.0). Beyond the last entry it stays at the end, so 100 gives position 12
    // like 64.
    const Case cases[] = {{1, 0, "1.0"},   {3, 3, "3.0"},    {5, 5, "6.0"},
                          {1.2, 1, "1.5"}, {64, 12, "64.0"}, {100, 12, "64.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(ds::ZoomToSliderPos(c.zoom), c.position);
        EXPECT_EQ(ds::ZoomText(ds::ZoomToSliderPos(c.zoom)), c.text);
    }
}

class DisplaySelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The current and CT channels match box indices 6 and 7, and all eight probes start in
        // use; a test that needs an absent probe clears its flag itself.
        m_daq.iCurrentChannel = 6;
        m_daq.iCtChannel = 7;
        for (int c = 0; c < 8; ++c)
            m_daq.PROBE_USED_FLAG[static_cast<std::size_t>(c)] = 1;
    }
    static std::vector<int> Ticked(const ds::ChannelBoxes& b) { return {b.ticked.begin(), b.ticked.end()}; }
    KyrDaq m_daq;
};

TEST_F(DisplaySelectionTest, VoltageAndCurrentBoxesExcludeEachOther) {
    ds::ChannelBoxes boxes;
    ds::ToggleBox(boxes, ds::kInjected, true);
    ds::ToggleBox(boxes, ds::kCt, true);
    EXPECT_THAT(Ticked(boxes), ElementsAre(0, 0, 0, 0, 0, 0, 1, 1));  // both currents may stay
    // One voltage tick clears both current boxes, 6 and 7, at once.
    ds::ToggleBox(boxes, ds::k1Y, true);
    EXPECT_THAT(Ticked(boxes), ElementsAre(1, 0, 0, 0, 0, 0, 0, 0));
    ds::ToggleBox(boxes, ds::k2B, true);
    // The reverse direction: 1Y and 2B are both dropped, leaving only box 6.
    ds::ToggleBox(boxes, ds::kInjected, true);
    EXPECT_THAT(Ticked(boxes), ElementsAre(0, 0, 0, 0, 0, 0, 1, 0));
}

TEST_F(DisplaySelectionTest, YellowTicksProbesInUseThenClears) {
    // With probe 2 out of use the yellow toggle may tick only boxes 0 and 1, and the injected
    // current tick has to go.
    m_daq.PROBE_USED_FLAG[2] = 0;
    ds::ChannelBoxes boxes;
    boxes.ticked[ds::kInjected] = 1;
    ds::ToggleColour(boxes, false, &m_daq);
    EXPECT_THAT(Ticked(boxes), ElementsAre(1, 1, 0, 0, 0, 0, 0, 0));
    ds::ToggleColour(boxes, false, &m_daq);
    EXPECT_THAT(Ticked(boxes), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0));
    ds::ToggleColour(boxes, true, nullptr);  // no view: nothing ticked
    EXPECT_THAT(Ticked(boxes), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0));
}

TEST_F(DisplaySelectionTest, BoxesFromAViewAndBackToItsChannels) {
    CasePlotSettings settings;
    settings.nSelChannels = 3;
    settings.vSelChannels = {0, 1, 7};
    // The view still lists channel 1, but its probe is not in use, so the box comes back both
    // unticked and disabled.
    m_daq.PROBE_USED_FLAG[1] = 0;
    ds::ChannelBoxes boxes = ds::BoxesFromSelection(settings, &m_daq);
    EXPECT_THAT(Ticked(boxes), ElementsAre(1, 0, 0, 0, 0, 0, 0, 1));
    EXPECT_EQ(boxes.enabled[1], 0);

    struct Case {
        int model;
        std::vector<int> want;
    };
    // Box 0 stays channel 0, while box 7 becomes channel 7 or 8 depending on the model and is
    // dropped for model 1.
    for (const Case& c :
         {Case{4001, {0, 7}}, Case{3001, {0, 7}}, Case{2001, {0, 8}}, Case{2000, {0, 8}}, Case{1, {0}}}) {
        SCOPED_TRACE(c.model);
        ds::ApplyChannelSelection(boxes, settings, c.model);
        // Only the first nSelChannels entries count; settings is reused, so the last case must
        // also shrink the count from 2 to 1.
        EXPECT_EQ(std::vector<int>(settings.vSelChannels.begin(),
                                   settings.vSelChannels.begin() + settings.nSelChannels),
                  c.want);
    }
}

TEST(DisplaySelection, CaptionAndNextWindow) {
    const int saved = iKyrFunction;
    iKyrFunction = 0;
    InitAppDefaults();
    BuildPlotQuantityNames();
    CasePlotSettings settings = CasePlotSettings::Initial();
    settings.iQuantity1 = 2;
    settings.iQuantity2 = 3;
    EXPECT_EQ(ds::Caption(settings), " Raw Magnitude Raw Phase Window");
    // The last quantity in the list adds nothing to the caption, so only the first name remains.
    settings.iQuantity2 = g_PlotQuantityCount - 1;
    EXPECT_EQ(ds::Caption(settings), " Raw Magnitude Window");
    iKyrFunction = saved;
    // Runs after iKyrFunction is restored, so the names are rebuilt under the saved value for
    // later tests.
    BuildPlotQuantityNames();

    // With no views the result is -1; with two, -1 leads to 0, then 1, then back to 0.
    EXPECT_EQ(ds::NextView(-1, 0), -1);
    EXPECT_EQ(ds::NextView(-1, 2), 0);
    EXPECT_EQ(ds::NextView(0, 2), 1);
    EXPECT_EQ(ds::NextView(1, 2), 0);
}

}  // namespace
