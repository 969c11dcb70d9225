// The final reports, the small analysis forms and the continuity report, filled from an analysis and
// read back through a windowless form runner.

#include <cmath>
#include <numbers>

#include "analysis/reportsettings.h"
#include "analysisfixture.h"
#include "common/appdefaults.h"
#include "common/numberformat.h"
#include "forms/testing/formcontract.h"
#include "platform/api/clipboard.h"
#include "reportrunner.h"

namespace {

using forms::ItemKind;
using forms::testing::FormContract;

// Pairs a form file with the items that the report code addresses by position, so an edit of the
// form that moves or removes one of them is caught without running a report.
struct ContractCase {
    const char* form;
    std::function<void(FormContract&)> items;
};

TEST(ReportForms, KeepTheirContracts) {
    const ContractCase cases[] = {
        {"GR_REP_1A.DFE",
         [](FormContract& c) {
             c.HasRange(ItemKind::TextBox, 0, 5, "case name, frequency, labels and values")
                 .HasRange(ItemKind::Button, 0, 3, "display modes")
                 .Has(ItemKind::Button, 4, "error and confidence")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::Plot, 0, "impedance")
                 .HasOkButton();
         }},
        {"TR_REP_2.DFE",
         [](FormContract& c) {
             c.HasRange(ItemKind::TextBox, 0, 3, "case name and read-outs")
                 .Has(ItemKind::Button, 0, "error and confidence")
                 .Type(CxButton::kPush)
                 .Has(ItemKind::Plot, 0)
                 .HasOkButton();
         }},
        {"GM_REP_2.dfe",
         [](FormContract& c) {
             c.HasRange(ItemKind::TextBox, 0, 3)
                 .Has(ItemKind::Button, 0)
                 .Type(CxButton::kPush)
                 .Has(ItemKind::Plot, 0);
         }},
        {"tc_rep_1.dfe",
         [](FormContract& c) { c.HasRange(ItemKind::TextBox, 0, 7, "case, current, six probes"); }},
        {"ST_REP_1.DFE", [](FormContract& c) { c.HasRange(ItemKind::TextBox, 0, 2).HasOkButton(); }},
        {"XF_REP_1.DFE", [](FormContract& c) { c.HasRange(ItemKind::TextBox, 0, 4).HasOkButton(); }},
        {"XF_REP_2.DFE", [](FormContract& c) { c.HasRange(ItemKind::TextBox, 0, 8).HasOkButton(); }},
        {"FP_REP.DFE", [](FormContract& c) { c.HasRange(ItemKind::TextBox, 0, 2).HasOkButton(); }},
        {"SL_REP_1.DFE",
         [](FormContract& c) {
             c.HasRange(ItemKind::TextBox, 0, 8).HasRange(ItemKind::Plot, 0, 2).HasOkButton();
         }},
        {"ZT_REPORT.DFE",
         [](FormContract& c) {
             // The groups matter as much as the positions: scatter, fit code and warning sit in
             // group 1 so that the report can hide the first two together when no probe is left,
             // while the read-outs stay in group 0.
             c.HasRange(ItemKind::TextBox, 0, 2, "case name, date, title")
                 .HasRange(ItemKind::TextBox, 3, 3, "scatter")
                 .Group(1)
                 .Has(ItemKind::TextBox, 4, "fit code")
                 .Group(0)
                 .HasRange(ItemKind::TextBox, 5, 10, "read-outs")
                 .Group(1)
                 .Has(ItemKind::TextBox, 11, "warning")
                 .Group(0)
                 .HasRange(ItemKind::Button, 1, 6, "probe check boxes")
                 .Type(CxButton::kCheckBox)
                 .Has(ItemKind::Plot, 0)
                 .HasOkButton();
         }},
        {"ERR_CONF.DFE", [](FormContract& c) { c.HasRange(ItemKind::TextBox, 0, 16).HasOkButton(); }},
        {"MIN_AVE_RHO.DFE",
         [](FormContract& c) { c.HasRange(ItemKind::TextBox, 0, 2).Has(ItemKind::Plot, 0).HasOkButton(); }},
        {"REM_GFLT.DFE",
         [](FormContract& c) {
             c.Has(ItemKind::TextBox, 0).Has(ItemKind::EditBox, 0).HasOkButton().HasCancelButton();
         }},
        {"REM_GFLT_ZSG.DFE",
         [](FormContract& c) {
             c.Has(ItemKind::TextBox, 0).HasRange(ItemKind::EditBox, 0, 4).HasOkButton().HasCancelButton();
         }},
    };
    for (const ContractCase& item : cases) {
        FormContract contract(std::string("dataf/") + item.form);
        item.items(contract);
        // Check returns the deviations as text, so an empty string means the form keeps its
        // contract and a failure prints what differs.
        EXPECT_EQ(contract.Check(), "") << item.form;
    }
}

