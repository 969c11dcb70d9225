// Transfer functions: the cross-spectral path against a direct DFT and the textbook H1 estimator,
// the single-frequency path against sinusoids of known amplitude and phase, and the correction of
// the channels' gain and phase errors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "tests/instrument/chainfixture.h"

namespace {

using ::testing::ElementsAre;
using Complex = std::complex<double>;
using LongComplex = std::complex<long double>;

/// The forward DFT of the textbook, X(l) = sum x(n) e^(-j 2 pi l n / N), for l < bins, in long
/// double with exact twiddle indexes.
std::vector<LongComplex> DirectDft(const std::vector<double>& x, int bins) {
    const auto n = static_cast<long>(x.size());
    std::vector<LongComplex> twiddle(static_cast<std::size_t>(n));
    for (long k = 0; k < n; ++k)
        twiddle[static_cast<std::size_t>(k)] =
            std::polar(1.0L, -2.0L * std::numbers::pi_v<long double> * k / n);
    std::vector<LongComplex> out(static_cast<std::size_t>(bins));
    for (long l = 0; l < bins; ++l) {
        LongComplex sum;
        for (long k = 0; k < n; ++k)
            sum += static_cast<long double>(x[static_cast<std::size_t>(k)]) *
                   twiddle[static_cast<std::size_t>((l * k) % n)];
        out[static_cast<std::size_t>(l)] = sum;
    }
    return out;
}

class SpectralTransfer : public ChainTest {
protected:
    void SetUp() override {
        ChainTest::SetUp();
        SetUpUnit(42, 11, 5);  // 2048 samples, 4 Hz bins, 1001 bins up to 4000 Hz
        Daq().PHASE_CORRECTION = 0;
        ASSERT_EQ(Daq().ClearBuffers(), 1);
    }
};

TEST_F(SpectralTransfer, IsTheTextbookH1EstimatorOverAllIterations) {
    const unsigned seed = 20240611;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    const int n = Daq().nspchn, m = Daq().nBins;
    // Probe 0 is a circular FIR of the reference (known transfer); probe 1 the same with noise;
    // probe 2 sees nothing.
    const double fir[4] = {0.8, -0.3, 0.15, 0.05};
    const int iterations = 2;
    std::vector<LongComplex> cross0(m), cross1(m);
    std::vector<long double> power0(m), power1(m), powerRef(m);
    for (int it = 0; it < iterations; ++it) {
        std::vector<double> x(n), y0(n), y1(n), y2(n, 0.0);
        for (double& v : x)
            v = noise(random);
        for (int i = 0; i < n; ++i) {
            for (int t = 0; t < 4; ++t)
                y0[i] += fir[t] * x[(i - t + n) % n];
            y1[i] = y0[i] + 0.5 * noise(random);
        }
        Daq().vWindowed[6] = x, Daq().vWindowed[0] = y0, Daq().vWindowed[1] = y1, Daq().vWindowed[2] = y2;
        ASSERT_EQ(Daq().SpectralTransfer(6, 0, 3, -1), 1);

        const auto X = DirectDft(x, m), Y0 = DirectDft(y0, m), Y1 = DirectDft(y1, m);
        for (int l = 0; l < m; ++l) {
            cross0[l] += Y0[l] * std::conj(X[l]);
            cross1[l] += Y1[l] * std::conj(X[l]);
            power0[l] += std::norm(Y0[l]);
            power1[l] += std::norm(Y1[l]);
            powerRef[l] += std::norm(X[l]);
        }
    }
    double worst = 0;
    for (int l = 0; l < m; ++l) {
        const Complex h1(cross1[l] / powerRef[l]);
        const double coherence1 = static_cast<double>(std::norm(cross1[l]) / (power1[l] * powerRef[l]));
        // Errors of the transform scale with the spectra, so with |Y| / |X| rather than with H1.
        const double scale = std::sqrt(static_cast<double>(power1[l] / powerRef[l]));
        worst = std::max(worst, std::abs(Daq().vTransfer[1][l] - h1) / scale);
        EXPECT_NEAR(Daq().vCoherence[1][l], coherence1, 5e-9) << "bin " << l;

        Complex fir0;
        for (int t = 0; t < 4; ++t)
            fir0 += fir[t] * std::polar(1.0, -2 * std::numbers::pi * l * t / n);
        // The transform's written pi (3.141592654) turns its phases by up to about 1e-9.
        EXPECT_LT(std::abs(Daq().vTransfer[0][l] - fir0), 5e-9) << "bin " << l << ": the FIR's own response";
        EXPECT_NEAR(Daq().vCoherence[0][l], 1.0, 1e-10) << "bin " << l;
        EXPECT_EQ(Daq().vTransfer[2][l], Complex()) << "bin " << l;
        EXPECT_EQ(Daq().vCoherence[2][l], 0.0) << "bin " << l << ": no power, no coherence";
        EXPECT_EQ(Daq().vTransfer[6][l], Complex(1.0, 0.0));
    }
    // The transform's written pi (3.141592654, 1.1e-10 relative) turns its phases by up to about
    // 1e-9; the ratios of the noisy probe magnify that at weak bins of the reference.
    EXPECT_LT(worst, 3e-8) << "largest difference to the textbook estimator, relative to |Y| / |X|";
}

TEST_F(SpectralTransfer, BinsBeyondHalfTheRecordAreTheMirrorImages) {
    // Model 4001 with 128 samples (52 Hz bins) and the 4000 Hz band asks for 78 bins, more than
    // the 64 of half the record: those bins are the complex conjugates of their mirror bins.
    SetUpUnit(60, 7, 5);
    Daq().PHASE_CORRECTION = 0;
    ASSERT_EQ(Daq().nBins, 78);
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0.0, 1.0);
    const int n = Daq().nspchn;
    std::vector<double> x(n), y(n, 0.0);
    for (double& v : x)
        v = noise(random);
    for (int i = 0; i < n; ++i)
        y[i] = 0.7 * x[i] - 0.2 * x[(i - 1 + n) % n];
    Daq().vWindowed[6] = x, Daq().vWindowed[3] = y;
    ASSERT_EQ(Daq().SpectralTransfer(6, 3, 4, -1), 1);
    for (int l : {1, 63, 64, 65, 77}) {
        const Complex expected = 0.7 - 0.2 * std::polar(1.0, -2 * std::numbers::pi * l / n);
        EXPECT_LT(std::abs(Daq().vTransfer[3][l] - expected), 1e-9) << "bin " << l;
    }
}

