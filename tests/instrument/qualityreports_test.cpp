// The quality reports of a run and the channel-substitution tools, with the forms answered by a
// script in place of the user.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/mathlib.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "instrument/caseelectrodes.h"
#include "instrument/kyrdaq.h"
#include "platform/api/services.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/instrument/plaincase.h"

namespace {

/// Answers each form with the script's result and remembers the forms' names.
class ScriptedForms final : public forms::FormRunner {
public:
    std::function<int(CxDialog&)> script = [](CxDialog&) { return 1; };
    std::vector<std::string> shown;

    int RunModal(CxDialog& form) override {
        const std::string& path = form.m_formFilePath;
        shown.push_back(path.substr(path.find_last_of('/') + 1));
        return script(form);
    }
    void ShowModeless(std::unique_ptr<CxDialog>) override {}
};

class QualityReports : public ::testing::Test {
protected:
    void SetUp() override {
        InitAppDefaults();
        m_uiScope =
            std::make_unique<platform::testing::ScopedService<platform::testing::RecordingUserInteraction>>();
        m_ui = m_uiScope->Get();
        m_formsScope = std::make_unique<platform::testing::ScopedService<ScriptedForms>>();
        m_forms = m_formsScope->Get();
        KyrDaq& daq = Daq();
        iKyrFunction = 0;
        daq.NITER_CAL = 1;
        daq.sCaseName = "SITE1";
        for (int k = 0; k < 6; ++k)
            daq.PROBE_USED_FLAG[static_cast<std::size_t>(k)] = 1;
    }
    void TearDown() override {
        m_formsScope.reset();
        m_uiScope.reset();
        g_DeveloperTree = 0;
        iKyrFunction = 0;
    }

    KyrDaq& Daq() { return m_case.daq; }

    /// Probe k measured over `bins` bins with coherence 1, `usable` of them usable, of resistance
    /// `ohms` and reduction residual `residual`.
    void SetProbe(int k, int bins, int usable, double ohms, double residual) {
        KyrDaq& daq = Daq();
        const auto p = static_cast<std::size_t>(k);
        daq.nBins = bins;
        daq.dDeltaF = 7.0;
        daq.vCoherence[p].assign(static_cast<std::size_t>(bins), 1.0);
        daq.dUsableBins[p] = usable;
        daq.dProbeR[p] = ohms;
        daq.dReductionResidual[p] = residual;
    }

    static std::string Text(CxDialog& form, int position) {
        CxTextBox* box = form.TextBox(position);
        return box != nullptr ? box->m_text : "<missing>";
    }

    PlainCase m_case;
    std::unique_ptr<platform::testing::ScopedService<platform::testing::RecordingUserInteraction>> m_uiScope;
    std::unique_ptr<platform::testing::ScopedService<ScriptedForms>> m_formsScope;
    platform::testing::RecordingUserInteraction* m_ui = nullptr;
    ScriptedForms* m_forms = nullptr;
};

TEST_F(QualityReports, ProbesAreRatedByResidualAgainstTheirResistance) {
    KyrDaq& daq = Daq();
    // x = sqrt(b / c) r / m^2 with m = 1: the residual that gives x = 0.01 for 10 usable bins.
    const double scale = std::sqrt(10 / ChiSquareInverse(7, 0.1));
    struct Case {
        const char* name;
        int usable;
        double ohms;
        double x;
        int quality;
    };
    const Case cases[] = {
        {"below 1000 ohm, very small residual", 10, 500, 0.01, 5},
        {"2500 ohm caps the class at Good", 10, 2500, 0.01, 3},
        {"above 3000 ohm at best Acceptable", 10, 5000, 0.001, 2},
        {"a residual above every threshold", 10, 500, 0.5, 0},
        {"between the second and third threshold", 10, 500, 0.07, 2},
        {"two usable bins are not rated", 2, 500, 0.01, -1},
    };
    for (int k = 0; k < 6; ++k) {
        const Case& c = cases[k];
        SetProbe(k, 64, c.usable, c.ohms, c.usable >= 4 ? c.x / scale : c.x);
    }
    std::vector<std::string> residuals, classes;
    m_forms->script = [&](CxDialog& form) {
        for (int k = 0; k < 6; ++k) {
            residuals.push_back(Text(form, 3 + 5 * k));
            classes.push_back(Text(form, 6 + 5 * k));
        }
        form.Button(4)->SetCheck(1);  // 3B left out
        EXPECT_EQ(form.Button(6)->m_enabled, 0) << "the tools are for the developer layout only";
        return 1;
    };
    ASSERT_EQ(daq.RateProbeQuality(), 1);
    ASSERT_EQ(m_forms->shown, std::vector<std::string>{"daq_perf.DFE"});
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(cases[k].name);
        EXPECT_EQ(daq.iSignalQuality[static_cast<std::size_t>(k)], cases[k].quality);
        EXPECT_EQ(classes[static_cast<std::size_t>(k)], ProbeQualityText(cases[k].quality));
    }
    EXPECT_EQ(residuals[5], "N/A");
    EXPECT_EQ(daq.PROBE_USED_FLAG[4], 0);
    EXPECT_EQ(daq.PROBE_USED_FLAG[3], 1);
    EXPECT_DOUBLE_EQ(daq.dMeanCoherenceSq[0], 1.0);

