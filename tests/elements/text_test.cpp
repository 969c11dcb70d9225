// The annotation text: stored escapes, lines, turning, drawing as text or as its outline box,
// picking, the views it shows in, and its properties form.

#include "elements/grd_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "platform/testing/recordingcolordialogs.h"
#include "platform/testing/recordingdc.h"
#include "tests/elements/conductorfixture.h"

namespace elementtest {
namespace {

// Metres in a foot. vParameters and the form hold the text height in feet while dTextHeight holds
// metres, so the default of 40 ft is 40 x 0.3048 = 12.192 m.
constexpr double kFoot = 0.3048;
using P = GRD_Text::Param;

struct SplitCase {
    const char* stored;
    std::vector<std::string> lines;
};

// Splitting pairs backslashes from the left, so in three backslashes before "r\n" the first two
// are text and the third starts the break. The lines come back still escaped. A break at the very
// end adds no empty line, but a leading or doubled one does, and an empty text has no lines at
// all.
TEST(TextLines, SplitAtTheFourCharacterBreakOnly) {
    const SplitCase cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\\r\\ntwo", {"one", "two"}},
        {"one\\r\\n", {"one"}},
        {"a\\r\\n\\r\\nb", {"a", "", "b"}},
        {"\\r\\nb", {"", "b"}},
        // An escaped backslash before "r\n" is text, not a break.
        {"x\\\\r\\n", {"x\\\\r\\n"}},
        {"x\\\\\\r\\ny", {"x\\\\", "y"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(GRD_Text::SplitLines(c.stored), c.lines) << c.stored;
}

struct EscapeCase {
    const char* typed;
    const char* stored;
};

// The last row is the hardest: a typed backslash right before a real line break is stored as a
// doubled backslash followed by the four-character break. Unescaping has to use up the pair first
// to find the break behind it.
TEST(TextEscapes, EveryTypedTextComesBackExactly) {
    const EscapeCase cases[] = {
        {"plain", "plain"},
        {"two\r\nlines", "two\\r\\nlines"},
        {"C:\\data\\new", "C:\\\\data\\\\new"},
        {"ends with \\", "ends with \\\\"},
        {"\\r\\n typed", "\\\\r\\\\n typed"},
        {"\\\r\n", "\\\\\\r\\n"},
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(GRD_Text::EscapeText(c.typed), c.stored) << c.typed;
        EXPECT_EQ(GRD_Text::UnescapeText(c.stored), c.typed) << c.stored;
    }
    // Texts from files without doubled backslashes: a lone backslash before another character is
    // dropped, a final one kept.
    EXPECT_EQ(GRD_Text::UnescapeText("a\\xb\\"), "axb\\");
}

// The starting angle and the turn are in degrees, the expected result in tenths of a degree as
// iAngle stores it.
struct TurnCase {
    double degrees;
    double turn;
    int tenths;
};

class Text : public ConductorTest {
protected:
    // Sets the geometry fields directly and leaves vParameters at their defaults, so a test that
    // needs the parameters must call GeometryToParameters itself. The name is taken as stored
    // text, with its breaks already escaped.
    std::unique_ptr<GRD_Text> Placed(const std::string& name, double heightMetres, double degrees = 0) {
        auto t = Make<GRD_Text>();
        t->sName = name;
        t->ptPosition = {0, 0, 0};
        t->dTextHeight = heightMetres;
        // Tenths of a degree: 170 becomes 1700. The cast drops anything finer than a tenth.
        t->iAngle = static_cast<int>(degrees * 10);
        return t;
    }
};

TEST_F(Text, DefaultsAndParameters) {
    auto t = Make<GRD_Text>();
    EXPECT_EQ(t->iType, 17);
    EXPECT_EQ(t->sCode, "ANN_TXT");
    EXPECT_EQ(t->sName, "Annotation Text");
    // Index 3 is the height in feet, 4 the angle in degrees, 8 the font face, 9 the placement view
    // and 10 the colour. 12582912 is 192 x 65536, blue in the third byte, which matches Rgb(0, 0,
    // 192).
    EXPECT_EQ(t->vParameters, (std::vector<double>{0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 12582912}));
    EXPECT_EQ(t->iColor, platform::Rgb(0, 0, 192));
    EXPECT_EQ(t->iPageId, 1);
    EXPECT_EQ(t->iShapeCode, 1);
    EXPECT_EQ(t->sGroup, "");
    EXPECT_NEAR(t->dTextHeight, 40 * kFoot, 1e-12);
    // The limit test clamps the 12.19 m default to 10 m.
    t->IsInsideLimits(nullptr, 1);
    EXPECT_EQ(t->dTextHeight, 10);
    t->vParameters = {1, 2, 3, 5, 12.5, 1, 1, 0, 2, 3, 255};
    t->ParametersToGeometry();
    EXPECT_EQ(t->iAngle, 125);
    EXPECT_EQ(t->iFontFace, 2);
    EXPECT_EQ(t->iPlacementView, 3);
    // The way back must reproduce the parameters. The height goes from feet to metres and back,
    // hence a tolerance and not an exact comparison.
    t->GeometryToParameters();
    for (std::size_t i = 0; i < P::kCount; ++i)
        EXPECT_NEAR(t->vParameters[i], (std::vector<double>{1, 2, 3, 5, 12.5, 1, 1, 0, 2, 3, 255})[i], 1e-12);
}

// The result stays above -180 and up to +180 degrees: 170 + 30 = 200 wraps to -160, and -170 - 20
// = -190 wraps to 170. Exactly 180 is kept and does not become -180.
TEST_F(Text, TurningWrapsTheAngleIntoHalfTurns) {
    const TurnCase cases[] = {{170, 30, -1600}, {-170, -20, 1700}, {10, 90, 1000}, {180, 0, 1800}};
    for (const TurnCase& c : cases) {
        auto t = Placed("x", 1, c.degrees);
        t->Rotate(0, 0, 0, c.turn * std::numbers::pi / 180);
        EXPECT_EQ(t->iAngle, c.tenths) << c.degrees << " + " << c.turn;
    }
}

TEST_F(Text, LinesAreDrawnOneLineHeightApart) {
    // 2 m at 10 pixels per metre: 20-pixel lines, 10 pixels a character.
    auto t = Placed("first\\r\\nsecond", 2);
    platform::testing::RecordingDc dc;
    t->Draw2D(dc, View(10));
    EXPECT_EQ(dc.Forms("TextOut"),
              (std::vector<std::string>{"TextOut(500,500,\"first\")", "TextOut(500,520,\"second\")"}));
    // The longest line, "second", has 6 characters of 10 pixels, and two lines of 20 pixels make
    // the height.
    EXPECT_EQ(t->nTextWidth, 60);
    EXPECT_EQ(t->nTextHeight, 40);
    EXPECT_EQ(dc.Forms("SelectFont").front(), "SelectFont(\"Arial\",20,0,400,0,0,0,Swiss)");
    // Picked inside the block, missed beside it.
    EXPECT_EQ(t->HitTest(550, 530, View(10), m_edit), 1);
    // The block spans 500 to 560 across and 500 to 540 down, so this point is 5 pixels too far
    // right and the next one 5 pixels too low.
    EXPECT_EQ(t->HitTest(565, 530, View(10), m_edit), 0);
    EXPECT_EQ(t->HitTest(520, 545, View(10), m_edit), 0);
}

TEST_F(Text, SmallTextShowsItsOutlineBoxSizedByTheLongestLine) {
    // 0.4 m at 10 pixels per metre: 4 pixels, under the 5 a text needs.
    auto t = Placed("abcdef\\r\\nab", 0.4);
    platform::testing::RecordingDc dc;
    t->Draw2D(dc, View(10));
    EXPECT_TRUE(dc.Forms("TextOut").empty());
    // W = 0.5 x 4 x 6 = 12, H = 4 x 2 = 8.
    EXPECT_EQ(t->nTextWidth, 14);
    // Both sizes are two pixels more than the W and H worked out above: 12 + 2 and 8 + 2.
    EXPECT_EQ(t->nTextHeight, 10);
    EXPECT_EQ(dc.Forms("LineTo").size(), 4u);
}

TEST_F(Text, ShowsOnlyInTheKindOfViewItWasPlacedIn) {
    auto t = Make<GRD_Text>();
    t->PlaceAt(1, 2, 3, 1);
    EXPECT_EQ(t->iPlacementView, 1);
    EXPECT_EQ(t->ptPosition.x, 1);
    // The point was placed with z = 3, but placing in view 1 stores 0 for it.
    EXPECT_EQ(t->ptPosition.z, 0);
    EXPECT_EQ(t->IsVisible(m_view, 1, 0), 1);
    EXPECT_EQ(t->IsVisible(m_view, 2, 0), 0);
    EXPECT_EQ(t->IsEditable(m_view, 3, 0), 0);
    // Placement view 0 ties the text to no single kind of view, so it shows in all four.
    t->iPlacementView = 0;
    for (int view = 1; view <= 4; ++view)
        EXPECT_EQ(t->IsVisible(m_view, view, 0), 1) << view;
}

TEST(TextForm, KeepsItsContract) {
    using forms::ItemKind;
    forms::testing::FormContract c("Devices/M139/GRD_Text.DFE");
    c.HasRange(ItemKind::EditBox, 0, 5, "text, point, height, angle")
        .Has(ItemKind::TextBox, 0, "unit line")
        .HasRange(ItemKind::Button, 2, 16, "style, faces, colour, views, layer, speech")
        .HasOkButton()
        .HasCancelButton();
    // Check reports by text, and an empty one means that the form meets every expectation listed
    // above.
    EXPECT_EQ(c.Check(), "");
}

TEST_F(Text, FormStoresTypedLinesAndBackslashesSoTheyComeBack) {
    platform::testing::ScopedService<platform::testing::RecordingColorDialogs> colours;
    colours->QueueAnswer(platform::Rgb(0, 128, 0));
    auto t = Make<GRD_Text>();
    // The step runs while the form is open, and its return value closes it: 1 stands for OK, 2 for
    // Cancel.
    m_forms->steps.push_back([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "* Coordinates & dimensions in feet");
        EXPECT_EQ(form.EditBox(4)->GetText(), "40.000");
        form.EditBox(0)->SetText("C:\\plans\r\nsecond");
        form.EditBox(4)->SetText("8");
        // The step sets both buttons of each choice itself: 3 on and 2 off gives iWeight 1, 7 on
        // and 6 off gives iFontFace 1.
        form.Button(3)->SetCheck(1);
        form.Button(2)->SetCheck(0);
        form.Button(7)->SetCheck(1);
        form.Button(6)->SetCheck(0);
        // Calls the colour button's handler directly. It takes the answer queued above, so that
        // answer must be in place before the form opens.
        form.Button(9)->m_onClick(&form, form.m_owner);
        return 1;
    });
    ASSERT_EQ(t->Properties(), 1);
    EXPECT_EQ(t->sName, "C:\\\\plans\\r\\nsecond");
    EXPECT_EQ(t->iWeight, 1);
    EXPECT_EQ(t->iFontFace, 1);
    EXPECT_EQ(t->iColor, platform::Rgb(0, 128, 0));
    EXPECT_NEAR(t->dTextHeight, 8 * kFoot, 1e-12);
    // The next opening shows the text as typed; OK keeps it unchanged.
    m_forms->steps.push_back([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(0)->GetText(), "C:\\plans\r\nsecond");
        return 1;
    });
    ASSERT_EQ(t->Properties(), 1);
    // If the form showed the stored text without unescaping it, each OK would double the
    // backslashes again.
    EXPECT_EQ(t->sName, "C:\\\\plans\\r\\nsecond");
}

TEST_F(Text, CancelUndoesColourAndLayer) {
    platform::testing::ScopedService<platform::testing::RecordingColorDialogs> colours;
    colours->QueueAnswer(platform::Rgb(0, 128, 0));
    auto t = Make<GRD_Text>();
    const int layer = t->iGndLayer;
    // Lets the step change the element while Properties is still running on it, and t outlives
    // that call.
    GRD_Text* text = t.get();
    m_forms->steps.push_back([text](CxDialog& form) {
        form.Button(9)->m_onClick(&form, form.m_owner);
        text->iGndLayer = 7;  // as the layer picker does at once
        return 2;
    });
    EXPECT_EQ(t->Properties(), 0);
    EXPECT_EQ(t->iColor, platform::Rgb(0, 0, 192));
    // The colour must be undone in both the field and the parameter, or the next
    // ParametersToGeometry could bring the cancelled one back.
    EXPECT_EQ(t->vParameters[P::kColour], platform::Rgb(0, 0, 192));
    EXPECT_EQ(t->iGndLayer, layer);
}

}  // namespace
}  // namespace elementtest