// Runs reports without windows on the analysis fixture. A test may set services->action to work
// the form while it is open, and afterwards reads the texts, checks and curves kept in
// services->shown. The four flags and settings below are read by the hooks at call time, so a test
// can change them between reports.
class Reports : public AnalysisFixture {
protected:
    void SetUp() override {
        AnalysisFixture::SetUp();
        ResetReportSettings();
        // Creating the services installs the form runner and the recording speech, which has to
        // happen before a report opens a form.
        services = std::make_unique<ReportServices>();
        daq.sCaseName = "SITE-042";
        daq.TITLE = "North yard";
        AnalysisHooks hooks;
        // The hooks capture this, so TearDown has to replace them before the fixture goes away.
        hooks.markDocumentModified = [this](KyrAnal&) { ++modifiedCount; };
        hooks.autoReportRows = [this] { return rowsRunning; };
        hooks.autoReportFigures = [this] { return figuresRunning; };
        hooks.autoReportLocations = [this] { return locationsRunning; };
        hooks.autoReportSettings = [this] { return settings; };
        // Selects the soil report with states and confidence curves that
        // DevelopmentSoilReportShowsStatesAndConfidence checks.
        hooks.devSoilMethod = [] { return true; };
        InstallAnalysisHooks(hooks);
        // A ground impedance of 2 ohm rising with frequency: Z = 2 + j 0.01 f.
        for (int b = 0; b < anal.nFreqSamples; ++b)
            anal.pGroundModelZ[b] = Complex(2.0, 0.01 * b * anal.dFreqStep);
    }
    void TearDown() override {
        // Releasing the services uninstalls the runner, which holds pointers to their shown list
        // and action, and it happens before the base fixture is taken down.
        services.reset();
        ResetReportSettings();
        InstallAnalysisHooks({});
        AnalysisFixture::TearDown();
    }
    // The reference points into services->shown, so it must not be used after the list is cleared
    // or another form has run.
    const ShownForm& Only() const {
        EXPECT_EQ(services->shown.size(), 1u);
        return services->shown.back();
    }

    std::unique_ptr<ReportServices> services;
    int modifiedCount = 0;
    bool rowsRunning = false;
    bool figuresRunning = false;
    bool locationsRunning = false;
    AutoReportSettings settings;
};

TEST_F(Reports, EachFunctionShowsItsReportForm) {
    anal.dGrRho = 0;
    // Function 6 picks its form by this mode; 1 leads to XF_REP_2.
    daq.XFER_VOLTAGE_MODE = 1;
    const std::pair<int, const char*> cases[] = {
        {0, "GR_REP_1A.DFE"}, {1, "SL_REP_1.DFE"},  {2, "TR_REP_2.DFE"},   {3, "tc_rep_1.dfe"},
        {4, "ST_REP_1.DFE"},  {5, "GM_REP_2.dfe"},  {6, "XF_REP_2.DFE"},   {7, "ZT_REPORT.DFE"},
        {8, "FP_REP.DFE"},    {10, "TR_REP_2.DFE"}, {11, "ZT_REPORT.DFE"},
    };
    for (const auto& [function, form] : cases) {
        // Without clearing, the count of one form per function would fail from the second round
        // on.
        services->shown.clear();
        iKyrFunction = function;
        anal.FinalReport();
        ASSERT_EQ(services->shown.size(), 1u) << function;
        EXPECT_EQ(services->shown[0].name, form) << function;
        EXPECT_EQ(services->shown[0].texts[0], "SITE-042");
    }
    services->shown.clear();
    // Functions 9 and 12 have no report: they open no form and raise no message either.
    iKyrFunction = 9;
    anal.FinalReport();
    iKyrFunction = 12;
    anal.FinalReport();
    EXPECT_TRUE(services->shown.empty());
    EXPECT_EQ(services->LastSpoken(), "Final Report");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Reports, AutoReportRunsShowNoForm) {
    common::TextFile* none = nullptr;
    // The report file is null throughout, so the rows of all twelve function codes also have to
    // cope with having no file to write to.
    anal.fAutoReport = none;
    rowsRunning = true;
    for (int function = 0; function <= 11; ++function) {
        iKyrFunction = function;
        anal.FinalReport();
    }
    rowsRunning = false;
    locationsRunning = true;
    // Counted after the rows have run, so the comparison at the end covers the locations run
    // alone, which must neither show a form nor speak.
    const auto spokenBefore = services->Spoken().size();
    iKyrFunction = 0;
    anal.FinalReport();
    EXPECT_TRUE(services->shown.empty());
    EXPECT_EQ(services->Spoken().size(), spokenBefore);
}

