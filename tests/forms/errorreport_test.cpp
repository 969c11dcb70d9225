// The error report forms: lines into text boxes, the form files of the installation, the result of
// the run, and the sound that announces the report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/errorreport.h"
#include "forms/formrunner.h"
#include "platform/testing/recordingsound.h"
#include "platform/testing/scopedservice.h"

namespace {

// Answers every modal run with a fixed result and keeps what the form showed.
struct ScriptedRunner : forms::FormRunner {
    // The value RunModal returns. The tests use 1 for OK and 2 for Cancel, and the 2 reaches the
    // caller of ShowErrorReport as 0.
    int answer = 1;
    std::string caption;
    std::string formName;
    std::vector<std::string> lines;
    std::string editText;
    // The texts are copied out of the form here, so a test can still compare them after the call
    // that ran the form has returned.
    int RunModal(CxDialog& form) override {
        caption = form.m_caption;
        formName = form.m_formName;
        // TextBox gives null past the last box, which ends the loop. Lines are appended and
        // nothing clears them, so a test that shows several forms gathers the lines of all of
        // them.
        for (int i = 0; CxTextBox* box = form.TextBox(i); ++i)
            lines.push_back(box->m_text);
        // Index 1 is the second edit box. A form without one leaves editText as the previous run
        // set it.
        if (CxEditBox* edit = form.EditBox(1))
            editText = edit->GetText();
        return answer;
    }
    void ShowModeless(std::unique_ptr<CxDialog> /*form*/) override {}
};

// The functions under test take neither a runner nor a sound player as an argument; they reach the
// two services held here, which live as long as one test.
class ErrorReport : public ::testing::Test {
protected:
    // A global switch, set before each test so that the sound check does not depend on what ran
    // earlier.
    void SetUp() override { g_SoundEffects = 1; }
    // The first n text boxes' lines.
    std::vector<std::string> Lines(std::size_t n) const {
        return {m_runner->lines.begin(),
                m_runner->lines.begin() + static_cast<long>(std::min(n, m_runner->lines.size()))};
    }
    platform::testing::ScopedService<ScriptedRunner> m_runner;
    platform::testing::ScopedService<platform::testing::RecordingSound> m_sound;
};

struct LinesCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;  // the 16 text boxes
};

class ReportLines : public ErrorReport, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(ReportLines, FillTheTextBoxesInOrder) {
    const LinesCase& c = GetParam();
    EXPECT_EQ(ShowErrorReport(c.text), 1);
    ASSERT_EQ(m_runner->lines.size(), 16u) << "the installed form has sixteen text boxes";
    EXPECT_EQ(m_runner->lines, c.expected);
}

// Boxes without a line are expected to be empty: two texts come back followed by fourteen empty
// strings.
std::vector<std::string> Padded(std::vector<std::string> lines) {
    lines.resize(16);
    return lines;
}

// Each line ends with a line feed, the last one included: Numbered(2) is "L1\nL2\n".
std::string Numbered(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += 'L' + std::to_string(i) + '\n';
    return text;
}

const LinesCase kLines[] = {
    {"ThreeLines", "A\nB\nC", Padded({"A", "B", "C"})},
    {"TrailingLineFeed", "A\nB\n", Padded({"A", "B"})},
    {"CarriageReturnsStay", "A\r\nB", Padded({"A\r", "B"})},
    {"TwentyLinesKeepSixteen",
     Numbered(20),
     {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11", "L12", "L13", "L14", "L15", "L16"}},
};

INSTANTIATE_TEST_SUITE_P(Texts, ReportLines, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorReport, CaptionSoundAndResultOfEachForm) {
    m_runner->answer = 2;
    EXPECT_EQ(ShowErrorReport("X"), 0) << "Cancel or the close box gives 0";
    EXPECT_EQ(m_runner->caption, "Dravik Error Report");
    // Checked before the other two forms run, so the single entry belongs to this report alone.
    EXPECT_EQ(m_sound->Played(), (std::vector<int>{0}));

    m_runner->answer = 1;
    EXPECT_EQ(ShowAbortCounter("Aborted\n3"), 1);
    EXPECT_EQ(m_runner->caption, "") << "the abort counter has no caption";
    EXPECT_EQ(m_runner->formName, "ABRT_CNT");

    EXPECT_EQ(ShowErrorReportText("first\nsecond"), 1);
    EXPECT_EQ(m_runner->editText, "first\nsecond") << "the whole text in the second edit box";
}

TEST_F(ErrorReport, MissingFormGivesZeroWithoutRunning) {
    CxDialog form;
    form.m_formFilePath = "/nonexistent/ERROR_RP.DFE";
    EXPECT_FALSE(form.LoadForm());
    EXPECT_EQ(forms::GetFormRunner().RunModal(form), 1) << "the scripted runner itself answers";
    // Without any runner installed a form nobody can see ends as cancelled.
    forms::InstallFormRunner(nullptr);
    // 2 is also what a cancelled run returns, so callers need no separate case for a missing
    // runner.
    EXPECT_EQ(form.DoModal(), 2);
}

}  // namespace
