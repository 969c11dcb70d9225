// The solver's forms: what the code relies on in each form file, the options forms' values through
// a scripted form runner, the conductor current report table and the image-method diagnostics.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "common/appglobals.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/formrunner.h"
#include "forms/itemkind.h"
#include "forms/testing/formcontract.h"
#include "platform/testing/scopedservice.h"
#include "solver/conductorcurrentreport.h"
#include "solver/elementtype.h"
#include "solver/groundmodeloptions.h"
#include "solver/groundmodeloptionsforms.h"
#include "solver/groundsolution.h"
#include "solver/solverglobals.h"
#include "tests/common/testsupport.h"
#include "tests/solver/wireelement.h"

namespace {

using forms::ItemKind;
using forms::testing::FormContract;
using solvertest::RecordedUser;
using solvertest::Rod;
using solvertest::WireSystem;

// Check() is compared with an empty string, so a failing expectation prints whatever text it
// returned. The button, box and table numbers are the ones the form code addresses its items by;
// renumbering an item in a form file breaks the code without a compile error, and this test is
// where it shows.
TEST(SolverForms, KeepTheirContracts) {
    FormContract standard("Devices/M139/GRD_OPTIONS.DFE");
    standard.HasRange(ItemKind::Button, 0, 3, "ground model A to D")
        .Has(ItemKind::Button, 4, "equivalent mode")
        .Type(CxButton::kCheckBox)
        .Has(ItemKind::EditBox, 0, "minimum segment length")
        .Has(ItemKind::EditBox, 1, "far-field distance")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(standard.Check(), "");

    FormContract transient("Devices/M139/GRD_OPTIONS_TD.DFE");
    transient.Has(ItemKind::Button, 0, "model A").Type(CxButton::kRadioFirst);
    transient.Has(ItemKind::Button, 1, "model D").Type(CxButton::kRadio).HasOkButton().HasCancelButton();
    EXPECT_EQ(transient.Check(), "");

    FormContract extended("Devices/M139/GRD_OPTIONS_EXT.DFE");
    // Each of these numbers opens a radio group and must be kRadioFirst, while the members that
    // follow are kRadio. Button 4 thus starts the group 4 to 7, whose remaining buttons are
    // covered by the range 5 to 7 below.
    for (int first : {0, 4, 8, 11, 13, 21})
        extended.Has(ItemKind::Button, first, "first button of a radio group").Type(CxButton::kRadioFirst);
    extended.HasRange(ItemKind::Button, 1, 3, "ground models B to D")
        .Type(CxButton::kRadio)
        .HasRange(ItemKind::Button, 5, 7, "soil equations 1 to 3")
        .Type(CxButton::kRadio)
        .HasRange(ItemKind::Button, 16, 18, "equivalent mode, Cholesky, diagnostics")
        .Type(CxButton::kCheckBox)
        .Has(ItemKind::Button, 20, "distributed earth current")
        .Type(CxButton::kCheckBox)
        .HasRange(ItemKind::Button, 22, 23, "conductor impedance 1 and 2")
        .Type(CxButton::kRadio)
        .HasRange(ItemKind::EditBox, 0, 5, "lengths, factor, counts, far field")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(extended.Check(), "");

    FormContract report("Devices/M139/MAX_CON_CUR.DFE");
    report.Has(ItemKind::Table, 0, "group currents").HasOkButton();
    EXPECT_EQ(report.Check(), "");
}

/// Answers every modal form by a script run on it.
class ScriptedRunner final : public forms::FormRunner {
public:
    // The script's return value becomes the result of the modal run: the scripts below return 1 to
    // confirm with OK and 2 to leave without confirming.
    explicit ScriptedRunner(std::function<int(CxDialog&)> script) : m_script(std::move(script)) {}
    int RunModal(CxDialog& form) override { return m_script(form); }
    // The form is taken over by value and destroyed on return, so a modeless form vanishes at once
    // and no script sees it.
    void ShowModeless(std::unique_ptr<CxDialog>) override {}

private:
    std::function<int(CxDialog&)> m_script;
};

using commontest::Scoped;
using ScopedRunner = platform::testing::ScopedService<ScriptedRunner>;

// Exactly one message is expected, and no scripted runner is set up because the command has to
// stop before it shows a form.
TEST(OptionsForms, WithoutAHostRecordTheCommandIsNotAvailable) {
    RecordedUser user;
    GroundModelOptions options;
    EditGroundModelOptions(options, nullptr);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, "Command Not Available (Development Use Only)");
}

