// The voltage gain calibration window against the emulated unit with a signal generator on its
// voltage inputs: the factors it stores are those of the generator's known channel gains, read back
// through the program's own reader; a channel out of its limits, or Stop during the record, leaves
// the unit's voltage gain file as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "instrument/acquisitionflags.h"
#include "instrument/calibration/cscopegaincal.h"
#include "instrument/calibration/textviewhook.h"
#include "instrument/calibrationfilenames.h"
#include "instrument/kyrdaq.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

using forms::ItemKind;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(ScopeGainCalForm, KeepsItsContract) {
    forms::testing::FormContract contract("dataf/ScopeGainCal.DFE");
    contract.Has(ItemKind::TextBox, CScopeGainCal::kSerialItem, "serial number")
        .HasRange(ItemKind::TextBox, CScopeGainCal::kFirstInstructionItem,
                  CScopeGainCal::kFirstInstructionItem + 2, "instructions")
        .Has(ItemKind::TextBox, CScopeGainCal::kStatusItem, "status line")
        .HasRange(ItemKind::Button, CScopeGainCal::kReportButton, CScopeGainCal::kStopButton,
                  "detailed report, Calibrate, Stop")
        .Type(CxButton::kPush);
    EXPECT_EQ(contract.Check(), "");
}

constexpr int kSerialOf[] = {17, 40, 60};  // models 2001, 3001, 4001

class ScopeGainCalTest : public LinkTest {
protected:
    /// A unit of `model` with the generator at 3.00 V rms on its inputs, read through `scopeGain`,
    /// some noise on every sample, and a session connected to it.
    void Start(int model, const std::array<double, 6>& scopeGain) {
        kyremu::UnitOptions options;
        options.model = model;
        options.serialNumber = kSerialOf[(model - 2001) / 1000];
        options.chargeTime = std::chrono::milliseconds(30);
        options.scenario = kyremu::DefaultScenario(model);
        options.scenario.noiseCounts = 3.0;
        options.scenario.seed = 11;
        options.scenario.testKit = kyremu::DefaultTestKit(model, options.serialNumber);
        options.scenario.testKit.generatorVoltsRms = 3.0;
        options.scenario.testKit.scopeGain = scopeGain;
        m_unit = kyremu::UnitEmulator::Start(options);
        ASSERT_TRUE(m_unit);
        m_session = std::make_unique<kyracquire::AcquireSession>();
        ASSERT_TRUE(m_session->Connect(m_unit->Path(), 0.1, 1.0)) << m_session->Error();
        iUserKyrUnitID = model;
        g_VgfFileName.Set(m_folder.File("kyr.vgf"));
    }
    void TearDown() override {
        m_session.reset();
        g_bStopRequested = 0;
        g_bPauseRequested = 0;
        InstallTextViewHook({});
        LinkTest::TearDown();
    }

    static std::string Text(const CScopeGainCal& window, int item) {
        const CxTextBox* box = window.pForm->TextBox(item);
        return box ? box->m_text : "<none>";
    }
    int Sent(const std::string& prefix) const {
        int count = 0;
        for (const std::string& c : m_unit->Commands())
            count += c.rfind(prefix, 0) == 0;
        return count;
    }
    /// The factors of the voltage gain file, read by the program's own reader.
    std::array<double, KyrDaq::kChannels> StoredFactors() const {
        KyrDaq reader;
        reader.dChannelFactor.fill(0.0);
        EXPECT_EQ(reader.ReadVoltageGainFile(), 1);
        return reader.dChannelFactor;
    }

    commontest::TempFolder m_folder{"scopegaincal"};
    std::unique_ptr<kyracquire::AcquireSession> m_session;
};

class ScopeGainCalWindow : public ScopeGainCalTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScopeGainCalWindow, StoresTheFactorsThatUndoTheChannelGains) {
    const int model = GetParam();
    const std::array<double, 6> gains = {1.03, 0.97, 1.01, 0.96, 1.04, 0.98};
    Start(model, gains);
    ASSERT_FALSE(HasFatalFailure());
    CScopeGainCal window;
    ASSERT_TRUE(window.LoadForm());
    EXPECT_EQ(Text(window, 0), "Serial # " + std::to_string(kSerialOf[(model - 2001) / 1000]));
    EXPECT_EQ(Text(window, 2), "Set Generator output to 3.00 Vrms 60 Hz sinusoidal.");