TEST_F(SpectralTransfer, Model2001MeasuresEachProbeSetAgainstItsOwnCurrent) {
    g_CaseSerialNumber = 17;
    ASSERT_EQ(Daq().InitKyrDaq(), 1);
    Daq().NOISE_BW_CODE = 1;
    ASSERT_EQ(Daq().AllocateBuffers(), 1);
    Daq().PHASE_CORRECTION = 0;
    Daq().SOURCE_WAVEFORM = 2;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-1, 1);
    for (int i = 0; i < Daq().nspchn; ++i) {
        const double v = value(random);
        Daq().vWindowed[6][i] = v;
        Daq().vWindowed[7][i] = 2 * v;
        for (int k = 0; k < 6; ++k)
            Daq().vWindowed[k][i] = v;
    }
    ASSERT_EQ(Daq().ComputeTransferFunctions(), 1);
    for (int l : {1, 20, Daq().nBins - 1}) {
        EXPECT_NEAR(Daq().vTransfer[1][l].real(), 1.0, 1e-12) << "yellow against channel 6, bin " << l;
        EXPECT_NEAR(Daq().vTransfer[4][l].real(), 0.5, 1e-12) << "blue against channel 7, bin " << l;
    }
}

TEST_F(SpectralTransfer, UnknownModelIsRefused) {
    iCaseKyrUnitID = 5000;
    EXPECT_EQ(Daq().ComputeTransferFunctions(), 0);
    EXPECT_THAT(Messages(), ElementsAre("Undefined kyr_model"));
}

class HarmonicTransfer : public ChainTest {
protected:
    void SetUp() override {
        ChainTest::SetUp();
        SetUpUnit(42);                 // 8192 samples per second, 2048 samples, 4 Hz bins
        Daq().iSourceHalfPeriod = 64;  // f0 = 64 Hz: bin 16, its third harmonic bin 48
        Daq().SOURCE_WAVEFORM = 0;
        Daq().PHASE_CORRECTION = 0;
        Tones(false);
    }
    /// The current carries f0 and its third harmonic. With `shifted` false probe k sees Ohms(k)
    /// times the current; with it, each tone scaled and shifted by its own value (Ohms, Phase at
    /// f0; Ohms3, Phase / 2 at 3 f0).
    void Tones(bool shifted) {
        const double w = 2 * std::numbers::pi * 64.0 / 8192.0;
        for (int i = 0; i < Daq().nspchn; ++i) {
            Daq().vTime[6][i] = std::cos(w * i) + std::cos(3 * w * i + 0.2);
            for (int k = 0; k < 6; ++k)
                Daq().vTime[k][i] = shifted ? Ohms(k) * std::cos(w * i + Phase(k)) +
                                                  Ohms3(k) * std::cos(3 * w * i + 0.2 + Phase(k) / 2)
                                            : Ohms(k) * Daq().vTime[6][i];
        }
    }
    static double Ohms(int k) { return 0.5 + 0.1 * k; }
    static double Ohms3(int k) { return 0.4 + 0.05 * k; }
    static double Phase(int k) { return 0.1 * (k - 2); }
};