// The transient form has two buttons for models A and D, so a button's position is not the model
// number: position 1 must be written back as model 3, not as 1.
TEST(OptionsForms, TransientModesChooseBetweenModelsAAndD) {
    SolverHostRecord host(1, "bus");
    host.iAnalysisMode = 5;
    // Starts at a value no button position has, so the expectation below also fails if the form is
    // never shown.
    int shown = -1;
    ScopedRunner runner([&](CxDialog& form) {
        shown = form.GetRadioSelection({0, 1});
        return 1;
    });
    GroundModelOptions options;
    EditGroundModelOptions(options, &host);
    EXPECT_EQ(shown, 1) << "model B shows as the second button";
    EXPECT_EQ(host.iGroundModel, 3) << "confirmed unchanged, it becomes model D";
}

TEST(OptionsForms, StandardFormTakesTheTypedValuesAndOpensTheExtendedOne) {
    SolverHostRecord host(0, "bus");
    host.iAnalysisMode = 1;
    GroundModelOptions options;
    std::string shownFarField;
    // Counts how often the form is shown. The first run sees 0 and falls through to fill in the
    // whole form; the second sees 1 and only corrects the refused box, which gives 2 at the end.
    int runs = 0;
    ScopedRunner runner([&](CxDialog& form) {
        // The first OK is refused (a text that is no number), the form comes back with what was
        // typed, and the number typed then is taken.
        if (runs++ > 0) {
            EXPECT_EQ(form.EditBox(0)->GetText(), "not a number");
            form.EditBox(0)->SetText("0.25");
            return 1;
        }
        // Read before the script overwrites the box, so this is the default far-field distance as
        // the form formats it.
        shownFarField = form.EditBox(1)->GetText();
        form.SetRadioSelection({0, 1, 2, 3}, 2);
        form.Button(4)->SetCheck(1);
        form.EditBox(1)->SetText("-10");
        form.EditBox(0)->SetText("not a number");
        return 1;
    });
    // The flag has to start at 0, because the test reads it twice: still 0 after the ordinary
    // edit, then 1 after the access value.
    Scoped<int> extended(g_ExtendedGroundOptions, 0);
    EditGroundModelOptions(options, &host);
    EXPECT_EQ(shownFarField, "10.0");
    // The model, the check box and the far-field distance were entered only in the first, refused
    // run. Finding them here proves that the refusal kept the other entries and did not reset the
    // form.
    EXPECT_EQ(host.iGroundModel, 2);
    EXPECT_EQ(options.iEquivalentMode, 1);
    EXPECT_EQ(options.dFarFieldDistance, -10.0) << "taken as typed: negative switches the blending off";
    EXPECT_EQ(options.dDiscrMinLength, 0.25) << "taken as typed after the refusal";
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(g_ExtendedGroundOptions, 0);

    // This runner takes over while the first is still in scope. Were the first one to answer, its
    // count would already be past 0 and it would only retype the minimum length, leaving the flag
    // at 0.
    ScopedRunner access([](CxDialog& form) {
        form.EditBox(1)->SetText("1618.0");
        return 1;
    });
    EditGroundModelOptions(options, &host);
    EXPECT_EQ(g_ExtendedGroundOptions, 1) << "the access value switches the extended form on";
}

