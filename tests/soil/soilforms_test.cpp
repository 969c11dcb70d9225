// The soil forms driven headless: what the processing form, the algorithm controls, the
// interpretation and fit reports and the editor's soil form show and do, and the contract of every
// form file with the code that fills it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/numberformat.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxedittable.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "forms/itemkind.h"
#include "forms/testing/formcontract.h"
#include "ground/m139data.h"
#include "numeric/rawarrays.h"
#include "platform/testing/recordingdc.h"
#include "platform/testing/scopedservice.h"
#include "soil/soilformitems.h"
#include "soil/soiluserform.h"
#include "tests/soil/soiltestsupport.h"

namespace {

using forms::ItemKind;
using forms::testing::FormContract;
using ::testing::ElementsAre;

// Drives the soil forms without a window and checks what they display and what they write into
// CSoil and the ground model. A test queues steps, opens a form, and the scripted runner plays
// each step as the user's actions while the Show call is still running; the step's return value
// closes the form. Modeless forms stay with the runner, so a test works on them after the Show
// call returns. The fixture ties one CSoil to one M139Data, with lengths in feet unless a test
// switches. A separate table holds each form file to the item positions the code uses.
constexpr double kFeetPerMetre = 3.28083989501312;

/// Runs each modal form through the next scripted step (1 OK, 2 Cancel; no step left: Cancel) and
/// keeps modeless forms open until the test closes them. Records the files of the forms run.
struct ScriptedRunner : forms::FormRunner {
    // Steps are used up in the order forms open, not by form name, so a step queued for one form
    // runs on another if the opening order changes. A running step may queue more for the forms it
    // opens itself.
    std::deque<std::function<int(CxDialog&)>> steps;
    // Modal and modeless forms share this list in opening order, and a nested form follows the
    // form that opened it.
    std::vector<std::string> shown;
    // Owns the forms. A form closed with OnOK still exists here until the vector is cleared, so
    // references a test holds to it stay valid after the close.
    std::vector<std::unique_ptr<CxDialog>> modeless;
    int RunModal(CxDialog& form) override {
        shown.push_back(form.m_formName);
        // A form nobody scripted is cancelled at once, so an unexpected or unimportant nested form
        // ends without hanging the test; its name is still in the shown list.
        if (steps.empty())
            return 2;
        // The step is taken off the queue before it runs. It may open another form, which enters
        // RunModal again: with the step still in front, the nested form would play the same step,
        // and popping there would destroy a function that is still executing.
        auto step = std::move(steps.front());
        steps.pop_front();
        return step(form);
    }
    void ShowModeless(std::unique_ptr<CxDialog> form) override {
        // The name has to be read before the move on the next line, which leaves the pointer null.
        shown.push_back(form->m_formName);
        modeless.push_back(std::move(form));
    }
};

std::string Text(const CxDialog& form, int position) {
    const CxTextBox* box = form.TextBox(position);
    return box != nullptr ? box->m_text : "<none>";
}

class SoilForms : public ::testing::Test {
protected:
    void SetUp() override {
        // The unit switch is a global shared by the whole test program, so its value is kept here
        // and put back in TearDown.
        m_english = g_EnglishUnits;
        g_EnglishUnits = 1;
        // The soil holds the address of the fixture's ground model; what a form stores on closing
        // can then be read from m_model directly.
        m_soil = std::make_unique<CSoil>(nullptr, nullptr, &m_model);
        m_soil->sSoilCaseNames = "SUB-12";
        m_soil->sSoilSite = "North yard";
        m_soil->sSoilDate = "2026-12-17";
    }
    // The order matters: OnOK reads a form into the soil and converts lengths by the unit in
    // force, so the forms close while the soil exists and before the unit is restored. The forms
    // are destroyed next, then the soil.
    void TearDown() override {
        for (auto& form : m_runner->modeless)
            form->OnOK();
        m_runner->modeless.clear();
        m_soil.reset();
        // The choice of linear or logarithmic abscissa is kept outside the soil object and passes
        // to the next fit report. Without this reset, a test that expects the linear scale would
        // depend on which test ran before it.
        ResetSoilFitReportAxis();
        g_EnglishUnits = m_english;
    }
    // Call it before the Show call whose form it is meant for, since a modal form looks for its
    // step as soon as it opens. Inside a running step it serves the forms that step opens next.
    void Then(std::function<int(CxDialog&)> step) { m_runner->steps.push_back(std::move(step)); }
    // Returns copies in the order the messages appeared, so ElementsAre checks their number and
    // sequence as well as their wording.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : m_user->Messages())
            texts.push_back(m.text);
        return texts;
    }

    /// A completed two-layer result whose confidence rows reach 100 % at 10 % deviation, linearly
    /// (so a confidence of c % reads a deviation of c / 10 %).
    void CompletedTwoLayerResult() {
        CSoil& s = *m_soil;
        s.nSoilLayers = 2;
        // Two resistivities and one layer height make three components; n layers give 2n - 1, so
        // the three-layer test uses 5.
        s.nSoilState = 3;
        s.vSoilLayers = {{3.048, 200.0, 10.0}, {0.0, 50.0, 10.0}};
        s.dPlotRange = 30.48;
        // Must follow the assignment of nSoilState, which sets the number of rows. Column i holds
        // 10 i % confidence at i % deviation, so 90 % is met exactly in column 9.
        AllocateConfidence(
            11, [](int, int i) { return 10.0 * i; }, [](int i) { return 1.0 * i; });
        // State 2 is a completed run. States 0 and 1 make the reports answer with a message
        // instead of a form.
        s.iInterpretationState = 2;
    }
    // Builds the table in the layout the reports read: one row of confidences per component, then
    // a last row with the deviations common to them all. Both functions get the column index, and
    // the first one also gets the component.
    void AllocateConfidence(int steps, std::function<double(int, int)> confidence,
                            std::function<double(int)> deviation) {
        CSoil& s = *m_soil;
        // The table is a raw array held by pointer, so the earlier one is released before the
        // pointer is overwritten.
        FreeRealArray2D(s.dConfidenceTable);
        // The extra row, at index nSoilState, is the deviation axis.
        s.dConfidenceTable = NewRealArray2D(s.nSoilState + 1, steps);
        for (int k = 0; k <= s.nSoilState; ++k)
            for (int i = 0; i < steps; ++i)
                s.dConfidenceTable[k][i] = k < s.nSoilState ? confidence(k, i) : deviation(i);
        // Has to equal the number of columns allocated, because the raw array carries no size of
        // its own. The two-layer report draws this many points, 11, per curve.
        s.nConfidenceSteps = steps;
    }
    /// Instrument records of probes 1Y to 3B on Wenner lines: probe k is 5 k m from the reference.
    void InstrumentRecords() {
        CSoil& s = *m_soil;
        // Code 5 marks instrument data. The tests use 1 for Wenner, 2 for driven rod and 4 for
        // Schlumberger.
        s.iSoilDataCode = 5;
        s.vSoilMeas.clear();
        for (int k = 1; k <= 6; ++k) {
            CSoilMeasurement m;
            m.pSoil = &s;
            // Numbers 1 to 3 stand for probes 1Y to 3Y and 4 to 6 for 1B to 3B, so row 4 of the
            // table, number 5, is probe 2B.
            m.iProbeNumber = k;
            // A 3-4-5 triangle: the offsets 3 k and 4 k give a distance of 5 k, the value set as
            // dSpacing below. Probe 5 is at (15, 20) and therefore 25 m away.
            m.dPx = 3.0 * k;
            m.dPy = 4.0 * k;
            // A Wenner line: C1, V1, V2, C2 at 0, 10 k, 20 k, 30 k.
            m.dC1V1 = m.dC2V2 = 10.0 * k;
            m.dC2V1 = m.dC1V2 = 20.0 * k;
            m.dSpacing = 5.0 * k;
            m.dCurrentSpacing = 30.0 * k;
            // Raw and corrected ohms differ on purpose, so a table that reads the wrong field is
            // noticed. For k = 2 they are 5 and 4.5.
            m.dRawOhms = 10.0 / k;
            m.dSoilMeasOhms = 9.0 / k;
            m.dRawRho = 100.0 + k;
            s.vSoilMeas.push_back(m);
        }
        // The records were pushed straight into the vector, so the separate count has to be set to
        // match.
        s.nSoilMeas = 6;
    }

    soiltest::RecordedUser m_user;
    platform::testing::ScopedService<ScriptedRunner> m_runner;
    M139Data m_model;
    // Declared after m_model, whose address it holds, so it is also destroyed before it when
    // TearDown has not already done so.
    std::unique_ptr<CSoil> m_soil;
    int m_english = 1;
};

// ---- Form files ----

