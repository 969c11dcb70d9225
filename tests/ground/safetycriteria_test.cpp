// The Safety Criteria form: the settings the touch and step limits follow, with the limits shown
// as the values are typed, what the formula does not take refused, and one undo step.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "common/cformat.h"
#include "common/programsettings.h"
#include "elements/grd_ge14.h"
#include "elements/grd_path.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "ground/groundcommit.h"
#include "ground/safetycriteriaform.h"
#include "ground/safetysettings.h"
#include "platform/testing/recordingdc.h"
#include "render/viewtransform.h"
#include "solver/pathprofile.h"
#include "solver/voltagegrid.h"
#include "tests/ground/groundfixture.h"
#include "tests/solver/standinsolution.h"

namespace groundtest {
namespace {

using forms::ItemKind;

// Items of the form.
constexpr int kResistivityBox = 0, kDepthBox = 1, kDurationBox = 2;
// These count buttons, whereas the constants below count text boxes, so the shared value 2 names
// two different controls. Button 0 is the 50 kg radio.
constexpr int kHeavyRadio = 1, kTouchNativeCheck = 2;
constexpr int kDepthLabel = 0, kTouchText = 2, kStepText = 3;

TEST(SafetyCriteriaFormFile, KeepsItsContract) {
    forms::testing::FormContract form("Devices/M139/GRD_SAFETY.DFE");
    // Both ends of a range are included, so 0 to 2 means three edit boxes.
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
        // Lengths are typed and read in metres. The unit switch is a global that outlives the
        // test, so TearDown puts it back.
        g_EnglishUnits = 0;
        // The 400 ohm-m of this layer is the native soil of every limit expected below.
        m_model.SetSoilLayers({{0.0, 400.0, 10.0}});
    }
    void TearDown() override {
        g_EnglishUnits = m_english;
        GroundTest::TearDown();
    }
    /// Runs the form with the steps, one per modal run; the form is cancelled when they run out.
    int Run(std::deque<std::function<int(CxDialog&)>> steps) {
        ScopedRunner runner([&](CxDialog& form) {
            // A refused OK opens the form again, which takes the next step. Without this cancel, a
            // form refused at the last step would have no answer left to give.
            if (steps.empty())
                return 2;
            // Moved out first, because pop_front destroys the function held at the front.
            auto step = std::move(steps.front());
            steps.pop_front();
            return step(form);
        });
        return EditSafetyCriteria(m_model);
    }
    /// Types into an edit box as the window passes each change on.
    static void Type(CxDialog& form, int box, const std::string& text) {
        form.EditBox(box)->SetText(text);
        // Setting the text does not stand in for the notice a window would send, so the handler is
        // called by hand with the control's id, 1024 plus its number.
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
        // The test plays the window's part for the radio pair: it checks one, clears the other,
        // then passes on the command that makes the form work out its limits again.
        f.Button(kHeavyRadio)->SetCheck(1);
        f.Button(0)->SetCheck(0);
        f.OnButtonCommand(1024 + kHeavyRadio);
        typed = Text(f, kTouchText);
        Type(f, kDurationBox, "0.");
        half = Text(f, kTouchText);
        // Typed again before OK, since a duration of "0." would be refused and the form would not
        // commit.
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
    // The surface layer's factor is Cs = 1 - 0.09 * (1 - 400/2500) / (2 * 0.102 + 0.09) = 0.7429,
    // and the limit (1000 + 1.5 * 0.7429 * 2500) * 0.157 / sqrt(0.5) = 840.5 V. Rounding Cs to
    // 0.74 first would give 838.2 V.
    EXPECT_EQ(typed, "840.5 V (355.3 V on the native soil)") << "the worked example, Cs unrounded";
    EXPECT_EQ(half, "-") << "\"0.\" is a shock of 0 s, which the formula does not take";
    // The check box changes which limit comes first, not the two values.
    EXPECT_EQ(native, "355.3 V on the native soil (840.5 V on the surface layer)");
    EXPECT_DOUBLE_EQ(m_model.dRhoCover, 2500.0);
    EXPECT_DOUBLE_EQ(m_model.dDepthCover, 0.102);
    EXPECT_DOUBLE_EQ(m_model.dShockDuration, 0.5);
    EXPECT_DOUBLE_EQ(m_model.dBodyWeight, 70.0);
    EXPECT_EQ(m_model.iTvNativeSoil, 1);
    EXPECT_NEAR(m_model.GetPermissibleVoltage(2).volts, 355.25, 0.01) << "the frames' Vperm follows";
    ASSERT_FALSE(m_model.vUndoList.empty());
    EXPECT_EQ(m_model.vUndoList.back().sDescription, "Safety Criteria");

    // A single Undo has to take back the resistivity and the native-soil choice together, which
    // shows that OK recorded its changes as one step.
    m_model.Undo();
    EXPECT_DOUBLE_EQ(m_model.dRhoCover, 2000.0);
    EXPECT_EQ(m_model.iTvNativeSoil, 0);
    m_model.Redo();
    EXPECT_DOUBLE_EQ(m_model.dShockDuration, 0.5);
    EXPECT_EQ(m_model.iTvNativeSoil, 1);
}

TEST_F(SafetyCriteria, RefusesWhatTheFormulaDoesNotTakeAndCancelKeepsTheSettings) {
    const auto revision = m_model.Revision();
    // Sends no change notice: OK must read the boxes itself and not rely on what was worked out
    // during typing.
    const auto typeAndOk = [](int box, std::string text) {
        return [box, text](CxDialog& f) {
            f.EditBox(box)->SetText(text);
            return 1;
        };
    };
    // Three refusals use up the steps, then the runner cancels, hence 0. "1o" ends in a letter: it
    // must be refused whole, not read as 1.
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
                  // 0.1 m is 0.328084 ft. Reading the shown 0.328 back would store 0.0999744 m and
                  // record a change nobody made, so an untouched box has to leave the stored value
                  // as it is.
                  EXPECT_EQ(f.EditBox(kDepthBox)->GetText(), "0.328");
                  return 1;
              }}),
              0);
    EXPECT_EQ(m_model.Revision(), revision);
    EXPECT_DOUBLE_EQ(m_model.dDepthCover, 0.1);
}