TEST(OptionsForms, ExtendedFormOnlyInTheDeveloperLayoutAndWithoutHostGroups) {
    Scoped<int> extended(g_ExtendedGroundOptions, 1);
    SolverHostRecord host(0, "bus");
    host.iAnalysisMode = 2;
    std::string formName;
    // Returning 2 leaves the form unconfirmed, as only the name of the chosen form matters here.
    ScopedRunner runner([&](CxDialog& form) {
        formName = form.m_formName;
        return 2;
    });
    GroundModelOptions options;
    {
        // The extended flag is 1 during both edits and only the layout flag differs, so the form
        // chosen depends on the layout alone. The inner block ends this setting before the outer
        // one begins.
        Scoped<int> layout(g_DeveloperTree, 0);
        EditGroundModelOptions(options, &host);
        EXPECT_EQ(formName, "GRD_OPTIONS") << "never the extended form outside the developer layout";
    }
    Scoped<int> layout(g_DeveloperTree, 1);
    EditGroundModelOptions(options, &host);
    EXPECT_EQ(formName, "GRD_OPTIONS_EXT");

    // Without a host record the host's groups stay untouched; every other value is read back.
    ScopedRunner edit([](CxDialog& form) {
        // Without a host record the first ground model button is disabled while the fourth stays
        // enabled, so the group is not switched off as a whole.
        EXPECT_EQ(form.Button(0)->m_enabled, 0);
        EXPECT_EQ(form.Button(3)->m_enabled, 1);
        // The second argument is a position in the list, not a button number: position 3 of {4, 5,
        // 6, 7} is button 7 and is read back as equation setting 3, and position 0 of {11, 12} is
        // button 11, read back as discretization 0.
        form.SetRadioSelection({4, 5, 6, 7}, 3);
        form.SetRadioSelection({11, 12}, 0);
        form.Button(17)->SetCheck(1);
        form.EditBox(4)->SetText("1200");
        form.EditBox(2)->SetText("12.5");
        return 1;
    });
    // The dialog is called directly because EditGroundModelOptions refuses a null host record with
    // a message before any form appears.
    EXPECT_EQ(GroundModelAnalysisOptionDialog(options, nullptr), 1);
    EXPECT_EQ(options.iGroundResistanceEquations, 3);
    EXPECT_EQ(options.iDiscretization, 0);
    EXPECT_EQ(options.iCholeskySetting, 1);
    EXPECT_EQ(options.nMaxSegments, 1200);
    EXPECT_EQ(options.dDiscrMaxLength, 12.5);
    // The diagnostics switch is a global and the form has a check box for it, so it is put back to
    // 0 for the tests that follow, whatever the confirmed form wrote.
    g_ImageMethodDiagnostics = 0;
}

TEST(ConductorCurrentReport, TableHasAGroupRowEachThenTheTotal) {
    GroundSolution solution;
    solution.groups = 2;
    solution.groupNames = {"GRID", "ROD"};
    struct EmptiedAfterwards {
        // The report is a global. Clearing it in a destructor also works when a failed ASSERT
        // leaves the test early.
        ~EmptiedAfterwards() { ResetConductorCurrentReport(); }
    } emptied;
    ConductorCurrentReport& r = g_ConductorCurrentReport;
    // The vectors run in parallel, one entry per group in the order of groupNames. A segment index
    // of -1 marks a group that has no such segment, as for ROD here.
    r.dMaxThroughCurrent = {12.345, 0.0};
    r.iMaxThroughSegment = {0, -1};
    r.dMaxEarthCurrentPerFoot = {0.4567, 0.0};
    r.iMaxEarthSegment = {1, -1};
    r.dTotalEarthCurrent = {100.0, 23.456};
    CxDialog form;
    form.m_formFilePath = FormContract("Devices/M139/MAX_CON_CUR.DFE").Path();
    ASSERT_TRUE(form.LoadForm());
    FillMaxConductorCurrentTable(form, solution);
    const CxPinax* table = form.Table(0);
    // Two group rows, an empty row and the TOTAL row make 4, so the total stands at row groups +
    // 1.
    ASSERT_EQ(table->m_rows, 4);
    EXPECT_EQ(table->GetCell(0, 0), "GRID");
    EXPECT_EQ(table->GetCell(0, 1), " 12.35 ");
    EXPECT_EQ(table->GetCell(0, 2), " 0.457 ");
    EXPECT_EQ(table->GetCell(2, 0), "");
    EXPECT_EQ(table->GetCell(3, 0), "TOTAL");
    // 100.0 + 23.456 = 123.456, shown with two decimals. The currents per foot in column 2 use
    // three, so 0.4567 reads 0.457.
    EXPECT_EQ(table->GetCell(3, 3), " 123.46 ");
    EXPECT_EQ(table->m_columnHeads[2], "Max Earth Cur (A/ft)");

    // The empty and the TOTAL rows clear the markers; a group's row without segments too.
    int repaints = 0;
    const std::function<void()> repaint = [&repaints] { ++repaints; };
    r.bMarkers = 1;
    form.Table(0)->SelectRow(3);
    OnMaxConductorCurrentRow(&form, solution, repaint);
    EXPECT_EQ(r.bMarkers, 0);
    form.Table(0)->SelectRow(1);
    OnMaxConductorCurrentRow(&form, solution, repaint);
    EXPECT_EQ(r.bMarkers, 0);
    EXPECT_EQ(repaints, 2) << "the views hear of every selection";
}

