/*
 * Exercises a case view's title, zoom, scrolling, print layout, stored settings and drawing
 * without opening a window. The tests set the view's public fields directly and then call the
 * method that has to react, so a later step often depends on the zoom or scroll position an
 * earlier one left behind. The print layout functions are static and need no view, while drawing
 * goes to a recording device context whose calls are read back.
 */
#include "app/caseview.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/appdefaults.h"
#include "platform/testing/recordingdc.h"

namespace {

// Fills the global quantity table before each test body, since a new view's second quantity is
// expected to be the last index of that table, 16 when the count is 17.
class CaseViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAppDefaults();  // 17 plot quantities, the last "NONE"
    }
};

TEST_F(CaseViewTest, TitleNamesTheQuantitiesButNeverNone) {
    CaseView view;
    EXPECT_EQ(view.secondQuantity, g_PlotQuantityCount - 1);
    EXPECT_EQ(view.TitleText("SITE1", false), "SITE1 - Time Waveform");
    view.secondQuantity = 3;
    EXPECT_EQ(view.TitleText("SITE1", false), "SITE1 - Time Waveform + Raw Phase");
    // Both indices now lie just outside the range 0 to g_PlotQuantityCount - 1, one below and one
    // above. They are dropped like NONE, which leaves the case name alone.
    view.firstQuantity = -1;
    view.secondQuantity = g_PlotQuantityCount;
    EXPECT_EQ(view.TitleText("SITE1", false), "SITE1");
    view.secondQuantity = 2;
    EXPECT_EQ(view.TitleText("SITE1", true), "Raw Magnitude") << "auto report: one quantity";
    view.secondQuantity = g_PlotQuantityCount - 1;
    EXPECT_EQ(view.TitleText("SITE1", true), "");
}

TEST_F(CaseViewTest, WheelKeepsTheZoomWithinItsRange) {
    CaseView view;
    // The 200 steps up and 400 down push against both ends of the range. The comparisons are
    // exact, so the zoom has to stop on the limit itself and not merely near it.
    for (int i = 0; i < 200; ++i)
        view.Wheel(1200, false);
    EXPECT_EQ(view.zoom, CaseView::kMaxZoom);
    for (int i = 0; i < 400; ++i)
        view.Wheel(-1200, true);
    EXPECT_EQ(view.zoom, 1.0);
}

// UpdateZoom judges the change against its previous call, so the order 1, 2, 3, 0.5 matters: the
// bar appears, stays, then goes.
TEST_F(CaseViewTest, FrameIsRedrawnOnlyWhenTheScrollBarComesOrGoes) {
    CaseView view;
    view.zoom = 2.0;
    auto update = view.UpdateZoom();
    EXPECT_TRUE(update.showScrollBar);
    EXPECT_TRUE(update.redrawFrame) << "1 to 2";
    view.zoom = 3.0;
    EXPECT_FALSE(view.UpdateZoom().redrawFrame) << "2 to 3";
    view.zoom = 0.5;
    update = view.UpdateZoom();
    EXPECT_EQ(view.zoom, 1.0);
    EXPECT_FALSE(update.showScrollBar);
    EXPECT_TRUE(update.redrawFrame);
}

TEST_F(CaseViewTest, DraggingAndScrollingStayWithinTheRange) {
    CaseView view;
    EXPECT_FALSE(view.BeginDrag(100, 0, 500)) << "nothing to drag at zoom 1";
    view.zoom = 2.0;
    ASSERT_TRUE(view.BeginDrag(100, 0, 500));
    // Moving the pointer left from x 100 to 0 raises the scroll position by 100. The huge moves
    // that follow run past both ends and are cut to kScrollRange and 0.
    EXPECT_TRUE(view.Drag(0, 0, 500));
    EXPECT_EQ(view.scrollPosition, 100) << "anchor 100 * 500 / 500";
    view.Drag(-100000, 0, 500);
    EXPECT_EQ(view.scrollPosition, CaseView::kScrollRange);
    view.Drag(100000, 0, 500);
    EXPECT_EQ(view.scrollPosition, 0);
    EXPECT_FALSE(view.Scroll(CaseView::ScrollCode::LineLeft, 0)) << "already at 0";
    EXPECT_TRUE(view.Scroll(CaseView::ScrollCode::LineRight, 0));
    EXPECT_FALSE(view.Scroll(CaseView::ScrollCode::PageRight, 0)) << "page steps change nothing";
    EXPECT_TRUE(view.Scroll(CaseView::ScrollCode::ThumbTrack, 9999));
    EXPECT_EQ(view.scrollPosition, CaseView::kScrollRange);
}

