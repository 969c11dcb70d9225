// Numbers typed into a form: taken as typed or refused with a message naming the field, and the
// form stays open. The form engine read the longest leading number of a field's text, so that
// "19o8" amperes became 19 and "4oo" ohm-metres became 4 without a word.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/formrunner.h"
#include "forms/formwindow.h"
#include "forms/typednumber.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/forms/dfeimage.h"

namespace {

// Checks typed numbers at three levels: the parser alone, the refusal text for a field with its
// range, and a whole form whose OK must not go through while a value is bad. The form tests load a
// small form from a temporary file, type into its edit boxes and press OK, with a recorder in
// place of the window and another in place of the message box. The last test runs the same check
// through DoModal, with scripted steps instead of a user.
struct TypedCase {
    const char* text;
    std::optional<double> value;
};

// Blanks around a number are allowed, but not inside it or in place of it. The last entries are
// forms that C's strtod would take or overflow on: hexadecimal, infinity, not-a-number, and an
// exponent beyond the range of a double.
const TypedCase kTyped[] = {
    {"1908", 1908.0},
    {" 19.5 ", 19.5},
    {"-0.25", -0.25},
    {"+3", 3.0},
    {"2.", 2.0},
    {".5", 0.5},
    {"1e3", 1000.0},
    {"2.5E-2", 0.025},
    {"19o8", std::nullopt},
    {"4oo", std::nullopt},
    {"1o", std::nullopt},
    {"12 ft", std::nullopt},
    {"1,5", std::nullopt},
    {"1 000", std::nullopt},
    {"", std::nullopt},
    {"  ", std::nullopt},
    {".", std::nullopt},
    {"-", std::nullopt},
    {"1e", std::nullopt},
    {"--1", std::nullopt},
    {"0x10", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"1e999", std::nullopt},
};

TEST(TypedNumber, TakesTheWholeTextOrNothing) {
    for (const TypedCase& c : kTyped) {
        const std::optional<double> value = forms::TypedNumber(c.text);
        EXPECT_EQ(value.has_value(), c.value.has_value()) << '"' << c.text << '"';
        // Values are compared only when both exist. If just one does, the line above has already
        // reported it, and reading an empty optional would be undefined.
        if (value && c.value) {
            EXPECT_DOUBLE_EQ(*value, *c.value) << '"' << c.text << '"';
        }
    }
}

// An empty refusal means that the text is accepted. The name appears only in failure messages, so
// it may contain spaces.
struct RefusalCase {
    const char* name;
    forms::NumberField field;
    const char* text;
    const char* refusal;
};

// Whether the text is a number at all is settled before the range: "19o8" gets the first message,
// not the one about being above 0. Above leaves out its own limit, so 0 is refused, while
// WholeBetween takes in its ends, so 512 passes. The quoted text is what was typed, not the parsed
// value.
const RefusalCase kRefusals[] = {
    {"not a number",
     {"Fault current", forms::Above(0)},
     "19o8",
     "ERROR: Fault current must be a number (\"19o8\")"},
    {"zero is not above zero",
     {"Fault current", forms::Above(0)},
     "0",
     "ERROR: Fault current must be above 0 (\"0\")"},
    {"above zero", {"Fault current", forms::Above(0)}, "1908", ""},
    {"below the range",
     {"Grid resolution", forms::WholeBetween(2, 512)},
     "0",
     "ERROR: Grid resolution must be a whole number from 2 to 512 (\"0\")"},
    {"above the range",
     {"Grid resolution", forms::WholeBetween(2, 512)},
     "1000",
     "ERROR: Grid resolution must be a whole number from 2 to 512 (\"1000\")"},
    {"not whole",
     {"Grid resolution", forms::WholeBetween(2, 512)},
     "64.5",
     "ERROR: Grid resolution must be a whole number from 2 to 512 (\"64.5\")"},
    {"the range's ends", {"Grid resolution", forms::WholeBetween(2, 512)}, " 512", ""},
    {"at least",
     {"Shock duration", forms::AtLeast(0.03)},
     "0.01",
     "ERROR: Shock duration must be at least 0.03 (\"0.01\")"},
    {"between",
     {"Cover depth", forms::Between(0, 10)},
     "-1",
     "ERROR: Cover depth must be from 0 to 10 (\"-1\")"},
    {"no range", {"Angle", {}}, "-1e6", ""},
};

TEST(TypedNumber, RefusalsNameTheFieldQuoteTheTextAndGiveTheRange) {
    for (const RefusalCase& c : kRefusals)
        EXPECT_EQ(forms::NumberRefusal(c.field, c.text), c.refusal) << c.name;
}

// Records what the form asks of its window.
struct EndRecorder : forms::FormWindow {
    // A list and not a flag, so that a form ended twice would show up as two results.
    std::vector<int> ends;
    void RedrawItem(CxObject&, bool) override {}
    void InvalidateForm() override {}
    void EndDialog(int result) override { ends.push_back(result); }
};

/// A form of two edit boxes and an OK button.
std::unique_ptr<CxDialog> TwoFieldForm() {
    // The form is loaded before its fields get their rules, since ExpectNumber names an edit box
    // by its index. Box 0 takes anything above 0, box 1 whole numbers from 2 to 512; the tests
    // below count on both.
    formtest::DfeImage image;
    image.EditBox(0, 0).EditBox(0, 1).Button(0, 0, CxButton::kOk, "OK");
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = formtest::WriteTempFile("typed.DFE", image.Bytes());
    EXPECT_TRUE(form->LoadForm());
    form->ExpectNumber(0, "Fault current", forms::Above(0));
    form->ExpectNumber(1, "Grid resolution", forms::WholeBetween(2, 512));
    return form;
}

class TypedFields : public ::testing::Test {
protected:
    // Takes the place of the user interaction service for as long as the fixture lives, so
    // refusals are collected here instead of being shown.
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> m_ui;
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& message : m_ui->Messages())
            texts.push_back(message.text);
        return texts;
    }
};