TEST(SoilFormFiles, EveryFormHasTheItemsItsCodeAddresses) {
    // One entry ties a form file to the items its code reaches by kind and position. A range
    // includes both ends, and Type or Group qualifies the item or range named just before it.
    // Moving an item in a form file, or a position in the code, means changing the entry too.
    struct Case {
        const char* file;
        std::function<void(FormContract&)> items;
    };
    const Case cases[] = {
        {"APPS/SOIL/SOIL_KYR_PROC.DFE",
         [](FormContract& c) {
             // kRadioFirst starts a new radio group and the kRadio buttons after it belong to it.
             // Buttons 10 and 11 therefore choose the layers independently of 12 to 15, which
             // choose the plot mode.
             c.HasRange(ItemKind::TextBox, 0, 11, "header, status, probe, results")
                 .Has(ItemKind::EditBox, 0, "analysis frequency")
                 .HasRange(ItemKind::Button, 0, 8, "commands")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::Button, 9, "lead correction")
                 .Type(CxButton::kCheckBox)
                 .Has(ItemKind::Button, 10, "two layers")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Button, 11, "three layers")
                 .Type(CxButton::kRadio)
                 .Has(ItemKind::Button, 12, "plot mode 0")
                 .Type(CxButton::kRadioFirst)
                 .HasRange(ItemKind::Button, 13, 15, "plot modes 1 to 3")
                 .Type(CxButton::kRadio)
                 .Has(ItemKind::Button, 16, "logarithmic abscissa")
                 .Type(CxButton::kCheckBox)
                 .Has(ItemKind::Table, 0, "measurements")
                 .Has(ItemKind::Plot, 0, "plot")
                 .HasOkButton();
         }},
        {"APPS/SOIL/SOIL_RA2.DFE",
         [](FormContract& c) {
             // Text 14 tells how the fit ended and stays blank for a converged fit. Texts 5, 7 and
             // 9 are the deviations that follow the confidence typed in edit box 0.
             c.HasRange(ItemKind::TextBox, 0, 14, "values, deviations and how the fit ended")
                 .Has(ItemKind::EditBox, 0, "confidence")
                 .HasRange(ItemKind::Plot, 0, 2, "confidence curves")
                 .HasOkButton();
         }},
        {"APPS/SOIL/SOIL_RA3.DFE",
         [](FormContract& c) {
             // The confidence is in edit box 1 here, not 0 as in the two-layer report, and the
             // text on how the fit ended is at 24. Two plots are enough for five components: three
             // resistivity curves share the first and two height curves the second.
             c.HasRange(ItemKind::TextBox, 0, 24, "values, deviations and how the fit ended")
                 .Has(ItemKind::EditBox, 1, "confidence")
                 .HasRange(ItemKind::Plot, 0, 1, "confidence curves")
                 .HasOkButton();
         }},
        {"APPS/SOIL/SOIL_RB.DFE",
         [](FormContract& c) {
             // One file serves the fit reports of the Wenner, Schlumberger and driven rod methods;
             // the code writes the title into text 0. The scale buttons start at position 1.
             c.HasRange(ItemKind::TextBox, 0, 7, "fit values")
                 .Has(ItemKind::Button, 1, "linear")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Button, 2, "logarithmic")
                 .Type(CxButton::kRadio)
                 .HasRange(ItemKind::Plot, 0, 1, "resistance and resistivity")
                 .HasOkButton();
         }},
        {"APPS/SOIL/SOIL_AlgControl_KYR.DFE",
         [](FormContract& c) {
             // Three separate radio groups start at 0, 3 and 6: search method, kernel mode and
             // data kind. Edit box 4 holds the number of complex images and box 6 the kernel range
             // factor.
             c.HasRange(ItemKind::EditBox, 0, 7, "factors, tolerance, complex images")
                 .HasRange(ItemKind::TextBox, 0, 10, "limit table")
                 .Has(ItemKind::Button, 0, "pattern search")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Button, 1, "steepest descent")
                 .Type(CxButton::kRadio)
                 .Has(ItemKind::Button, 2, "defaults")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::Button, 3, "kernel mode 0")
                 .Type(CxButton::kRadioFirst)
                 .HasRange(ItemKind::Button, 4, 5, "kernel modes 1, 2")
                 .Type(CxButton::kRadio)
                 .Has(ItemKind::Button, 6, "Schlumberger data")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Button, 7, "instrument data")
                 .Type(CxButton::kRadio)
                 .Has(ItemKind::Button, 10, "refresh")
                 .Type(CxButton::kPush)
                 .HasRange(ItemKind::Button, 11, 12, "range search, diagnostics")
                 .Type(CxButton::kCheckBox)
                 .HasOkButton();
         }},
        {"APPS/SOIL/SOIL_AlgControl.DFE",
         [](FormContract& c) {
             // Positions differ from the instrument form: button 2 is a third search method here
             // and the default factors are on button 3, while there button 2 sets the defaults. A
             // handler cannot be shared between the two by position.
             c.HasRange(ItemKind::EditBox, 0, 4, "factors and tolerance")
                 .HasRange(ItemKind::TextBox, 0, 10, "limit table")
                 .Has(ItemKind::Button, 0, "pattern search")
                 .Type(CxButton::kRadioFirst)
                 .HasRange(ItemKind::Button, 1, 2, "steepest descent, Powell")
                 .Type(CxButton::kRadio)
                 .HasRange(ItemKind::Button, 3, 4, "default factors, refresh")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::Button, 5, "kernel mode 0")
                 .Type(CxButton::kRadioFirst)
                 .HasRange(ItemKind::Button, 6, 7, "kernel modes 1, 2")
                 .Type(CxButton::kRadio)
                 .HasOkButton();
         }},
        {"APPS/SOIL/SOIL_NE.DFE",
         [](FormContract& c) {
             // The later ranges name boxes already covered by the first one, to check their group
             // as well. Each layer from the second on has its own group: with three layers, group
             // 2 is visible and group 3 hidden. Layer 4 has two boxes, as the bottom layer has no
             // height.
             c.HasRange(ItemKind::TextBox, 0, 13, "header, unit and layer values")
                 .HasRange(ItemKind::TextBox, 6, 8, "layer 2")
                 .Group(1)
                 .HasRange(ItemKind::TextBox, 9, 11, "layer 3")
                 .Group(2)
                 .HasRange(ItemKind::TextBox, 12, 13, "layer 4")
                 .Group(3)
                 .HasOkButton();
         }},
        {"APPS/SOIL/SOIL_Wenner.DFE",
         [](FormContract& c) {
             // Of the radio groups only the first buttons are listed, at 11, 18 and 23. The tests
             // also rely on the positions after them, such as 23 to 26 for the four plot modes.
             c.HasRange(ItemKind::TextBox, 0, 23, "header, status, units, legends, results")
                 .HasRange(ItemKind::EditBox, 0, 3, "arrangement")
                 .HasRange(ItemKind::Button, 0, 10, "commands")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::Button, 11, "no correction")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Button, 18, "two layers")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Button, 23, "plot mode 0")
                 .Type(CxButton::kRadioFirst)
                 .HasRange(ItemKind::Button, 28, 29, "plot options")
                 .Type(CxButton::kCheckBox)
                 .HasRange(ItemKind::Button, 31, 32, ".srd import and export")
                 .HasRange(ItemKind::Button, 33, 34, "fit report, layer view")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::EditGrid, 0, "measurements")
                 .Has(ItemKind::Plot, 0, "plot")
                 .HasOkButton();
         }},
        {"APPS/SOIL/SOIL_Schlumberger.DFE",
         [](FormContract& c) {
             // The same roles sit at other positions than in the Wenner form: two layers at 21
             // instead of 18, plot mode 0 at 25 instead of 23, and the fit report at 35 instead of
             // 33.
             c.HasRange(ItemKind::TextBox, 0, 24, "header, status, units, legends, results")
                 .HasRange(ItemKind::EditBox, 0, 3, "arrangement")
                 .HasRange(ItemKind::Button, 0, 15, "commands")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::Button, 16, "no correction")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Button, 21, "two layers")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Button, 25, "plot mode 0")
                 .Type(CxButton::kRadioFirst)
                 .HasRange(ItemKind::Button, 30, 31, "plot options")
                 .Type(CxButton::kCheckBox)
                 .HasRange(ItemKind::Button, 33, 34, ".srd import and export")
                 .HasRange(ItemKind::Button, 35, 36, "fit report, layer view")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::EditGrid, 0, "measurements")
                 .Has(ItemKind::Plot, 0, "plot")
                 .HasOkButton();
         }},
        {"APPS/SOIL/SOIL_DrivenRod.DFE",
         [](FormContract& c) {
             // This method needs thirteen edit boxes. Box 4 takes the rod diameter, and boxes 2,
             // 3, 5 and 6 take the plan coordinates from which the distance is worked out.
             c.HasRange(ItemKind::TextBox, 0, 22, "header, status, units, legends, results")
                 .HasRange(ItemKind::EditBox, 0, 12, "frequency, leads, electrodes")
                 .HasRange(ItemKind::Button, 0, 14, "commands")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::Button, 15, "no correction")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Button, 20, "two layers")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Button, 22, "plot mode 0")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Button, 26, "logarithmic abscissa")
                 .Type(CxButton::kCheckBox)
                 .HasRange(ItemKind::Button, 29, 30, "fit report, layer view")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::EditGrid, 0, "measurements")
                 .Has(ItemKind::Plot, 0, "plot")
                 .HasOkButton();
         }},
        {"APPS/SOIL/SOIL_Main.DFE",
         [](FormContract& c) {
             // The radio buttons do not follow the order of the method codes: button 2 stands for
             // code 4, button 3 for code 2 and button 4 for code 3.
             c.HasRange(ItemKind::TextBox, 0, 1, "case and owner")
                 .Has(ItemKind::Button, 0, "typed-in layers")
                 .Type(CxButton::kRadioFirst)
                 .HasRange(ItemKind::Button, 1, 4, "methods")
                 .Type(CxButton::kRadio)
                 .Has(ItemKind::Button, 5, "kernel plot")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::Button, 7, "open")
                 .Type(CxButton::kPush)
                 .HasOkButton();
         }},
        {"APPS/SOIL/SOIL_Parameters.DFE",
         [](FormContract& c) {
             // Edit box 0 is the message area, not an input. The three boxes named again at the
             // end are there for their groups, through which fields belong to a layer count: the
             // resistivity of layer 3 is hidden for two layers and appears when three are chosen.
             c.HasRange(ItemKind::EditBox, 0, 14, "message, layers, controls")
                 .HasRange(ItemKind::TextBox, 0, 4, "header, unit, errors")
                 .HasRange(ItemKind::Button, 0, 4, "commands")
                 .Type(CxButton::kPush)
                 .HasRange(ItemKind::Button, 7, 8, "range search, diagnostics")
                 .Type(CxButton::kCheckBox)
                 .Has(ItemKind::Button, 9, "one layer")
                 .Type(CxButton::kRadioFirst)
                 .HasRange(ItemKind::Button, 10, 12, "two to four layers")
                 .Type(CxButton::kRadio)
                 .Has(ItemKind::EditBox, 0, "message area")
                 .Group(1)
                 .Has(ItemKind::EditBox, 12, "height 1")
                 .Group(2)
                 .Has(ItemKind::EditBox, 4, "layer 4 resistivity")
                 .Group(4)
                 .HasOkButton();
         }},
        {"APPS/SOIL/SOIL_ERROR_PLOT.DFE",
         [](FormContract& c) { c.Has(ItemKind::Plot, 0, "error plot").HasOkButton(); }},
        {"APPS/SOIL/SOIL_CorrectedData.DFE",
         [](FormContract& c) {
             c.HasRange(ItemKind::TextBox, 0, 1, "case and owner")
                 .Has(ItemKind::Table, 0, "data")
                 .HasOkButton();
         }},
        {"APPS/SOIL/SOIL_AlgControl_DEV.DFE",
         [](FormContract& c) {
             // The developer form joins the algorithm controls to a test soil of one to four
             // layers. Buttons 15 to 18 choose that layer count, so index 2 of the group means
             // three layers.
             c.HasRange(ItemKind::EditBox, 0, 12, "test layers, factors, tolerance, noise")
                 .HasRange(ItemKind::TextBox, 0, 11, "limit table and units")
                 .Has(ItemKind::Button, 0, "pattern search")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Button, 3, "starting model")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Button, 5, "default factors")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::Button, 6, "kernel mode 0")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Button, 9, "refresh")
                 .Type(CxButton::kPush)
                 .HasRange(ItemKind::Button, 10, 11, "diagnostics, range search")
                 .Type(CxButton::kCheckBox)
                 .Has(ItemKind::Button, 14, "synthetic data")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::Button, 15, "one test layer")
                 .Type(CxButton::kRadioFirst)
                 .HasRange(ItemKind::Button, 16, 18, "two to four test layers")
                 .Type(CxButton::kRadio)
                 .HasOkButton();
         }},
        {"APPS/SOIL/SOIL_KernelPlot.DFE",
         [](FormContract& c) {
             // Text 0 takes the reason when a kernel cannot be shown and text 1 the first image
             // term. Button 2 adds the second function to the plot, and button 15 computes again
             // after the soil has changed.
             c.HasRange(ItemKind::EditBox, 0, 2, "controls")
                 .HasRange(ItemKind::TextBox, 0, 38, "message, terms, errors, captions")
                 .HasRange(ItemKind::Button, 0, 2, "range search, diagnostics, plot both")
                 .Type(CxButton::kCheckBox)
                 .Has(ItemKind::Button, 3, "function 1 source")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Button, 15, "recompute")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::Button, 25, "function 2 component")
                 .Type(CxButton::kRadioFirst)
                 .Has(ItemKind::Plot, 0, "kernels")
                 .HasOkButton();
         }},
        {"dataf/SOIL_USER.DFE",
         [](FormContract& c) { c.HasRange(ItemKind::TextBox, 0, 1, "case name and title").HasOkButton(); }},
    };
    // Check returns an empty text when the contract holds and otherwise says what differs. As an
    // EXPECT, it lets the loop go on, so one run reports on all the form files.
    for (const Case& f : cases) {
        FormContract contract(f.file);
        f.items(contract);
        EXPECT_EQ(contract.Check(), "") << f.file;
    }
}