    m_forms->script = [](CxDialog&) { return 2; };
    EXPECT_EQ(daq.RateProbeQuality(), 0) << "Cancel ends the run";
}

TEST_F(QualityReports, CurrentIsTheRmsOfTheFirstQuarterAfterItsStart) {
    KyrDaq& daq = Daq();
    daq.nspchn = 512;
    iCaseKyrUnitID = 3001;
    daq.vTime[6].assign(512, 0.0);
    for (int i = 32; i < 128; ++i)
        daq.vTime[6][static_cast<std::size_t>(i)] = i % 2 == 0 ? 3.0 : -3.0;
    daq.vTime[6][200] = 1000;  // beyond the first quarter
    daq.ComputeCurrentRms();
    EXPECT_DOUBLE_EQ(daq.dCurrentRms, 3.0);
    iCaseKyrUnitID = 2001;
    daq.vTime[7].assign(512, 1.0);
    daq.ComputeCurrentRms();
    EXPECT_DOUBLE_EQ(daq.dCurrentRms, 2.0) << "model 2001 averages both current channels";
    EXPECT_DOUBLE_EQ(daq.dCurrentRmsA, 3.0);
    iCaseKyrUnitID = 2001;
}

TEST_F(QualityReports, PerformanceReportShowsTheProbeCircuits) {
    KyrDaq& daq = Daq();
    const double ohms[6] = {10, 20, 30, 40, 50, 600};
    for (int k = 0; k < 6; ++k) {
        daq.dProbeR[static_cast<std::size_t>(k)] = ohms[k];
        daq.dProbeRho[static_cast<std::size_t>(k)] = 2 * ohms[k];
    }
    daq.dProbeC[1] = 2.5e-6;
    daq.PROBE_USED_FLAG[5] = 0;
    std::vector<std::string> texts;
    m_forms->script = [&](CxDialog& form) {
        for (int t : {0, 1, 8, 31, 32})
            texts.push_back(Text(form, t));
        EXPECT_EQ(form.Button(5)->GetCheck(), 1) << "an unused probe is checked";
        form.Button(5)->SetCheck(0);
        form.Button(0)->SetCheck(1);
        return 1;
    };
    ASSERT_EQ(daq.ShowProbePerformanceReport(), 1);
    // The mean leaves the largest value out: (750 - 600) / 5.
    EXPECT_EQ(texts, (std::vector<std::string>{"SITE1", "10.00", "2.50", "30.00", "60.0"}));
    EXPECT_EQ(daq.PROBE_USED_FLAG[0], 0);
    EXPECT_EQ(daq.PROBE_USED_FLAG[5], 1);

    m_forms->shown.clear();
    daq.NITER_CAL = 0;
    EXPECT_EQ(daq.ShowProbePerformanceReport(), 1);
    EXPECT_TRUE(m_forms->shown.empty()) << "no auto-calibration, no report";
}

