// The new-case and measurement set-up forms: their form files provide what the owners use, and
// the owners store the choices only on OK.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/kyranal.h"
#include "app/casefiles.h"
#include "app/documenthost.h"
#include "app/kyrdoc.h"
#include "app/measurementsetupform.h"
#include "app/minimumcurrentform.h"
#include "app/newcaseform.h"
#include "common/appdefaults.h"
#include "common/folders.h"
#include "common/functiontables.h"
#include "common/programsettings.h"
#include "forms/cxbitmap.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxlistbox.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "forms/testing/formcontract.h"
#include "ground/m139data.h"
#include "instrument/caseelectrodes.h"
#include "instrument/kyrdaq.h"
#include "platform/testing/scopedservice.h"
#include "tests/app/casetesthelpers.h"
#include "tests/common/testsupport.h"

namespace {

using forms::ItemKind;

/// Selects entry `function` of the form's function list and tells the owner, as a click does.
void SelectFunction(CxDialog& form, int function) {
    form.ListBox(0)->SetCurSel(function);
    form.ListBox(0)->m_onSelChange(&form, form.m_owner);
}

void ClickRadio(CxDialog& form, std::initializer_list<int> group, int index) {
    form.SetRadioSelection(group, index);
    form.Button(*(group.begin() + index))->m_onClick(&form, form.m_owner);
}

class CaseFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAppDefaults();
        SetUserDataDir(m_folder.Path().string());
        g_NewCaseTestKitChoice = 0;
        g_NewCaseSpacingChoice = 0;
        iKyrFunction = 0;
    }
    void TearDown() override { SetUserDataDir(""); }
    /// The user's part in the next forms.
    void Script(std::function<int(CxDialog&)> script) {
        m_runner.reset();
        m_runner.emplace(std::move(script));
    }
    std::optional<platform::testing::ScopedService<winkyr_test::ScriptedFormRunner>> m_runner;
    commontest::RecordedUser m_ui;
    commontest::TempFolder m_folder{"caseforms"};
    winkyr_test::NoWindowsHost m_host;
};

TEST(CaseFormFiles, ProvideTheItemsTheirOwnersUse) {
    forms::testing::FormContract newCase("dataf/NewKyrCase.DFE");
    newCase.Has(ItemKind::EditBox, 0, "case name")
        .Has(ItemKind::TextBox, 0, "case folder")
        .Has(ItemKind::TextBox, 1, "spacing text")
        .Has(ItemKind::List, 0, "functions")
        .Has(ItemKind::Button, 0, "browse")
        .HasRange(ItemKind::Button, 3, 4, "test kit choice")
        .Group(1)
        .HasRange(ItemKind::Button, 5, 10, "spacing choice")
        .Group(3)
        .Has(ItemKind::Picture, 0, "picture")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(newCase.Check(), "");

    forms::testing::FormContract setup("dataf/MEASUREMENT_SETUP.DFE");
    setup.HasRange(ItemKind::TextBox, 0, 2, "case, function, date")
        .HasRange(ItemKind::EditBox, 0, 12, "values")
        .HasRange(ItemKind::Button, 0, 41, "switches")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(setup.Check(), "");
}

TEST_F(CaseFormsTest, SoilCaseLaysItsProbesOnALineAtTheChosenSpacing) {
    KYRDoc document(m_host);
    document.pKyrDaq->sCaseName = "OLD";
    std::string spacingText;
    std::string picture;
    Script([&](CxDialog& form) {
        EXPECT_EQ(form.Button(7)->m_caption, "20.0 feet");
        EXPECT_EQ(form.Button(10)->m_caption, "T&&C Kit Setup");
        EXPECT_EQ(form.EditBox(0)->GetText(), "OLD");
        SelectFunction(form, 1);
        ClickRadio(form, {5, 6, 7, 8, 9, 10}, 2);
        spacingText = form.TextBox(1)->m_text;
        ClickRadio(form, {5, 6, 7, 8, 9, 10}, 5);
        picture = static_cast<NewCaseForm*>(form.m_owner)->picturePath;
        ClickRadio(form, {5, 6, 7, 8, 9, 10}, 2);
        form.EditBox(0)->SetText("SOIL1");
        return 1;
    });
    NewCaseForm owner(*document.pKyrDaq);
    ASSERT_EQ(owner.Run(), 1);
    EXPECT_EQ(spacingText, "20.0 foot spacing");
    EXPECT_NE(picture.find("NewCase_TCK.jpg"), std::string::npos);
    EXPECT_EQ(iKyrFunction, 1);
    EXPECT_EQ(document.pKyrDaq->sCaseName, "SOIL1");
    EXPECT_EQ(g_NewCaseSpacingChoice, 2);
    // Four rods on each side of the reference, 20 feet apart: the outermost at 80 feet.
    double farthest = 0;
    int rods = 0;
    for (const CaseElectrode& electrode : ListCaseElectrodes(*document.pM139Data)) {
        if (electrode.code != "SGR_ROD")
            continue;
        ++rods;
        ASSERT_FALSE(electrode.parameters.empty());
        farthest = std::max(farthest, std::abs(electrode.parameters[0]));
    }
    EXPECT_EQ(rods, 9);
    EXPECT_DOUBLE_EQ(farthest, 80);
}