TEST_F(Reports, FiguresPutTheCaptionOnTheClipboard) {
    figuresRunning = true;
    settings.appendix = "C";
    // The caption joins the appendix, this number and the case title into "Figure C-7: North
    // yard". The same text goes to the clipboard and into a message, and the form still opens
    // afterwards.
    anal.iFigureNumber = 7;
    iKyrFunction = 4;
    anal.FinalReport();
    const std::string caption = "\n\nFigure C-7: North yard\n\n\n\n\n";
    EXPECT_EQ(platform::GetClipboard().Text(), caption);
    EXPECT_EQ(Messages(), std::vector<std::string>{caption});
    EXPECT_EQ(Only().name, "ST_REP_1.DFE");
}

TEST_F(Reports, GroundImpedanceModesAndTheirCurves) {
    iKyrFunction = 0;
    const int n = anal.nFreqSamples;
    const double df = anal.dFreqStep;
    struct ModeCase {
        int mode;
        const char *label2, *label4, *right;
        std::function<double(int)> y0, y1;
    };
    // The expected curves are computed from the model impedance itself. With Z = 2 + j 0.01 f the
    // series inductance is the same at each frequency, 10 / (2 pi) or about 1.59 mH. At 60 Hz the
    // parallel values are 4.36 / 2 = 2.18 ohm and about 19.3 mH.
    const auto z = [&](int b) { return anal.pGroundModelZ[b]; };
    const auto w = [&](int b) { return 2 * std::numbers::pi * b * df; };
    const ModeCase cases[] = {
        {0, "Magnitude (Ohms)", "Phase (Degrees)", "Phase (Degrees)", [&](int b) { return std::abs(z(b)); },
         [&](int b) { return std::arg(z(b)) * 57.2958; }},
        {1, "Resistance (Ohms)", "Reactance (Ohms)", "Reacteance (Ohms)", [&](int b) { return z(b).real(); },
         [&](int b) { return z(b).imag(); }},
        // Series: L = X / w; parallel: Rp = |Z|^2 / R and Lp = |Z|^2 / (w X).
        {2, "Resistance (Ohms)", "Inductance (mH)", "Inductance (mH)", [&](int b) { return z(b).real(); },
         [&](int b) { return z(b).imag() * 1000 / w(b); }},
        {3, "Resistance (Ohms)", "Inductance (mH)", "Inductance (mH)",
         [&](int b) { return std::norm(z(b)) / z(b).real(); },
         [&](int b) { return std::norm(z(b)) * 1000 / (w(b) * z(b).imag()); }},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        services->shown.clear();
        g_ImpedancePlotMode = c.mode;
        anal.ReportFunc0();
        const ShownForm& form = Only();
        EXPECT_EQ(form.texts[2], c.label2);
        EXPECT_EQ(form.texts[4], c.label4);
        // The display mode doubles as the position of its radio button.
        EXPECT_EQ(form.checks[c.mode], 1);
        const PlotCopy& plot = form.plots[0];
        EXPECT_EQ(plot.xTitle, "Frequency (Hertz)");
        EXPECT_EQ(plot.y2Title, c.right);
        ASSERT_EQ(plot.curves.size(), 2u);
        ASSERT_EQ(plot.curves[0].pointCount, n);
        // Sample 0 is left out because its angular frequency is 0, which makes the inductance
        // formulas 0 / 0, and because its zero reactance would leave no relative tolerance.
        for (int b = 1; b < n; ++b) {
            EXPECT_DOUBLE_EQ(plot.curves[0].x[b], b * df);
            EXPECT_NEAR(plot.curves[0].y[b], c.y0(b), 1e-9 * std::abs(c.y0(b)));
            EXPECT_NEAR(plot.curves[1].y[b], c.y1(b), 1e-9 * std::abs(c.y1(b)));
        }
        if (c.mode >= 2) {
            // The resistance needs no substitute at sample 0: in parallel form it is 4 / 2 = 2
            // ohm, the same as the real part.
            EXPECT_DOUBLE_EQ(plot.curves[0].y[0], z(0).real());
            EXPECT_DOUBLE_EQ(plot.curves[1].y[0], plot.curves[1].y[1]) << "sample 0 repeats sample 1";
        }
    }
}

