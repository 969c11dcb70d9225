// Probe correction: the coupling solve against hand circuit algebra and Eigen, the probes'
// equivalent circuits fitted to known impedance spectra, the driven-rod resistivity, and the
// corrections applied to measured transfer functions.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>

#include "common/cformat.h"
#include "elements/electrode.h"
#include "elements/probeelementfinder.h"
#include "instrument/probecoupling.h"
#include "library/clbe.h"
#include "library/conductorformulas.h"
#include "tests/instrument/chainfixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Complex = std::complex<double>;
using Matrix3 = Eigen::Matrix3cd;

/// What the unit measures at the probe terminals of a triple: the probes' impedance matrix with
/// the unit's inputs (conductance g each) in parallel, (Zp^-1 + g I)^-1.
Matrix3 Measured(const Matrix3& probes, double g) {
    return (probes.inverse() + g * Matrix3::Identity()).inverse();
}

ProbeCouplingMatrix ToArray(const Matrix3& m) {
    ProbeCouplingMatrix a;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a[r][c] = m(r, c);
    return a;
}

TEST(ProbeCouplingSolve, ResistiveProbesGiveTheLoadedDividerOfHandAlgebra) {
    // Each probe of resistance R_k drives an input of 1 Mohm: the unit sees R_in / (R_in + R_k) of
    // the voltage, so the correction is 1 + R_k / R_in, whatever the (plausible) coupling.
    Matrix3 probes;
    probes << 1000, 50, 20, 50, 1500, 40, 20, 40, 2000;
    auto z = ToArray(Measured(probes, 1e-6));
    ASSERT_EQ(ProbeCouplingSolve(z, 1e-6), 1);
    EXPECT_NEAR(std::abs(z[0][0] - 1.001), 0, 1e-12);
    EXPECT_NEAR(std::abs(z[1][1] - 1.0015), 0, 1e-12);
    EXPECT_NEAR(std::abs(z[2][2] - 1.002), 0, 1e-12);
}

TEST(ProbeCouplingSolve, ComplexProbesAgainstEigen) {
    Matrix3 probes;
    probes << Complex(800, 300), Complex(60, 5), Complex(30, -4), Complex(60, 5), Complex(1200, -200),
        Complex(45, 2), Complex(30, -4), Complex(45, 2), Complex(950, 120);
    const double g = 1.0 / 523000;
    // A = Re(Y) - g I with Y = Z^-1 = Zp^-1 + g I; the corrections are the diagonal of A^-1 Y.
    const Matrix3 y = probes.inverse() + g * Matrix3::Identity();
    const Matrix3 a = y.real().cast<Complex>() - g * Matrix3::Identity();
    const Matrix3 expected = a.inverse() * y;
    auto z = ToArray(Measured(probes, g));
    ASSERT_EQ(ProbeCouplingSolve(z, g), 1);
    for (int k = 0; k < 3; ++k)
        EXPECT_LT(std::abs(z[k][k] - expected(k, k)), 1e-12) << "probe " << k;
}

TEST(ProbeCouplingSolve, ImplausiblyStrongCouplingIsDropped) {
    // Off-diagonal magnitudes 1: with diagonal 2, 1.5 x 6 = 9 does not exceed 3 x 4 = 12 and the
    // coupling stays; with diagonal 1.5 (6.75) it goes. A large g makes the difference visible:
    // for real Z the result is the diagonal of (I - g Z)^-1.
    const double g = 0.1;
    ProbeCouplingMatrix kept{}, dropped{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            kept[r][c] = r == c ? 2.0 : 1.0;
            dropped[r][c] = r == c ? 1.5 : 1.0;
        }
    ASSERT_EQ(ProbeCouplingSolve(kept, g), 1);
    ASSERT_EQ(ProbeCouplingSolve(dropped, g), 1);
    // I - 0.1 (I + J) = 0.9 I - 0.1 J, whose inverse has the diagonal (1 + 1/6) / 0.9.
    EXPECT_NEAR(kept[1][1].real(), (1 + 1.0 / 6) / 0.9, 1e-12);
    EXPECT_NEAR(dropped[1][1].real(), 1 / (1 - 0.15), 1e-12) << "each probe alone";

    ProbeCouplingMatrix singular{};
    EXPECT_EQ(ProbeCouplingSolve(singular, g), 0);
}