TEST_F(HarmonicTransfer, GivesAmplitudeAndPhaseAtTheSourceAndItsThirdHarmonic) {
    Daq().USE_HARMONICS = 1;
    Daq().CAL_FACTOR = {1.0, 1.0, 1.0, 1.0, 2.0, 1.0};
    ASSERT_EQ(Daq().ComputeTransferFunctions(), 1);
    // L = 1984 samples from d = 64 on.
    EXPECT_DOUBLE_EQ(Daq().pFreqAxis[16], 64.0);
    EXPECT_DOUBLE_EQ(Daq().pFreqAxis[48], 192.0);
    for (int k = 0; k < 6; ++k) {
        // Voltages proportional to the current: whatever the sums leak, they leak alike.
        const double cal = Daq().CAL_FACTOR[k];
        EXPECT_NEAR(std::abs(Daq().vTransfer[k][16] - cal * Ohms(k)), 0, 1e-12) << "probe " << k;
        EXPECT_NEAR(std::abs(Daq().vTransfer[k][48] - cal * Ohms(k)), 0, 1e-12) << "probe " << k;
        EXPECT_EQ(Daq().vCoherence[k][16], 1.0);
    }
    EXPECT_EQ(Daq().vTransfer[0][17], Complex()) << "other bins are left alone";

    // Each tone its own amplitude and phase: the trapezoid's half-weighted end samples let each
    // of the other three tone images in with at most 1 / (2 L) of its amplitude.
    Tones(true);
    ASSERT_EQ(Daq().ComputeTransferFunctions(), 1);
    const double bound = 3.0 / 1984;
    for (int k = 0; k < 6; ++k) {
        const double cal = Daq().CAL_FACTOR[k];
        EXPECT_LT(std::abs(Daq().vTransfer[k][16] / std::polar(cal * Ohms(k), Phase(k)) - 1.0), bound)
            << "probe " << k;
        EXPECT_LT(std::abs(Daq().vTransfer[k][48] / std::polar(cal * Ohms3(k), Phase(k) / 2) - 1.0), bound)
            << "probe " << k;
    }
}

TEST_F(HarmonicTransfer, PhaseCorrectionScalesTheCalibrationPhaseWithFrequency) {
    Daq().PHASE_CORRECTION = 1;
    Daq().PHASE_CAL_FREQ = 512;
    Daq().iVoltageGain = 2, Daq().iCurrentGain = 1;
    Daq().PHASE_COR[3][2] = 0.05, Daq().PHASE_COR[6][1] = 0.01;
    ASSERT_EQ(Daq().HarmonicTransfer(6, 0, 6, 1), 1);
    // The phase difference is scaled to the frequency first, then its tangent taken.
    const double t = std::tan(0.04 * 64.0 / 512.0);
    EXPECT_NEAR(std::abs(Daq().vTransfer[3][16] - Ohms(3) * Complex(1, t)), 0, 1e-12);
}

TEST_F(HarmonicTransfer, DegenerateInputsStoreNothingOrNaN) {
    Daq().iSourceHalfPeriod = 8;  // 512 Hz: bin 128, beyond the 64 bins
    ASSERT_EQ(Daq().HarmonicTransfer(6, 0, 6, 1), 1);
    for (int l = 0; l < Daq().nBins; ++l)
        EXPECT_EQ(Daq().vTransfer[0][l], Complex()) << "bin " << l;

    Daq().iSourceHalfPeriod = 64;
    std::fill(Daq().vTime[6].begin(), Daq().vTime[6].end(), 0.0);
    ASSERT_EQ(Daq().HarmonicTransfer(6, 0, 6, 1), 1);
    EXPECT_TRUE(std::isnan(Daq().vTransfer[0][16].real()) && std::isnan(Daq().vTransfer[0][16].imag()))
        << "a zero current gives NaN, not a stop";

    Daq().iSourceHalfPeriod = 0;
    EXPECT_EQ(Daq().HarmonicTransfer(6, 0, 6, 1), 0);
    EXPECT_THAT(Messages(), ElementsAre("Invalid source half period: 0 samples"));
}