TEST_F(QualityReports, ContinuityWarnsOnlyWhenTheProbesAreTooResistive) {
    KyrDaq& daq = Daq();
    iKyrFunction = 7;
    daq.DO_PROBE_CAL = 1;
    daq.CALIBR_TYPE = 1;
    daq.PROBE_USED_FLAG.fill(0);
    daq.PROBE_USED_FLAG[0] = daq.PROBE_USED_FLAG[3] = 1;
    std::string combined;
    m_forms->script = [&](CxDialog& form) {
        combined = Text(form, 0);
        EXPECT_EQ(Text(form, 2), "N/A");
        return 1;
    };
    daq.dProbeZ60[0] = daq.dProbeZ60[3] = 150.0;
    EXPECT_EQ(daq.ShowProbePerformanceReport(), 1);
    EXPECT_TRUE(m_forms->shown.empty()) << "75 ohm combined is below the limit";
    EXPECT_NEAR(daq.ComputeVProbeImpedance(), 75.0, 1e-9);

    daq.dProbeZ60[0] = daq.dProbeZ60[3] = 250.0;
    EXPECT_EQ(daq.ShowProbePerformanceReport(), 1);
    EXPECT_EQ(m_forms->shown, std::vector<std::string>{"PROBE_PERF_CONT.DFE"});
    EXPECT_EQ(combined, "125.0 Ohms");
    m_forms->script = [](CxDialog&) { return 2; };
    EXPECT_EQ(daq.ShowProbePerformanceReport(), 0);

    daq.CALIBR_TYPE = 2;
    daq.PROBE_USED_FLAG.fill(0);
    EXPECT_GE(daq.ComputeVProbeImpedance(), 100000.0)
        << "no probe in use is an open circuit, not a division by zero";
}

TEST_F(QualityReports, SubstitutionEditorMapsLabelsToSources) {
    KyrDaq& daq = Daq();
    daq.CHAN_SUB_ACTIVE = {2, 0, 0, 0, 0, 7};
    daq.CHAN_SUB_MULTIPLIER.fill(1.5);
    daq.CHAN_SUB_CAL_MULT.fill(1.0);
    std::string shownLabel, shownOutOfRange;
    m_forms->script = [&](CxDialog& form) {
        shownLabel = form.EditBox(2)->GetText();
        shownOutOfRange = form.EditBox(17)->GetText();
        form.Button(0)->m_onClick(&form, nullptr);  // reset
        EXPECT_EQ(form.EditBox(1)->GetText(), "1.000");
        form.EditBox(1)->SetText("2.5");
        form.EditBox(5)->SetText("from 2Y please");
        form.EditBox(8)->SetText("none");
        return 1;
    };
    ASSERT_EQ(daq.EditChannelSubstitution(), 1);
    EXPECT_EQ(shownLabel, "2Y");
    EXPECT_EQ(shownOutOfRange, "");
    EXPECT_DOUBLE_EQ(daq.CHAN_SUB_MULTIPLIER[0], 2.5);
    EXPECT_EQ(daq.CHAN_SUB_ACTIVE[0], 0);
    EXPECT_EQ(daq.CHAN_SUB_ACTIVE[1], 2);
    EXPECT_EQ(daq.CHAN_SUB_ACTIVE[2], 0);
}

class SlrConverter : public QualityReports {
protected:
    /// Reduced values of 0.5, 1.0, ... ohm at every bin of 2 Hz.
    void Measured() {
        KyrDaq& daq = Daq();
        daq.nReducedBins = 20;
        daq.dReducedDeltaF = 2.0;
        for (int k = 0; k < 6; ++k) {
            daq.vTransferReduced[static_cast<std::size_t>(k)].assign(20, {0.5 * (k + 1), 0.1});
            daq.dChannelFactorB[static_cast<std::size_t>(k)] = 1.0;
        }
    }
};

