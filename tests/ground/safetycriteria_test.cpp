// The Safety Criteria form: the settings the touch and step limits follow, with the limits shown
// as the values are typed, what the formula does not take refused, and one undo step.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "common/programsettings.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "ground/groundcommit.h"
#include "ground/safetycriteriaform.h"
#include "ground/safetysettings.h"
#include "tests/ground/groundfixture.h"

namespace groundtest {
namespace {

using forms::ItemKind;

// Items of the form.
constexpr int kResistivityBox = 0, kDepthBox = 1, kDurationBox = 2;
constexpr int kHeavyRadio = 1, kTouchNativeCheck = 2;
constexpr int kDepthLabel = 0, kTouchText = 2, kStepText = 3;

TEST(SafetyCriteriaFormFile, KeepsItsContract) {
    forms::testing::FormContract form("Devices/M139/GRD_SAFETY.DFE");
    form.HasRange(ItemKind::EditBox, 0, 2, "surface layer resistivity and thickness, shock duration")
        .Has(ItemKind::Button, 0, "50 kg")
        .Type(CxButton::kRadioFirst)
        .Has(ItemKind::Button, 1, "70 kg")
        .Type(CxButton::kRadio)
        .HasRange(ItemKind::Button, 2, 3, "native-soil choices")
        .Type(CxButton::kCheckBox)
        .HasRange(ItemKind::TextBox, 0, 3, "thickness label, top soil, touch and step limits")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(form.Check(), "");
}

class SafetyCriteria : public GroundTest {
protected:
    void SetUp() override {
        GroundTest::SetUp();
        m_english = g_EnglishUnits;
        g_EnglishUnits = 0;
        m_model.SetSoilLayers({{0.0, 400.0, 10.0}});
    }
    void TearDown() override {
        g_EnglishUnits = m_english;
        GroundTest::TearDown();
    }
    /// Runs the form with the steps, one per modal run; the form is cancelled when they run out.
    int Run(std::deque<std::function<int(CxDialog&)>> steps) {
        ScopedRunner runner([&](CxDialog& form) {
            if (steps.empty())
                return 2;
            auto step = std::move(steps.front());
            steps.pop_front();
            return step(form);
        });
        return EditSafetyCriteria(m_model);
    }
    /// Types into an edit box as the window passes each change on.
    static void Type(CxDialog& form, int box, const std::string& text) {
        form.EditBox(box)->SetText(text);
        form.OnEditChange(1024 + box);
    }
    static std::string Text(CxDialog& form, int box) { return form.TextBox(box)->m_text; }
    int m_english = 1;
};

TEST_F(SafetyCriteria, ShowsTheLimitsAsTypedAndCommitsOneStep) {
    std::string opened, typed, half, native, label;
    const auto answer = Run({[&](CxDialog& f) {
        opened = Text(f, kTouchText);
        label = Text(f, kDepthLabel);
        Type(f, kResistivityBox, "2500");
        Type(f, kDepthBox, "0.102");
        Type(f, kDurationBox, "0.5");
        f.Button(kHeavyRadio)->SetCheck(1);
        f.Button(0)->SetCheck(0);
        f.OnButtonCommand(1024 + kHeavyRadio);
        typed = Text(f, kTouchText);
        Type(f, kDurationBox, "0.");
        half = Text(f, kTouchText);
        Type(f, kDurationBox, "0.5");
        f.Button(kTouchNativeCheck)->SetCheck(1);
        f.OnButtonCommand(1024 + kTouchNativeCheck);
        native = Text(f, kTouchText);
        return 1;
    }});
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(label, "Surface layer thickness (m):") << "lengths in the units shown";
    // The defaults: 2000 ohm-m, 0.1 m, 0.25 s and 50 kg over 400 ohm-m.
    EXPECT_EQ(opened, "755.2 V (371.2 V on the native soil)");
    EXPECT_EQ(typed, "840.5 V (355.3 V on the native soil)") << "the worked example, Cs unrounded";
    EXPECT_EQ(half, "-") << "\"0.\" is a shock of 0 s, which the formula does not take";
    EXPECT_EQ(native, "355.3 V on the native soil (840.5 V on the surface layer)");
    EXPECT_DOUBLE_EQ(m_model.dRhoCover, 2500.0);
    EXPECT_DOUBLE_EQ(m_model.dDepthCover, 0.102);
    EXPECT_DOUBLE_EQ(m_model.dShockDuration, 0.5);
    EXPECT_DOUBLE_EQ(m_model.dBodyWeight, 70.0);
    EXPECT_EQ(m_model.iTvNativeSoil, 1);
    EXPECT_NEAR(m_model.GetPermissibleVoltage(2).volts, 355.25, 0.01) << "the frames' Vperm follows";
    ASSERT_FALSE(m_model.vUndoList.empty());
    EXPECT_EQ(m_model.vUndoList.back().sDescription, "Safety Criteria");

    m_model.Undo();
    EXPECT_DOUBLE_EQ(m_model.dRhoCover, 2000.0);
    EXPECT_EQ(m_model.iTvNativeSoil, 0);
    m_model.Redo();
    EXPECT_DOUBLE_EQ(m_model.dShockDuration, 0.5);
    EXPECT_EQ(m_model.iTvNativeSoil, 1);
}

TEST_F(SafetyCriteria, RefusesWhatTheFormulaDoesNotTakeAndCancelKeepsTheSettings) {
    const auto revision = m_model.Revision();
    const auto typeAndOk = [](int box, std::string text) {
        return [box, text](CxDialog& f) {
            f.EditBox(box)->SetText(text);
            return 1;
        };
    };
    EXPECT_EQ(Run({typeAndOk(kDurationBox, "0.01"), typeAndOk(kDurationBox, "1o"),
                   typeAndOk(kResistivityBox, "0")}),
              0);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"ERROR: Shock duration must be from 0.03 to 3 (\"0.01\")",
                                        "ERROR: Shock duration must be a number (\"1o\")",
                                        "ERROR: Surface layer resistivity must be above 0 (\"0\")"}));
    EXPECT_EQ(m_model.Revision(), revision) << "cancelled after the refusals: nothing changed";
    // OK without a change records no step, even where the shown value is rounded (0.328 ft).
    g_EnglishUnits = 1;
    EXPECT_EQ(Run({[](CxDialog& f) {
                  EXPECT_EQ(f.EditBox(kDepthBox)->GetText(), "0.328");
                  return 1;
              }}),
              0);
    EXPECT_EQ(m_model.Revision(), revision);
    EXPECT_DOUBLE_EQ(m_model.dDepthCover, 0.1);
}

}  // namespace
}  // namespace groundtest