// The broadband correction of one probe: the calibration gain, then a phase linear in frequency
// or a first-order pole-zero pair, both from the phases measured at PHASE_CAL_FREQ.
class TransferCorrection : public ChainTest {
protected:
    void Unit(int serial) {
        SetUpUnit(serial);
        Daq().PHASE_CAL_FREQ = 512;
        Daq().CAL_FACTOR = {1.1, 1.2, 1.3, 1.4, 1.5, 1.6};
        Daq().iVoltageGain = 3, Daq().iCurrentGain = 2;
        for (int row = 0; row < 7; ++row)
            for (int g = 0; g < 8; ++g)
                Daq().PHASE_COR[row][g] = 0.01 * row + 0.001 * g;
        Daq().dPhaseCor4001 = {0.02, 0.03, 0.04, 0.05, 0.06, 0.07};
        for (auto& t : Daq().vTransfer)
            std::fill(t.begin(), t.end(), Complex(1.0, 0.0));
    }
    double F(int l) { return l * Daq().dDeltaF; }
};

TEST_F(TransferCorrection, Model2001BlueProbeUsesItsPhysicalChannel) {
    Unit(17);
    Daq().PHASE_CORRECTION = 1;
    ASSERT_EQ(Daq().XferErrorCorrection(4), 1);  // probe 2B: channel 1
    const double t = std::tan(Daq().PHASE_COR[1][3] - Daq().PHASE_COR[6][2]);
    EXPECT_EQ(Daq().vTransfer[4][0], Complex(1.2, 0.0)) << "bin 0 only takes the gain";
    for (int l : {1, 30, 63})
        EXPECT_NEAR(std::abs(Daq().vTransfer[4][l] - 1.2 * Complex(1.0, t * F(l) / 512)), 0, 1e-15) << l;
}

TEST_F(TransferCorrection, PoleZeroPairWithEqualPhasesOnlyScales) {
    Unit(42);
    Daq().PHASE_CORRECTION = 2;
    Daq().PHASE_COR[2][3] = Daq().PHASE_COR[6][2];
    ASSERT_EQ(Daq().XferErrorCorrection(2), 1);
    for (int l : {0, 10, 63})
        EXPECT_NEAR(std::abs(Daq().vTransfer[2][l] - Complex(1.3, 0)), 0, 1e-15) << l;

    // Different phases: (1 + j hv) / (1 + j hc).
    ASSERT_EQ(Daq().XferErrorCorrection(5), 1);
    const double hv = Daq().PHASE_COR[5][3] * F(40) / 512, hc = Daq().PHASE_COR[6][2] * F(40) / 512;
    EXPECT_NEAR(std::abs(Daq().vTransfer[5][40] - 1.6 * Complex(1, hv) / Complex(1, hc)), 0, 1e-15);
}

TEST_F(TransferCorrection, Model4001LinearPhaseAndItsPoleZeroNoticeShownOnce) {
    Unit(60);
    Daq().PHASE_CORRECTION = 1;
    ASSERT_EQ(Daq().XferErrorCorrection(3), 1);
    const double t = std::tan(0.05);
    EXPECT_NEAR(std::abs(Daq().vTransfer[3][20] - 1.4 * Complex(1.0, t * F(20) / 512)), 0, 1e-15);

    // The notice came for every probe of every iteration; once is enough.
    Daq().PHASE_CORRECTION = 2;
    for (int iteration = 0; iteration < 3; ++iteration)
        for (int k = 0; k < 6; ++k)
            ASSERT_EQ(Daq().XferErrorCorrection(k), 1);
    EXPECT_THAT(Messages(), ElementsAre("Pole-Zero Correction not supported in Model 4001"));
    EXPECT_NEAR(std::abs(Daq().vTransfer[0][20] - Complex(std::pow(1.1, 3), 0)), 0, 1e-14)
        << "three iterations of gain only";
}

TEST_F(TransferCorrection, ZeroCalibrationFrequencyIsRefusedNotTurnedIntoNaN) {
    // A calibration without PHASE_CAL_FREQ used to make every corrected bin infinite or NaN.
    Unit(42);
    Daq().PHASE_CAL_FREQ = 0;
    for (int rule : {1, 2}) {
        Daq().PHASE_CORRECTION = rule;
        EXPECT_EQ(Daq().XferErrorCorrection(0), 0) << "rule " << rule;
    }
    EXPECT_EQ(Daq().vTransfer[0][10], Complex(1.0, 0.0)) << "nothing changed";
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_THAT(Messages()[0], ::testing::HasSubstr("PHASE_CAL_FREQ"));

    Daq().PHASE_CORRECTION = 0;
    EXPECT_EQ(Daq().XferErrorCorrection(0), 1) << "without a phase rule the frequency is not needed";
    iCaseKyrUnitID = 2000;
    EXPECT_EQ(Daq().XferErrorCorrection(0), 0);
    EXPECT_EQ(Messages().back(), "Invalid iCaseKyrUnitID in KyrDaq::XferErrorCorrection()");
}

}  // namespace