    window.OnStop();  // nothing runs: nothing changes
    EXPECT_EQ(window.hStopEvent.load(), 0);
    EXPECT_EQ(g_bStopRequested.load(), 0);

    window.OnCalibrate();
    window.OnCalibrate();
    EXPECT_TRUE(MessageShown("Calibration Process Already Running..."));
    ASSERT_TRUE(window.WaitForWorker(std::chrono::seconds(60)));

    EXPECT_EQ(Text(window, CScopeGainCal::kStatusItem), "Calibration Completed") << window.Report();
    EXPECT_EQ(Text(window, 1), "") << "the instructions go while the calibration runs";
    EXPECT_EQ(window.pForm->m_busy, 0);
    EXPECT_EQ(g_bBusy.load(), 0);
    EXPECT_EQ(g_LinkStatusState.load(), 1);
    EXPECT_EQ(Sent("VGAIN") > 0, model != 4001) << "model 4001 has no gains to set";
    const std::vector<int> sounds = m_sound->Played();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 1), sounds.end()) << "the success sound";
    EXPECT_EQ(std::find(sounds.begin(), sounds.end(), 0), sounds.end()) << "no failure sound";

    const auto factors = StoredFactors();
    for (int k = 0; k < 6; ++k) {
        // Model 2001 reads its blue probes through the channels of the yellow ones.
        const double gain = gains[static_cast<std::size_t>(model == 2001 ? k % 3 : k)];
        // The noise and a record of 60 Hz that is not a whole number of periods (model 4001).
        EXPECT_NEAR(factors[k], 1.0 / gain, 0.003) << "channel " << k + 1;
    }
    const std::string report = window.Report();
    if (model == 2001) {
        EXPECT_EQ(factors[3], factors[0]);
        EXPECT_THAT(report, ::testing::ContainsRegex(" Chan 4 - Factor = [0-9.]+ \\(copy of Chan 1\\)\r\n"))
            << "a channel that was not measured is not reported as calibrated";
    } else {
        EXPECT_THAT(report, ::testing::ContainsRegex(" Chan 4 - Factor = [0-9.]+ \\(PASSED\\)\r\n"));
    }
    EXPECT_EQ(factors[6], 1.0) << "channels beyond the six keep their factor";
    EXPECT_THAT(report,
                HasSubstr("Gain Test Results\r\n-----------------\r\n Gains Calibration Factors : V"));
    EXPECT_THAT(report, HasSubstr(" Chan 6 - Factor = "));
    EXPECT_THAT(report, Not(HasSubstr("(FAILED)")));
    EXPECT_THAT(report, HasSubstr("\r\nUpdated Calibration File: " + g_VgfFileName.Get()));

    std::string shownTitle, shownText;
    InstallTextViewHook([&](const std::string& title, const std::string& text) {
        shownTitle = title;
        shownText = text;
    });
    window.OnDetailedReport();
    EXPECT_EQ(shownTitle, "Calibration Detailed Report");
    EXPECT_EQ(shownText, report);
}

INSTANTIATE_TEST_SUITE_P(EachModel, ScopeGainCalWindow, ::testing::Values(2001, 3001, 4001));

TEST_F(ScopeGainCalTest, AChannelOutOfItsLimitsLeavesTheFileAsItWasAndSaysWhich) {
    // Channel 2 reads 1.8 V: its factor 1.67 lies beyond 1.5.
    Start(3001, {1.0, 0.6, 1.0, 1.0, 1.0, 1.0});
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = "VG_FACTORS 1 1 1 1 1 1\r\nEND\r\n";
    commontest::WriteBytes(g_VgfFileName.Get(), before);
    CScopeGainCal window;
    ASSERT_TRUE(window.LoadForm());
    window.OnCalibrate();
    ASSERT_TRUE(window.WaitForWorker(std::chrono::seconds(60)));

    EXPECT_EQ(Text(window, CScopeGainCal::kStatusItem), "Calibration Failed");
    EXPECT_EQ(commontest::ReadBytes(g_VgfFileName.Get()), before);
    const std::string report = window.Report();
    EXPECT_THAT(report, HasSubstr(" (PASSED)\r\n Chan 2 - Factor = 1.66"));
    EXPECT_THAT(report, HasSubstr(" (FAILED)\r\n Chan 3"));
    EXPECT_THAT(report, Not(HasSubstr("Updated Calibration File")));
    EXPECT_EQ(g_bBusy.load(), 0);
}