TEST_F(TypedFields, OkRefusesTheFirstBadFieldAndTheFormStaysOpen) {
    auto form = TwoFieldForm();
    EndRecorder window;
    form->AttachWindow(&window);
    int callbacks = 0;
    form->m_onDialog = [&callbacks](CxDialog*, void*, int) { ++callbacks; };
    form->m_owner = this;
    // Both boxes are bad at first, yet only box 0 is reported: one attempt gives one message. Once
    // it is mended, the second attempt gets as far as box 1.
    form->EditBox(0)->SetText("19o8");
    form->EditBox(1)->SetText("0");
    // The first attempt goes in as a button command and the second calls OnOK directly, so both
    // ways must run the same check.
    form->OnButtonCommand(1024 + 0);
    form->EditBox(0)->SetText("1908");
    form->OnOK();
    EXPECT_TRUE(window.ends.empty()) << "both refused: the form stays open";
    EXPECT_EQ(callbacks, 0) << "the owner hears of no OK it refused";
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "ERROR: Fault current must be a number (\"19o8\")",
                              "ERROR: Grid resolution must be a whole number from 2 to 512 (\"0\")"}));

    form->EditBox(1)->SetText("64");
    form->OnOK();
    // The form ends once, with result 1, and only now does the owner's callback run.
    EXPECT_EQ(window.ends, std::vector<int>{1});
    EXPECT_EQ(callbacks, 1);
    EXPECT_DOUBLE_EQ(forms::EditNumber(*form, 0), 1908.0) << "the value as typed";
    // The window was declared after the form and is destroyed before it, so the form must let go
    // of its pointer first.
    form->AttachWindow(nullptr);
}

TEST_F(TypedFields, TheOwnersCheckFollowsTheNumbersAndHiddenBoxesAreTheOwners) {
    auto form = TwoFieldForm();
    EndRecorder window;
    form->AttachWindow(&window);
    // An empty string lets the OK through; any other text is shown as the message and keeps the
    // form open. It can read box 0 as a number because the fields' own rules have already passed.
    form->m_onCheckValues = [](CxDialog& f) -> std::string {
        return forms::EditNumber(f, 0) > 1000.0 ? "More than the breaker clears" : "";
    };
    form->EditBox(0)->SetText("1908");
    form->EditBox(1)->m_visible = 0;  // left as the owner filled it: not the user's to mend
    // In a visible box this empty text would be refused. The single message expected below, the
    // owner's own, shows that the hidden box was skipped.
    form->EditBox(1)->SetText("");
    form->OnOK();
    EXPECT_TRUE(window.ends.empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"More than the breaker clears"});
    form->EditBox(0)->SetText("900");
    form->OnOK();
    EXPECT_EQ(window.ends, std::vector<int>{1});
    form->AttachWindow(nullptr);
}

/// Answers each modal run with the next step, as a test or script does without a window.
class ScriptedRunner final : public forms::FormRunner {
public:
    std::deque<std::function<int(CxDialog&)>> steps;
    int RunModal(CxDialog& form) override {
        // An exhausted script answers 2, as a cancel. This is what ends a run whose values keep
        // being refused, since DoModal would otherwise go on asking.
        if (steps.empty())
            return 2;
        // Moved out and popped before it is called, so the step outlives its place in the queue
        // and may itself add further steps.
        auto step = std::move(steps.front());
        steps.pop_front();
        return step(form);
    }
    void ShowModeless(std::unique_ptr<CxDialog>) override {}
};

TEST_F(TypedFields, AModalRunWithoutAWindowGoesOnUntilTheValuesStand) {
    platform::testing::ScopedService<ScriptedRunner> runner;
    // Makes a step that fills both boxes and answers 1, as OK does. The texts are captured by
    // value because the step runs long after this call has returned.
    const auto type = [](std::string current, std::string resolution) {
        return [current, resolution](CxDialog& f) {
            f.EditBox(0)->SetText(current);
            f.EditBox(1)->SetText(resolution);
            return 1;
        };
    };
    // The first step is refused with a message and the form is run again; the second has good
    // values, so DoModal returns its 1.
    runner->steps = {type("4oo", "64"), type("400", "64")};
    auto form = TwoFieldForm();
    EXPECT_EQ(form->DoModal(), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"ERROR: Fault current must be a number (\"4oo\")"});
    EXPECT_DOUBLE_EQ(forms::EditNumber(*form, 0), 400.0);

    runner->steps = {type("0", "64")};
    // The 0 is refused, the queue is then empty and the runner answers 2. DoModal passes that on
    // although box 0 still holds a bad value: a cancel isn't checked.
    EXPECT_EQ(form->DoModal(), 2) << "refused, then cancelled";
}

}  // namespace