TEST_F(CaseViewTest, PrintedPlotIsCentredAndKeepsTheWindowsProportions) {
    // A wide window on a tall page: 80 % of the page width, centred vertically.
    auto layout = CaseView::PrintRectangle(1000, 2000, 800, 400);
    // 80 % of 1000 is 800 wide, and the window's 2:1 shape makes that 400 high. The margins are
    // (1000 - 800) / 2 = 100 and (2000 - 400) / 2 = 800.
    EXPECT_EQ(layout.rect, (platform::IntRect{100, 800, 900, 1200}));
    EXPECT_DOUBLE_EQ(layout.scale, 1000.0 / 1024.0);
    // A tall window on a wide page: 80 % of the page height.
    layout = CaseView::PrintRectangle(2000, 1000, 400, 800);
    EXPECT_EQ(layout.rect, (platform::IntRect{800, 100, 1200, 900}));
    layout = CaseView::PrintRectangle(0, 500, 400, 800);
    EXPECT_EQ(layout.rect, (platform::IntRect{0, 0, 0, 0}));
}

TEST_F(CaseViewTest, PagePanesFillThePageOneUnderAnother) {
    struct Case {
        const char* name;
        int width, height, panes;
        std::vector<platform::IntRect> expected;
    };
    // With two panes on 1000 by 2000, each plot is (1900 - 25) / 2 = 937.5 high. The edges 987.5
    // and 1012.5 round to 988 and 1013, and the last pane still ends at 1950.
    const Case cases[] = {
        // A twentieth of the shorter side as the margin, half of it between the plots.
        {"one pane", 1000, 2000, 1, {{50, 50, 950, 1950}}},
        {"two panes", 1000, 2000, 2, {{50, 50, 950, 988}, {50, 1013, 950, 1950}}},
        {"three on a wide page",
         2000,
         1000,
         3,
         {{50, 50, 1950, 333}, {50, 358, 1950, 642}, {50, 667, 1950, 950}}},
        {"empty page", 0, 1000, 2, {}},
        {"no pane", 1000, 2000, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto panes = CaseView::PagePanes(c.width, c.height, c.panes);
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(panes.size(), c.expected.size());
        for (std::size_t i = 0; i < panes.size(); ++i) {
            EXPECT_EQ(panes[i].rect, c.expected[i]) << i;
            EXPECT_DOUBLE_EQ(panes[i].scale, c.width / 1024.0);
        }
    }
}

TEST_F(CaseViewTest, SettingsRoundTripThroughTheCaseRecordWithItsWordOrder) {
    CaseView view;
    view.firstQuantity = 4;
    view.zoom = 3.5;
    view.channelCount = 3;
    view.channels[2] = 7;
    // Each word gets its own value, so a misplaced one shows. A round trip alone would pass with
    // any matching order of store and load, which is why the record's words are also checked
    // directly.
    for (int i = 0; i < CaseView::kWaveformWords; ++i)
        view.waveformWords[i] = 100 + i;
    CaseViewAttributes record;
    view.StoreAttributes(record);
    EXPECT_EQ(record.waveformAttributes[0], 101);
    EXPECT_EQ(record.waveformAttributes[3], 100) << "view word 0 is the record's fourth";
    EXPECT_EQ(record.waveformAttributes[13], 113);
    CaseView back;
    back.LoadAttributes(record);
    EXPECT_EQ(back.firstQuantity, 4);
    EXPECT_EQ(back.zoom, 3.5);
    EXPECT_EQ(back.channels[2], 7);
    for (int i = 0; i < CaseView::kWaveformWords; ++i)
        EXPECT_EQ(back.waveformWords[i], 100 + i);
    record.channelCount = 1000;  // a damaged record
    back.LoadAttributes(record);
    EXPECT_EQ(back.channelCount, CaseViewAttributes::kMaxChannels);
}

TEST_F(CaseViewTest, DrawsTitleAndFunctionInsideTheRectangle) {
    platform::testing::RecordingDc dc;
    CaseView view;
    view.Draw(dc, {0, 0, 400, 300}, "SITE1", "Ground Impedance", true);
    std::vector<std::string> texts;
    // Keeps only the text output, in call order, so the title must come before the function name.
    for (const auto& call : dc.Calls()) {
        if (call.name == "TextOut")
            texts.push_back(call.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"SITE1", "Ground Impedance"}));
}

}  // namespace