// With metric units the soil survey's spacings (whole feet) read in metres.
TEST_F(CaseFormsTest, SoilSpacingsReadInTheChosenUnit) {
    KYRDoc document(m_host);
    commontest::Scoped<int> metric(g_EnglishUnits, 0);
    std::string caption, spacingText;
    Script([&](CxDialog& form) {
        caption = form.Button(7)->m_caption;
        SelectFunction(form, 1);
        ClickRadio(form, {5, 6, 7, 8, 9, 10}, 2);
        spacingText = form.TextBox(1)->m_text;
        return 2;
    });
    NewCaseForm(*document.pKyrDaq).Run();
    EXPECT_EQ(caption, "6.10 m");
    EXPECT_EQ(spacingText, "6.10 m spacing");
}

TEST_F(CaseFormsTest, CancelChangesNothingAndOtherFunctionsForgetTheTestKit) {
    KYRDoc document(m_host);
    document.pKyrDaq->sCaseName = "KEEP";
    g_NewCaseTestKitChoice = 1;
    Script([](CxDialog& form) {
        SelectFunction(form, 3);
        form.EditBox(0)->SetText("OTHER");
        return 2;
    });
    EXPECT_EQ(NewCaseForm(*document.pKyrDaq).Run(), 0);
    EXPECT_EQ(iKyrFunction, 0);
    EXPECT_EQ(document.pKyrDaq->sCaseName, "KEEP");
    EXPECT_EQ(g_NewCaseTestKitChoice, 1);

    Script([](CxDialog& form) {
        SelectFunction(form, 5);
        return 1;
    });
    EXPECT_EQ(NewCaseForm(*document.pKyrDaq).Run(), 1);
    EXPECT_EQ(g_NewCaseTestKitChoice, 0);
    EXPECT_TRUE(m_ui->Messages().empty());
}

// A full path typed as the case name of the open dialog used to be put after the case folder,
// doubling the path; a ".." in it made the folder grow with every use.
TEST(TypedCaseName, AFolderInTheNameOfTheOpenDialogBecomesItsFolder) {
    struct Case {
        const char* typed;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"SITE1", "/home/u/datau/", "SITE1"},
        {"/data/site/SITE1", "/data/site/", "SITE1"},
        {"north/SITE1", "/home/u/datau/north/", "SITE1"},
        {"../esc/SITE1", "/home/u/esc/", "SITE1"},
    };
    for (const Case& c : cases) {
        std::string folder = "/home/u/datau/", name = c.typed;
        SplitTypedCaseName(folder, name);
        EXPECT_EQ(folder, c.folder) << c.typed;
        EXPECT_EQ(name, c.name) << c.typed;
    }
}

// A new case named "../esc/Süd Feld #2" went to a folder outside the case folder, failed to be
// written there, lost the set-up, and left the case folder at "datau/../esc/", longer with every
// try. The form refuses such a name at OK and stays open as filled; a name of the code page's
// letters becomes the case's name as the file system spells it.
TEST_F(CaseFormsTest, ANameWithAFolderIsRefusedAtOkAndTheFormStaysAsFilled) {
    KYRDoc document(m_host);
    const std::string folder = GetUserDataDir();
    int oks = 0;
    Script([&oks](CxDialog& form) {
        SelectFunction(form, 2);
        form.EditBox(0)->SetText("../esc/S\374d Feld #2");  // the form's text: Windows-1252
        form.OnOK();
        ++oks;
        EXPECT_EQ(form.m_keepOpen, 1) << "the form stays open";
        EXPECT_EQ(form.ListBox(0)->GetCurSel(), 2) << "with what the user chose";
        form.EditBox(0)->SetText("S\374d Feld #2");
        form.OnOK();
        ++oks;
        EXPECT_EQ(form.m_keepOpen, 0);
        return 1;
    });
    EXPECT_EQ(NewCaseForm(*document.pKyrDaq).Run(), 1);
    EXPECT_EQ(oks, 2);
    const auto messages = m_ui->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.rfind("Inadmissible case name: ( .. )", 0), 0u) << messages[0].text;
    EXPECT_EQ(document.pKyrDaq->sCaseName, "S\303\274d Feld #2") << "UTF-8, as the file system spells it";
    EXPECT_EQ(GetUserDataDir(), folder) << "the case folder never changes by a name";
    EXPECT_EQ(iKyrFunction, 2);
}

