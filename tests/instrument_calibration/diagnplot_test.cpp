// The diagnostics displays on synthetic signals: trigger, time base and scale texts that agree with
// what is plotted, averaged spectra and transfer functions (a silent reference gives no transfer,
// never a NaN), and the model 4001 conversions and trace texts.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "instrument/calibration/diagnplot.h"

namespace {

std::vector<double> Sine(int n, double cyclesPerRecord, double amplitude, double phase = 0.0) {
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] =
            amplitude * std::sin(2 * std::numbers::pi * cyclesPerRecord * i / n + phase);
    return x;
}

TEST(DiagnTrigger, StartsWhereTheSignalCrossesItsMidLevelFromBelow) {
    // Falls first, then rises through its mid level (1) between indexes 5 and 6.
    const std::vector<double> falling = {5, 3, 1, -1, -3, -1, 1, 3, 5};
    EXPECT_EQ(DiagnTrigger(std::span<const double>(falling), 9), 6);
    EXPECT_EQ(DiagnTrigger(std::span<const double>(falling), 5), 5) << "only the first points count";

    const std::vector<std::int16_t> flat(100, 7);
    EXPECT_EQ(DiagnTrigger(std::span<const std::int16_t>(flat), 50), 50) << "never crosses: the second half";
    // Raw counts: the mid level of -3 and 4 is 0 (whole counts toward zero), reached at index 2.
    const std::vector<std::int16_t> counts = {-3, -1, 0, 4, 4, 4};
    EXPECT_EQ(DiagnTrigger(std::span<const std::int16_t>(counts), 6), 2);
}

TEST(DiagnScaleTexts, AgreeWithWhatIsPlotted) {
    struct Case {
        int timeBase;
        const char* horizontal;
    };
    // The time display plots half of 512/t samples at 8192 Hz over five divisions.
    for (const Case& c : {Case{1, "6.2500 ms/div"}, Case{2, "3.1250 ms/div"}, Case{16, "0.3906 ms/div"}}) {
        const int samples = static_cast<int>(512.0 / c.timeBase + 0.5);
        const auto texts = MakeDiagnScaleTexts(0, 100, samples, 8192, 8, 8, 0.004615, 0.0005894, 0, 6);
        EXPECT_EQ(texts.horizontal, c.horizontal) << c.timeBase;
        EXPECT_EQ(texts.vertical, "100.0 %");
    }
    EXPECT_EQ(MakeDiagnScaleTexts(1, 50, 512, 8192, 8, 8, 0.004615, 0.0005894, 0, 6).horizontal,
              "819.20 Hz/div");

    // 163.84 x s x units per count / gain: 163.84 x 100 x 0.004615 / 8 = 9.45 V, current below 1 A in mA.
    EXPECT_EQ(MakeDiagnScaleTexts(0, 100, 512, 8192, 8, 8, 0.004615, 0.0005894, 0, 6).perDivision,
              "9.5 V/d or 1.2 A/d");
    EXPECT_EQ(MakeDiagnScaleTexts(0, 50, 512, 8192, 8, 8, 0.004615, 0.0005894, 0, 6).perDivision,
              "4.7 V/d or 603.5 mA/d");
    EXPECT_EQ(MakeDiagnScaleTexts(2, 10, 512, 8192, 8, 8, 0.004615, 0.0005894, 2, 6).perDivision,
              "78.3 Ohms/div");
    EXPECT_EQ(MakeDiagnScaleTexts(2, 10, 512, 8192, 8, 8, 0.004615, 0.0005894, 6, 1).perDivision,
              "1.3 Mhos/div");
    // Model 2001's channels are 0 (current) to 3: never Ohms or Mhos.
    EXPECT_EQ(MakeDiagnScaleTexts(2, 10, 512, 8192, 8, 8, 0.0059, 0.0007, 1, 0).perDivision,
              "10.0 Units/div");
    EXPECT_EQ(MakeDiagnScaleTexts(3, 10, 512, 8192, 8, 8, 0.0059, 0.0007, 1, 0).perDivision, "18.00 deg/div");
}

TEST(DiagnSpectra, AveragesAndRestarts) {
    DiagnSpectra spectra;
    EXPECT_EQ(DiagnSpectra::TransformLength(512), 512);
    EXPECT_EQ(DiagnSpectra::TransformLength(532), 1024) << "nearest power below the length is doubled";
    EXPECT_EQ(DiagnSpectra::TransformLength(67), 128);

    const auto a = Sine(256, 8, 2.0), b = Sine(256, 8, 1.0);
    std::vector<double> red, green;
    spectra.Spectra(a, b, red, green);
    ASSERT_EQ(red.size(), 128u);
    EXPECT_NEAR(red[8], 2.0 * 256 / 2, 1e-6) << "a sine of amplitude A gives A N / 2 in its bin";
    EXPECT_NEAR(green[8], 256 / 2.0, 1e-6);
    // Weight 1/4: a silent record moves the average power to 3/4 of its value.
    ASSERT_TRUE(spectra.SetAverageCount(4));
    EXPECT_FALSE(spectra.SetAverageCount(0));
    EXPECT_FALSE(spectra.SetAverageCount(-2));
    spectra.Spectra(a, b, red, green);
    const std::vector<double> silent(256, 0.0);
    spectra.Spectra(silent, b, red, green);
    EXPECT_NEAR(red[8], 256.0 * std::sqrt(0.75), 1e-6);
}

TEST(DiagnSpectra, TransferHasNoValueWhereTheReferenceIsSilent) {
    DiagnSpectra spectra;
    const auto green = Sine(256, 8, 1.0);
    const auto red = Sine(256, 8, 3.0);
    std::vector<std::complex<double>> h;
    std::vector<bool> signal;
    spectra.Transfer(red, green, h, signal);
    ASSERT_TRUE(signal[8]);
    EXPECT_NEAR(std::abs(h[8]), 3.0, 1e-9);
    EXPECT_NEAR(std::arg(h[8]), 0.0, 1e-9);

    spectra.Clear();
    const std::vector<double> silent(256, 0.0);
    spectra.Transfer(red, silent, h, signal);
    for (std::size_t k = 0; k < h.size(); ++k) {
        EXPECT_FALSE(signal[k]) << k;
        EXPECT_TRUE(std::isfinite(h[k].real()) && std::isfinite(h[k].imag())) << k;
    }
}

TEST(Diagn4001, TimeBaseTextsAndConversion) {
    EXPECT_EQ(Diagn4001Samples(8), 532);
    EXPECT_NEAR(Diagn4001TimeBase(532), 7.99, 0.005);
    EXPECT_EQ(Diagn4001Samples(1), 67);
    EXPECT_EQ(Diagn4001Samples(200), 1024) << "at most 1024 samples";

    EXPECT_EQ(Diagn4001TraceText(6, 1.5, 2.25, 3), "1.5000 Arms, 2.250 Apeak (3)");
    EXPECT_EQ(Diagn4001TraceText(7, 0.1, 0.2, 0), "0.1000 Arms, 0.200 Apeak (0)");
    EXPECT_EQ(Diagn4001TraceText(2, 10, 14.142, 5), "10.0000 Vrms, 14.142 Vpeak (5)");

    const std::vector<std::int16_t> words = {100, -200, 35};  // shift word 35: low five bits are 3
    std::vector<double> out(2);
    ScaleSamples(words, out, 0.5);
    EXPECT_DOUBLE_EQ(out[0], 100 * 8 * 0.5);
    EXPECT_DOUBLE_EQ(out[1], -200 * 8 * 0.5);
}

}  // namespace