// ---- Editor's soil form ----

TEST_F(SoilForms, EditorSoilFormShowsTheCaseNameAndTitle) {
    Then([](CxDialog& form) {
        EXPECT_EQ(Text(form, 0), "SUB-12");
        EXPECT_EQ(Text(form, 1), "Substation grid survey");
        return 1;
    });
    EXPECT_EQ(ShowSoilUserForm("SUB-12", "Substation grid survey"), 1);
    // The step's own checks run only if a form opens, so the count proves that they were made.
    // Without it, a call that opened nothing could still pass them unnoticed.
    EXPECT_EQ(m_runner->shown.size(), 1u);
}

// ---- Interpretation reports ----

TEST_F(SoilForms, ReportBeforeACompletedRunShowsOnlyTheMessage) {
    // Two states times two reports give the four messages expected below, and neither report may
    // open a form.
    for (int state : {0, 1}) {
        m_soil->iInterpretationState = state;
        m_soil->ShowSoilReport();
        m_soil->ShowWennerFitReport();
    }
    EXPECT_TRUE(m_runner->shown.empty());
    EXPECT_THAT(Messages(),
                ElementsAre("Model has not been processed...", "Model has not been processed...",
                            "Model has not been processed...", "Model has not been processed..."));
    CompletedTwoLayerResult();
    // The run stays complete and only the layer count changes, so the refusal comes from the
    // count: there are report forms for two and for three layers.
    m_soil->nSoilLayers = 4;
    m_soil->ShowSoilReport();
    EXPECT_TRUE(m_runner->shown.empty()) << "no report for four layers";
}

TEST_F(SoilForms, TwoLayerReportReadsTheDeviationsAtTheConfidenceLevel) {
    CompletedTwoLayerResult();
    m_soil->iSoilDataCode = 4;
    m_soil->dReportConfidence = 90.0;
    m_soil->iFitConverged = 1;
    Then([this](CxDialog& form) {
        EXPECT_EQ(Text(form, 14), "") << "a converged fit";
        EXPECT_EQ(Text(form, 0), "Schlumberger Method Soil Parameters");
        EXPECT_EQ(Text(form, 1), "SUB-12");
        EXPECT_EQ(Text(form, 3), "2026-12-17");
        EXPECT_EQ(Text(form, 4), "200.0");
        EXPECT_EQ(Text(form, 6), "50.0");
        EXPECT_EQ(Text(form, 8), "10.0") << "3.048 m in feet";
        EXPECT_EQ(Text(form, 10), "feet");
        EXPECT_EQ(Text(form, 11), "100.0");
        EXPECT_EQ(Text(form, 13), "Schlumberger");
        // 90 % reads 9 % deviation: 200 x 0.09, 50 x 0.09, 10 ft x 0.09.
        EXPECT_EQ(Text(form, 5), "18.0");
        EXPECT_EQ(Text(form, 7), "4.5");
        EXPECT_EQ(Text(form, 9), "0.9");
        EXPECT_EQ(form.Plot(0)->m_curves[0].pointCount, 11);
        // Typing another level updates every readout at once; a level off the curves reads N/A.
        form.EditBox(0)->SetText("50");
        // The test calls the change handler itself after setting the text, in place of the user's
        // typing.
        form.EditBox(0)->m_onChange(&form, form.m_owner);
        // 50 % is met at 5 % deviation: 200 x 0.05 = 10.0 for the resistivity, and 10 ft x 0.05 =
        // 0.5 for the height below.
        EXPECT_EQ(Text(form, 5), "10.0");
        EXPECT_EQ(Text(form, 9), "0.5");
        form.EditBox(0)->SetText("abc");
        form.EditBox(0)->m_onChange(&form, form.m_owner);
        EXPECT_EQ(Text(form, 5), "10.0") << "a text that is no number keeps the level";
        form.EditBox(0)->SetText("120");
        form.EditBox(0)->m_onChange(&form, form.m_owner);
        // The curves end at 100 %, so no deviation belongs to 120 % and the report does not extend
        // the curve.
        EXPECT_EQ(Text(form, 5), "N/A");
        EXPECT_EQ(Text(form, 7), "N/A");
        return 1;
    });
    m_soil->ShowSoilReport();
    EXPECT_EQ(m_soil->dReportConfidence, 120.0) << "the level stays for the next report";
    EXPECT_EQ(m_runner->shown.size(), 1u);
}

TEST_F(SoilForms, ThreeLayerReportLeavesReadoutsOffTheCurveEmpty) {
    CSoil& s = *m_soil;
    s.nSoilLayers = 3;
    // Three resistivities and two heights, in that order: component 4 is the second height.
    s.nSoilState = 5;
    s.vSoilLayers = {{2.0, 100.0, 10.0}, {5.0, 400.0, 10.0}, {0.0, 50.0, 10.0}};
    s.iSoilDataCode = 2;
    g_EnglishUnits = 0;
    // Component 4 only reaches 80 % confidence.
    AllocateConfidence(
        11, [](int k, int i) { return k == 4 ? 8.0 * i : 10.0 * i; }, [](int i) { return 2.0 * i; });
    // The deviation axis runs in steps of 2 %, so 90 % is met in column 9 at 18 %. Component 4
    // gains only 8 % a column and ends at 80 % in the last one, so its curve never reaches the
    // level asked for.
    s.iInterpretationState = 2;
    s.dReportConfidence = 90.0;
    s.iFitConverged = 0;
    Then([](CxDialog& form) {
        EXPECT_EQ(Text(form, 24), "Stopped on its tolerance, not converged");
        EXPECT_EQ(Text(form, 0), "Driven Rod Method Soil Parameters");
        EXPECT_EQ(Text(form, 1), "Driven Rod");
        EXPECT_EQ(Text(form, 3), "SUB-12");
        EXPECT_EQ(Text(form, 11), "50.0");
        EXPECT_EQ(Text(form, 13), "5.0");
        EXPECT_EQ(Text(form, 15), "meters");
        EXPECT_EQ(Text(form, 16), "18.0") << "100 x 18 %";
        // 2 x 0.18 = 0.36, shown with one decimal as 0.4.
        EXPECT_EQ(Text(form, 19), "0.4") << "2 m x 18 %";
        // A level off the curve leaves the box blank in this report, while the two-layer report
        // writes N/A.
        EXPECT_EQ(Text(form, 20), "");
        EXPECT_EQ(form.Plot(0)->m_curveCount, 3);
        EXPECT_EQ(form.Plot(1)->m_curveCount, 2);
        EXPECT_EQ(form.Plot(1)->m_curves[1].name, "Layer 2");
        return 1;
    });
    s.ShowSoilReport();
}