TEST_F(CaseFormsTest, ContinuityAlwaysLoadsItsTestKitFile) {
    KYRDoc document(m_host);
    Script([](CxDialog& form) {
        SelectFunction(form, 7);
        return 1;
    });
    EXPECT_EQ(NewCaseForm(*document.pKyrDaq).Run(), 1);
    for (const auto& message : m_ui->Messages())
        EXPECT_EQ(message.text.find("Testing & Calibration Kit Case File Not Found"), std::string::npos);
    // The kit's mat, which the default probe set does not have.
    bool mat = false;
    for (const CaseElectrode& electrode : ListCaseElectrodes(*document.pM139Data))
        mat = mat || electrode.code == "RGR_MAT";
    EXPECT_TRUE(mat);
}

TEST_F(CaseFormsTest, SetUpLimitsCountsConvertsUnitsAndStoresDefaultsForEmptyGroups) {
    KYRDoc document(m_host);
    KyrDaq& daq = *document.pKyrDaq;
    daq.SOURCE_V_LEVEL = -1;
    daq.NOISE_BW_CODE = 0;  // matches no button
    daq.V_INPUT_RESISTANCE = 86000;
    iKyrFunction = 1;
    Script([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(9)->GetText(), "86.00");
        EXPECT_EQ(form.GetRadioSelection({13, 14, 15}), 0);
        EXPECT_EQ(form.GetRadioSelection({9, 10, 11, 12}), -1);
        form.EditBox(2)->SetText("75");
        form.EditBox(1)->SetText("-3");
        form.EditBox(12)->SetText("50");
        form.SetRadioSelection({18, 19}, 1);
        return 1;
    });
    EXPECT_TRUE(MeasurementSetupForm(daq).Run());
    EXPECT_EQ(daq.NITER_MEAS, 50);
    EXPECT_EQ(daq.NITER_CAL, 0);
    EXPECT_EQ(daq.V_INPUT_RESISTANCE, 86000);
    EXPECT_EQ(daq.SOURCE_V_LEVEL, -1);
    EXPECT_EQ(daq.NOISE_BW_CODE, CaseSetup().NOISE_BW_CODE);
    EXPECT_EQ(document.pM139Data->GetSoilControls().nInterpretationLayers, 3);
    EXPECT_DOUBLE_EQ(document.pKyrAnal->dBaseFreq, 50);
    EXPECT_NEAR(document.pKyrAnal->dPiBaseFreq, M_PI * 50, 1e-9);

    Script([](CxDialog& form) {
        form.EditBox(2)->SetText("7");
        form.EditBox(0)->SetText("changed");
        return 2;
    });
    EXPECT_FALSE(MeasurementSetupForm(daq).Run());
    EXPECT_EQ(daq.NITER_MEAS, 50);
    EXPECT_NE(daq.TITLE, "changed");
}

TEST_F(CaseFormsTest, MinimumOperatingCurrentsAreReadBackWhicheverButtonClosesTheForm) {
    // The first eight functions are shown with two decimals. OK refuses an entry that is no number
    // (the form comes back with what was typed); Cancel reads the form too, and an entry that is
    // no number keeps the current it replaced.
    struct Case {
        const char* name;
        int button;
        double soil, last;
    };
    for (const Case& c : {Case{"Ok", 1, 0.0, 0.25}, Case{"Cancel", 0, 0.1, 2.0}}) {
        SCOPED_TRACE(c.name);
        InitAppDefaults();
        std::vector<std::string> shown;
        int runs = 0;
        Script([&](CxDialog& form) {
            if (runs++ > 0) {
                form.EditBox(1)->SetText("0");
                form.EditBox(7)->SetText("0.25");
                return 1;
            }
            for (int i = 0; i < 8; ++i)
                shown.push_back(form.EditBox(i)->GetText());
            form.EditBox(0)->SetText("3.5");
            form.EditBox(1)->SetText("none");
            form.EditBox(7)->SetText("0.25 A");
            return c.button;
        });
        const std::size_t heard = m_ui->Messages().size();
        EditMinimumOperatingCurrents();
        EXPECT_EQ(shown,
                  (std::vector<std::string>{"2.00", "0.10", "0.50", "2.00", "2.00", "2.00", "2.00", "2.00"}));
        EXPECT_EQ(runs, c.button == 1 ? 2 : 1);
        if (c.button == 1) {
            ASSERT_EQ(m_ui->Messages().size(), heard + 1);
            EXPECT_EQ(m_ui->Messages().back().text,
                      "ERROR: Minimum current, Soil Resistivity must be a number (\"none\")");
        }
        EXPECT_EQ(g_MinOperatingCurrent[0], 3.5);
        EXPECT_EQ(g_MinOperatingCurrent[1], c.soil);
        EXPECT_EQ(g_MinOperatingCurrent[2], 0.5);
        EXPECT_EQ(g_MinOperatingCurrent[7], c.last);
        EXPECT_EQ(g_MinOperatingCurrent[8], 2.0) << "beyond the form";
        EXPECT_EQ(g_MinOperatingCurrent[10], 0.0);
    }
    InitAppDefaults();
}

}  // namespace
