// Items painting themselves through the recording context: shapes, button captions, the meter,
// text lines, and the controls that items move and hide.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/cxbutton.h"
#include "forms/cxdrawbox.h"
#include "forms/cxeditbox.h"
#include "forms/cxlistbox.h"
#include "forms/cxpolygon.h"
#include "forms/formdraw.h"
#include "forms/formwindow.h"
#include "platform/testing/recordingdc.h"

namespace {

using platform::testing::RecordingDc;

// Each test sets an item's fields directly, draws it with a form transform into a RecordingDc, and
// compares the calls, which the recorder keeps as text. Whole strings are compared in most places,
// so a shift of one pixel fails a test. The control tests hang a fake control on the item's
// m_control and look at what Draw did to it: shown, enabled, or placed and how often.
bool Contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST(ItemDraw, EngravedPolygonDrawsGreyThenWhiteOutlinesWithoutFill) {
    CxPolygon polygon;
    polygon.m_loaded = 1;
    polygon.m_vertices = {{10, 10}, {50, 10}, {30, 40}};
    // The fill flag is set on purpose: engraving overrides it, so the first brush selected below
    // must be the null one.
    polygon.m_filled = 1;
    polygon.m_engraved = 1;
    forms::FormTransform t;
    RecordingDc dc;
    ASSERT_TRUE(polygon.Draw(&dc, &t));
    // The order counts: the grey outline lies on the vertices themselves, and the white one
    // follows, one pixel further right and down.
    EXPECT_EQ(dc.Forms("Polygon"),
              (std::vector<std::string>{"Polygon(10,10,50,10,30,40)", "Polygon(11,11,51,11,31,41)"}));
    const auto pens = dc.Forms("SelectPen");
    EXPECT_TRUE(Contains(pens, "SelectPen(Solid,0,0x808080)"));
    EXPECT_TRUE(Contains(pens, "SelectPen(Solid,0,0xFFFFFF)"));
    EXPECT_EQ(dc.Forms("SelectBrush").front(), "SelectBrush(Null,0x000000)");
    // The vertices span 10 to 50 across and 10 to 40 down; two pixels on each side give 8, 8, 52,
    // 42, which also covers the shifted white outline.
    EXPECT_EQ(polygon.m_pixelRect, (platform::IntRect{8, 8, 52, 42}));
}

class ButtonCaption : public ::testing::Test {
protected:
    // Returns the fixture's own recorder, which keeps calls from earlier draws. A test that draws
    // more than once has to clear it first, or its counts include the old text.
    RecordingDc& Draw(const std::string& caption) {
        m_button.m_loaded = 1;
        m_button.m_design = {0, 0, 100, 40};
        m_button.m_caption = caption;
        m_transform.renderToDevice = 1;
        EXPECT_TRUE(m_button.Draw(&m_dc, &m_transform));
        return m_dc;
    }
    CxButton m_button;
    forms::FormTransform m_transform;
    RecordingDc m_dc;
};

TEST_F(ButtonCaption, CaretRaisesTheSecondPartInASmallerFont) {
    Draw("Z^1");
    // Font 28 (0.7 of 40), letters 14 wide: split point 3 + (97 + 14 - 14 - 3) / 2 = 50, gap 1.
    const auto texts = m_dc.Forms("TextOut");
    ASSERT_EQ(texts.size(), 2u);
    // The parts stand one gap either side of the split point: 50 - 1 = 49 and 50 + 1 = 51. The
    // raised part's top is 5 - 4 x 1 = 1, and its font of 21 is three quarters of 28.
    EXPECT_EQ(texts[0], "TextOut(49,5,\"Z\")");
    EXPECT_EQ(texts[1], "TextOut(51,1,\"1\")") << "4 gaps higher";
    EXPECT_TRUE(Contains(m_dc.Forms("SelectFont"), "SelectFont(\"Arial\",21,0,400,0,0,0,Swiss)"));
}

TEST_F(ButtonCaption, LeadingCaretIsDrawnInOnePiece) {
    Draw("^1");
    // With nothing before the caret there is no first part to raise from, so the caret stays in
    // the text.
    EXPECT_EQ(m_dc.Forms("TextOut"), (std::vector<std::string>{"TextOut(50,5,\"^1\")"}));
}

TEST_F(ButtonCaption, AmpersandsAreShownAsAButtonControlShowsThem) {
    // "T&&C Kit Setup" came out with both ampersands; "&&" is one '&' on a button, and a single '&'
    // only marks the access key.
    for (const auto& [caption, shown] :
         {std::pair<const char*, const char*>{"T&&C Kit Setup", "T&C Kit Setup"},
          {"&Browse", "Browse"},
          {"A&&&B", "A&B"}}) {
        for (int type : {CxButton::kPush, CxButton::kRadio}) {
            m_button.m_buttonType = type;
            // Without this the size check below would also count the captions of earlier passes.
            m_dc.Clear();
            Draw(caption);
            const auto texts = m_dc.Forms("TextOut");
            ASSERT_EQ(texts.size(), 1u) << caption;
            // The search includes both quotes, so a leftover ampersand at either end of the
            // caption fails too. In "A&&&B" the first two make one '&' and the third only marks
            // the B.
            EXPECT_NE(texts[0].find(std::string("\"") + shown + "\")"), std::string::npos) << texts[0];
        }
    }
}

TEST(ItemDraw, NeedleGaugeAboveOnePointsUpAndSaysOverflow) {
    CxDrawBox box;
    box.m_loaded = 1;
    box.m_design = {0, 0, 220, 100};
    box.m_meterOn = 1;
    box.m_meterStyle = 3;
    box.m_meterValue = 1.5;
    forms::FormTransform t;
    RecordingDc dc;
    ASSERT_TRUE(box.Draw(&dc, &t));
    // Inner rectangle (3, 3, 217, 97): pivot (8, 50), H' = 94 x 0.83 / 2 = 39.
    const auto forms = dc.Forms();
    const auto needle = std::find(forms.begin(), forms.end(), "MoveTo(8,50)");
    ASSERT_NE(needle, forms.end());
    // The needle is the line drawn directly after the move to the pivot: x stays at 8 and y is 50
    // - 39 = 11.
    EXPECT_EQ(*(needle + 1), "LineTo(8,11)") << "straight up";
    EXPECT_TRUE(Contains(dc.Forms("TextOut"), "TextOut(42,18,\"Overflow\")"));
}

TEST(ItemDraw, TextLinesSplitAtCarriageReturns) {
    RecordingDc dc;
    dc.SelectFont(forms::ItemFont({}, 10));
    forms::DrawTextLines(dc, {0, 0, 200, 40}, "Ab\r\nCd", 0, 2);
    // Line height 20 and margin 2: the line feed is dropped.
    EXPECT_EQ(dc.Forms("TextOut"), (std::vector<std::string>{"TextOut(2,2,\"Ab\")", "TextOut(2,22,\"Cd\")"}));
}

// Both flags start as true, so finding them false after a draw proves that Draw called the
// setters.
struct FakeEdit : forms::EditControl {
    std::string text;
    bool enabled = true;
    bool shown = true;
    int places = 0;
    std::string GetText() override { return text; }
    void SetText(const std::string& t) override { text = t; }
    void SetEnabled(bool e) override { enabled = e; }
    void SetShown(bool s) override { shown = s; }
    void Place(const platform::IntRect&, const platform::Font&) override { ++places; }
};

struct FakeList : forms::ListControl {
    int places = 0;
    bool shown = true;
    void Fill(std::span<const std::string>) override {}
    int GetCurSel() override { return -1; }
    void SetCurSel(int) override {}
    void SetEnabled(bool) override {}
    void SetShown(bool s) override { shown = s; }
    void Place(const platform::IntRect&, const platform::Font&) override { ++places; }
};

TEST(ItemControls, InvisibleEditBoxIsHiddenAndDisabledUntilShownAgain) {
    CxEditBox edit;
    edit.m_loaded = 1;
    edit.m_design = {0, 0, 100, 20};
    FakeEdit control;
    edit.m_control = &control;
    forms::FormTransform t;
    RecordingDc dc;
    edit.m_visible = 0;
    EXPECT_TRUE(edit.Draw(&dc, &t));
    EXPECT_FALSE(control.shown);
    EXPECT_FALSE(control.enabled);
    edit.m_visible = 1;
    edit.m_enabled = 0;
    EXPECT_TRUE(edit.Draw(&dc, &t));
    EXPECT_TRUE(control.shown);
    EXPECT_FALSE(control.enabled) << "enabled by the item's own flag";
    // One placement over both draws, although the second one showed the control again.
    EXPECT_EQ(control.places, 1);
}

TEST(ItemControls, ListDrawnTwiceInTheSameRectangleMovesOnce) {
    CxListBox list;
    list.m_loaded = 1;
    list.m_design = {0, 0, 100, 20};
    FakeList control;
    list.m_control = &control;
    forms::FormTransform t;
    RecordingDc dc;
    EXPECT_TRUE(list.Draw(&dc, &t));
    EXPECT_TRUE(list.Draw(&dc, &t));
    EXPECT_EQ(control.places, 1);
    // Doubling the horizontal scale widens the pixel rectangle from 100 to 200, so the control has
    // to move once more.
    t.xScale = 2;
    EXPECT_TRUE(list.Draw(&dc, &t));
    EXPECT_EQ(control.places, 2);
}

}  // namespace
