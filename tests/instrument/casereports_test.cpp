// The case parameter reports and the calibrations derived from an acquired case: the external
// CT's response and the laboratory correction of the unit's gains from a test resistor.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "forms/cxdialog.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "instrument/calibrationfilenames.h"
#include "platform/testing/scopedservice.h"
#include "tests/instrument/casefixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

/// Captures the texts of the form it runs and answers OK.
class CapturingForms final : public forms::FormRunner {
public:
    std::vector<std::string> texts;
    int RunModal(CxDialog& form) override {
        texts.clear();
        for (int i = 0; form.TextBox(i) != nullptr; ++i)
            texts.push_back(form.TextBox(i)->m_text);
        return 1;
    }
    void ShowModeless(std::unique_ptr<CxDialog>) override {}
};

class CaseReports : public CaseTest {
protected:
    void SetUp() override {
        CaseTest::SetUp();
        m_formsScope = std::make_unique<platform::testing::ScopedService<CapturingForms>>();
        m_forms = m_formsScope->Get();
        g_CaseSerialNumber = 40;
        ASSERT_EQ(Daq().InitKyrDaq(), 1);
        g_CalFileName.Set(File("unit.cal"));
        g_CtCalFileName.Set(File("unit.ctc"));
        Daq().sFileFC = File("SITE1.FC");
    }
    void TearDown() override {
        m_formsScope.reset();
        CaseTest::TearDown();
    }

    /// Reduced transfers of the six voltage channels: `ohms[k]` at every bin of 20 Hz.
    void Reduced(const std::array<double, 6>& ohms) {
        KyrDaq& daq = Daq();
        daq.nReducedBins = 16;
        daq.dReducedDeltaF = 20.0;
        for (int k = 0; k < 6; ++k)
            daq.vTransferReduced[k].assign(16, {ohms[k], 0.0});
    }

    std::unique_ptr<platform::testing::ScopedService<CapturingForms>> m_formsScope;

    CapturingForms* m_forms = nullptr;
};

TEST_F(CaseReports, ProbeParametersLeaveEmptyWhatWasNotFitted) {
    KyrDaq& daq = Daq();
    daq.sCaseName = "SITE1";
    daq.dProbeR[0] = 123.456;
    daq.dProbeL[0] = 0.0021;
    daq.dProbeC[0] = 0;
    daq.dProbeC[1] = 4.7e-9;
    daq.dProbeUsableFraction[6] = 0.5;
    ASSERT_EQ(daq.ShowProbeParameters(), 1);
    const auto& t = m_forms->texts;
    ASSERT_GE(t.size(), 36u);
    EXPECT_EQ(t[0], "SITE1");
    EXPECT_EQ(t[15], "123.46");
    EXPECT_EQ(t[22], "2.10") << "millihenry";
    EXPECT_EQ(t[29], "") << "a capacitance of 0 was not fitted";
    EXPECT_EQ(t[30], "4.70") << "nanofarad";
    EXPECT_EQ(t[7], "50.00") << "the mutual-coupling entry";
}

TEST_F(CaseReports, MeasurementParametersNameTheSetUp) {
    KyrDaq& daq = Daq();
    daq.sCaseName = "SITE1";
    daq.TITLE = "North yard";
    daq.NSAM_POWER_OF_2 = 12;
    daq.NITER_CAL = 2;
    daq.CALIBR_TYPE = 2;
    daq.NITER_MEAS = 7;
    daq.SOURCE_V_LEVEL = -1;
    daq.PROBE_MODEL = 4;
    daq.FLG_MED_FILTER = 4;
    daq.WINDOW_FUNCTION = 5;
    ASSERT_EQ(daq.ShowMeasurementParameters(), 1);
    const auto& t = m_forms->texts;
    ASSERT_GE(t.size(), 13u);
    EXPECT_EQ(t[1], "SITE1");
    EXPECT_EQ(t[2], "North yard");
    EXPECT_EQ(t[4], "4096");
    EXPECT_EQ(t[5], "2 (Simultaneous)");
    EXPECT_EQ(t[6], "7");
    EXPECT_EQ(t[7], "150 Volts");
    EXPECT_THAT(t[8], HasSubstr(" Hz"));
    EXPECT_EQ(t[9], "Equiv. Circuit");
    EXPECT_EQ(t[10], "Ignore");
    EXPECT_EQ(t[11], "Median Smoother");
    EXPECT_EQ(t[12], "Hanning ** 8");
}