TEST(NormalizeProbeCorrection, TurnsTheZeroFrequencyValueRealAndSmoothsOverTheHarmonics) {
    // A quadratic in frequency times a complex constant, with a spike at 60 Hz (bin 15 at 4 Hz),
    // where the fit does not look.
    const Complex c = std::polar(2.0, 0.3);
    auto make = [&] {
        std::vector<Complex> v(64);
        for (int i = 0; i < 64; ++i) {
            const double f = 4.0 * i;
            v[i] = c * (1 + 1e-3 * f + 2e-6 * f * f);
        }
        v[15] += Complex(5, 5);
        return v;
    };
    auto expected = [](double f) { return 2.0 * (1 + 1e-3 * f + 2e-6 * f * f); };

    auto smoothed = make();
    ASSERT_EQ(NormalizeProbeCorrection(smoothed, 4.0, 1), 1);
    for (int i : {0, 15, 40})
        EXPECT_LT(std::abs(smoothed[i] - expected(4.0 * i)), 1e-9) << "bin " << i;

    auto rotated = make();
    ASSERT_EQ(NormalizeProbeCorrection(rotated, 4.0, 0), 1);
    EXPECT_LT(std::abs(rotated[40] - expected(160)), 1e-9);
    EXPECT_LT(std::abs(rotated[15] - (expected(60) + Complex(5, 5) * std::polar(1.0, -0.3))), 1e-9)
        << "the spike stays, turned with the rest";

    std::vector<Complex> lone = {Complex(3, 4)};
    EXPECT_EQ(NormalizeProbeCorrection(lone, 4.0, 1), 0) << "no bin away from the harmonics";
    EXPECT_EQ(lone[0], Complex(3, 4));
}

TEST(DrivenRod, ResistivityOfTheTextbookFormula) {
    // A 10 ft rod of 5/8 in: 8 L / d = 1536, ln 1536 = 10 ln 2 + ln 1.5 = 7.336937;
    // 2 pi x 3.048 x 100 / 6.336937 = 302.2146 ohm-m.
    EXPECT_NEAR(DrivenRodResistivity(3.048, 0.015875, 100.0), 302.2146, 1e-4);
}

/// A probe rod of a given length with a conductor of the test library.
class TestRod final : public Electrode {
public:
    explicit TestRod(double length) : Electrode(nullptr), m_length(length) {
        sCondName = "TESTROD";
        sCondSize = "5/8";
    }
    void ParametersToGeometry() override {}
    void GeometryToParameters() override {}
    void SetDefaults() override {}
    void PlaceAt(double, double, double, int) override {}
    double GetLength() override { return m_length; }

private:
    double m_length;
};

class TestRods final : public ProbeElementFinder {
public:
    Electrode* FindElementByProbeName(int probe) override {
        return probe >= 0 && probe < static_cast<int>(rods.size()) ? rods[probe].get() : nullptr;
    }
    std::vector<std::unique_ptr<Electrode>> rods;
};

class ProbeCorrection : public ChainTest {
protected:
    void SetUp() override {
        ChainTest::SetUp();
        SetUpUnit(17);  // model 2001: inputs of 1 Mohm; 64 bins of 4 Hz
        m_savedLibrary = g_Lbe.sLibraryDir;
        std::filesystem::create_directories(m_folder.Path() / "APPS/LBE/datalib");
        // The library derives the diameter (0.625 in) from the capacitive reactance column.
        commontest::WriteBytes(
            File("APPS/LBE/datalib/TESTROD.con"),
            "Type: TESTROD\r\nStart Data ---------------------------------\r\n5/8     0.2639  0.2650  0.4972 "
            " " +
                common::CFormat("%.17g", library::CapacitiveReactanceFromDiameter(0.625)) +
                "  9999.00  211.600  0.6250\r\n     0   19  0.1055  0  0  0.0000  0  3381.9\r\n"
                "            9999.0000\r\n");
        g_Lbe.sLibraryDir = File("APPS/LBE/");
        for (auto& c : Daq().vCoherence)
            std::fill(c.begin(), c.end(), 1.0);
    }
    void TearDown() override {
        g_Lbe.sLibraryDir = m_savedLibrary;
        ChainTest::TearDown();
    }
    double Omega(int i) { return 6.283185308 * Daq().dDeltaF * i; }
    /// Sets the self impedance of probe k at every bin.
    template <class Spectrum>
    void SelfImpedance(int k, Spectrum z) {
        auto& element = k < 3 ? Daq().mProbeCouplingY[k][k] : Daq().mProbeCouplingB[k - 3][k - 3];
        for (int i = 0; i < Daq().nBins; ++i)
            element[i] = z(Omega(i));
    }

    std::string m_savedLibrary;
};

