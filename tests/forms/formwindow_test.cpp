// The form window's arithmetic and owner protocol, without a window: placement on the screen,
// the design-to-pixel transform, the footer band, and the OK / Cancel / busy handling.
#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

#include "common/speechvoice.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/formwindow.h"
#include "platform/testing/recordingdc.h"
#include "platform/testing/recordingspeech.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/forms/dfeimage.h"

namespace {

using formtest::DfeImage;

// A form with one rectangle covering the design area (x2, y2) and, when asked, an OK and a Cancel
// button inside it.
std::unique_ptr<CxDialog> LoadForm(int x2, int y2, int footer, int maxWidth, bool buttons = false) {
    // The arguments are scaling mode, footer mode, size fraction in thousandths (500 is 0.5) and
    // maximum width.
    DfeImage image(0, footer, 500, maxWidth);
    image.Begin(8, 0, 0).Words({0, 0, x2, y2}).Colour(0xFFFFFF).Colour(0).Words({4, 0}).End();
    if (buttons) {
        // The second argument is the button's number, by which the tests press it: 0 for OK, 1 for
        // Cancel and 2 for Apply.
        image.Button(0, 0, CxButton::kOk, "OK");
        image.Button(0, 1, CxButton::kCancel, "Cancel");
        image.Button(0, 2, CxButton::kPush, "Apply");
    }
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = formtest::WriteTempFile("layout.DFE", image.Bytes());
    EXPECT_TRUE(form->LoadForm());
    return form;
}

TEST(FormWindowTitle, IsTheCaptionOrElseTheFormsHeading) {
    // Form windows had an empty title bar: owners seldom set a caption.
    const auto form = [](int alignment, const char* heading) {
        DfeImage image(0, 1, 500, 64);
        // A text box whose alignment is the only setting that varies. With alignment 1 its text
        // counts as a heading, with 0 as an ordinary label.
        image.Begin(6, 0, 0)
            .Words({0, 0, 1000, 40})
            .Colour(0)
            .Colour(0xC0C0C0)
            .Words({4, alignment, 0, 2, 0})
            .Text(heading)
            .End();
        auto loaded = std::make_unique<CxDialog>();
        loaded->m_formFilePath = formtest::WriteTempFile("SITE_FORM.DFE", image.Bytes());
        loaded->m_programName = "WinKYR";
        EXPECT_TRUE(loaded->LoadForm());
        return loaded;
    };
    // Three sources in order of rank: a caption is used alone, without the program name; otherwise
    // the program name is followed by the heading; with no heading the name of the form file, less
    // its extension, takes its place.
    EXPECT_EQ(form(1, "Site ^2^ Data")->WindowTitle(), "WinKYR - Site 2 Data") << "markup left out";
    EXPECT_EQ(form(0, "Case")->WindowTitle(), "WinKYR - SITE_FORM") << "a label is no heading";
    auto captioned = form(1, "Site Data");
    captioned->m_caption = "Error Report";
    EXPECT_EQ(captioned->WindowTitle(), "Error Report");
}

struct PlacementCase {
    const char* name;
    int width;
    int height;
    // Takes effect only above 200, so 64 and 150 leave the width to the size fraction.
    int maxWidth;
    // The point (0, 0) asks for centring. Any other point is kept, but moved back so that the
    // whole window stays on the screen.
    platform::IntPoint requested;
    platform::IntRect expected;  // window rectangle, 50 pixels of title and menu included
};

class FormPlacement : public ::testing::TestWithParam<PlacementCase> {};

// The scale is the smaller of 640 / width and 480 / height, half the usable screen each way. A
// form of 1000 by 500 gets 0.64 and becomes 640 by 320, with 50 added to the height. The left edge
// is (1280 - 640) / 2 = 320 and the top (960 - 320) / 2 = 320, so the 50 pixels do not count in
// the centring. A form of 500 by 1000 gets 0.48 and becomes 240 by 480.
TEST_P(FormPlacement, OnA1284By1024Screen) {
    const PlacementCase& c = GetParam();
    auto form = LoadForm(c.width, c.height, 0, c.maxWidth);
    // Layout scales the design extent, which this call works out from the items, so it has to come
    // first.
    ASSERT_TRUE(form->FitToVisibleItems());
    form->m_requestedPosition = c.requested;
    const platform::IntRect r = form->Layout(1284, 1024, true);
    EXPECT_EQ(r, c.expected) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

// W = 1280 and H = 960 usable pixels; size fraction 0.5.
const PlacementCase kPlacements[] = {
    {"WidthDecidesCentred", 1000, 500, 64, {0, 0}, {320, 320, 960, 690}},
    {"MaxWidthAbove200Limits", 1000, 500, 300, {0, 0}, {490, 405, 790, 605}},
    {"MaxWidthOf150HasNoEffect", 1000, 500, 150, {0, 0}, {320, 320, 960, 690}},
    {"RequestedPositionKeptOnScreen", 1000, 500, 64, {5000, 0}, {640, 0, 1280, 370}},
    {"HeightDecidesForTallForms", 500, 1000, 64, {0, 0}, {520, 240, 760, 770}},
};

INSTANTIATE_TEST_SUITE_P(Layout, FormPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormTransform, CentresTheDesignWithOneOrTwoScales) {
    auto form = LoadForm(1000, 500, 0, 64);
    ASSERT_TRUE(form->FitToVisibleItems());
    // Eight pixels on each side are kept free, which leaves 600 by 200 for the design.
    form->m_clientRect = {0, 0, 616, 216};
    form->ComputeWindowTransform();
    EXPECT_DOUBLE_EQ(form->m_transform.xScale, 0.4) << "the smaller of 600/1000 and 200/500";
    EXPECT_DOUBLE_EQ(form->m_transform.yScale, 0.4);
    EXPECT_DOUBLE_EQ(form->m_transform.xOffset, 108.0) << "(616 - 400) / 2";
    // The height decides the scale here, so the design fills its 200 pixels and only the free
    // margin remains above it.
    EXPECT_DOUBLE_EQ(form->m_transform.yOffset, 8.0);

    form->m_scalingMode = 1;
    // The transform is worked out only on request, so each change of mode needs another call
    // before the scales are read.
    form->ComputeWindowTransform();
    EXPECT_DOUBLE_EQ(form->m_transform.xScale, 0.6) << "scaling mode 1 stretches each axis";
    EXPECT_DOUBLE_EQ(form->m_transform.yScale, 0.4);
    // Takes precedence over scaling mode 1, which is still set.
    form->m_transform.renderToDevice = 1;
    form->ComputeWindowTransform();
    EXPECT_DOUBLE_EQ(form->m_transform.xScale, 0.4) << "copies and prints keep the proportions";
}

TEST(FormFooter, ReservesItsBandAndDrawsTheNamesByMode) {
    auto form = LoadForm(1000, 500, 1, 64);
    form->m_programName = "WinKYR";
    form->m_formName = "TEST";
    ASSERT_TRUE(form->FitToVisibleItems());
    EXPECT_EQ(form->m_footerLine, 510) << "d = 1000 / 100 below the items";
    EXPECT_EQ(form->m_designExtent.bottom, 540) << "the band is 4 d deep";
    form->m_clientRect = {0, 0, 1016, 556};
    form->ComputeWindowTransform();

    platform::testing::RecordingDc dc;
    form->PaintItems(dc);
    // Footer band 518..548 on the client: margin 3, in front of the left edge 8.
    EXPECT_EQ(dc.Forms("TextOut").back(), "TextOut(11,521,\"Program WinKYR - Form TEST\")");

    // The footer reads on the form's background: black-on-grey contrast of at least 4.5 to 1.
    const auto colours = dc.Forms("SetTextColor");
    ASSERT_FALSE(colours.empty());
    const std::string& footerColour = colours.back();
    // Relative luminance of a colour that keeps red in its lowest byte, so k = 0 is red and takes
    // the first weight. Each channel is made linear before it is weighted.
    const auto luminance = [](std::uint32_t c) {
        double sum = 0;
        const double weights[] = {0.2126, 0.7152, 0.0722};
        for (int k = 0; k < 3; ++k) {
            const double v = ((c >> (8 * k)) & 0xFF) / 255.0;
            sum += weights[k] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    // The recorded call is text; the colour is the hexadecimal number after "0x".
    const std::uint32_t text = std::stoul(footerColour.substr(footerColour.find("0x") + 2), nullptr, 16);
    // The lighter colour belongs above the line, which here is the background.
    const double contrast = (luminance(forms::kButtonFaceColour) + 0.05) / (luminance(text) + 0.05);
    EXPECT_GE(contrast, 4.5) << footerColour << " on the button face";

    form->m_footerMode = 4;
    // Without this the footer text of the first painting would still be in the recording.
    dc.Clear();
    form->PaintItems(dc);
    EXPECT_TRUE(dc.Forms("TextOut").empty()) << "mode 4 draws no footer";
    ASSERT_TRUE(form->FitToVisibleItems());
    // The space therefore does not depend on whether the names are drawn, and the form keeps its
    // size when the mode changes.
    EXPECT_EQ(form->m_designExtent.bottom, 540) << "but keeps the band";
}

// Records what the form asks of its window.
struct EndRecorder : forms::FormWindow {
    // Results are only noted and nothing is closed, so one test can end the same form more than
    // once.
    std::vector<int> ends;
    int invalidations = 0;
    void RedrawItem(CxObject&, bool) override {}
    void InvalidateForm() override { ++invalidations; }
    void EndDialog(int result) override { ends.push_back(result); }
};

class FormProtocol : public ::testing::Test {
protected:
    // The service members are built before SetUp runs, so the voice is created on the recording
    // speech and not on a real one.
    void SetUp() override {
        g_SpeechVoice.SetVoiceIndex(0);
        ASSERT_TRUE(g_SpeechVoice.Create());
        m_form = LoadForm(1000, 500, 1, 64, true);
        // From here on the form sends its requests to end or repaint to the recorder.
        m_form->AttachWindow(&m_window);
        m_form->m_owner = this;
        // Keeps the flag given to the owner, 1 for OK and 0 for cancel. It differs from the result
        // given to the window, which is 2 for cancel.
        m_form->m_onDialog = [this](CxDialog*, void*, int ok) { m_dialogCalls.push_back(ok); };
    }
    // The voice is global and outlives the fixture. TearDown runs before the members are
    // destroyed, so the voice is disabled while the recording speech still exists.
    void TearDown() override { g_SpeechVoice.Disable(); }
    platform::testing::ScopedService<platform::testing::RecordingSpeech> m_speech;
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> m_ui;
    std::unique_ptr<CxDialog> m_form;
    EndRecorder m_window;
    std::vector<int> m_dialogCalls;
};

TEST(FormRunner, WithoutAWindowAModelessFormEndsCancelledAndGoes) {
    // The runner owns what ShowModeless hands it: with no window to show, the form is cancelled
    // and deleted at once (the leak checker of the sanitizer build sees a form left behind).
    struct WatchedForm : CxDialog {
        // Points to a variable outside the form, because the form no longer exists when the test
        // reads it.
        int* deleted = nullptr;
        ~WatchedForm() override { *deleted = 1; }
    };
    int deleted = 0;
    std::vector<int> calls;
    // Made with new and never deleted here: ShowModeless takes over the ownership, and the pointer
    // must not be used after that call.
    auto* form = new WatchedForm;
    form->deleted = &deleted;
    form->m_onDialog = [&calls](CxDialog*, void*, int ok) { calls.push_back(ok); };
    form->ShowModeless();
    EXPECT_EQ(calls, std::vector<int>{0}) << "the cancel callback";
    EXPECT_EQ(deleted, 1);
}

TEST_F(FormProtocol, OkAndCancelButtonsEndTheRunWithOneAndTwo) {
    // Command numbers are 1024 plus the button's number. OK calls the owner with 1 and ends with
    // 1; Cancel calls the owner with 0 and ends with 2.
    m_form->OnButtonCommand(1024 + 0);
    m_form->OnButtonCommand(1024 + 1);
    EXPECT_EQ(m_window.ends, (std::vector<int>{1, 2}));
    EXPECT_EQ(m_dialogCalls, (std::vector<int>{1, 0}));
}

TEST_F(FormProtocol, BusyFormSpeaksAndStaysOpen) {
    m_form->m_busy = 1;
    m_form->OnOK();
    m_form->OnClose();
    EXPECT_TRUE(m_window.ends.empty());
    EXPECT_TRUE(m_dialogCalls.empty()) << "no dialog callback while busy";
    const auto spoken = m_speech->SpokenTexts();
    // One announcement for each of the two refused attempts. The test allows for more, and looks
    // only at the last text.
    ASSERT_GE(spoken.size(), 2u);
    EXPECT_EQ(spoken.back(), "Processing...");
}

TEST_F(FormProtocol, KeepOpenRunsTheCallbackOnly) {
    // The owner still hears of the OK, but the window gets no request to end.
    m_form->m_keepOpen = 1;
    m_form->CloseWithOK();
    EXPECT_EQ(m_dialogCalls, (std::vector<int>{1}));
    EXPECT_TRUE(m_window.ends.empty());
}

TEST_F(FormProtocol, ClickCallbackThenRepaintAndUnknownButtonMessage) {
    int clicks = 0;
    m_form->Button(2)->m_onClick = [&](CxDialog*, void*) { ++clicks; };
    m_form->OnButtonCommand(1024 + 2);
    EXPECT_EQ(clicks, 1);
    // A push button that neither confirms nor cancels leads to one repaint after its callback, so
    // changes the callback made to the items become visible.
    EXPECT_EQ(m_window.invalidations, 1);
    EXPECT_EQ(m_form->m_clickedButton, 2);

    // The form has only buttons 0 to 2, so number 7 finds none and the user gets a message
    // instead. The number shown is the one left after 1024 is taken off.
    m_form->OnButtonCommand(1024 + 7);
    ASSERT_FALSE(m_ui->Messages().empty());
    EXPECT_EQ(m_ui->Messages().back().text, "Invalid Button ID = 7");
}

}  // namespace
