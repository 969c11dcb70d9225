// The soil forms in their windows on the off-screen platform, driven as a user would: the
// processing form of an instrument soil survey (exclude a point, run, watch the timer follow the
// run, stop a second run), the interpretation report the run opens, the Wenner form's fit with its
// fit report and layer view, and the forms printed to PDF.

#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxedittable.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "forms/ui/formdialog.h"
#include "forms/ui/formdriver.h"
#include "forms/ui/qtformrunner.h"
#include "ground/m139data.h"
#include "numeric/rawarrays.h"
#include "platform/api/image.h"
#include "platform/api/printing.h"
#include "platform/impl/qtuithread.h"
#include "platform/testing/scopedservice.h"
#include "soil/gsimsoilcase.h"
#include "soil/soilformitems.h"
#include "soil/soilstatustext.h"
#include "tests/forms_ui/drivingrunner.h"
#include "tests/platform/qtapplication.h"
#include "tests/platform/scopeddrawingservices.h"
#include "tests/soil/soiltestsupport.h"

namespace {

using forms::ui::FormDriver;

using winkyr_test::DrivingRunner;

std::string Text(const CxDialog& form, int position) {
    const CxTextBox* box = form.TextBox(position);
    return box != nullptr ? box->m_text : "<none>";
}

// The folder name ends in a slash because the callers append their file names directly. Without
// XDG_DATA_HOME it lies under /tmp; a folder that exists already is kept.
std::string PrivateFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::string folder = std::string(data != nullptr ? data : "/tmp") + "/soilforms/";
    std::filesystem::create_directories(folder);
    return folder;
}

/// Prints the form on PDF and checks that a real PDF file came out.
void ExpectPrintsToPdf(CxDialog& form, const std::string& name) {
    const std::string path = PrivateFolder() + name + ".pdf";
    ASSERT_TRUE(platform::GetPrinting().PrintToPdf(
        path, name, platform::PageSetup{},
        [&](platform::Dc& dc, int page) { return form.PrintPage(dc, page); }));
    std::ifstream in(path, std::ios::binary);
    // The buffer starts as four null characters, so a file that cannot be read fails the
    // comparison with the PDF signature.
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF") << name;
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << name;
}

void SaveSnapshot(FormDriver& driver, const std::string& name) {
    platform::GetImageCodec().Save(driver.Snapshot(), PrivateFolder() + name + ".png");
}