TEST_F(ProbeCorrection, EquivalentCircuitsAreFittedToTheProbeSpectra) {
    // Probe 0 inductive, R + j w L; probe 1 capacitive, R - j w R^2 C; both exactly the fitted
    // model, so the fit returns their values.
    SelfImpedance(0, [](double w) { return Complex(1200, w * 2e-3); });
    SelfImpedance(1, [](double w) { return Complex(800, -w * 800 * 800 * 3e-8); });
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (r != c)
                for (auto* m : {&Daq().mProbeCouplingY, &Daq().mProbeCouplingB})
                    for (int i = 0; i < Daq().nBins; ++i)
                        (*m)[r][c][i] = Complex(20, Omega(i) * 1e-4);
    ASSERT_EQ(Daq().EstimateProbeImpedances(), 1);

    EXPECT_NEAR(Daq().dProbeR[0], 1200, 1e-8);
    EXPECT_NEAR(Daq().dProbeL[0], 2e-3, 1e-12);
    EXPECT_EQ(Daq().dProbeC[0], 0.0);
    EXPECT_NEAR(std::abs(Daq().dProbeZ60[0] - Complex(1200, 377 * 2e-3)), 0, 1e-8);
    EXPECT_NEAR(Daq().dProbeR[1], 800, 1e-8);
    EXPECT_NEAR(Daq().dProbeC[1], 3e-8, 1e-16);
    EXPECT_EQ(Daq().dProbeL[1], 0.0);
    EXPECT_LT(Daq().dProbeFitResidual[0], 1e-12);
    EXPECT_GT(Daq().dProbeUsableFraction[0], 0.8);
    // Mean mutual coupling at index 6.
    EXPECT_NEAR(Daq().dProbeR[6], 20, 1e-9);
    EXPECT_NEAR(Daq().dProbeL[6], 1e-4, 1e-12);
}

TEST_F(ProbeCorrection, WithoutCoherenceEveryProbeKeepsItsDefaultCircuit) {
    for (auto& c : Daq().vCoherence)
        std::fill(c.begin(), c.end(), 0.0);
    SelfImpedance(4, [](double) { return Complex(300, 400); });
    ASSERT_EQ(Daq().EstimateProbeImpedances(), 1);
    EXPECT_EQ(Daq().dProbeUsableFraction[4], 0.0);
    EXPECT_NEAR(Daq().dProbeR[4], 500, 1e-12) << "the mean magnitude away from the 60 Hz harmonics";
    EXPECT_DOUBLE_EQ(Daq().dProbeC[4], 5e-11 + 1.2e-8) << "input capacitance plus the 2B position's";
    EXPECT_EQ(Daq().dProbeL[4], 0.0);
}

TEST_F(ProbeCorrection, DrivenRodResistivityFromTheProbeRods) {
    TestRods rods;
    rods.rods.push_back(std::make_unique<TestRod>(3.048));
    rods.rods.push_back(std::make_unique<TestRod>(3.048));
    rods.rods[1]->sCondName = "NOSUCH";
    Daq().pProbeElements = &rods;
    SelfImpedance(0, [](double) { return Complex(100, 0); });
    ASSERT_EQ(Daq().EstimateProbeImpedances(), 1);
    EXPECT_NEAR(Daq().dProbeRho[0], 302.2146, 1e-4);
    EXPECT_EQ(Daq().dProbeRho[1], 0.0) << "its conductor is not in the library";
    EXPECT_EQ(Daq().dProbeRho[2], 0.0) << "no rod of that name";
    // The resistivity was taken from whatever the missing look-ups left behind; now each gap is
    // named once.
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("Unable to locate parameters of conductor type NOSUCH"),
                                        "No ground element is named PROBE-3Y, PROBE-1B, PROBE-2B, PROBE-3B: "
                                        "the apparent soil resistivity at these probes is not computed."));
}

TEST_F(ProbeCorrection, CoupledResistiveProbesRoundTrip) {
    // Known probe resistances (with coupling) give the measured coupling matrices; a transfer
    // measured through the loaded inputs, true / (1 + R_k / R_in), comes back as the true one.
    Matrix3 yellow, blue;
    yellow << 1000, 50, 20, 50, 1500, 40, 20, 40, 2000;
    blue << 2500, 30, 10, 30, 700, 25, 10, 25, 1800;
    const double g = 1.0 / Daq().dAdcInputResistance;
    const Matrix3 zy = Measured(yellow, g), zb = Measured(blue, g);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < Daq().nBins; ++i) {
                Daq().mProbeCouplingY[r][c][i] = zy(r, c);
                Daq().mProbeCouplingB[r][c][i] = zb(r, c);
            }
    Daq().PROBE_MODEL = 1;
    ASSERT_EQ(Daq().GetProbeCorrection(), 1);
    const double resistances[6] = {1000, 1500, 2000, 2500, 700, 1800};
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < Daq().nBins; ++i)
            Daq().vTransfer[k][i] = Complex(0.4 + 0.01 * k, -0.002 * i) / (1 + resistances[k] * g);
    ASSERT_EQ(Daq().ApplyProbeCorrection(), 1);
    for (int k = 0; k < 6; ++k)
        for (int i : {0, 17, 63})
            EXPECT_LT(std::abs(Daq().vTransferCorrected[k][i] - Complex(0.4 + 0.01 * k, -0.002 * i)), 1e-12)
                << "probe " << k << ", bin " << i;

    // The corrected and the smoothed forms of the same data: the factors are real already.
    for (int model : {2, 3}) {
        Daq().PROBE_MODEL = model;
        ASSERT_EQ(Daq().GetProbeCorrection(), 1);
        EXPECT_NEAR(std::abs(Daq().vCorrection[4][30] - (1 + 700 * g)), 0, 1e-12) << "model " << model;
    }
}