TEST_F(SafetyCriteria, TheFramesHeadingAndTheProfilesLimitLineFollowTheNewSettings) {
    ScopedRealClasses classes;
    auto* frame = static_cast<GRD_GE14*>(m_model.AppendElement(CreateElement(GRD_GE14::kType, &m_model)));
    frame->SetCorners(Point3D(-10, -10, 0), Point3D(10, 10, 0));
    VoltageGrid grid;
    grid.quantity = kTouchVoltage;
    // Three by three points 10 m apart from -10 cover the frame's corners exactly. The values run
    // from 500 to 580 V, which vmin and vmax below must match.
    grid.nx = grid.ny = 3;
    grid.xmin = grid.ymin = -10;
    grid.dx = grid.dy = 10;
    for (int k = 0; k < 9; ++k) {
        grid.magnitude.push_back(500.0 + 10.0 * k);
        grid.phasor.emplace_back(500.0 + 10.0 * k, 0.0);
    }
    grid.vmin = 500.0;
    grid.vmax = 580.0;
    // The solution is set before the grid and the profile are published, because both are tied to
    // it and count as current only while it is.
    m_model.SetSolution(solvertest::StandInSolution());
    frame->GridSlot()->Publish(solvertest::OfSolution(std::move(grid), *m_model.Solution()));
    auto* line = static_cast<GRD_Path*>(m_model.AppendElement(CreateElement(GRD_Path::kType, &m_model)));
    PathProfile profile;
    profile.mode = kProfileTouchVoltage;
    profile.dPathLength = 20.0;
    profile.vProfilePositions = {0.0, 10.0, 20.0};
    profile.vProfileValues = {500.0, 580.0, 500.0};
    profile.sProfileTitle = "Touch Voltage";
    // The limit at the time of publishing, 755.2 V. The plot must not go on drawing this stored
    // number once the settings change, which the second limitLine check below proves.
    profile.dProfileLimit = m_model.GetSafetyVoltageLimit(kTouchVoltage);
    profile.solutionRevision = m_model.Solution()->revision;
    line->ProfileSlot()->Publish(std::make_shared<const PathProfile>(profile));

    ViewTransform view;
    view.iProjection = 1;
    view.dScale = 20.0;
    view.dOriginX = view.dOriginY = 500;
    view.rcClient = {0, 0, 1000, 1000};
    view.SetClipRect();
    const auto vperm = [&] {
        platform::testing::RecordingDc dc;
        frame->Draw2D(dc, view);
        // Finds the heading among the recorded drawing calls by its first letters; an empty string
        // means that none was drawn.
        for (const auto& call : dc.Calls())
            if (call.name == "TextOut" && call.text.rfind("Vperm", 0) == 0)
                return call.text;
        return std::string();
    };
    const auto limitLine = [&] {
        double drawn = 0.0;
        ScopedRunner runner([&](CxDialog& form) {
            // The limit is the second curve, after the profile itself. Without exactly two curves
            // the result stays 0, which fails the comparisons below.
            if (const CxPlot* plot = form.Plot(0); plot != nullptr && plot->m_curveCount == 2)
                drawn = plot->m_curves[1].y[0];
            return 1;
        });
        line->ShowProfilePlot();
        return drawn;
    };
    EXPECT_EQ(vperm(), "Vperm = 755 V, Vmax(+) = 580.0 V");
    EXPECT_NEAR(limitLine(), 755.2, 0.05);

    // A shock of half a second on the native soil: the map and the profile stay and follow.
    EXPECT_EQ(Run({[&](CxDialog& f) {
                  Type(f, kDurationBox, "0.5");
                  f.Button(kTouchNativeCheck)->SetCheck(1);
                  return 1;
              }}),
              1);
    // The body weight stays at 50 kg, hence the factor 0.116: 1600 * 0.116 / sqrt(0.5) = 262.5 V.
    const double limit = m_model.GetSafetyVoltageLimit(kTouchVoltage);
    EXPECT_NEAR(limit, (1000 + 1.5 * 400) * 0.116 / std::sqrt(0.5), 0.01) << "on the native soil";
    EXPECT_TRUE(frame->CurrentVoltageGrid()) << "the settings enter no voltage: the map stays current";
    EXPECT_EQ(vperm(), common::CFormat("Vperm = %.0f V (Native Soil), Vmax(+) = 580.0 V", limit));
    EXPECT_NEAR(limitLine(), limit, 1e-9);
    m_model.Undo();
    EXPECT_EQ(vperm(), "Vperm = 755 V, Vmax(+) = 580.0 V");
}

}  // namespace
}  // namespace groundtest
