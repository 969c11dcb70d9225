// Exact data of every set-up over known soils (tests/soil/exactsoildata.h) fitted through the soil
// forms as a user drives them: a traverse imported into its method form and computed, or the
// instrument's set-ups processed in the processing form, each with the layer count chosen there.
// Every layer resistivity and height comes back within 0.5 %, the report opened by the run says
// nothing of a fit stopped before converging, and the form shows the fitted soil.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "common/appglobals.h"
#include "forms/cxdialog.h"
#include "forms/cxtextbox.h"
#include "forms/ui/formdriver.h"
#include "ground/m139data.h"
#include "platform/impl/qtuithread.h"
#include "platform/testing/scopedservice.h"
#include "soil/soilstatustext.h"
#include "tests/forms_ui/drivingrunner.h"
#include "tests/platform/scopeddrawingservices.h"
#include "tests/soil/exactsoildata.h"

namespace {

using forms::ui::FormDriver;
using soiltest::ExactSoilCase;
using soiltest::SetUp;

std::string Text(const CxDialog& form, int position) {
    const CxTextBox* box = form.TextBox(position);
    return box != nullptr ? box->m_text : "<none>";
}

bool RunEventsUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        FormDriver::ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

/// Where a method form keeps what the user needs here: its form file, the import and compute
/// buttons, the radio buttons of two and three layers, and the first result text.
struct FormButtons {
    const char* file;
    int import, compute, twoLayers, threeLayers, firstRho;
};

FormButtons ButtonsOf(SetUp setUp) {
    switch (setUp) {
        case SetUp::kWenner:
            return {"SOIL_Wenner.DFE", 31, 15, 18, 19, 18};
        case SetUp::kSchlumberger:
            return {"SOIL_Schlumberger.DFE", 33, 19, 21, 22, 19};
        case SetUp::kDrivenRod:
            return {"SOIL_DrivenRod.DFE", 7, 19, 20, 21, 17};
        default:
            return {"SOIL_KYR_PROC.DFE", -1, 1, 10, 11, 7};
    }
}

class FormRecovery : public ::testing::TestWithParam<ExactSoilCase> {
protected:
    void SetUp() override {
        m_soil = std::make_unique<CSoil>(nullptr, nullptr, &m_model);
        InstallSoilFormHooks(*m_soil);
        SetSoilStatusText("");
    }
    void TearDown() override { m_soil.reset(); }