TEST_F(ProbeCorrection, EquivalentCircuitFactors) {
    // R = 1000 ohm, C = 10 nF on 1 Mohm: 1.001 + j w R C, 1.001 + j 0.00377 at 60 Hz (bin 15).
    Daq().dProbeR = {1000, 1000, 1000, 0, 0, 0};
    Daq().dProbeC = {1e-8, 0, 0, 0, 0, 0};
    Daq().dProbeL = {0, 2e-3, 0, 0, 0, 0};
    ASSERT_EQ(Daq().EquivalentCircuitProbeCorrection(), 1);
    const double w = 2 * std::numbers::pi * 60;
    EXPECT_NEAR(std::abs(Daq().vCorrection[0][15] - Complex(1.001, w * 1000 * 1e-8)), 0, 1e-15);
    EXPECT_NEAR(Daq().vCorrection[0][15].imag(), 0.00377, 1e-6);
    EXPECT_NEAR(std::abs(Daq().vCorrection[1][15] - Complex(1.001, w * 2e-3 / 1e6)), 0, 1e-15);
    EXPECT_EQ(Daq().vCorrection[2][15], Complex(1.001, 0));
}

TEST_F(ProbeCorrection, ContinuityRemovesTheInputResistanceInParallel) {
    // 86000 x 10 / (86000 - 10) = 10.00116 ohm.
    iKyrFunction = 7;
    Daq().PROBE_MODEL = 0;
    std::fill(Daq().vTransfer[0].begin(), Daq().vTransfer[0].end(), Complex(10, 0));
    std::fill(Daq().vTransfer[1].begin(), Daq().vTransfer[1].end(), Complex(86000, 0));
    ASSERT_EQ(Daq().ApplyProbeCorrection(), 1);
    EXPECT_NEAR(Daq().vTransferCorrected[0][3].real(), 10.00116293, 1e-8);
    EXPECT_TRUE(std::isnan(Daq().vTransferCorrected[1][3].real())) << "a zero divisor gives NaN";
}

TEST_F(ProbeCorrection, ModelZeroStillCorrectsTheCtChannel) {
    SetUpUnit(60);  // model 4001: current 6, CT 7
    Daq().PROBE_MODEL = 0;
    for (int c = 0; c < 8; ++c) {
        std::fill(Daq().vTransfer[c].begin(), Daq().vTransfer[c].end(), Complex(2, 1));
        std::fill(Daq().vCorrection[c].begin(), Daq().vCorrection[c].end(), Complex(0, 1));
    }
    ASSERT_EQ(Daq().ApplyProbeCorrection(), 1);
    EXPECT_EQ(Daq().vTransferCorrected[0][9], Complex(2, 1));
    EXPECT_EQ(Daq().vTransferCorrected[6][9], Complex(2, 1)) << "the current is never corrected";
    EXPECT_EQ(Daq().vTransferCorrected[7][9], Complex(-1, 2)) << "the CT's response always applies";
}

TEST_F(ProbeCorrection, ModelChoiceByFunctionAndInvalidModels) {
    Daq().PROBE_MODEL = 4;
    std::fill(Daq().vCorrection[0].begin(), Daq().vCorrection[0].end(), Complex(7, 7));
    iKyrFunction = 8;
    ASSERT_EQ(Daq().GetProbeCorrection(), 1);
    EXPECT_EQ(Daq().PROBE_MODEL, 0) << "fall of potential measures without probe correction";
    EXPECT_EQ(Daq().vCorrection[0][5], Complex(1, 0));

    iKyrFunction = 0;
    Daq().PROBE_MODEL = 6;
    std::fill(Daq().vCorrection[0].begin(), Daq().vCorrection[0].end(), Complex(7, 7));
    m_ui->Clear();
    EXPECT_EQ(Daq().GetProbeCorrection(), 1);
    EXPECT_EQ(Messages().back(), "Invalid probe_model in KyrDaq::GetProbeCorrection()");
    EXPECT_EQ(Daq().vCorrection[0][5], Complex(7, 7)) << "unchanged";

    // A singular coupling matrix stops the inversion.
    Daq().PROBE_MODEL = 1;
    for (int r = 0; r < 3; ++r)
        std::fill(Daq().mProbeCouplingY[r][r].begin(), Daq().mProbeCouplingY[r][r].end(), Complex());
    EXPECT_EQ(Daq().GetProbeCorrection(), 0);
}

}  // namespace