TEST_F(SoilForms, FitReportPlotsOneModelPointPerGeometryAndKeepsItsAbscissa) {
    CompletedTwoLayerResult();
    CSoil& s = *m_soil;
    s.iSoilDataCode = 1;
    s.vSoilMeas.assign(3, CSoilMeasurement());
    // The first two readings share one spacing, so there are three measurements but two
    // geometries.
    const double spacing[3] = {2.0, 2.0, 6.0};
    for (int i = 0; i < 3; ++i) {
        CSoilMeasurement& m = s.vSoilMeas[static_cast<std::size_t>(i)];
        m.dSpacing = spacing[i];
        // Holds the index of the first record with the same geometry: record 1 refers back to 0,
        // while 0 and 2 refer to themselves. The model curve takes a point only from records that
        // refer to themselves.
        m.iEqualMeas = i == 1 ? 0 : i;
        m.dSoilMeasOhms = 10.0 - i;
        m.dSoilMeasRho = 100.0 + i;
        m.dSoilModelOhms = 9.5 - i;
    }
    s.nSoilMeas = 3;
    Then([](CxDialog& form) {
        EXPECT_EQ(Text(form, 0), "Wenner Method Model Fit Report");
        EXPECT_EQ(Text(form, 7), "Separation Distance");
        const CxPlot& resistance = *form.Plot(0);
        EXPECT_EQ(resistance.m_xTitle, "Separation Distance (feet)");
        EXPECT_EQ(resistance.m_curves[0].pointCount, 3);
        EXPECT_EQ(resistance.m_curves[1].pointCount, 2);
        // The second model point comes from record 2, not from the repeated reading: 6 m is about
        // 19.69 ft.
        EXPECT_NEAR(resistance.m_curves[1].x[1], 6.0 * kFeetPerMetre, 1e-9);
        const CxPlot& rho = *form.Plot(1);
        // The layered soil is drawn as a step of five points, two at 200 ohm-m and three at 50.
        // The last point lies at the largest spacing, 6 m, and not at dPlotRange.
        EXPECT_THAT(rho.m_curves[1].y, ElementsAre(200.0, 200.0, 50.0, 50.0, 50.0));
        EXPECT_NEAR(rho.m_curves[1].x[4], 6.0 * kFeetPerMetre, 1e-9);
        // Scale type 1 is linear and 2 logarithmic.
        EXPECT_EQ(resistance.m_xScaleType, 1);
        // The user picks the logarithmic abscissa.
        form.Button(1)->SetCheck(0);
        // The old choice is cleared and the new one set before the handler runs, so it finds
        // exactly one of the two buttons checked.
        form.Button(2)->SetCheck(1);
        form.Button(2)->m_onClick(&form, form.m_owner);
        EXPECT_EQ(form.Plot(1)->m_xScaleType, 2);
        return 1;
    });
    // This second step is queued before either report opens; the Wenner report uses the first step
    // and the Schlumberger report this one.
    Then([](CxDialog& form) {
        EXPECT_EQ(form.Button(2)->GetCheck(), 1) << "the next fit report keeps the logarithmic abscissa";
        EXPECT_EQ(form.Plot(0)->m_xScaleType, 2);
        EXPECT_EQ(Text(form, 1), "SUB-12");
        return 1;
    });
    s.ShowWennerFitReport();
    s.ShowSchlumbergerFitReport();
}

// ---- Processing form ----

TEST_F(SoilForms, ProcessingTableShowsExclusionsAndTheSelectedProbe) {
    InstrumentRecords();
    m_soil->vSoilMeas[2].iExcluded = 1;
    Then([this](CxDialog& form) {
        CxPinax& table = *form.Table(0);
        EXPECT_EQ(table.m_columns, 6);
        EXPECT_EQ(table.m_columnHeads[2], "c (feet)");
        EXPECT_EQ(table.m_rowHeads[0], "1");
        EXPECT_EQ(table.GetCell(2, 3), "-");
        EXPECT_EQ(table.GetCell(2, 5), "-");
        // Excluding a record replaces its readings, columns 3 to 5, with a dash. Column 2 still
        // shows the spacing, here 15 m or about 49.21 ft.
        EXPECT_EQ(table.GetCell(2, 2), FormatNumberFixed(15.0 * kFeetPerMetre))
            << "lengths stay when excluded";
        EXPECT_NE(table.GetCell(1, 3), "-");
        // The double-click toggles twice: excluded, then included again.
        table.SelectRow(1);
        // Row indices start at 0 although the row heads start at "1", so this is the second probe.
        table.m_onDoubleClick(&form, form.m_owner, 1, 0);
        EXPECT_EQ(m_soil->vSoilMeas[1].iExcluded, 1);
        EXPECT_EQ(table.GetCell(1, 4), "-");
        EXPECT_EQ(form.Plot(0)->m_curves[0].flags[1], 2) << "flagged in the plot";
        table.m_onDoubleClick(&form, form.m_owner, 1, 0);
        EXPECT_EQ(m_soil->vSoilMeas[1].iExcluded, 0);
        // Probe 2B stands 25 m from the reference.
        table.SelectRow(4);
        table.m_onSelect(&form, form.m_owner);
        // Selecting a row writes it to the soil, to the probe text and to the highlighted point of
        // the plot together; the three have to name the same record. 25 m is 82.02 ft, shown as
        // 82.0.
        EXPECT_EQ(m_soil->iSelectedRow, 4);
        EXPECT_EQ(Text(form, 6), "Probe 2B, 82.0 feet from Ref");
        EXPECT_EQ(form.Plot(0)->m_curves[0].highlightedPoint, 4);
        return 1;
    });
    m_soil->ShowKyrProcForm();
    EXPECT_EQ(m_model.iSoilModelType, 5) << "closing the form stores the settings in the ground model";
}

TEST_F(SoilForms, ProcessingPlotSaysInTheUsersWordsWhatItCannotDraw) {
    InstrumentRecords();
    m_soil->iFormPlotMode = 0;
    // One negative reading is enough: with a logarithmic ordinate the whole plot gives way to the
    // explanation.
    m_soil->vSoilMeas[4].dRawOhms = -0.4;
    Then([this](CxDialog& form) {
        const CxPlot& plot = *form.Plot(0);
        // A search that may start only at position 0 checks how the text begins and leaves its
        // remaining words free.
        EXPECT_EQ(
            plot.m_dataProblem.rfind("A value of zero or less cannot be drawn on this logarithmic scale", 0),
            0u)
            << plot.m_dataProblem;
        // Excluded or not, the value is among the plotted data; back above zero the plot draws again.
        m_soil->vSoilMeas[4].dRawOhms = 0.4;
        // The button of the mode already in use is clicked, so nothing changes but the data and
        // the plot is built again from the corrected value.
        form.Button(12)->m_onClick(&form, form.m_owner);
        EXPECT_EQ(form.Plot(0)->m_dataProblem, "");
        return 1;
    });
    m_soil->ShowKyrProcForm();
}

TEST_F(SoilForms, ProcessingPlotModesNeedACompletedRun) {
    InstrumentRecords();
    m_soil->iFormPlotMode = 0;
    Then([this](CxDialog& form) {
        // Before any run: the objective plots are refused and the radio goes back to mode 1.
        form.SetRadioSelection({12, 13, 14, 15}, 2);
        // Index 2 of the group is button 14. Its check mark is set first, as a real click would
        // do, so the handler has a choice to take back.
        form.Button(14)->m_onClick(&form, form.m_owner);
        EXPECT_EQ(form.GetRadioSelection({12, 13, 14, 15}), 1);
        EXPECT_EQ(m_soil->iFormPlotMode, 0) << "the mode keeps its value";
        EXPECT_THAT(Messages(),
                    ElementsAre("Plot Option Available Only After\r\nSoil Model has Been Computed"));
        // Mode 1 plots the apparent resistivity, measurement only before a run.
        form.Button(13)->m_onClick(&form, form.m_owner);
        EXPECT_EQ(m_soil->iFormPlotMode, 1);
        EXPECT_EQ(form.Plot(0)->m_y1Title, "Apparent Resistivity (Ohm-meters)");
        // The single curve is the measured one; after a completed run the same form draws three
        // curves, the model among them.
        EXPECT_EQ(form.Plot(0)->m_curveCount, 1);
        // The logarithmic abscissa follows its check box.
        form.Button(16)->SetCheck(1);
        form.Button(16)->m_onClick(&form, form.m_owner);
        EXPECT_EQ(form.Plot(0)->m_xScaleType, 2);
        EXPECT_EQ(Text(form, 7), "") << "no result texts before a run";
        return 1;
    });
    m_soil->ShowKyrProcForm();
    EXPECT_EQ(m_soil->iFormOption, 1);
}