TEST_F(SlrConverter, SubstitutionGivesTheWennerLineOfTheTargetSoil) {
    KyrDaq& daq = Daq();
    Measured();
    daq.SLR_CONVERTER_DATA = {100.0, 80.0, 20.0, 0.0};
    std::vector<ModelChange::Kind> heard;
    const int observer =
        m_case.ground.AddObserver([&](const ModelChange& change) { heard.push_back(change.kind); });
    ASSERT_EQ(daq.ComputeSlrSubstitution(), 1) << daq.sSlrMessage;
    // 100 ohm-m over rods 80 ft apart: (rho / 2 pi) (1/a - 1/7a) with a in metres.
    const double a = 80 * 0.3048;
    const double expected[3] = {100 / (2 * std::numbers::pi) * (1 / a - 1 / (7 * a)),
                                100 / (2 * std::numbers::pi) * (1 / (2 * a) - 1 / (6 * a)),
                                100 / (2 * std::numbers::pi) * (1 / (3 * a) - 1 / (5 * a))};
    for (int k = 0; k < 6; ++k) {
        const auto p = static_cast<std::size_t>(k);
        EXPECT_EQ(daq.CHAN_SUB_ACTIVE[p], k + 1);
        EXPECT_NEAR(daq.CHAN_SUB_MULTIPLIER[p] * daq.dSlrMeasured[p], expected[k % 3], 1e-9);
    }
    // The probe line replaced the ground model, after the question.
    EXPECT_TRUE(m_ui->Messages().size() == 1 &&
                m_ui->Messages()[0].buttons == platform::MessageButtons::YesNo);
    std::vector<double> xs;
    for (const CaseElectrode& e : ListCaseElectrodes(m_case.ground))
        if (e.code == "SGR_ROD")
            xs.push_back(e.parameters.at(0));
    EXPECT_EQ(xs, (std::vector<double>{-320, 320, 240, 160, 80, -240, -160, -80, 0}));
    EXPECT_EQ(heard, std::vector<ModelChange::Kind>{ModelChange::Kind::Replaced}) << "the views hear of it";
    m_case.ground.RemoveObserver(observer);
    EXPECT_EQ(daq.sSlrMessage, "Probe spacing set at 80.0 feet");
}

TEST_F(SlrConverter, BadSettingsAndMissingValuesChangeNothing) {
    KyrDaq& daq = Daq();
    Measured();
    daq.CHAN_SUB_MULTIPLIER.fill(1.25);
    AddProbeRod(m_case.ground, "Kept", "MAIN-GND", 5, 0, 2);
    struct Case {
        const char* name;
        std::array<double, 4> settings;
        const char* message;
    };
    const Case cases[] = {
        {"spacing", {100, 0.5, 20, 0.1}, "Invalid Probe spacing"},
        {"frequency", {100, 80, 0, 0.1}, "Invalid Analysis Frequency"},
        {"resistivity", {0, 80, 20, 0.1}, "Invalid Target Soil Resistivity"},
        {"error", {100, 80, 20, -1}, "Invalid Error Setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        daq.SLR_CONVERTER_DATA = c.settings;
        EXPECT_EQ(daq.ComputeSlrSubstitution(), 0);
        EXPECT_EQ(daq.sSlrMessage, c.message);
    }
    daq.SLR_CONVERTER_DATA = {100, 80, 20, 0.1};
    daq.vTransferReduced[4].assign(20, {0.0, 0.0});
    EXPECT_EQ(daq.ComputeSlrSubstitution(), 0) << "a probe measured as zero";
    EXPECT_EQ(daq.sSlrMessage, "No measured value at probe 2B: substitution not computed");
    for (double m : daq.CHAN_SUB_MULTIPLIER)
        EXPECT_EQ(m, 1.25);
    EXPECT_EQ(ListCaseElectrodes(m_case.ground).size(), 1u);

    m_ui->ScriptAnswer(platform::MessageResult::No);
    EXPECT_EQ(daq.PlaceSlrProbes(), 0);
    EXPECT_EQ(ListCaseElectrodes(m_case.ground).size(), 1u) << "the model stays when the user says No";
}

}  // namespace