TEST_F(ScopeGainCalTest, RunsThatCannotMeasureWriteNothingAndSayWhy) {
    const struct {
        const char* name;
        bool silentUnit;
        int enteredModel;
        const char* status;   ///< the window's status line afterwards
        const char* message;  ///< a message box shown, or ""
    } cases[] = {
        {"the unit stops answering", true, 3001, "Error", ""},
        {"the serial number is of another model", false, 2001, "",
         "Specified KYR serial number does not correspond to a 2001 model.\r\n"
         "Please terminate program and specify correct serial number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(3001, {1.0, 1.0, 1.0, 1.0, 1.0, 1.0});
        ASSERT_FALSE(HasFatalFailure());
        iUserKyrUnitID = c.enteredModel;
        kyremu::UnitFaults faults;
        faults.silent = c.silentUnit;
        m_unit->SetFaults(faults);
        {
            CScopeGainCal window;
            ASSERT_TRUE(window.LoadForm());
            window.OnCalibrate();
            ASSERT_TRUE(window.WaitForWorker(std::chrono::seconds(120)));
            EXPECT_EQ(Text(window, CScopeGainCal::kStatusItem), c.status);
            EXPECT_THAT(window.Report(), Not(HasSubstr("Gain Test Results")));
        }
        if (*c.message != '\0') {
            EXPECT_TRUE(MessageShown(c.message));
        }
        EXPECT_FALSE(std::filesystem::exists(g_VgfFileName.Get()));
        EXPECT_EQ(g_bBusy.load(), 0);
        EXPECT_EQ(g_LinkStatusState.load(), 1);
        m_session.reset();
        m_unit.reset();
    }
}

TEST_F(ScopeGainCalTest, StopDuringTheRecordEndsTheRunWithoutAFile) {
    Start(3001, {1.03, 0.97, 1.01, 0.96, 1.04, 0.98});
    ASSERT_FALSE(HasFatalFailure());
    CScopeGainCal window;
    ASSERT_TRUE(window.LoadForm());
    window.OnCalibrate();
    // The operator pauses the record once it has begun, then presses Stop.
    ASSERT_TRUE(WaitUntil([&] { return Sent("SAMPLES 4096") > 0; }));
    g_bPauseRequested = 1;
    window.OnStop();
    ASSERT_TRUE(window.WaitForWorker(std::chrono::seconds(20))) << "Stop ends the run";

    EXPECT_EQ(Text(window, CScopeGainCal::kStatusItem), "Calibration Interrupted...");
    EXPECT_EQ(g_bStopRequested.load(), 0) << "the stop ended this run and no later work";
    EXPECT_FALSE(std::filesystem::exists(g_VgfFileName.Get()));
    EXPECT_THAT(window.Report(), Not(HasSubstr("Gain Test Results")));
    EXPECT_EQ(window.pForm->m_busy, 0);
    EXPECT_EQ(g_bBusy.load(), 0);
    EXPECT_EQ(g_LinkStatusState.load(), 1);
    EXPECT_TRUE(WaitUntil([] { return g_LinkMonitorRunning == 1; })) << "the link monitor runs again";

    // The window stays usable: the next run completes.
    g_bPauseRequested = 0;
    window.OnCalibrate();
    ASSERT_TRUE(window.WaitForWorker(std::chrono::seconds(60)));
    EXPECT_EQ(Text(window, CScopeGainCal::kStatusItem), "Calibration Completed") << window.Report();
    EXPECT_TRUE(std::filesystem::exists(g_VgfFileName.Get()));
}

// The worker lowered the stop flag after its run but before the window counted the run as ended:
// a Stop pressed in between raised the flag again, and the next operation (a measurement, a
// solution) stopped without a word. The stop request belongs to the run that was open.
TEST_F(ScopeGainCalTest, AStopAsTheRunEndsLeavesNoStopBehind) {
    class StopAsTheRunEnds : public CScopeGainCal {
    protected:
        void WorkerEnded() override { OnStop(); }
    };
    Start(3001, {1.03, 0.97, 1.01, 0.96, 1.04, 0.98});
    ASSERT_FALSE(HasFatalFailure());
    StopAsTheRunEnds window;
    ASSERT_TRUE(window.LoadForm());
    window.OnCalibrate();
    ASSERT_TRUE(window.WaitForWorker(std::chrono::seconds(60)));
    EXPECT_EQ(Text(window, CScopeGainCal::kStatusItem), "Calibration Completed") << window.Report();
    EXPECT_EQ(g_bStopRequested.load(), 0) << "no run was open for the Stop to end";
}

}  // namespace