TEST_F(SoilForms, ProcessingResultsShowTwoLayersInFeet) {
    InstrumentRecords();
    CompletedTwoLayerResult();
    g_EnglishUnits = 0;
    // Seven decimals go in so that rounding to six can be seen: 0.0123456 becomes 0.012346.
    m_soil->dSoilObjective = 0.0123456;
    // The plot takes the model curve from dBestModelOhms, which no run has filled here. Setting it
    // to the measured value gives each record a model point above zero.
    for (CSoilMeasurement& m : m_soil->vSoilMeas)
        m.dBestModelOhms = m.dSoilMeasOhms;
    Then([](CxDialog& form) {
        EXPECT_EQ(Text(form, 7), "200.00");
        EXPECT_EQ(Text(form, 8), "50.00");
        EXPECT_EQ(Text(form, 9), "");
        EXPECT_EQ(Text(form, 10), "10.00") << "heights in feet even with metric lengths";
        // 3.048 m is exactly 10 ft. The same box would read 3.05 if the height followed the metric
        // setting.
        EXPECT_EQ(Text(form, 11), "");
        EXPECT_EQ(Text(form, 5), "0.012346");
        const CxPlot& plot = *form.Plot(0);
        EXPECT_EQ(plot.m_curveCount, 3) << "raw, corrected and model after a run";
        EXPECT_EQ(plot.m_curves[2].name, "Model");
        EXPECT_EQ(plot.m_xTitle, "Equivalent Separation Distance (meters)");
        // The model points are joined by a line, so they must come in ascending distance; equal
        // distances are allowed.
        for (int i = 1; i < plot.m_curves[2].pointCount; ++i)
            EXPECT_LE(plot.m_curves[2].x[i - 1], plot.m_curves[2].x[i]) << "model sorted by distance";
        return 1;
    });
    m_soil->ShowKyrProcForm();
}

TEST_F(SoilForms, ProcessingRefusesExclusionWhileARunIsBusy) {
    InstrumentRecords();
    Then([this](CxDialog& form) {
        form.Table(0)->SelectRow(0);
        // The flag is set by hand in place of a running worker, and cleared again before the step
        // ends so that the form closes while idle.
        m_soil->iSoilBusy = 1;
        form.Button(0)->m_onClick(&form, form.m_owner);
        form.Button(6)->m_onClick(&form, form.m_owner);
        form.EditBox(0)->SetText("60");
        form.EditBox(0)->m_onChange(&form, form.m_owner);
        m_soil->iSoilBusy = 0;
        EXPECT_EQ(m_soil->vSoilMeas[0].iExcluded, 0);
        EXPECT_EQ(m_soil->dAnalysisFrequency, 20.0) << "the frequency waits for the run to end";
        // Three actions give two messages: both buttons refuse aloud, while the typed frequency is
        // passed over in silence and picked up when the form closes.
        EXPECT_THAT(Messages(), ElementsAre("Computations In Progress...", "Computations In Progress..."));
        // With no row selected the button does nothing.
        form.Table(0)->SelectRow(-1);
        // With -1 selected there is no record to toggle. The handler must notice that before it
        // indexes the vector.
        form.Button(0)->m_onClick(&form, form.m_owner);
        for (const CSoilMeasurement& m : m_soil->vSoilMeas)
            EXPECT_EQ(m.iExcluded, 0);
        return 1;
    });
    m_soil->ShowKyrProcForm();
    EXPECT_EQ(m_soil->dAnalysisFrequency, 60.0) << "taken when the form closes";
}

// ---- Algorithm controls ----

TEST_F(SoilForms, AlgorithmControlsOpenOnceAndDefaultsReachTheGroundModelAtOnce) {
    InstrumentRecords();
    // All four values differ from the defaults, so each must visibly change when the defaults are
    // asked for: 11 to 8, 500 to 200, 7 to 3 and 0 to 1.
    m_model.soilControls.nComplexImages = 11;
    m_model.soilControls.nKernelSamples = 500;
    m_model.soilControls.dKernelRangeFactor = 7.0;
    m_model.soilControls.iRangeSearch = 0;
    m_soil->ShowAlgControlKyrForm();
    m_soil->ShowAlgControlKyrForm();
    ASSERT_EQ(m_runner->modeless.size(), 1u) << "a second request shows the open form";
    // The reference stays good after OnOK below, because the runner and not the soil owns the
    // form.
    CxDialog& form = *m_runner->modeless[0];
    EXPECT_EQ(form.EditBox(4)->GetText(), "11");
    EXPECT_EQ(form.EditBox(0)->GetText(), "1.5000");
    EXPECT_EQ(Text(form, 10), "feet");
    EXPECT_NE(Text(form, 0), "") << "the starting limits of the instrument data";
    // Typed but not yet read: the defaults button must neither take this value into the soil nor
    // wipe it, and OK then stores the 2.5.
    form.EditBox(0)->SetText("2.5");
    form.Button(2)->m_onClick(&form, form.m_owner);
    EXPECT_EQ(m_model.soilControls.nComplexImages, 8);
    EXPECT_EQ(m_model.soilControls.nKernelSamples, 200);
    EXPECT_EQ(m_model.soilControls.dKernelRangeFactor, 3.0);
    EXPECT_EQ(m_model.soilControls.iRangeSearch, 1);
    EXPECT_EQ(form.EditBox(6)->GetText(), "3.0000");
    EXPECT_EQ(m_soil->dMaxRhoFactor, 1.5) << "the other fields are not read";
    // OK reads the form and forgets it.
    form.Button(3 + 1)->SetCheck(1);
    // Index 0 overrides the check mark just set on button 4, so the mode read back is 0.
    form.SetRadioSelection({3, 4, 5}, 0);
    form.SetRadioSelection({0, 1}, 1);
    form.OnOK();
    // The soil's pointer tells whether the form is open. It has to be cleared on closing, or the
    // next request would reach for a form that is gone.
    EXPECT_EQ(m_soil->pAlgControlKyrForm, nullptr);
    EXPECT_EQ(m_soil->dMaxRhoFactor, 2.5);
    EXPECT_EQ(m_soil->iOptimizationMethod, 1);
    EXPECT_EQ(m_soil->iSoilKernelMode, 0);
    EXPECT_EQ(m_soil->iSoilDataCode, 5);
    // Dropping the form here keeps TearDown from calling OnOK on it a second time.
    m_runner->modeless.clear();
}

TEST_F(SoilForms, LayerViewShowsTheGroundModelsLayersByCount) {
    // Thickness comes first and resistivity second, so the zero in the middle layer is a missing
    // resistivity, and 6.096 m is 20 ft.
    m_model.SetSoilLayers({{3.048, 150.0, 10.0}, {6.096, 0.0, 12.0}, {0.0, 40.0, 15.0}});
    Then([](CxDialog& form) {
        EXPECT_EQ(Text(form, 2), "feet");
        // Each layer has three boxes in a row from position 3 on, with the resistivity first and
        // the height last: 3 to 5, 6 to 8 and 9 to 11.
        EXPECT_EQ(Text(form, 3), "150.00");
        EXPECT_EQ(Text(form, 5), "10.00");
        EXPECT_EQ(Text(form, 6), "") << "only positive values are written";
        EXPECT_EQ(Text(form, 8), "20.00");
        EXPECT_EQ(Text(form, 10), "15.00");
        EXPECT_EQ(Text(form, 11), "") << "the bottom layer has no height";
        EXPECT_EQ(form.TextBox(9)->m_visible, 1);
        EXPECT_EQ(form.TextBox(12)->m_visible, 0) << "no fourth layer";
        return 1;
    });
    m_soil->ShowLayerView();
    // The soil started without layers; opening the view brings in those of the ground model.
    EXPECT_EQ(m_soil->vSoilLayers.size(), 3u);
}

TEST_F(SoilForms, MethodAlgorithmControlsAreReadByEveryRunWhileOpen) {
    CSoil& s = *m_soil;
    soiltest::SetWennerData(s, soiltest::kTraverse,
                            soiltest::TaggWennerResistances(100.0, 400.0, 2.0, soiltest::kTraverse), 0.01);
    // A run reaches the open forms through these hooks. The test calls the same hook further down
    // instead of starting a run.
    InstallSoilFormHooks(s);
    s.ShowAlgControlForm();
    s.ShowAlgControlForm();
    ASSERT_EQ(m_runner->modeless.size(), 1u);
    CxDialog& form = *m_runner->modeless[0];
    EXPECT_EQ(form.EditBox(4)->GetText(), "0.010");
    EXPECT_NE(Text(form, 0), "") << "the Wenner set-up's limits";
    EXPECT_EQ(Text(form, 8), "") << "no third layer";
    // The default factors replace typed ones and are read at once.
    form.EditBox(1)->SetText("0.2");
    form.Button(3)->m_onClick(&form, form.m_owner);
    EXPECT_EQ(form.EditBox(1)->GetText(), "0.500");
    // The value is already in the soil although nobody pressed OK. The instrument form differs:
    // its defaults button leaves the typed factors unread.
    EXPECT_EQ(s.dMinRhoFactor, 0.5);
    // A run takes the form's values as it starts.
    form.EditBox(4)->SetText("0.05");
    form.SetRadioSelection({0, 1, 2}, 1);
    // Reading leaves the form open, so the next run can pick up whatever has been typed by then.
    s.hooks.ReadAlgControlForm(s);
    EXPECT_EQ(s.dSoilTolerance, 0.05);
    EXPECT_EQ(s.iOptimizationMethod, 1);
}

// ---- Method forms ----

void SelectGridRow(CxDialog& form, int row) {
    // The handlers take the selection from the table's marked block, so a block with the same
    // first and last row stands for a chosen row. No selection handler is called here.
    CxEditTable& table = *form.EditTable(0);
    table.m_blockFirstRow = table.m_blockLastRow = row;
    table.m_blockFirstColumn = table.m_blockLastColumn = 0;
}