TEST_F(Reports, ModeButtonsSwitchTheCurvesAndTheNextReportKeepsTheMode) {
    services->action = [](CxDialog& form) {
        // The click happens while the form is open, so the texts and curves recorded at closing
        // show the switched mode.
        ClickButton(form, 3);
        return 1;
    };
    anal.ReportFunc0();
    EXPECT_EQ(g_ImpedancePlotMode.load(), 3);
    EXPECT_EQ(Only().texts[4], "Inductance (mH)");
    EXPECT_EQ(Only().plots[0].curves[0].name, "Resistance");
    // An empty action makes the runner close the next form with OK untouched. The mode it shows
    // then comes from the global alone, which outlives the form.
    services->action = nullptr;
    services->shown.clear();
    anal.ReportFunc0();
    EXPECT_EQ(Only().checks[3], 1);
    EXPECT_EQ(Only().plots[0].curves[1].name, "Inductance");
}

TEST_F(Reports, SpokenReadoutsFollowTheMode) {
    const std::pair<int, const char*> cases[] = {
        {0, "2.5 Ohms, 30 Degrees, at 60 Hertz"},
        {1, "2.5 Ohms plus J 30 Ohms, at 60 Hertz"},
        {2, "2.5 Ohms, 30 millihenries, at 60 Hertz"},
    };
    for (const auto& [mode, sentence] : cases) {
        g_ImpedancePlotMode = mode;
        services->action = [](CxDialog& form) {
            // The values typed here differ from the model, whose magnitude at 60 Hz is about 2.09
            // ohm, so a matching sentence proves that the speech is built from the displayed texts
            // and not from the curves.
            form.TextBox(1)->m_text = "60";
            form.TextBox(3)->m_text = "2.5";
            form.TextBox(5)->m_text = "30";
            form.Plot(0)->m_onMouseDown(nullptr, &form, form.m_owner, 1, 0, 0);
            return 1;
        };
        anal.ReportFunc0();
        EXPECT_EQ(services->LastSpoken(), sentence);
    }
    // The ground mat report reads its magnitude and phase; the tower report stays silent.
    services->action = [](CxDialog& form) {
        form.TextBox(1)->m_text = "50";
        // This form has a different order of boxes from the impedance report: frequency, magnitude
        // and phase follow each other without labels between them.
        form.TextBox(2)->m_text = "0.75";
        form.TextBox(3)->m_text = "12";
        // The callback is tested first because one action serves both reports, and a form that
        // does not speak may have none.
        if (form.Plot(0)->m_onMouseDown)
            form.Plot(0)->m_onMouseDown(nullptr, &form, form.m_owner, 1, 0, 0);
        return 1;
    };
    anal.ReportFunc5();
    EXPECT_EQ(services->LastSpoken(), "0.75 Ohms, 12 Degrees, at 50 Hertz");
    // The count is compared instead of the last sentence, which would still be that of the ground
    // mat report.
    const auto spoken = services->Spoken().size();
    anal.ReportFunc2();
    EXPECT_EQ(services->Spoken().size(), spoken);
}

