// Analyses of cases measured through the whole acquisition against the unit emulator: the emulated
// probes are pure resistances, so the averaged analyses must give the scenario's impedances.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "analysis/analysishooks.h"
#include "analysis/kyranal.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

class EmulatedCase : public LinkTest, public ::testing::WithParamInterface<int> {
protected:
    EmulatedCase() : m_folder(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    void TearDown() override {
        m_session.reset();
        InstallMeasurementModelSteps({});
        iKyrFunction = 0;
        LinkTest::TearDown();
    }

    commontest::TempFolder m_folder;
    std::unique_ptr<kyracquire::AcquireSession> m_session;
};

TEST_P(EmulatedCase, AveragedAnalysesGiveTheScenarioImpedance) {
    const int function = GetParam();
    StartUnit(2001);
    m_session = std::make_unique<kyracquire::AcquireSession>();
    ASSERT_TRUE(m_session->Connect(m_unit->Path(), 0.1)) << m_session->Error();
    ASSERT_TRUE(m_session->NewCase(m_folder.File("SITE1"), function));
    KyrDaq& daq = m_session->Daq();
    daq.NITER_MEAS = 3;
    daq.NITER_CAL = 1;
    if (function == 11) {
        // Line impedance defaults to an external current transformer, probe attenuators and
        // differential probes, which the emulated unit does not wire: measure plainly.
        daq.XFER_USING_CT = 0;
        daq.VOLTAGE_PROBE_ATTENUATORS = 0;
        daq.DIF_VPROBE_MODE = 0;
    }
    ASSERT_TRUE(m_session->Measure()) << daq.sRunErrorText;

    // The solver steps of the set-ups have nothing to compute for these functions' averages.
    InstallMeasurementModelSteps({.measurementModel = [](M139Slvr&) { return 1; },
                                  .measurementModelSimple = [](M139Slvr&) { return 1; },
                                  .groundSegmentation = [](M139Slvr&, int) { return 1; },
                                  .computeProbeGeometry = [](M139Slvr&) { return 1; },
                                  .groundSystemSize = [](const M139Slvr&) { return 10.0; }});
    kyracquire::AcquireCase& site = m_session->Case();
    site.solver.FreeProbeArrays();
    site.solver.AllocateProbeArrays();
    site.solver.dGrdResFreOvRho = 0.01;
    KyrAnal anal;
    anal.pKyrDaq = &daq;
    anal.pM139Slvr = &site.solver;
    anal.pM139Data = &site.ground;
    anal.SetReducedSpectrum(daq.nReducedBins, daq.dReducedDeltaF);
    iKyrFunction = function;
    ASSERT_EQ(anal.KyrInitAnalysis(), 1);
    ASSERT_EQ(anal.KyrDataAnalysis(), 1);

    const auto& ohms = m_unit->Scenario().transferOhms;
    const auto base = static_cast<int>(anal.dBaseFreq / anal.dFreqStep);
    if (function == 8) {
        double expected = 0.0;
        for (int k = 0; k < anal.nActiveProbes; ++k)
            expected += ohms[anal.iActiveProbeList[k]];
        expected /= anal.nActiveProbes;
        EXPECT_EQ(anal.nActiveProbes, 6);
        EXPECT_NEAR(anal.cFopImpedance.real(), expected, 0.01 * expected);
        EXPECT_NEAR(anal.cFopImpedance.imag(), 0.0, 0.01 * expected);
    } else {
        const double expected = std::accumulate(ohms.begin(), ohms.end(), 0.0) / 6.0;
        EXPECT_NEAR(anal.pGroundModelZ[base].real(), expected, 0.01 * expected);
        for (int j = 0; j < KyrAnal::kProbes; ++j)
            EXPECT_NEAR(anal.pProbeMeasZ[j][base].real(), ohms[j], 0.01 * ohms[j]) << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Functions, EmulatedCase, ::testing::Values(7, 8, 11));

}  // namespace
