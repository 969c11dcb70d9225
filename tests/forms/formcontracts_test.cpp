/*
 * Checks that the form files still hold the items which the program addresses by number. Each
 * builder function below returns a FormContract for one file, and the table kContracts turns each
 * builder into a test of its own. Check loads the file and answers with one line of text for each
 * broken promise, or an empty string when all are kept. The last test feeds CheckForm a small form
 * made on the spot, to pin the wording of those lines. Renumbering an item in a form file
 * therefore shows up here, before the code fills the wrong box.
 */
#include <gtest/gtest.h>

#include <functional>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/testing/formcontract.h"
#include "tests/forms/dfeimage.h"

namespace {

using forms::ItemKind;
using forms::testing::FormContract;

constexpr int kRadioFirst = CxButton::kRadioFirst;
constexpr int kRadio = CxButton::kRadio;
constexpr int kCheck = CxButton::kCheckBox;
constexpr int kPush = CxButton::kPush;

// What the code that shows each form relies on: kind, position, group and button type of every
// item it fills, reads or gives a callback, and a way to close the form with OK.
struct Contract {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* name;
    // Builds the contract when the test runs, so the table itself holds no contracts and opens no
    // form files.
    std::function<FormContract()> make;
};

// Group and Type qualify the Has or HasRange just before them, so the order of the chain matters.
// A set of radio buttons is one kRadioFirst followed by kRadio buttons: here buttons 3 and 4 in
// group 1 choose the kind of case, and buttons 5 to 10 in group 3 choose among six spacings. Text
// box 1 shares group 3 with the spacing buttons.
FormContract NewKyrCase() {
    FormContract c("dataf/NewKyrCase.DFE");
    c.Has(ItemKind::EditBox, 0, "case name")
        .Has(ItemKind::TextBox, 0, "case folder")
        .Has(ItemKind::TextBox, 1, "spacing text")
        .Group(3)
        .Has(ItemKind::List, 0, "instrument function")
        .Has(ItemKind::Button, 0, "Browse")
        .Type(kPush)
        .Has(ItemKind::Button, 3, "ordinary case")
        .Group(1)
        .Type(kRadioFirst)
        .Has(ItemKind::Button, 4, "test kit set-up")
        .Group(1)
        .Type(kRadio)
        .Has(ItemKind::Button, 5, "first spacing")
        .Group(3)
        .Type(kRadioFirst)
        .HasRange(ItemKind::Button, 6, 10, "other spacings")
        .Group(3)
        .Type(kRadio)
        .Has(ItemKind::Picture, 0, "function picture")
        .Has(ItemKind::StatusBox, 0, "any label")
        .HasOkButton()
        .HasCancelButton();
    return c;
}

// Nine radio sets lie side by side, and each kRadioFirst marks where a new one begins: 1-2, 3-6,
// 7-8, 9-12, 13-15, 18-19, 20-23, 34-35 and 36-39. Turning a kRadio into a kRadioFirst would split
// a set in two. The check boxes are 0, 16, 17, 24 to 31 and 41. Button 32 is not named, so the
// contract says nothing about it.
FormContract MeasurementSetup() {
    FormContract c("dataf/MEASUREMENT_SETUP.DFE");
    // Both ends of a range belong to it: edit boxes 0 to 2, 3 to 5 and 6 to 12 follow one another
    // without a gap. The manual gains have group 4 to themselves, while their neighbours on both
    // sides are in group 0.
    c.HasRange(ItemKind::TextBox, 0, 2, "case name, function, date")
        .HasRange(ItemKind::EditBox, 0, 2, "title and iteration counts")
        .Group(0)
        .HasRange(ItemKind::EditBox, 3, 5, "manual gains")
        .Group(4)
        .HasRange(ItemKind::EditBox, 6, 12, "resistances, attenuators, thresholds, base frequency")
        .Group(0)
        .Has(ItemKind::Button, 0, "probe calibration run")
        .Group(3)
        .Type(kCheck)
        .Has(ItemKind::Button, 1, "automatic gain")
        .Type(kRadioFirst)
        .Has(ItemKind::Button, 2, "manual gain")
        .Type(kRadio)
        .Has(ItemKind::Button, 3, "512 samples")
        .Type(kRadioFirst)
        .HasRange(ItemKind::Button, 4, 6, "more samples")
        .Type(kRadio)
        .Has(ItemKind::Button, 7, "sequential")
        .Type(kRadioFirst)
        .Has(ItemKind::Button, 8, "simultaneous")
        .Type(kRadio)
        .Has(ItemKind::Button, 9, "first bandwidth")
        .Type(kRadioFirst)
        .HasRange(ItemKind::Button, 10, 12, "bandwidths")
        .Type(kRadio)
        .Has(ItemKind::Button, 13, "150 volts")
        .Type(kRadioFirst)
        .HasRange(ItemKind::Button, 14, 15, "source levels")
        .Type(kRadio)
        .HasRange(ItemKind::Button, 16, 17, "attenuators, transfer using CT")
        .Type(kCheck)
        .Group(0)
        .Has(ItemKind::Button, 18, "soil layers or transfer mode")
        .Group(2)
        .Type(kRadioFirst)
        .Has(ItemKind::Button, 19, "soil layers or transfer mode")
        .Group(2)
        .Type(kRadio)
        .Has(ItemKind::Button, 20, "first CT gain")
        .Type(kRadioFirst)
        .HasRange(ItemKind::Button, 21, 23, "CT gains")
        .Type(kRadio)
        .HasRange(ItemKind::Button, 24, 31, "induction removal and probes used")
        .Type(kCheck)
        .Group(0)
        .Has(ItemKind::Button, 33, "development options")
        .Type(kPush)
        .Has(ItemKind::Button, 34, "bad data criterion")
        .Type(kRadioFirst)
        .Has(ItemKind::Button, 35, "bad data criterion")
        .Type(kRadio)
        .Has(ItemKind::Button, 36, "reduction method")
        .Type(kRadioFirst)
        .HasRange(ItemKind::Button, 37, 39, "reduction methods")
        .Type(kRadio)
        .Has(ItemKind::Button, 40, "default attenuators")
        .Type(kPush)
        .Has(ItemKind::Button, 41, "differential probes")
        .Type(kCheck)
        .HasOkButton()
        .HasCancelButton();
    return c;
}

// Buttons 3 to 14 are one radio set of twelve functions. Only the probe spacing, edit box 1, is in
// group 1; the edit boxes before and after it are in group 0. OK and Cancel are looked for by
// their button type, so no position is given for them.
FormContract SaveAs() {
    FormContract c("dataf/save_as.DFE");
    c.HasRange(ItemKind::TextBox, 0, 1, "case name and function")
        .Has(ItemKind::EditBox, 0, "new case name")
        .Group(0)
        .Has(ItemKind::EditBox, 1, "probe spacing")
        .Group(1)
        .Has(ItemKind::EditBox, 2, "title")
        .Group(0)
        .Has(ItemKind::Button, 2, "folder browser")
        .Type(kPush)
        .Has(ItemKind::Button, 3, "first function")
        .Type(kRadioFirst)
        .HasRange(ItemKind::Button, 4, 14, "functions")
        .Type(kRadio)
        .HasOkButton()
        .HasCancelButton();
    return c;
}

// Eight edit boxes and an OK button; a Cancel button is not asked for.
FormContract Kyr009() {
    FormContract c("dataf/kyr_009.DFE");
    c.HasRange(ItemKind::EditBox, 0, 7, "minimum operating currents").HasOkButton();
    return c;
}

FormContract DaqFileSerial() {
    FormContract c("dataf/DAQ_FILE_SERIAL.DFE");
    c.HasRange(ItemKind::EditBox, 0, 1, "file name and serial number").HasOkButton().HasCancelButton();
    return c;
}

// The two push buttons are numbers 2 and 3, as reset and send are told apart by position alone.
FormContract KyrTerminal() {
    FormContract c("dataf/KYR_TERMINAL.DFE");
    c.Has(ItemKind::EditBox, 0, "command line")
        .Has(ItemKind::EditBox, 1, "received text")
        .Has(ItemKind::Button, 2, "reset")
        .Type(kPush)
        .Has(ItemKind::Button, 3, "send")
        .Type(kPush)
        .HasOkButton()
        .HasCancelButton();
    return c;
}

FormContract ProbePar() {
    FormContract c("dataf/probe_par.DFE");
    c.HasRange(ItemKind::TextBox, 0, 35, "case name and probe results").HasOkButton().HasCancelButton();
    return c;
}

// The range starts at 1, so text box 0 is no part of what is promised.
FormContract RepMpar() {
    FormContract c("dataf/REP_MPAR.DFE");
    c.HasRange(ItemKind::TextBox, 1, 12, "measurement parameters").HasOkButton().HasCancelButton();
    return c;
}

// The last argument is only a label for the messages. Buttons 0 to 5 are check boxes here and in
// ProbePerfCont, but a tick means "not used" here and "used" there, a difference that no contract
// can detect.
FormContract ProbePerf() {
    FormContract c("dataf/PROBE_PERF.DFE");
    c.HasRange(ItemKind::TextBox, 0, 32, "case name, probe circuits and means")
        .HasRange(ItemKind::Button, 0, 5, "probe not used")
        .Type(kCheck)
        .HasOkButton()
        .HasCancelButton();
    return c;
}

FormContract ProbePerfCont() {
    FormContract c("dataf/PROBE_PERF_CONT.DFE");
    c.HasRange(ItemKind::TextBox, 0, 6, "combined and probe impedances")
        .HasRange(ItemKind::Button, 0, 5, "probe used")
        .Type(kCheck)
        .HasOkButton()
        .HasCancelButton();
    return c;
}

// Buttons 0 to 5 are check boxes and 6 to 7 push buttons; the two ranges need separate entries
// because Type covers the entry it follows.
FormContract DaqPerf() {
    FormContract c("dataf/daq_perf.DFE");
    c.HasRange(ItemKind::TextBox, 0, 31, "case, current and probe quality")
        .HasRange(ItemKind::Button, 0, 5, "probe not used")
        .Type(kCheck)
        .HasRange(ItemKind::Button, 6, 7, "substitution and SLR tools")
        .Type(kPush)
        .HasOkButton()
        .HasCancelButton();
    return c;
}

FormContract ChanSubMult() {
    FormContract c("dataf/CHAN_SUB_MULT.DFE");
    c.HasRange(ItemKind::EditBox, 0, 17, "multipliers and source labels")
        .Has(ItemKind::Button, 0, "reset")
        .Type(kPush)
        .HasOkButton()
        .HasCancelButton();
    return c;
}

FormContract SlrConverter() {
    FormContract c("dataf/SLR_CONVERTER.DFE");
    c.HasRange(ItemKind::TextBox, 0, 13, "case name, table and message")
        .HasRange(ItemKind::EditBox, 0, 3, "resistivity, frequency, spacing, error")
        .HasRange(ItemKind::Button, 0, 2, "place probes, compute, reset")
        .Type(kPush)
        .HasOkButton()
        .HasCancelButton();
    return c;
}

// Takes the path because two form files share this layout. The range 0 to 15 gives the sixteen
// boxes that a report's lines go into, so a shorter form would have no place for the last lines.
FormContract ErrorReport(const char* path) {
    FormContract c(path);
    c.HasRange(ItemKind::TextBox, 0, 15, "report lines").HasOkButton();
    return c;
}

// Both edit boxes are needed: the report text is put into number 1, the second.
FormContract ErrorReportText() {
    FormContract c("dataf/ERROR_RPX.DFE");
    c.HasRange(ItemKind::EditBox, 0, 1, "report text").HasOkButton();
    return c;
}

// A new form needs a builder and a row here, and nothing else. The two lambdas are there because
// ErrorReport takes a path, while make is called without arguments.
const Contract kContracts[] = {
    {"NewKyrCase", NewKyrCase},
    {"MeasurementSetup", MeasurementSetup},
    {"SaveAs", SaveAs},
    {"MinimumOperatingCurrent", Kyr009},
    {"DaqFileSerial", DaqFileSerial},
    {"DebugTerminal", KyrTerminal},
    {"ProbeParameters", ProbePar},
    {"MeasurementParameters", RepMpar},
    {"ProbePerformance", ProbePerf},
    {"ProbePerformanceContinuity", ProbePerfCont},
    {"DataAcquisitionReport", DaqPerf},
    {"ChannelSubstitution", ChanSubMult},
    {"SlrConverter", SlrConverter},
    {"ErrorReport", [] { return ErrorReport("dataf/ERROR_RP.DFE"); }},
    {"AbortCounter", [] { return ErrorReport("dataf/ABRT_CNT.DFE"); }},
    {"ErrorReportText", ErrorReportText},
};

class FormContracts : public ::testing::TestWithParam<Contract> {};

// Googletest finds this by argument lookup, so it has to stay in the namespace of Contract.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Contract& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(FormContracts, CompiledFormKeepsIt) {
    // Comparing with an empty string, instead of testing a flag, makes a failure print the list of
    // broken promises.
    EXPECT_EQ(GetParam().make().Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Forms, FormContracts, ::testing::ValuesIn(kContracts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormContract, NamesEveryBrokenPromise) {
    // A form whose button 1 is a check box in group 2, and which has no Cancel button.
    const auto path = formtest::WriteTempFile(
        "contract.DFE",
        formtest::DfeImage().Button(0, 0, CxButton::kOk, "OK").Button(2, 1, kCheck, "x").Bytes());
    CxDialog form;
    form.m_formFilePath = path;
    ASSERT_TRUE(form.LoadForm());
    // The path serves only as the prefix of the messages here, since CheckForm is handed a form
    // that is already loaded.
    FormContract c("contract.DFE");
    c.Has(ItemKind::Button, 1, "probe used")
        .Group(0)
        .Type(kRadio)
        .Has(ItemKind::EditBox, 0, "name")
        .HasCancelButton();
    // The lines come in the order of the calls, group before type for the same item, and the
    // missing Cancel button last. Button 1 was written with group 2 and kCheck, so it breaks both
    // of its promises; a missing item yields one line.
    EXPECT_EQ(c.CheckForm(form),
              "contract.DFE: button 1 (probe used) is in group 2, expected group 0\n"
              "contract.DFE: button 1 (probe used) has button type 1, expected 3\n"
              "contract.DFE: edit box 0 (name) is missing: the form has 0 of that kind\n"
              "contract.DFE: no Cancel button (button type 5)\n");
}

}  // namespace