TEST_F(CaseReports, CtCalibrationTakesTheReciprocalResponseAndNeverStoresNaN) {
    KyrDaq& daq = Daq();
    EXPECT_EQ(daq.UpdateExternalCtCalibration(), 1);
    EXPECT_THAT(Messages().back(), HasSubstr("CT Response not available."));
    EXPECT_FALSE(std::filesystem::exists(File("unit.ctc")));

    daq.iCtChannel = 7;
    daq.nBins = 4;
    daq.dDeltaF = 2.5;
    daq.EXTERNAL_CT_GAIN_CODE = 1;
    daq.vTransfer[7] = {{0, 0}, {2, 0}, {0, 4}, {1e300, 1e300}};
    ASSERT_EQ(daq.UpdateExternalCtCalibration(), 1);
    const auto& f = daq.vCtCalFreq[1];
    const auto& v = daq.vCtCalValue[1];
    ASSERT_EQ(f, (std::vector<double>{2.5, 5.0, 7.5})) << "the bin without response has no factor";
    EXPECT_EQ(v[0], std::complex<double>(0.5, 0));
    EXPECT_EQ(v[1], std::complex<double>(0, -0.25));
    // The scaled division keeps a large response from overflowing.
    EXPECT_NEAR(v[2].real(), 0.5e-300, 1e-310);
    EXPECT_THAT(commontest::ReadBytes(File("unit.ctc")), Not(HasSubstr("nan")));

    daq.EXTERNAL_CT_GAIN_CODE = 3;
    EXPECT_EQ(daq.UpdateExternalCtCalibration(), 0);
    EXPECT_EQ(Messages().back(), "Invalid External CT Gain Setting");
    m_ui->ScriptAnswer(platform::MessageResult::No);
    EXPECT_EQ(daq.UpdateExternalCtCalibration(), 1) << "No changes nothing";
}

TEST_F(CaseReports, LabCalibrationCorrectsTheGainsFromTheTestResistor) {
    KyrDaq& daq = Daq();
    ASSERT_EQ(daq.WriteCalData(g_CalFileName.Get()), 1);
    Reduced({0.0101, 0.0099, 0.01, 0.0125, 0.008, 0.01});
    ASSERT_EQ(daq.LabCalibration(), 1);
    EXPECT_THAT(Messages().back(), HasSubstr("Assumed Test Resistor: 0.01\r\n"));
    EXPECT_NEAR(daq.CAL_FACTOR[3], 0.8, 1e-12);
    EXPECT_NEAR(daq.CAL_FACTOR[4], 1.25, 1e-12);
    // Both the factory file and the case's copy carry the correction.
    for (const std::string& path : {g_CalFileName.Get(), daq.sFileFC}) {
        KyrDaq reread;
        ASSERT_EQ(reread.ReadCalData(path, 0), 1);
        EXPECT_NEAR(reread.CAL_FACTOR[3], 0.8, 1e-6);
    }
}

TEST_F(CaseReports, LabCalibrationRefusesImplausibleResults) {
    KyrDaq& daq = Daq();
    ASSERT_EQ(daq.WriteCalData(g_CalFileName.Get()), 1);
    const std::string stored = commontest::ReadBytes(g_CalFileName.Get());
    struct Case {
        const char* name;
        std::array<double, 6> ohms;
        const char* message;
    };
    const Case cases[] = {
        {"too large for every resistor", {25, 25, 25, 25, 25, 25}, "Invalid Test Resistor"},
        {"too small for every resistor", {0.003, 0.003, 0.003, 0.003, 0.003, 0.003}, "Invalid Test Resistor"},
        {"a dead channel", {0.1, 0.1, 0.1, 0.1, 0.1, 0.0}, "Channel 5 does not fit"},
        {"a channel far from the resistor", {1, 1, 1, 1, 1, 0.3}, "Channel 5 does not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reduced(c.ohms);
        EXPECT_EQ(daq.LabCalibration(), 0);
        EXPECT_THAT(Messages().back(), HasSubstr(c.message));
        EXPECT_EQ(daq.CAL_FACTOR[0], 1.0);
    }
    Reduced({0.1, 0.1, 0.1, 0.1, 0.1, 0.11});
    m_ui->ScriptAnswer(platform::MessageResult::No);
    EXPECT_EQ(daq.LabCalibration(), 0) << "not stored without Yes";
    EXPECT_EQ(commontest::ReadBytes(g_CalFileName.Get()), stored);
    EXPECT_FALSE(std::filesystem::exists(daq.sFileFC));
}

}  // namespace