TEST(ConductorCurrentReport, NeedsASolutionOutsideModelA) {
    RecordedUser user;
    EXPECT_EQ(ComputeMaxConductorCurrents(nullptr), 0);
    // A solution left at its defaults counts as model A, so it is refused although it is not null.
    const GroundSolution modelA;
    EXPECT_EQ(ComputeMaxConductorCurrents(&modelA), 0);
    ASSERT_EQ(user->Messages().size(), 2u);
    EXPECT_EQ(user->Messages()[0].text, "Solution not available");
    EXPECT_EQ(user->Messages()[1].text,
              "Maximum conductor current report is not available with Grounding Model A");
}

TEST(ConductorCurrentReport, EachGroupsLargestCurrentsFromTheSolutionsSegments) {
    // Two groups of two buried segments each (the second group's first segment above ground), as a
    // solution of ground model B holds them; the report reads their through and earth currents.
    struct EmptiedAfterwards {
        ~EmptiedAfterwards() { ResetConductorCurrentReport(); }
    } emptied;
    GroundSolution solution;
    // Any model other than A will do; the default would be refused before a segment is read.
    solution.groundModel = 1;
    solution.groups = 2;
    solution.groupNames = {"GRID", "ROD"};
    const struct {
        int group;
        int centreNode;  ///< -1: not earthed
        double length, through, earth;
    } pieces[] = {
        {0, 0, 2.0, 5.0, 1.0}, {0, 1, 1.0, 7.0, 0.8}, {1, -1, 1.0, 9.0, 0.0}, {1, 2, 0.5, 3.0, 0.2}};
    for (const auto& piece : pieces) {
        auto segment = std::make_unique<CCondSeg>(nullptr, nullptr);
        segment->iGroup = piece.group;
        segment->iCentreNode = piece.centreNode;
        segment->dLength = piece.length;
        segment->cThroughCurrent = piece.through;
        segment->cEarthCurrent = piece.earth;
        solution.segments.Append(std::move(segment));
    }
    solution.centreNodes = 3;
    ASSERT_EQ(ComputeMaxConductorCurrents(&solution), 1);
    const ConductorCurrentReport& r = g_ConductorCurrentReport;
    // The indices count through the whole segment table, not within a group. GRID compares 5.0
    // with 7.0 A and takes segment 1; ROD compares 9.0 with 3.0 A and takes segment 2, as an
    // unearthed piece still carries through current.
    EXPECT_EQ(r.iMaxThroughSegment, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.dMaxThroughCurrent, (std::vector<double>{7.0, 9.0}));
    // Per foot: 1.0 A over 2 m against 0.8 A over 1 m; the aerial piece carries no earth current.
    EXPECT_EQ(r.iMaxEarthSegment, (std::vector<int>{1, 3}));
    // 0.8 A over 1 m is 0.8 / 3.2808 = 0.244 A/ft, ahead of the 1.0 A over 2 m at 0.152 A/ft. The
    // totals below add the plain currents, 1.0 + 0.8, with no division by length.
    EXPECT_NEAR(r.dMaxEarthCurrentPerFoot[0], 0.8 / 3.28083989501312, 1e-12);
    EXPECT_NEAR(r.dTotalEarthCurrent[0], 1.8, 1e-12);
    EXPECT_NEAR(r.dTotalEarthCurrent[1], 0.2, 1e-12);
}

TEST(ImageMethodDiagnostics, OneConductorInUniformSoilShowsNoError) {
    struct Diagnostics {
        Diagnostics() { g_ImageMethodDiagnostics = 1; }
        ~Diagnostics() { g_ImageMethodDiagnostics = 0; }
    } diagnostics;
    WireSystem system({{0.0, 100.0, 10.0}});
    system.Add("wire", "G", {{Point3D(0, 0, -0.5), Point3D(10, 0, -0.5)}});
    // An element without conductors that serves as the observation point, on the surface 4 m to
    // the side of the wire.
    auto& node = system.Add("node", "G", {});
    node.type = ElementType::kNodeInterface;
    node.nodePosition = Point3D(3, 4, 0);
    const auto lines = system.solver.ImageMethodDiagnosticLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (std::pair<std::string, int>{"REAL IMAGE METHOD", 0}));
    EXPECT_EQ(lines[2], (std::pair<std::string, int>{"COMPLEX IMAGE METHOD", 2}));
    const std::string& error = lines[3].first;
    const std::size_t at = error.find("Error = ");
    ASSERT_NE(at, std::string::npos);
    // The 8 skips the text "Error = " itself, and stod stops at the first character that is not
    // part of the number. The error may have either sign, hence the absolute value.
    EXPECT_LT(std::fabs(std::stod(error.substr(at + 8))), 0.5) << error;
}

}  // namespace