/// Lets the window's events and timers run until `done` or the time is up.
bool RunEventsUntil(const std::function<bool()>& done, std::chrono::seconds limit,
                    const std::function<void()>& eachPass = {}) {
    // A steady clock keeps the limit independent of changes to the system time. The limit is
    // looked at between passes, so one long event handler can overrun it.
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the first pass: if it holds already, no event is processed.
    // While a script waits, the form's timers fire in ProcessEvents, so a wait for something a
    // timer draws has to go through this loop.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        FormDriver::ProcessEvents();
        if (eachPass)
            eachPass();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

/// An instrument soil case over 100 ohm-m on 400 ohm-m below 3 m: current electrodes at -L and +L,
/// the reference probe at the origin and the six probes at the given positions, each reading the
/// two-layer surface potential of the reference less its own, per ampere.
GsimSoilCase TwoLayerSurvey(const std::string& name, double L, const double (&probes)[6]) {
    GsimSoilCase c;
    // The order of the groups is fixed: the current electrodes at -L and +L, the six probes, then
    // the reference at the origin, nine groups in all.
    std::vector<double> x{-L, L};
    x.insert(x.end(), std::begin(probes), std::end(probes));
    x.push_back(0.0);
    for (double at : x) {
        std::vector<GsimSetupSegment> group;
        for (int k = 1; k <= 3; ++k)
            group.push_back({at, 0.0, 0.1 * k, 0.0127});
        c.vGroups.push_back(group);
    }
    // The current enters at -L and leaves at +L, so the potential is the difference of two point
    // sources. At the origin both distances are L and it is 0. With L = 40 a probe at 1.5 is 41.5
    // m from the first electrode and 38.5 m from the second: its potential is negative and its
    // reading against the reference positive. The probe at -1.5 reads the same with the opposite
    // sign.
    auto potential = [L](double at) {
        return soiltest::TwoLayerSurfacePotential(100.0, 400.0, 3.0, std::fabs(at + L)) -
               soiltest::TwoLayerSurfacePotential(100.0, 400.0, 3.0, std::fabs(at - L));
    };
    // One real value fills all eight entries, so the reading does not depend on which entry is
    // taken.
    for (double at : probes)
        c.vProbeTransfer.push_back(
            std::vector<std::complex<double>>(8, {potential(0.0) - potential(at), 0.0}));
    c.dFreqStep = 20.0;
    c.sCaseName = name;
    c.sCaseTitle = "Survey " + name;
    c.sCasePath = "/cases/" + name;
    c.tCaseDate = 1700000000;
    return c;
}

// Every test starts with two stored surveys of six probes each, twelve measurements, a two-layer
// choice and forms that are driven by scripts instead of a user. The soil is given a pointer to
// the model, so the model is declared before it and outlives it.
class SoilFormWindows : public ::testing::Test {
protected:
    void SetUp() override {
        m_soil = std::make_unique<CSoil>(nullptr, nullptr, &m_model);
        InstallSoilFormHooks(*m_soil);
        // The status text does not belong to one soil object; clearing it keeps the "Computations
        // Completed" of an earlier test from ending a wait of this one.
        SetSoilStatusText("");
        ASSERT_EQ(GSIM_StoreSoilData(*m_soil, TwoLayerSurvey("NORTH", 40.0, {1.5, 3, 6, -1.5, -3, -6}), 0),
                  1);
        ASSERT_EQ(GSIM_StoreSoilData(*m_soil, TwoLayerSurvey("SOUTH", 60.0, {10, 15, 22, -10, -15, -22}), 1),
                  1);
        m_soil->iSoilDataCode = 5;
        m_soil->nSoilLayers = 2;
        // The dependent values are derived from the stored surveys, so both must be in place and
        // the data code set first.
        ASSERT_EQ(m_soil->ProcessDependentData(), 1);
    }
    void TearDown() override { m_soil.reset(); }

    soiltest::RecordedUser m_user;
    winkyr_test::ScopedDrawingServices m_drawing;
    platform::testing::ScopedService<platform::QtUiThread> m_uiThread;
    platform::testing::ScopedService<DrivingRunner> m_runner;
    M139Data m_model;
    std::unique_ptr<CSoil> m_soil;
};

// Two scripts play the user. ShowKyrProcForm runs the script of the processing form, and the run
// started there opens the report, whose script is called while the first is still waiting. Both
// are therefore registered before the form is shown.
TEST_F(SoilFormWindows, ProcessingFormRunsAnInstrumentSurveyAndReportsIt) {
    int reports = 0;
    m_runner->scripts["SOIL_RA2.DFE"] = [&reports](FormDriver& driver, CxDialog& form) {
        ++reports;
        EXPECT_EQ(Text(form, 13), "GSIM");
        EXPECT_EQ(Text(form, 1), "NORTH");
        EXPECT_EQ(form.Plot(0)->m_curveCount, 1);
        EXPECT_GT(form.Plot(0)->m_curves[0].pointCount, 1) << "the confidence curve";
        EXPECT_NE(Text(form, 5), "") << "the deviation at 90 %";
        SaveSnapshot(driver, "SOIL_RA2");
        ExpectPrintsToPdf(form, "SOIL_RA2");
        return 1;
    };
    m_runner->scripts["SOIL_KYR_PROC.DFE"] = [this](FormDriver& driver, CxDialog& form) {
        CSoil& soil = *m_soil;
        CxPinax& table = *form.Table(0);
        EXPECT_EQ(table.m_rows, 12);
        EXPECT_EQ(table.m_columns, 6);
        // Exclude the second measurement through the window.
        table.SelectRow(1);
        driver.Click(0);
        EXPECT_EQ(soil.vSoilMeas[1].iExcluded, 1);
        EXPECT_EQ(table.GetCell(1, 5), "-");

        // Process: the timer shows the worker's status and redraws the plot with the model once the
        // run has ended.
        driver.Click(1);
        std::set<std::string> statuses;
        const bool ended = RunEventsUntil([&] { return soil.iSoilBusy.load() == 0 && Text(form, 3) != ""; },
                                          std::chrono::seconds(300), [&] { statuses.insert(Text(form, 3)); });
        EXPECT_TRUE(ended) << "the run ends";
        // The busy flag drops when the worker ends, but text and plot change at the next tick of
        // the form's timer, hence a second, short wait.
        RunEventsUntil(
            [&] { return Text(form, 3) == "Computations Completed" && form.Plot(0)->m_curveCount == 3; },
            std::chrono::seconds(10));
        EXPECT_EQ(Text(form, 3), "Computations Completed");
        EXPECT_EQ(form.Plot(0)->m_curveCount, 3) << "raw, corrected and model once the run has ended";
        EXPECT_EQ(form.Button(14)->m_enabled, 1);
        EXPECT_NE(Text(form, 7), "") << "rho1";
        EXPECT_NE(Text(form, 10), "") << "h1";
        RunEventsUntil([&] { return !m_runner->shown.empty() && m_runner->shown.back() == "SOIL_RA2.DFE"; },
                       std::chrono::seconds(10));

        // The objective around the fitted state, once the run is done.
        form.SetRadioSelection({12, 13, 14, 15}, 2);
        // The selection counts from 0 within the group: 2 is button 14, the one clicked here, as 1
        // is button 13 further down.
        driver.Click(14);
        EXPECT_EQ(soil.iFormPlotMode, 2);
        EXPECT_EQ(form.Plot(0)->m_curveCount, 2) << "one scan per layer resistivity";
        form.SetRadioSelection({12, 13, 14, 15}, 1);
        driver.Click(13);
        SaveSnapshot(driver, "SOIL_KYR_PROC");
        ExpectPrintsToPdf(form, "SOIL_KYR_PROC");

        // A second run, of three layers with every point included: the timer shows its iterations
        // while it goes on; stopped, it ends interrupted and the form goes on.
        driver.Click(6);
        EXPECT_EQ(soil.vSoilMeas[1].iExcluded, 0);
        // Button 11 chooses three layers and button 1 starts the run, so the choice has to come
        // first.
        driver.Click(11);
        driver.Click(1);
        // Only an iteration in the status proves that the worker is in the fit; a stop sent
        // earlier would not test an interruption.
        EXPECT_TRUE(RunEventsUntil([&] { return Text(form, 3).find("Iteration") != std::string::npos; },
                                   std::chrono::seconds(120)));
        RunEventsUntil([&] { return form.Button(14)->m_enabled == 0; }, std::chrono::seconds(1));
        EXPECT_EQ(form.Button(14)->m_enabled, 0) << "no objective plots while the run goes on";
        EXPECT_EQ(form.Button(15)->m_enabled, 0);
        // The stop is a request: the worker ends in its own time, so first the busy flag and then
        // the status text are waited for.
        driver.Click(7);
        EXPECT_TRUE(RunEventsUntil([&] { return soil.iSoilBusy.load() == 0; }, std::chrono::seconds(120)));
        RunEventsUntil([&] { return Text(form, 3) == "Computations Interrupted..."; },
                       std::chrono::seconds(5));
        EXPECT_EQ(Text(form, 3), "Computations Interrupted...");
        EXPECT_EQ(soil.nSoilLayers, 3);
        return 1;
    };
    m_soil->ShowKyrProcForm();
    // The interrupted second run must not open a report, so the count stays at 1 after two runs.
    EXPECT_EQ(reports, 1) << "the completed run opened its report once";
    EXPECT_EQ(m_model.iSoilModelType, 5) << "the settings reached the ground model";
    EXPECT_EQ(m_model.soilControls.nInterpretationLayers, 3);
}

TEST_F(SoilFormWindows, ProcessingFormSaysWhyItsPlotIsEmpty) {
    // A single negative resistance among the twelve is enough for the plot to give a reason
    // instead of staying empty without a word.
    m_soil->vSoilMeas[3].dRawOhms = -0.02;
    m_soil->iFormPlotMode = 0;
    m_runner->scripts["SOIL_KYR_PROC.DFE"] = [](FormDriver& driver, CxDialog& form) {
        EXPECT_NE(form.Plot(0)->m_dataProblem, "");
        SaveSnapshot(driver, "SOIL_KYR_PROC_nonpositive");
        return 1;
    };
    m_soil->ShowKyrProcForm();
    EXPECT_TRUE(m_runner->scripts.count("SOIL_KYR_PROC.DFE"));
}

TEST_F(SoilFormWindows, ReportsAndControlsShowInTheirWindowsAndPrintToPdf) {
    // A completed three-layer result: confidence c % reads a deviation of c / 10 % on every row.
    CSoil& soil = *m_soil;
    soil.nSoilLayers = 3;
    soil.nSoilState = 5;
    soil.vSoilLayers = {{1.5, 120.0, 10.0}, {4.0, 450.0, 10.0}, {0.0, 60.0, 10.0}};
    soil.dPlotRange = 22.0;
    // One row for each of the five state components and a last row for the deviation; the eleven
    // columns run from 0 to 100 % confidence in steps of 10. Column 9 holds 90 % in the upper rows
    // and 9 % in the last, so 120 ohm-m reads 120 x 0.09 = 10.8 in the report.
    soil.dConfidenceTable = NewRealArray2D(soil.nSoilState + 1, 11);
    for (int i = 0; i <= 10; ++i) {
        for (int k = 0; k < soil.nSoilState; ++k)
            soil.dConfidenceTable[k][i] = 10.0 * i;
        soil.dConfidenceTable[soil.nSoilState][i] = i;
    }
    soil.nConfidenceSteps = 11;
    for (std::size_t i = 0; i < soil.vSoilMeas.size(); ++i) {
        CSoilMeasurement& m = soil.vSoilMeas[i];
        m.iEqualMeas = static_cast<int>(i);
        // The model lies 5 % above each measurement, so the fit report has a difference to show.
        m.dSoilModelOhms = 1.05 * m.dSoilMeasOhms;
        m.dSpacing = m.dCurrentSpacing / 3.0;
    }
    soil.iInterpretationState = 2;

    struct Case {
        const char* file;
        std::function<void()> open;
        std::function<void(CxDialog&)> check;
    };
    const Case cases[] = {
        {"SOIL_RA3.DFE", [&] { soil.ShowSoilReport(); },
         [](CxDialog& form) {
             EXPECT_EQ(Text(form, 9), "120.0");
             EXPECT_EQ(Text(form, 16), "10.8") << "120 x 9 % at 90 %";
             EXPECT_EQ(form.Plot(0)->m_curveCount, 3);
         }},
        {"SOIL_RB.DFE", [&] { soil.ShowSchlumbergerFitReport(); },
         [](CxDialog& form) {
             EXPECT_EQ(Text(form, 0), "Soil Model Fit Report");
             EXPECT_EQ(form.Plot(0)->m_curves[0].pointCount, 12);
             EXPECT_EQ(form.Plot(1)->m_curves[1].pointCount, 5) << "the two-layer step";
         }},
    };
    for (const Case& c : cases) {
        // The checks sit inside the script and would be skipped without a failure if the form
        // never opened; the flag turns that into one.
        bool shown = false;
        m_runner->scripts[c.file] = [&](FormDriver& driver, CxDialog& form) {
            shown = true;
            c.check(form);
            SaveSnapshot(driver, std::filesystem::path(c.file).stem().string());
            ExpectPrintsToPdf(form, std::filesystem::path(c.file).stem().string());
            return 1;
        };
        c.open();
        EXPECT_TRUE(shown) << c.file;
    }

    // The algorithm controls stay open beside the processing form; typed values reach the soil
    // object when the form is read.
    forms::InstallFormRunner(nullptr);
    // The scripted runner ends a form as soon as its script returns. A form that is to stay open
    // needs the Qt runner, and then FindOpenForm finds its window. The scripted runner is taken
    // out first.
    forms::ui::InstallQtFormRunner();
    soil.ShowAlgControlKyrForm();
    forms::ui::FormDialog* open = FormDriver::FindOpenForm();
    ASSERT_NE(open, nullptr);
    FormDriver controls(*open);
    controls.Type(0, "2.0000");
    controls.Click(10);
    EXPECT_EQ(soil.dMaxRhoFactor, 2.0);
    EXPECT_NE(Text(open->Form(), 0), "") << "the starting limits";
    SaveSnapshot(controls, "SOIL_AlgControl_KYR");
    ExpectPrintsToPdf(open->Form(), "SOIL_AlgControl_KYR");
    controls.Click(8);  // OK
    // Qt deletes a closed window through a deferred event. No event loop runs here, so the event
    // is delivered by hand; the form pointer is checked after that.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(soil.pAlgControlKyrForm, nullptr);
    forms::InstallFormRunner(nullptr);
}

// Resistances computed for 2 m of 100 ohm-m over 400 ohm-m go through the Wenner form as a survey,
// with one point spoilt. Leaving that point out must give the soil back, and the layer view must
// show the same fit as the form.
TEST_F(SoilFormWindows, WennerFormRunsATraverseAndPlotsTheFit) {
    CSoil& soil = *m_soil;
    soiltest::SetWennerData(soil, soiltest::kTraverse,
                            soiltest::TaggWennerResistances(100.0, 400.0, 2.0, soiltest::kTraverse), 0.01);
    soil.sSoilCaseNames = "EAST";
    soil.sSoilSite = "Switchyard";
    // The fourth point read high: left out of the fit.
    soil.vSoilMeas[3].dRawOhms *= 1.4;
    // Resistance and resistivity are raised together, since the data checks refuse a pair that
    // does not agree.
    soil.vSoilMeas[3].dRawRho *= 1.4;
    int reports = 0;
    m_runner->scripts["SOIL_RA2.DFE"] = [&reports](FormDriver&, CxDialog& form) {
        ++reports;
        EXPECT_EQ(Text(form, 0), "Wenner Method Soil Parameters");
        return 1;
    };
    // Filled by the scripts of the two forms and compared in the main script after the clicks that
    // open them.
    std::string fitTitle, layerRho1;
    m_runner->scripts["SOIL_RB.DFE"] = [&fitTitle](FormDriver& driver, CxDialog& form) {
        fitTitle = Text(form, 0);
        SaveSnapshot(driver, "SOIL_RB_Wenner");
        return 1;
    };
    m_runner->scripts["SOIL_NE.DFE"] = [&layerRho1](FormDriver& driver, CxDialog& form) {
        layerRho1 = Text(form, 3);
        SaveSnapshot(driver, "SOIL_NE_fit");
        return 1;
    };
    m_runner->scripts["SOIL_Wenner.DFE"] = [&, this](FormDriver& driver, CxDialog& form) {
        EXPECT_EQ(Text(form, 0), "EAST");
        EXPECT_EQ(form.Button(33)->m_enabled, 0) << "no fit report before a fit";
        EXPECT_EQ(form.Button(34)->m_enabled, 0);
        CxEditTable& table = *form.EditTable(0);
        // Row 3, counted from 0, is the fourth point; the block marks it as selected, and button 6
        // excludes what is selected.
        table.m_blockFirstRow = table.m_blockLastRow = 3;
        table.m_blockFirstColumn = table.m_blockLastColumn = 0;
        driver.Click(6);
        EXPECT_EQ(soil.vSoilMeas[3].iExcluded, 1);
        EXPECT_EQ(table.m_rowFlags[3], 255);

        driver.Click(15);  // compute
        EXPECT_TRUE(RunEventsUntil(
            [&] { return soil.iSoilBusy.load() == 0 && Text(form, 2) == "Computations Completed"; },
            std::chrono::seconds(300)));
        RunEventsUntil([&] { return form.Plot(0)->m_curveCount == 3; }, std::chrono::seconds(10));
        EXPECT_EQ(form.Plot(0)->m_curveCount, 3) << "measurements, corrected values and the model";
        EXPECT_EQ(form.Plot(0)->m_curves[0].flags[3], 2) << "the excluded point is marked";
        // The tolerances are 5 % of the true 100 ohm-m and, below, 10 % of the true 400 ohm-m.
        EXPECT_NEAR(std::atof(Text(form, 18).c_str()), 100.0, 5.0) << "rho 1";
        EXPECT_NEAR(std::atof(Text(form, 19).c_str()), 400.0, 40.0) << "rho 2";
        RunEventsUntil([&] { return !m_runner->shown.empty() && m_runner->shown.back() == "SOIL_RA2.DFE"; },
                       std::chrono::seconds(10));
        SaveSnapshot(driver, "SOIL_Wenner");
        ExpectPrintsToPdf(form, "SOIL_Wenner");

        // The fit made, its fit report and the layer view it stored open from their buttons.
        EXPECT_EQ(form.Button(33)->m_enabled, 1);
        EXPECT_EQ(form.Button(34)->m_enabled, 1);
        // The scripts of both forms run inside these clicks, so the title and the resistivity are
        // filled when the clicks return.
        driver.Click(33);
        driver.Click(34);
        EXPECT_EQ(fitTitle, "Wenner Method Model Fit Report");
        EXPECT_NEAR(std::atof(layerRho1.c_str()), std::atof(Text(form, 18).c_str()), 0.01)
            << "the layer view shows the fitted top layer";

        // The apparent resistivity of the fit, then the objective around it.
        form.SetRadioSelection({23, 24, 25, 26}, 1);
        driver.Click(24);
        EXPECT_EQ(form.Plot(0)->m_curveCount, 2);
        SaveSnapshot(driver, "SOIL_Wenner_rho");
        form.SetRadioSelection({23, 24, 25, 26}, 2);
        driver.Click(25);
        EXPECT_EQ(form.Plot(0)->m_curveCount, 2) << "one scan per layer resistivity";
        EXPECT_EQ(Text(form, 8), "Resistivity");
        SaveSnapshot(driver, "SOIL_Wenner_scan");
        form.SetRadioSelection({23, 24, 25, 26}, 0);
        driver.Click(23);
        return 1;
    };
    soil.ShowWennerForm();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(soil.pWennerForm, nullptr);
}

TEST_F(SoilFormWindows, SharedSoilFormsShowInTheirWindows) {
    m_model.SetSoilLayers({{2.0, 100.0, 10.0}, {5.0, 400.0, 10.0}, {0.0, 50.0, 10.0}});
    CSoil& soil = *m_soil;
    forms::InstallFormRunner(nullptr);
    forms::ui::InstallQtFormRunner();
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<void(CxDialog&)> check;
    };
    const Case cases[] = {
        {"SOIL_KernelPlot", [&] { soil.ShowKernelPlotForm(); },
         [](CxDialog& form) {
             EXPECT_EQ(form.Plot(0)->m_curveCount, 2);
             EXPECT_NE(Text(form, 1), "");
         }},
        {"SOIL_Parameters", [&] { soil.ShowParametersForm(); },
         [](CxDialog& form) {
             EXPECT_EQ(form.GetRadioSelection({9, 10, 11, 12}), 2);
         }},
        {"SOIL_ERROR_PLOT", [&] { soil.ShowErrorPlotForm(); },
         [](CxDialog& form) { EXPECT_EQ(form.Plot(0)->m_curves[0].pointCount, 50); }},
        {"SOIL_CorrectedData", [&] { soil.ShowCorrectedDataForm(); },
         [](CxDialog& form) { EXPECT_EQ(form.Table(0)->m_rows, 12); }},
    };
    // One form is open at a time: FindOpenForm takes no name, so the window of one pass has to be
    // gone before the next pass looks for its own.
    for (const Case& c : cases) {
        c.open();
        forms::ui::FormDialog* open = FormDriver::FindOpenForm();
        ASSERT_NE(open, nullptr) << c.name;
        FormDriver driver(*open);
        c.check(open->Form());
        SaveSnapshot(driver, c.name);
        ExpectPrintsToPdf(open->Form(), c.name);
        open->Form().CloseWithOK();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(soil.pKernelPlotForm, nullptr);
    EXPECT_EQ(soil.pParametersForm, nullptr);
    EXPECT_EQ(soil.pErrorPlotForm, nullptr);
    EXPECT_EQ(soil.pCorrectedDataForm, nullptr);
    forms::InstallFormRunner(nullptr);
}

TEST_F(SoilFormWindows, MethodAndMainFormsShowTheirDataAndPrintToPdf) {
    CSoil& soil = *m_soil;
    soiltest::SetWennerData(soil, {1.0, 2.0, 4.0, 8.0}, {20.0, 9.0, 4.0, 1.9}, 0.3);
    for (CSoilMeasurement& m : soil.vSoilMeas)
        m.dLength = m.dSpacing;  // driven rods of these lengths
    std::vector<std::string> printed;
    // The file name is captured by value because the scripts run after the loop has ended; the
    // list of printed names is shared by reference and shows the order of the forms.
    for (const char* file : {"SOIL_Schlumberger.DFE", "SOIL_DrivenRod.DFE", "SOIL_Main.DFE"})
        m_runner->scripts[file] = [&printed, file](FormDriver& driver, CxDialog& form) {
            const std::string name = std::filesystem::path(file).stem().string();
            printed.push_back(name);
            if (form.Plot(0) != nullptr) {
                EXPECT_EQ(form.Plot(0)->m_curves[0].pointCount, 4) << name;
            }
            SaveSnapshot(driver, name);
            ExpectPrintsToPdf(form, name);
            return 2;
        };
    // The data code goes with the method form opened next: 4 for Schlumberger, 2 for the driven
    // rod. It stays at 2 for the printed table below.
    soil.iSoilDataCode = 4;
    soil.ShowSchlumbergerForm();
    soil.iSoilDataCode = 2;
    soil.ShowDrivenRodForm();
    soil.ShowMainForm();
    EXPECT_EQ(printed, (std::vector<std::string>{"SOIL_Schlumberger", "SOIL_DrivenRod", "SOIL_Main"}));

    // The printed table of the driven-rod data, on PDF.
    const std::vector<std::string> lines = MethodTablePrintLines(soil);
    // A title, four heading lines and one line for each of the four measurements: 1 + 4 + 4 = 9.
    // The painter below takes them apart at the same places.
    ASSERT_EQ(lines.size(), 9u);
    const std::string path = PrivateFolder() + "DrivenRodData.pdf";
    ASSERT_TRUE(platform::GetPrinting().PrintToPdf(
        path, lines[0], platform::PageSetup{},
        soilforms::ListingPainter(lines[0], {lines.begin() + 1, lines.begin() + 5},
                                  {lines.begin() + 5, lines.end()})));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);

    // The developer's controls, modeless beside a method form.
    forms::InstallFormRunner(nullptr);
    forms::ui::InstallQtFormRunner();
    // The global switch is on only while the form opens and is cleared at once, so that it does
    // not reach other tests.
    g_DeveloperTree = 1;
    soil.iSoilDataCode = 1;
    soil.ShowAlgControlForm();
    g_DeveloperTree = 0;
    forms::ui::FormDialog* open = FormDriver::FindOpenForm();
    ASSERT_NE(open, nullptr);
    FormDriver controls(*open);
    controls.Type(12, "1.5");
    controls.Click(9);
    EXPECT_EQ(soil.dSyntheticNoise, 1.5);
    EXPECT_NE(Text(open->Form(), 0), "") << "the Wenner limits";
    SaveSnapshot(controls, "SOIL_AlgControl_DEV");
    ExpectPrintsToPdf(open->Form(), "SOIL_AlgControl_DEV");
    controls.Click(12);  // OK
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(soil.pAlgControlForm, nullptr);
    // The Qt runner is taken out again so that it does not stay installed for the next test.
    forms::InstallFormRunner(nullptr);
}

}  // namespace