// Runs the handler alone and does not touch the button's check mark. For a radio button, set the
// selection first when the handler depends on it.
void ClickButton(CxDialog& form, int position) {
    form.Button(position)->m_onClick(&form, form.m_owner);
}

TEST_F(SoilForms, WennerFormShowsFeetAndInchesAndReadsBackTheFilledRows) {
    CSoil& s = *m_soil;
    const std::vector<double> spacing{2.0, 5.0, 10.0};
    soiltest::SetWennerData(s, spacing, soiltest::TaggWennerResistances(100.0, 400.0, 2.0, spacing), 0.3048);
    Then([](CxDialog& form) {
        EXPECT_EQ(Text(form, 0), "SUB-12");
        EXPECT_EQ(form.EditBox(0)->GetText(), "0.500") << "0.0127 m in inches";
        EXPECT_EQ(form.EditBox(1)->GetText(), "12.000");
        EXPECT_EQ(Text(form, 3), "inches");
        EXPECT_EQ(Text(form, 6), "(feet)");
        CxEditTable& table = *form.EditTable(0);
        EXPECT_EQ(table.m_rows, 500);
        // 10 m is about 32.81 ft. The cell shows rounded text, yet the value read back below must
        // be 10 m to full precision.
        EXPECT_EQ(table.GetCell(2, 0), FormatNumberFixed(10.0 * kFeetPerMetre));
        // The middle row emptied: rows 1 and 3 hold the two measurements left.
        for (int c = 0; c < 4; ++c)
            table.SetCell(1, c, "");
        return 1;
    });
    s.ShowWennerForm();
    EXPECT_EQ(m_runner->shown.size(), 1u) << "the unchanged cells read back their full values and pass";
    ASSERT_EQ(s.nSoilMeas, 2);
    // The emptied row leaves no gap: the third measurement moves up to index 1.
    EXPECT_DOUBLE_EQ(s.vSoilMeas[1].dSpacing, 10.0);
    EXPECT_DOUBLE_EQ(s.vSoilMeas[1].dLength, 0.3048);
    EXPECT_EQ(s.pWennerForm, nullptr);
}

TEST_F(SoilForms, WennerFormOkWithBadDataShowsTheFormAgainWithTheDataKept) {
    CSoil& s = *m_soil;
    soiltest::SetWennerData(s, {2.0, 5.0}, {3.0, 1.5}, 0.3);
    Then([](CxDialog& form) {
        // One bad field is enough to refuse the whole form, and the valid spacing typed beside it
        // must survive the refusal.
        form.EditBox(0)->SetText("0");  // no probe diameter
        form.EditTable(0)->SetCell(0, 0, "7.5");
        return 1;
    });
    Then([](CxDialog& form) {
        EXPECT_EQ(form.EditTable(0)->GetCell(0, 0), FormatNumberFixed(7.5)) << "the typed spacing came back";
        EXPECT_EQ(form.EditBox(0)->GetText(), "0.000");
        // Cancel ends the repetition. The diameter is still 0, so another OK would bring the form
        // up once more.
        return 2;
    });
    s.ShowWennerForm();
    EXPECT_EQ(m_runner->shown.size(), 2u);
    // Stops the test here if no message came, since the next line indexes the first one.
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages()[0].find("Probe diameter must be greter than zero"), std::string::npos);
}

TEST_F(SoilForms, WennerFormRefusesChangesWhileARunIsBusyAndObjectivePlotsBeforeARun) {
    CSoil& s = *m_soil;
    soiltest::SetWennerData(s, {2.0, 5.0, 10.0}, {3.0, 1.5, 0.9}, 0.3);
    Then([&s, this](CxDialog& form) {
        SelectGridRow(form, 1);
        // Three ways of changing the data are tried while the run reads it. Each must answer with
        // its own message and leave both the flags and the number of records alone.
        s.iSoilBusy = 1;
        ClickButton(form, 6);   // exclude
        ClickButton(form, 16);  // include all
        ClickButton(form, 1);   // delete row
        s.iSoilBusy = 0;
        EXPECT_EQ(s.vSoilMeas[1].iExcluded, 0);
        EXPECT_EQ(s.vSoilMeas.size(), 3u);
        EXPECT_THAT(Messages(), ElementsAre("Computations In Progress...", "Computations In Progress...",
                                            "Computations In Progress..."));
        // Idle: the exclusion is taken, marked in the table and in the plot.
        ClickButton(form, 6);
        EXPECT_EQ(s.vSoilMeas[1].iExcluded, 1);
        // The exclusion shows in three places: the record, the row flag of the table and the point
        // flag of the plot.
        EXPECT_EQ(form.EditTable(0)->m_rowFlags[1], 255);
        EXPECT_EQ(form.Plot(0)->m_curves[0].flags[1], 2);
        // No objective plot before a run: the radio goes back to mode 1.
        form.SetRadioSelection({23, 24, 25, 26}, 2);
        ClickButton(form, 25);
        EXPECT_EQ(form.GetRadioSelection({23, 24, 25, 26}), 1);
        EXPECT_EQ(s.iFormPlotMode, 1);
        ClickButton(form, 24);
        EXPECT_EQ(form.Plot(0)->m_y1Title, "Apparent Resistivity (Ohm-meters)");
        // Stop and finish need a run.
        ClickButton(form, 7);
        EXPECT_EQ(Messages().back(), "Idle...");
        return 2;
    });
    s.ShowWennerForm();
}