TEST_F(Reports, VoltageReportsShowTheProbesInUse) {
    anal.dFaultCurrent = 1234.56;
    anal.dTouchVoltage = {10.111, 20.222, 30.333, 40.444, 50.556, 60.666};
    // Taking probe 2 out of use has to show "N/A" in its own place without shifting the values of
    // the probes after it. The flag stays 0 for the transfer voltage report further down, where
    // box 5 belongs to the same probe.
    daq.PROBE_USED_FLAG[2] = 0;
    anal.ReportFunc3();
    EXPECT_EQ(Only().texts, (std::vector<std::string>{"SITE-042", "1234.6", "10.11 ", "20.22 ", "N/A",
                                                      "40.44 ", "50.56 ", "60.67 "}));

    services->shown.clear();
    // The nearest double to 5.555 lies just below it, so two decimals give 5.55 and not 5.56.
    anal.dStepVoltage = 5.555;
    anal.ReportFunc4();
    EXPECT_EQ(Only().texts, (std::vector<std::string>{"SITE-042", "1234.6", "5.55 "}));

    services->shown.clear();
    daq.XFER_VOLTAGE_MODE = 1;
    // A negative reactance must appear as " - j 3", with the sign in front of the j and the number
    // itself positive. The probe voltage is shown as a magnitude, |3 + j 4| = 5.
    anal.cSystemImpedance = Complex(2, -3);
    anal.cXferProbeVoltage[0] = Complex(3, 4);
    anal.ReportFunc6();
    const ShownForm& xf = Only();
    EXPECT_EQ(xf.texts[1], FormatNumberFine(1234.56) + " Amperes");
    EXPECT_EQ(xf.texts[2], FormatNumberFine(2) + " - j " + FormatNumberFine(3) + " Ohms");
    EXPECT_EQ(xf.texts[3], "5.00 Volts");
    EXPECT_EQ(xf.texts[5], "N/A");

    services->shown.clear();
    daq.XFER_VOLTAGE_MODE = 2;
    anal.ReportFunc6();
    EXPECT_TRUE(services->shown.empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid special_options code in KyrAnal::ReportFunc6()"});
}

TEST_F(Reports, DevelopmentSoilReportShowsStatesAndConfidence) {
    iKyrFunction = 1;
    anal.dSoilState[0] = 123.45;
    anal.dSoilState[1] = 67.89;
    // Depths are held in metres and shown in feet: 3 m becomes 9.8 and the reference depth of 10 m
    // becomes 32.8.
    anal.dSoilState[2] = 3.0;
    anal.dSoilRefDepth = 10.0;
    anal.nErrorLevels = 5;
    anal.dErrorLevelStep = 0.02;
    // The first two states climb past 95, while the third ends at 40. Its curve therefore never
    // reaches the required confidence and gets an empty name.
    for (int i = 0; i < 5; ++i)
        for (int p = 0; p < 3; ++p)
            anal.pSoilConfidence[p][i] = p == 2 ? 10.0 * i : 50.0 + 12.0 * i;
    anal.FinalReport();
    const ShownForm& form = Only();
    EXPECT_EQ(form.texts[3], "123.5");
    EXPECT_EQ(form.texts[4], "67.9");
    EXPECT_EQ(form.texts[5], "9.8");
    EXPECT_EQ(form.texts[8], "32.8");
    ASSERT_EQ(form.plots.size(), 3u);
    // 50, 62, 74, 86, 98: the fifth level is the first above 95.
    EXPECT_EQ(form.plots[0].curves[0].name, "Error 0.100 pu at 98.0 Confidence");
    EXPECT_EQ(form.plots[2].curves[0].name, "");
    // Level i stands for an error of (i + 1) times the step, so the second point is 2 * 0.02 =
    // 0.04 and the fifth level is the 0.100 in the curve name.
    EXPECT_DOUBLE_EQ(form.plots[1].curves[0].y[1], 0.04);
    EXPECT_EQ(services->LastSpoken(),
              "123.5 ohm meters to a depth of 9.8 feet, 67.9 ohm Meters below 9.8 feet.");
}

// --- Continuity --------------------------------------------------------------------------------------

class ContinuityReport : public Reports {
protected:
    // The base SetUp has to run first, since it resets the settings and builds the services. Both
    // the active flags and the in-use flags are set, because toggling a probe in the report
    // changes the two together.
    void SetUp() override {
        Reports::SetUp();
        iKyrFunction = 7;
        daq.iMaxReductionOrder = 2;
        anal.iProbeActive = {1, 1, 0, 0, 0, 0};
        daq.PROBE_USED_FLAG = {1, 1, 0, 0, 0, 0};
        // Probe 0 reads 1 ohm, probe 1 1.3 ohm at 60 Hz (sample 6), both at 30 degrees.
        for (int b = 0; b < anal.nFreqSamples; ++b) {
            anal.pProbeMeasZ[0][b] = std::polar(1.0, std::numbers::pi / 6);
            anal.pProbeMeasZ[1][b] = std::polar(1.3, std::numbers::pi / 6);
        }
    }
};

TEST_F(ContinuityReport, ScatterWarnsAboutDisagreeingProbes) {
    anal.ReportFunc7();
    {
        const ShownForm& form = Only();
        // The scatter is the largest deviation from the mean over the mean: 0.15 / 1.15 = 13.04 %.
        EXPECT_EQ(form.texts[3], "13.04 %");
        EXPECT_EQ(form.texts[4], "QF");
        EXPECT_EQ(form.texts[11], "High Deviation Among Probes - Please Verify Probe Usage");
        // Button 1 belongs to probe 0, so check box positions are one higher than probe indices.
        EXPECT_EQ(form.checks[1], 1);
        EXPECT_EQ(form.checks[3], 0);
        const PlotCopy& plot = form.plots[0];
        EXPECT_EQ(plot.title, "Average Impedance");
        EXPECT_NEAR(plot.curves[0].y[6], 1.15, 1e-12);
        EXPECT_NEAR(plot.curves[1].y[6], 30.0, 1e-9);
        // At the cursor (60 Hz): R and X of 1.15 ohm at 30 degrees, L = X / w.
        EXPECT_EQ(form.texts[8], FormatNumberFine(1.15 * std::cos(std::numbers::pi / 6)));
        // The reactance is 1.15 * sin 30 degrees = 0.575 ohm, which at 60 Hz is about 1.53 mH.
        EXPECT_EQ(form.texts[10], FormatNumberFine(0.575 * 1000 / (2 * std::numbers::pi * 60)));
    }
    services->shown.clear();
    // Probe 1 now has no phase angle while probe 0 keeps its 30 degrees. The scatter still comes
    // out as 0.05 / 1.05 = 4.76 %, so it compares magnitudes only, and at that level the warning
    // disappears.
    for (int b = 0; b < anal.nFreqSamples; ++b)
        anal.pProbeMeasZ[1][b] = 1.1;
    anal.ReportFunc7();
    EXPECT_EQ(Only().texts[3], "4.76 %");
    EXPECT_EQ(Only().texts[11], "");
}

TEST_F(ContinuityReport, UncheckingEveryProbeHidesTheReadoutsUntilOneComesBack) {
    // The empty state has to be copied inside the action, because the runner records the form only
    // once it closes, when one probe is back.
    ShownForm whileEmpty;
    services->action = [&](CxDialog& form) {
        ClickButton(form, 1);
        ClickButton(form, 2);
        whileEmpty.texts.clear();
        for (int k = 0; k <= 11; ++k) {
            whileEmpty.texts.push_back(form.TextBox(k)->m_text);
            whileEmpty.textVisible.push_back(form.TextBox(k)->m_visible);
        }
        // Bringing back probe 0 must restore the hidden group and clear the warning. A single
        // probe has nothing to disagree with, hence a scatter of 0.00 %.
        ClickButton(form, 1);
        return 1;
    };
    anal.ReportFunc7();
    EXPECT_EQ(whileEmpty.texts[11], "All Probes Deactivated");
    for (int k : {5, 6, 7, 8, 9, 10})
        EXPECT_EQ(whileEmpty.texts[k], "") << k;
    EXPECT_EQ(whileEmpty.textVisible[3], 0) << "scatter hidden with group 1";
    EXPECT_EQ(whileEmpty.textVisible[0], 1);

    const ShownForm& form = Only();
    EXPECT_EQ(form.textVisible[3], 1);
    EXPECT_EQ(form.texts[3], "0.00 %");
    EXPECT_EQ(form.texts[11], "");
    // The toggles are written through to the analysis and the acquisition data while the form is
    // open.
    EXPECT_EQ(anal.iProbeActive, (std::array<int, 6>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(daq.PROBE_USED_FLAG[0], 1);
    EXPECT_EQ(daq.PROBE_USED_FLAG[1], 0);
    EXPECT_NEAR(Only().plots[0].curves[0].y[6], 1.0, 1e-12) << "the average of the one probe left";
    EXPECT_EQ(modifiedCount, 3) << "every toggle marks the case modified";
}

TEST_F(ContinuityReport, CursorStartsAtTheBaseFrequencyWhileTheScatterStaysAt60Hertz) {
    // Resistances growing by 0.1 ohm per sample; probe 1 reads 1.3 times probe 0 at 60 Hz only.
    for (int b = 0; b < anal.nFreqSamples; ++b) {
        anal.pProbeMeasZ[0][b] = 1.0 + 0.1 * b;
        // At 60 Hz the probes read 1.6 and 2.08 ohm with a mean of 1.84, so the scatter is 0.24 /
        // 1.84 = 13.04 %. At 50 Hz they agree, and a scatter that followed the cursor would show
        // 0.
        anal.pProbeMeasZ[1][b] = b == 6 ? 1.3 * (1.0 + 0.1 * b) : 1.0 + 0.1 * b;
    }
    // The base frequency is a global that TearDown does not visibly restore, so the test puts it
    // back itself before checking anything.
    const double saved = g_BaseFrequency;
    g_BaseFrequency = 50;
    anal.ReportFunc7();
    g_BaseFrequency = saved;
    EXPECT_EQ(Only().texts[3], "13.04 %");
    EXPECT_EQ(Only().texts[8], FormatNumberFine(1.5)) << "the resistance at 50 Hz, sample 5";
}

TEST_F(ContinuityReport, CursorReadoutsStayInsideTheData) {
    anal.ReportFunc7();
    // ContinuityAverage is called without an analysis object, so the report has to run first to
    // give it the case to average.
    const std::vector<Complex> average = KyrAnal::ContinuityAverage();
    ASSERT_EQ(static_cast<int>(average.size()), anal.nFreqSamples);
    // A negative reactance shows no inductance; cursors left of the data and far beyond it read the
    // end samples' interval instead of memory outside it.
    for (int b = 0; b < anal.nFreqSamples; ++b)
        anal.pProbeMeasZ[0][b] = anal.pProbeMeasZ[1][b] = Complex(1.0, -0.5);
    services->action = [](CxDialog& form) {
        // The impedance is the same at each sample, so whichever interval is chosen has to give 1
        // ohm. What the loop tests is that positions outside the data are brought back into it.
        for (double x : {-50.0, 5000.0, 60.0}) {
            form.Plot(0)->m_cursorHook(nullptr, &form, form.m_owner, x, nullptr);
            EXPECT_EQ(form.TextBox(8)->m_text, FormatNumberFine(1.0)) << x;
            EXPECT_EQ(form.TextBox(10)->m_text, "N/A") << x;
        }
        return 1;
    };
    services->shown.clear();
    anal.ReportFunc7();
}

// --- Small forms -------------------------------------------------------------------------------------

TEST_F(Reports, FaultCurrentChangesOnlyWithOk) {
    anal.dFaultCurrent = 1000;
    services->action = [](CxDialog& form) {
        TypeInto(form, 0, "250 A");
        // The result 2 stands for Cancel, so the typed 250 must be discarded and the modified hook
        // must not run.
        return 2;
    };
    anal.EditFaultCurrent();
    EXPECT_EQ(Only().texts[0], "For case: SITE-042");
    EXPECT_EQ(anal.dFaultCurrent, 1000.0) << "Cancel leaves the case as it was";
    EXPECT_EQ(modifiedCount, 0);

    services->action = [](CxDialog&) { return 1; };
    anal.EditFaultCurrent();
    EXPECT_EQ(modifiedCount, 0) << "an unchanged value keeps the case unmodified";

    // While automatic report rows are running, the form announces that the value applies to all
    // cases instead of naming this one.
    rowsRunning = true;
    services->action = [](CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "To be applied to all cases");
        TypeInto(form, 0, "250");
        return 1;
    };
    anal.EditFaultCurrent();
    EXPECT_EQ(anal.dFaultCurrent, 250.0);
    // Three runs of the form leave one modification: only the one that both changed the value and
    // closed with OK counts.
    EXPECT_EQ(modifiedCount, 1);
}

TEST_F(Reports, SystemImpedanceConvertsBetweenRectangularAndPolar) {
    anal.cSystemImpedance = Complex(1, 0);
    services->action = [](CxDialog& form) {
        // Each TypeInto raises a change event, and the form recalculates the other pair at once:
        // boxes 1 and 2 hold resistance and reactance, 3 and 4 magnitude and angle in degrees.
        // Typing 3 and 4 yields 5 at about 53.13 degrees.
        TypeInto(form, 1, "3");
        TypeInto(form, 2, "4");
        EXPECT_EQ(form.EditBox(3)->GetText(), FormatNumberFixed(5));
        EXPECT_EQ(form.EditBox(4)->GetText(),
                  FormatNumberFixed(std::atan2(4.0, 3.0) * 180 / std::numbers::pi));
        TypeInto(form, 3, "2");
        // Turning the magnitude of 2 to 90 degrees makes it pure reactance, so the rectangular
        // boxes follow in the opposite direction too.
        TypeInto(form, 4, "90");
        EXPECT_EQ(form.EditBox(1)->GetText(), FormatNumberFixed(2 * std::cos(std::numbers::pi / 2)));
        EXPECT_EQ(form.EditBox(2)->GetText(), FormatNumberFixed(2));
        return 1;
    };
    anal.EditFaultCurrentZsg();
    // The tolerance is wider for the real part, which should be 0 but passes through the text of
    // the boxes and a cosine of 90 degrees.
    EXPECT_NEAR(anal.cSystemImpedance.real(), 0.0, 1e-3);
    EXPECT_NEAR(anal.cSystemImpedance.imag(), 2.0, 1e-9);
    // Four edits in one form count as a single modification, made when OK closes it.
    EXPECT_EQ(modifiedCount, 1);

    services->action = [](CxDialog& form) {
        TypeInto(form, 1, "7");
        return 2;
    };
    anal.EditFaultCurrentZsg();
    EXPECT_NEAR(anal.cSystemImpedance.imag(), 2.0, 1e-9) << "Cancel keeps the impedance";
    EXPECT_EQ(modifiedCount, 1);
}

TEST_F(Reports, ErrorConfidenceAndMinimumResistivity) {
    anal.dProbeFitError = {0.011, 0.022, 0.033, 0.044, 0.055, 0.066};
    anal.dFitConfidence = {50, 70, 90, 96, 99};
    anal.dErrorLevelStep = 0.01;
    anal.nErrorLevels = 5;
    anal.ShowErrorConfidence();
    const ShownForm& form = Only();
    EXPECT_EQ(form.texts[1], "0.01 ");
    // Boxes 1 to 6 hold the probe errors, followed by five pairs of confidence and error level.
    // The last pair ends at box 16 with 5 * 0.01 = 5.0%.
    EXPECT_EQ(form.texts[6], "0.07 ");
    EXPECT_EQ(form.texts[7], "50.00 ");
    EXPECT_EQ(form.texts[8], "1.0%");
    EXPECT_EQ(form.texts[16], "5.0%");

    services->shown.clear();
    // A resistivity of 0 means that none has been computed, and the user gets a message in place
    // of the form.
    anal.dGrRho = 0;
    anal.ShowMinAveRho();
    EXPECT_TRUE(services->shown.empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Minimum average soil resistivity not avaialable"});
    anal.dGrRho = 87.654;
    anal.ShowMinAveRho();
    EXPECT_EQ(Only().texts, (std::vector<std::string>{"SITE-042", "North yard", "87.65"}));
    // The plot reuses the confidence levels set above as x and the error in percent as y, so the
    // fourth point is 96 against 4 * 0.01 = 4 %.
    EXPECT_DOUBLE_EQ(Only().plots[0].curves[0].x[3], 96.0);
    EXPECT_DOUBLE_EQ(Only().plots[0].curves[0].y[3], 4.0);
}

}  // namespace