    soiltest::RecordedUser m_user;
    winkyr_test::ScopedDrawingServices m_drawing;
    platform::testing::ScopedService<platform::QtUiThread> m_uiThread;
    platform::testing::ScopedService<winkyr_test::DrivingRunner> m_runner;
    commontest::TempFolder m_folder{"soilformrecovery"};
    M139Data m_model;
    std::unique_ptr<CSoil> m_soil;
};

TEST_P(FormRecovery, ComputedFitGivesBackTheSoil) {
    const ExactSoilCase& c = GetParam();
    CSoil& soil = *m_soil;
    const FormButtons buttons = ButtonsOf(c.setUp);
    const bool threeLayers = c.layers.size() == 3;
    std::string srd;
    switch (c.setUp) {
        case SetUp::kInstrument: {
            int index = 0;
            for (const GsimSoilCase& set : soiltest::ExactInstrumentCases(c))
                ASSERT_EQ(GSIM_StoreSoilData(soil, set, index++), 1);
            soil.iSoilDataCode = 5;
            ASSERT_EQ(soil.ProcessDependentData(), 1);
            break;
        }
        case SetUp::kDrivenRod:
            srd = soiltest::ExactDrivenRodSrd(c);
            soil.iSoilDataCode = 2;
            std::copy(std::begin(soiltest::kExactRod), std::end(soiltest::kExactRod), soil.dDrivenRod);
            std::copy(std::begin(soiltest::kExactRodProbe), std::end(soiltest::kExactRodProbe),
                      soil.dDrivenVoltageProbe);
            std::copy(std::begin(soiltest::kExactRodReturn), std::end(soiltest::kExactRodReturn),
                      soil.dDrivenCurrentReturn);
            break;
        default:
            srd = soiltest::ExactSrdText(c);
            soil.iSoilDataCode = c.setUp == SetUp::kWenner ? 1 : 4;
            soil.dProbeDiameter = 0.0127;
            soil.dProbeLength = soiltest::kExactProbeLength;
            break;
    }
    const std::string path = m_folder.File(std::string(c.name) + ".srd");
    if (!srd.empty())
        commontest::WriteBytes(path, srd);
    soil.hooks.ChooseSrdFile = [path](bool) -> std::optional<std::string> { return path; };

    std::string report;
    m_runner->scripts["SOIL_RA2.DFE"] =
        m_runner->scripts["SOIL_RA3.DFE"] = [&report, threeLayers](FormDriver&, CxDialog& form) {
            report = Text(form, threeLayers ? 24 : 14);
            return 1;
        };
    bool computed = false;
    m_runner->scripts[buttons.file] = [&](FormDriver& driver, CxDialog& form) {
        if (buttons.import >= 0)
            driver.Click(buttons.import);
        driver.Click(threeLayers ? buttons.threeLayers : buttons.twoLayers);
        driver.Click(buttons.compute);
        computed = RunEventsUntil(
            [&] { return soil.iSoilBusy.load() == 0 && GetSoilStatusText() == "Computations Completed"; },
            std::chrono::seconds(300));
        // The report the run opens, and the fitted soil the form's timer shows once the run is over.
        RunEventsUntil([&] { return m_runner->shown.back() != buttons.file; }, std::chrono::seconds(10));
        RunEventsUntil([&] { return Text(form, buttons.firstRho) != ""; }, std::chrono::seconds(10));
        EXPECT_NE(Text(form, buttons.firstRho), "") << "the form shows the fitted soil";
        return 1;
    };
    switch (c.setUp) {
        case SetUp::kWenner:
            soil.ShowWennerForm();
            break;
        case SetUp::kSchlumberger:
            soil.ShowSchlumbergerForm();
            break;
        case SetUp::kDrivenRod:
            soil.ShowDrivenRodForm();
            break;
        case SetUp::kInstrument:
            soil.ShowKyrProcForm();
            break;
    }
    ASSERT_TRUE(computed) << "the run completes";
    std::string messages;
    for (const auto& m : m_user->Messages())
        messages += "[" + m.text + "] ";
    EXPECT_TRUE(messages.empty()) << messages;
    ASSERT_EQ(soil.nSoilLayers, static_cast<int>(c.layers.size()));
    const std::vector<double> truth = soiltest::TruthState(c);
    for (int k = 0; k < soil.nSoilState; ++k)
        EXPECT_LT(soiltest::Relative(soil.dSoilState[k], truth[static_cast<std::size_t>(k)]), 0.005)
            << "component " << k << ": " << soil.dSoilState[k] << " for "
            << truth[static_cast<std::size_t>(k)];
    EXPECT_EQ(soil.iFitConverged, 1);
    EXPECT_EQ(report, "") << "the report of a converged fit";
}

INSTANTIATE_TEST_SUITE_P(Soils, FormRecovery, ::testing::ValuesIn(soiltest::ExactSoilCases()),
                         [](const auto& info) { return std::string(info.param.name); });

using SrdImportForm = FormRecovery;

TEST_F(SrdImportForm, TheImportButtonTellsTheValuesNotTakenAsWritten) {
    // A spacing of 1e308 ft was imported unchecked and a value "nan" became 0 without a word.
    CSoil& soil = *m_soil;
    soil.iSoilDataCode = 1;
    const std::string path = m_folder.File("survey.srd");
    commontest::WriteBytes(
        path, "WENNER_DATA_BEGIN\n10, 12, 5.5, 345.6\n1e308, 12, 5.5, 345.6\n20, 12, nan, 1.5\nEND\n");
    soil.hooks.ChooseSrdFile = [path](bool) -> std::optional<std::string> { return path; };
    m_runner->scripts["SOIL_Wenner.DFE"] = [](FormDriver& driver, CxDialog&) {
        driver.Click(ButtonsOf(SetUp::kWenner).import);
        return 2;  // closed: the data checks of an OK would refuse the zero resistance
    };
    soil.ShowWennerForm();
    EXPECT_EQ(soil.nSoilMeas, 2) << "the rows within the model's extent";
    const auto messages = m_user->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Values of " + path +
                  " not taken as written:\r\nLine 3: a spacing of 1e+308 ft lies beyond the "
                  "model's +-50000 m; the row is not taken\r\nLine 4: value 3 \"nan\" is not a "
                  "finite number; 0 taken");
}

}  // namespace