TEST_F(SoilForms, MethodFormsOpenTheirFitReportAndTheLayerViewOnceAFitIsMade) {
    struct Case {
        const char* name;
        // A pointer to the member function lets one loop open all three method forms; the button
        // positions beside it are the part that differs.
        void (CSoil::*show)();
        int fitReport, layerView;
        const char* title;
    } const cases[] = {
        {"Wenner", &CSoil::ShowWennerForm, 33, 34, "Wenner Method Model Fit Report"},
        {"Schlumberger-Palmer", &CSoil::ShowSchlumbergerForm, 35, 36, "Soil Model Fit Report"},
        {"driven rod", &CSoil::ShowDrivenRodForm, 29, 30, "Driven Rod Method Model Fit Report"},
    };
    CSoil& s = *m_soil;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        soiltest::SetWennerData(s, {2.0, 5.0, 10.0}, {3.0, 1.5, 0.9}, 0.3);
        m_runner->shown.clear();
        std::string title;
        Then([&](CxDialog& form) {
            EXPECT_EQ(form.Button(c.fitReport)->m_enabled, 0) << "no fit yet";
            EXPECT_EQ(form.Button(c.layerView)->m_enabled, 0);
            // The run ends as the worker ends it; the form's timer sees it.
            s.iInterpretationState = 2;
            // The worker does not touch the form. The timer handler compares the soil's state with
            // the buttons and enables them, so the test calls it once by hand.
            form.m_onTimer(&form, form.m_owner);
            EXPECT_EQ(form.Button(c.fitReport)->m_enabled, 1);
            EXPECT_EQ(form.Button(c.layerView)->m_enabled, 1);
            // Queued from inside the running step, so it meets the fit report opened by the next
            // click. The layer view finds the queue empty and is cancelled by the runner.
            Then([&title](CxDialog& report) {
                title = Text(report, 0);
                return 2;
            });
            ClickButton(form, c.fitReport);
            ClickButton(form, c.layerView);
            return 2;
        });
        (s.*c.show)();
        EXPECT_EQ(title, c.title);
        // The first name is the method form itself; what remains are the two forms it opened.
        const std::vector<std::string> forms(m_runner->shown.begin() + 1, m_runner->shown.end());
        EXPECT_EQ(forms, (std::vector<std::string>{"SOIL_RB", "SOIL_NE"}));
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(SoilForms, WennerOutliersAreMarkedFromHalfTheModelValue) {
    CSoil& s = *m_soil;
    // Against a model of 10 ohms these are 50 %, 49 % and 200 % off, so the first two lie on
    // either side of the limit and exactly 50 % already counts.
    soiltest::SetWennerData(s, {2.0, 5.0, 10.0}, {15.0, 14.9, 30.0}, 0.3);
    for (CSoilMeasurement& m : s.vSoilMeas) {
        m.dSoilMeasOhms = m.dRawOhms;
        m.dSoilModelOhms = 10.0;
    }
    // Already excluded, so it is left out of the count: the message says 1 although the third
    // reading is the furthest off.
    s.vSoilMeas[2].iExcluded = 1;
    Then([](CxDialog& form) {
        ClickButton(form, 10);
        return 2;
    });
    s.ShowWennerForm();
    EXPECT_EQ(s.vSoilMeas[0].iExcluded, 1) << "15 ohms is 50 % off";
    EXPECT_EQ(s.vSoilMeas[1].iExcluded, 0) << "14.9 ohms is not";
    EXPECT_THAT(Messages(), ElementsAre("1 measurements marked"));
}

TEST_F(SoilForms, SchlumbergerSpacingsHalveDoubleAndSwapExactly) {
    CSoil& s = *m_soil;
    // None of these has an exact binary form, so a detour through feet or displayed text could
    // change the last digits.
    soiltest::SetWennerData(s, {0.7, 1.3, 3.1}, {3.0, 1.5, 0.9}, 0.3);
    s.iSoilDataCode = 4;
    std::vector<std::pair<double, double>> before;
    for (const CSoilMeasurement& m : s.vSoilMeas)
        before.emplace_back(m.dSpacing, m.dCurrentSpacing);
    Then([&s, &before](CxDialog& form) {
        ClickButton(form, 1);
        EXPECT_DOUBLE_EQ(s.vSoilMeas[0].dSpacing, 0.35);
        ClickButton(form, 0);
        for (std::size_t i = 0; i < before.size(); ++i) {
            // Exact equality is meant here. Halving and then doubling a binary number of this size
            // loses nothing: 0.7 becomes 0.35 and returns as the same 0.7.
            EXPECT_EQ(s.vSoilMeas[i].dSpacing, before[i].first);
            EXPECT_EQ(s.vSoilMeas[i].dCurrentSpacing, before[i].second);
        }
        ClickButton(form, 8);
        // The swap exchanges the probe spacing and the current spacing of each record, so the
        // third record now has its old current spacing in dSpacing.
        EXPECT_EQ(s.vSoilMeas[2].dSpacing, before[2].second);
        EXPECT_EQ(form.EditTable(0)->GetCell(2, 1), FormatNumberFixed(before[2].second * kFeetPerMetre));
        return 2;
    });
    s.ShowSchlumbergerForm();
}

TEST_F(SoilForms, DrivenRodReadBackTakesTheRodDiameterAndThePlanDistance) {
    CSoil& s = *m_soil;
    s.iSoilDataCode = 2;
    g_EnglishUnits = 0;
    Then([](CxDialog& form) {
        EXPECT_EQ(Text(form, 7), "(m)");
        form.EditBox(0)->SetText("128");
        form.EditBox(2)->SetText("0");
        form.EditBox(3)->SetText("0");
        form.EditBox(4)->SetText("0.02");
        form.EditBox(5)->SetText("30");
        form.EditBox(6)->SetText("40");
        form.EditTable(0)->SetCell(0, 0, "2.5");
        form.EditTable(0)->SetCell(0, 1, "40");
        // Cancel after a full set of entries: the records must still be empty once the form has
        // closed.
        return 2;
    });
    s.ShowDrivenRodForm();
    // Cancel reads nothing.
    EXPECT_TRUE(s.vSoilMeas.empty());
    Then([&s](CxDialog& form) {
        form.EditBox(4)->SetText("0.02");
        form.EditBox(5)->SetText("30");
        form.EditBox(6)->SetText("40");
        form.EditTable(0)->SetCell(0, 0, "2.5");
        form.EditTable(0)->SetCell(0, 1, "40");
        // The form is read directly and then cancelled, so the values checked below come from this
        // one read.
        s.ReadDrivenRodForm(form);
        return 2;
    });
    s.ShowDrivenRodForm();
    ASSERT_EQ(s.nSoilMeas, 1);
    EXPECT_DOUBLE_EQ(s.dProbeDiameter, 0.02);
    // The distance in plan between the electrodes: with one at the origin and the other at (30,
    // 40), the root of 30² + 40² is 50 m.
    EXPECT_DOUBLE_EQ(s.vSoilMeas[0].dSpacing, 50.0);
    EXPECT_DOUBLE_EQ(s.vSoilMeas[0].dLength, 2.5);
}

TEST_F(SoilForms, PrintedTablesFollowTheLengthUnit) {
    CSoil& s = *m_soil;
    soiltest::SetWennerData(s, {2.0}, {3.0}, 0.3048);
    std::vector<std::string> lines = MethodTablePrintLines(s);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Wenner Data - SUB-12");
    EXPECT_EQ(lines[3], "Number         (feet)       (Inches)         (Ohms)     Ohm-Meters");
    EXPECT_EQ(lines[5], common::CFormat("%6d  %13.2f  %13.2f  %13.5f  %13.5f", 1, 2.0 * kFeetPerMetre, 12.0,
                                        3.0, s.vSoilMeas[0].dRawRho));
    g_EnglishUnits = 0;
    // Only the method code changes and the record stays, which shows that the code alone selects
    // the headings.
    s.iSoilDataCode = 2;
    lines = MethodTablePrintLines(s);
    EXPECT_EQ(lines[3], "Number  with Soil (m)         (Ohms)     Ohm-Meters");
}

TEST(SoilListing, EveryPageRepeatsTheHeadingsAndTheLinesFollowInOrder) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 120; ++i)
        lines.push_back(common::CFormat("%6d", i));
    // Called with a page number from 0, the painter draws that page and returns whether another
    // one follows.
    const auto painter = soilforms::ListingPainter("Wenner Data - SUB-12", {"head 1", "head 2"}, lines);
    std::vector<std::string> printed;
    int pages = 0;
    // The limit of ten pages keeps a painter that never reports its last page from looping
    // forever.
    for (bool more = true; more && pages < 10; ++pages) {
        platform::testing::RecordingDc dc;
        more = painter(dc, pages);
        std::vector<std::string> texts;
        for (const auto& call : dc.Calls())
            if (call.name == "TextOut")
                texts.push_back(call.text);
        // Three heading lines are read and skipped below, so a page with fewer texts has to stop
        // the test first.
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(texts[0], "Wenner Data - SUB-12");
        EXPECT_EQ(texts[1], "head 1");
        EXPECT_EQ(texts[2], "head 2");
        printed.insert(printed.end(), texts.begin() + 3, texts.end());
    }
    EXPECT_GT(pages, 1) << "120 lines need more than one page";
    // Comparing the joined pages with the input shows that no line is lost, repeated or moved at a
    // page break.
    EXPECT_EQ(printed, lines);
}

// ---- Main and shared soil forms ----

TEST_F(SoilForms, MainFormMapsTheMethodCodesBothWays) {
    struct Case {
        int code;
        int button;
        int storedBack;
    };
    // Codes 1 to 4 survive opening and OK. Code 5, instrument data, has no button of its own: it
    // shows as typed-in layers and is stored back as 0.
    const Case cases[] = {{1, 1, 1}, {2, 3, 2}, {3, 4, 3}, {4, 2, 4}, {5, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        m_model.iSoilModelType = c.code;
        Then([&c](CxDialog& form) {
            EXPECT_EQ(form.GetRadioSelection({0, 1, 2, 3, 4}), c.button) << c.code;
            return 1;
        });
        m_soil->ShowMainForm();
        EXPECT_EQ(m_model.iSoilModelType, c.storedBack);
    }
    // Opening the Schlumberger-Palmer form from the main form takes its code; the head shows the
    // owning case's title.
    m_model.iSoilModelType = 0;
    m_soil->hooks.CaseTitle = [] { return std::string("Substation grid survey"); };
    Then([](CxDialog& form) {
        EXPECT_EQ(Text(form, 0), "Substation grid survey");
        EXPECT_EQ(Text(form, 1), "");
        form.SetRadioSelection({0, 1, 2, 3, 4}, 2);
        // The method form opens while the main form's step is still running; with no step left it
        // is cancelled, and the main form then closes with OK.
        ClickButton(form, 7);
        return 1;
    });
    m_soil->ShowMainForm();
    EXPECT_NE(m_runner->shown.back().find("SOIL_Schlumberger"), std::string::npos);
    EXPECT_EQ(m_model.iSoilModelType, 4);
}

TEST_F(SoilForms, SoilLayerFormStoresTheLayersAndChecksTheirImages) {
    m_model.SetSoilLayers({{3.048, 100.0, 10.0}, {0.0, 400.0, 12.0}});
    m_soil->ShowParametersForm();
    ASSERT_EQ(m_runner->modeless.size(), 1u);
    CxDialog& form = *m_runner->modeless[0];
    EXPECT_EQ(form.EditBox(12)->GetText(), "10.000") << "3.048 m in feet";
    EXPECT_EQ(form.GetRadioSelection({9, 10, 11, 12}), 1);
    EXPECT_EQ(form.EditBox(3)->m_visible, 0) << "no third layer";
    // Two layers have no complex images.
    ClickButton(form, 3);
    // Complex images are fitted from three layers on, so there is no error to show for two.
    EXPECT_EQ(Text(form, 3), "N/A");
    EXPECT_EQ(Text(form, 4), "N/A");
    // A third layer, typed in; a ratio beyond the limits is refused with its reason.
    form.SetRadioSelection({9, 10, 11, 12}, 2);
    ClickButton(form, 11);
    EXPECT_EQ(form.EditBox(3)->m_visible, 1);
    // Against the 400 ohm-m above it this is a contrast of 5000 to 1. The layer is otherwise
    // complete, so the refusal concerns the ratio.
    form.EditBox(3)->SetText("2000000");
    form.EditBox(13)->SetText("20");
    ClickButton(form, 3);
    EXPECT_NE(form.EditBox(0)->GetText(), "");
    // Reasonable layers get their fitting errors.
    form.EditBox(3)->SetText("50");
    ClickButton(form, 3);
    EXPECT_NE(Text(form, 3), "N/A");
    EXPECT_NE(Text(form, 4), "");
    // Noted after the checks and before OK, so the growth tested below can come only from storing
    // the layers.
    const auto revision = m_model.Revision();
    EXPECT_TRUE(m_model.vUndoList.empty()) << "the checks read the form into the case, no step yet";
    form.OnOK();
    EXPECT_EQ(m_soil->pParametersForm, nullptr);
    const std::vector<SoilLayer> layers = m_model.CopySoilLayers();
    ASSERT_EQ(layers.size(), 3u);
    // Typed as 20 ft and stored as 6.096 m.
    EXPECT_NEAR(layers[1].dThickness, 20.0 * 0.3048, 1e-9);
    EXPECT_EQ(layers[2].dResistivity, 50.0);
    EXPECT_EQ(layers[2].dThickness, 0.0);
    // OK is one undo step of the case from the layers the form found.
    ASSERT_EQ(m_model.vUndoList.size(), 1u);
    EXPECT_EQ(m_model.vUndoList.back().sDescription, "Soil Layers");
    EXPECT_GT(m_model.Revision(), revision);
    // Undo goes back to the layers found on opening, two of them, and not to any state the checks
    // passed through in between.
    m_model.Undo();
    const std::vector<SoilLayer> found = m_model.CopySoilLayers();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].dResistivity, 400.0);
}

TEST_F(SoilForms, ErrorPlotAndCorrectedDataFollowTheSoil) {
    m_model.SetSoilLayers({{2.0, 100.0, 10.0}, {5.0, 400.0, 10.0}, {0.0, 50.0, 10.0}});
    m_soil->ShowErrorPlotForm();
    ASSERT_EQ(m_runner->modeless.size(), 1u);
    const CxPlot& plot = *m_runner->modeless[0]->Plot(0);
    // Fifty points from 0.5 to 4.5 make 49 equal steps if evenly spaced, about 0.082 each.
    ASSERT_EQ(plot.m_curves[0].pointCount, 50);
    EXPECT_DOUBLE_EQ(plot.m_curves[0].x[0], 0.5);
    EXPECT_DOUBLE_EQ(plot.m_curves[0].x[49], 4.5);
    EXPECT_GT(plot.m_curves[0].y[20], 0.0);
    EXPECT_EQ(plot.m_y1Title, "Error (%)");
    // Fewer layers: the curve is still drawn, every value finite.
    for (const std::vector<SoilLayer>& layers :
         {std::vector<SoilLayer>{{0.0, 100.0, 10.0}},
          std::vector<SoilLayer>{{3.0, 100.0, 10.0}, {0.0, 400.0, 10.0}}}) {
        m_model.SetSoilLayers(layers);
        // The open form is filled again directly, since changing the layers in the model does not
        // redraw it.
        m_soil->ComputeErrorPlot(*m_runner->modeless[0]);
        const PlotCurve& curve = m_runner->modeless[0]->Plot(0)->m_curves[0];
        ASSERT_EQ(curve.pointCount, 50) << layers.size();
        for (int i = 0; i < curve.pointCount; ++i)
            ASSERT_TRUE(std::isfinite(curve.y[i])) << layers.size();
    }
    m_model.SetSoilLayers({{2.0, 100.0, 10.0}, {5.0, 400.0, 10.0}, {0.0, 50.0, 10.0}});

    InstrumentRecords();
    // Must return quietly when the form is not open, because a run may ask for a refresh at a time
    // when nobody is looking at the table.
    m_soil->FillCorrectedDataTable();  // closed: nothing
    m_soil->ShowCorrectedDataForm();
    ASSERT_EQ(m_runner->modeless.size(), 2u);
    const CxPinax& table = *m_runner->modeless[1]->Table(0);
    EXPECT_EQ(table.m_rows, 6);
    EXPECT_EQ(table.m_columnHeads[0], "Probe\r\nSpacing\r\n(feet)");
    // The table takes the corrected ohms, 9 / 2 = 4.5, and not the raw 10 / 2 = 5.
    EXPECT_EQ(table.GetCell(1, 2), FormatNumberFixed(4.5));
    m_soil->vSoilMeas[1].dSoilMeasOhms = 7.0;
    InstallSoilFormHooks(*m_soil);
    m_soil->hooks.RefreshCorrectedDataForm(*m_soil);
    // The table holds text and not a link to the record, so the changed value appears only after
    // the refresh hook has run.
    EXPECT_EQ(table.GetCell(1, 2), FormatNumberFixed(7.0));
}

TEST_F(SoilForms, DeveloperControlsKeepTheTestModelAndAreReadByTheRun) {
    // This global decides which form ShowAlgControlForm opens. It goes back to 0 straight after
    // the call and before the first ASSERT, which could leave the test early and pass the setting
    // on to others.
    g_DeveloperTree = 1;
    CSoil& s = *m_soil;
    soiltest::SetWennerData(s, soiltest::kTraverse,
                            soiltest::TaggWennerResistances(100.0, 400.0, 2.0, soiltest::kTraverse), 0.01);
    InstallSoilFormHooks(s);
    s.ShowAlgControlForm();
    g_DeveloperTree = 0;
    ASSERT_EQ(m_runner->modeless.size(), 1u);
    CxDialog& form = *m_runner->modeless[0];
    EXPECT_NE(Text(form, 0), "") << "the Wenner limits";
    EXPECT_EQ(Text(form, 4), "feet");
    form.EditBox(5)->SetText("0.1");
    ClickButton(form, 5);
    EXPECT_EQ(form.EditBox(5)->GetText(), "0.5000");
    form.EditBox(0)->SetText("120");
    // Box 9 is the height of the first test layer in feet: 10 ft is stored as 3.048 m.
    form.EditBox(9)->SetText("10");
    form.EditBox(12)->SetText("2.5");
    form.SetRadioSelection({15, 16, 17, 18}, 2);
    form.SetRadioSelection({0, 1, 2}, 2);
    s.hooks.ReadAlgControlForm(s);
    EXPECT_EQ(s.iOptimizationMethod, 2);
    EXPECT_EQ(s.nSyntheticLayers, 3);
    EXPECT_EQ(s.dSyntheticNoise, 2.5);
    // All four layers are kept although three are chosen, so a later change of the count finds the
    // values still there.
    ASSERT_EQ(m_model.vSoilGenModel.size(), 4u);
    EXPECT_EQ(m_model.vSoilGenModel[0].dResistivity, 120.0);
    EXPECT_NEAR(m_model.vSoilGenModel[0].dThickness, 3.048, 1e-12);
    EXPECT_EQ(m_model.vSoilGenModel[3].dThickness, 0.0);
}

TEST_F(SoilForms, KernelPlotShowsTheImagesOfTheChosenComponents) {
    // The chosen components are remembered outside the soil object. They are reset here as well as
    // at the end, since a failed ASSERT would skip the reset below.
    ResetKernelPlotSelection();
    // A uniform soil has no kernel samples.
    m_model.SetSoilLayers({{0.0, 100.0, 10.0}});
    m_soil->ShowKernelPlotForm();
    ASSERT_EQ(m_runner->modeless.size(), 1u);
    CxDialog& form = *m_runner->modeless[0];
    EXPECT_NE(Text(form, 0), "") << "why function 1 cannot be shown";
    EXPECT_EQ(form.Plot(0)->m_curveCount, 0);

    m_model.SetSoilLayers({{2.0, 100.0, 10.0}, {5.0, 400.0, 10.0}, {0.0, 50.0, 10.0}});
    ClickButton(form, 15);
    EXPECT_EQ(Text(form, 0), "");
    EXPECT_NE(Text(form, 1), "") << "the first term";
    EXPECT_EQ(form.Plot(0)->m_curveCount, 2) << "samples and images of function 1";
    const PlotCurve& samples = form.Plot(0)->m_curves[0];
    const PlotCurve& images = form.Plot(0)->m_curves[1];
    ASSERT_GT(samples.pointCount, 10);
    // The images fit their kernel at every sample, those of the finer samplings near λ = 0 among
    // them (closer together than the first sampling's step), in ascending λ.
    double largest = 0.0;
    // The largest sample sets the scale for the tolerance: the images may differ from the kernel
    // by a thousandth of it, which also works where the kernel itself passes through zero.
    for (int j = 0; j < samples.pointCount; ++j)
        largest = std::max(largest, std::fabs(samples.y[j]));
    for (int j = 0; j < samples.pointCount; ++j) {
        EXPECT_NEAR(images.y[j], samples.y[j], 1e-3 * largest) << "at λ = " << samples.x[j];
        if (j > 0) {
            EXPECT_LE(samples.x[j - 1], samples.x[j]);
        }
    }
    // One two-hundredth of the largest λ is about one step of a sampling with 200 points. A second
    // sample at less than a tenth of that must come from a finer sampling near zero.
    EXPECT_LT(samples.x[1], 0.1 * (samples.x[samples.pointCount - 1] / 200.0)) << "a finer sampling";
    EXPECT_EQ(Text(form, 9), common::CFormat("%d Samples", samples.pointCount));
    // Both functions once the second differs.
    form.Button(2)->SetCheck(1);
    form.SetRadioSelection({20, 21, 22, 23}, 1);
    ClickButton(form, 21);
    // Samples and images for each of the two functions make four curves.
    EXPECT_EQ(form.Plot(0)->m_curveCount, 4);
    // A layer beyond the soil's layers.
    form.SetRadioSelection({3, 4, 5, 6}, 3);
    // The source layer group offers four layers and the soil has three, so index 3 names a layer
    // that does not exist. The old terms must vanish with the refusal, or they would seem to
    // belong to the new choice.
    ClickButton(form, 6);
    EXPECT_EQ(Text(form, 0), "Invalid Source Layer");
    EXPECT_EQ(Text(form, 1), "");
    // The private solver belongs to a running fit: the plot waits.
    m_soil->iSoilBusy = 1;
    // A valid layer is chosen while busy. Had anything been recomputed, the message about the
    // source layer would have gone, so its staying there proves that both clicks were refused.
    form.SetRadioSelection({3, 4, 5, 6}, 0);
    ClickButton(form, 3);
    ClickButton(form, 15);
    m_soil->iSoilBusy = 0;
    EXPECT_EQ(Text(form, 0), "Invalid Source Layer") << "nothing recomputed";
    EXPECT_THAT(Messages(), ElementsAre("Computations In Progress...", "Computations In Progress..."));
    form.OnOK();
    EXPECT_EQ(m_soil->pKernelPlotForm, nullptr);
    ResetKernelPlotSelection();
}

}  // namespace
