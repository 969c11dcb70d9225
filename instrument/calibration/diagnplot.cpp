/*
 * Holds the arithmetic behind the diagnostics displays: trigger search, averaged spectra and
 * transfer functions, scale texts, and the conversion of raw words to physical units. DiagnSpectra
 * keeps its averages between calls, and m_restart makes the next transform replace them instead of
 * blending in. Spectra and Transfer both write m_greenPower, so Clear has to come between a switch
 * from one to the other. The remaining functions keep no state.
 */
#include "instrument/calibration/diagnplot.h"

#include <algorithm>
#include <cmath>

#include "common/cformat.h"
#include "common/fft.h"

using common::CFormat;

void DiagnPlot::Resize(int n) {
    // A negative n counts as 0, and points is taken from the clamped size so that it agrees with
    // the arrays.
    const auto size = static_cast<std::size_t>(std::max(n, 0));
    x.assign(size, 0.0);
    trace1.assign(size, 0.0);
    trace2.assign(size, 0.0);
    points = static_cast<int>(size);
}

namespace {

// Shared by both sample types; `level` supplies the mid-level arithmetic. For -3, -1, 2, 4 the
// whole-count level is 1 / 2 = 0, and the result is 2 because -1 < 0 <= 2. A flat signal never
// lies below its own mid level, so it returns `points`.
template <typename T, typename Level>
int Trigger(std::span<const T> red, int points, Level level) {
    const int p = std::min<int>(points, static_cast<int>(red.size()));
    if (p <= 0)
        return points;
    const auto [lo, hi] = std::minmax_element(red.begin(), red.begin() + p);
    const auto c = level(*lo, *hi);
    for (int m = 1; m < p; ++m)
        if (red[static_cast<std::size_t>(m - 1)] < c && c <= red[static_cast<std::size_t>(m)])
            return m;
    return points;
}

}  // namespace

int DiagnTrigger(std::span<const std::int16_t> red, int points) {
    return Trigger(red, points, [](std::int16_t lo, std::int16_t hi) { return (int{lo} + int{hi}) / 2; });
}

int DiagnTrigger(std::span<const double> red, int points) {
    return Trigger(red, points, [](double lo, double hi) { return (lo + hi) / 2; });
}

bool DiagnSpectra::SetAverageCount(int n) {
    if (n <= 0)
        return false;
    m_weight = 1.0 / n;
    Clear();
    return true;
}

// Only the flag is set; the old averages stay in memory until the next transform overwrites them.
void DiagnSpectra::Clear() {
    m_restart = true;
}

int DiagnSpectra::TransformLength(int n) {
    if (n <= 1)
        return 2;
    // Rounding the exponent can land below n, and doubling then makes room for every sample: 1000
    // gives 1024 directly, while 1400 first gives 1024 and then 2048.
    int length = 1 << static_cast<int>(std::lround(std::log2(static_cast<double>(n))));
    if (length < n)
        length *= 2;
    return std::max(length, 2);
}

std::vector<std::complex<double>> DiagnSpectra::Transform(std::span<const double> samples, int length) const {
    // The elements start at zero, so a record shorter than the transform is padded with zeros;
    // samples beyond the length are dropped.
    std::vector<std::complex<double>> data(static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < samples.size() && i < data.size(); ++i)
        data[i] = samples[i];
    FastFourierTransform(data.data(), static_cast<int>(std::lround(std::log2(static_cast<double>(length)))));
    return data;
}

void DiagnSpectra::Average(std::vector<double>& average, std::size_t k, double value) const {
    // With weight 0.1, a stored 4 and a new 14 give 1.4 + 3.6 = 5. On a restart the stored value
    // is ignored, however old it is.
    average[k] = m_restart ? value : m_weight * value + (1.0 - m_weight) * average[k];
}

void DiagnSpectra::Spectra(std::span<const double> red, std::span<const double> green,
                           std::vector<double>& redOut, std::vector<double>& greenOut) {
    // Red alone sets the length; Transform pads or cuts green to match.
    const int length = TransformLength(static_cast<int>(red.size()));
    const auto size = static_cast<std::size_t>(length);
    if (m_redPower.size() != size || m_greenPower.size() != size) {
        m_redPower.assign(size, 0.0);
        m_greenPower.assign(size, 0.0);
        m_restart = true;
    }
    const auto r = Transform(red, length), g = Transform(green, length);
    for (std::size_t k = 0; k < size; ++k) {
        Average(m_redPower, k, std::norm(r[k]));
        Average(m_greenPower, k, std::norm(g[k]));
    }
    // Dropped only after the loop, so that every bin of a restarting pass is replaced.
    m_restart = false;
    // The input is real, so the upper half of the bins mirrors the lower half and is left out.
    redOut.resize(size / 2);
    greenOut.resize(size / 2);
    for (std::size_t k = 0; k < size / 2; ++k) {
        redOut[k] = std::sqrt(m_redPower[k]);
        greenOut[k] = std::sqrt(m_greenPower[k]);
    }
}

void DiagnSpectra::Transfer(std::span<const double> red, std::span<const double> green,
                            std::vector<std::complex<double>>& h, std::vector<bool>& hasSignal) {
    const int length = TransformLength(static_cast<int>(red.size()));
    const auto size = static_cast<std::size_t>(length);
    if (m_cross.size() != size || m_greenPower.size() != size) {
        m_cross.assign(size, {});
        m_greenPower.assign(size, 0.0);
        m_restart = true;
    }
    const auto r = Transform(red, length), g = Transform(green, length);
    for (std::size_t k = 0; k < size; ++k) {
        // The product with the conjugate keeps the phase between the channels, so averaging it and
        // dividing by the green power yields a complex red / green ratio.
        const std::complex<double> cross = r[k] * std::conj(g[k]);
        m_cross[k] = m_restart ? cross : m_weight * cross + (1.0 - m_weight) * m_cross[k];
        Average(m_greenPower, k, std::norm(g[k]));
    }
    m_restart = false;
    h.assign(size / 2, {});
    hasSignal.assign(size / 2, false);
    for (std::size_t k = 0; k < size / 2; ++k) {
        // Bins without green power are skipped to avoid a division by zero, and keep the 0 and
        // false assigned above.
        if (m_greenPower[k] > 0) {
            h[k] = m_cross[k] / m_greenPower[k];
            hasSignal[k] = true;
        }
    }
}

DiagnScaleTexts MakeDiagnScaleTexts(int mode, double verticalScale, int samples, double rate,
                                    double voltageGain, double currentGain, double voltsPerCount,
                                    double ampsPerCount, int redChannel, int greenChannel) {
    DiagnScaleTexts texts;
    const double s = verticalScale;
    texts.vertical = CFormat("%.1f %%", s);
    if (mode == 0) {
        // Half the record over five divisions, as the time display plots it.
        const double ms = rate > 0 ? samples / 2.0 / rate * 1000.0 / 5.0 : 0.0;
        texts.horizontal = CFormat("%.4f ms/div", ms);
    } else {
        texts.horizontal = CFormat("%.2f Hz/div", rate / 2.0 / 5.0);
    }
    // A gain that is zero or negative counts as 1, which keeps the divisions here and below
    // defined.
    const double vUnit = voltsPerCount / (voltageGain > 0 ? voltageGain : 1.0);
    const double iUnit = ampsPerCount / (currentGain > 0 ? currentGain : 1.0);
    if (mode == 0 || mode == 1) {
        // Full scale is 32768 counts either way, so four divisions hold 16384 counts each at 100
        // percent, or 163.84 per percent.
        double v = 163.84 * s * vUnit, i = 163.84 * s * iUnit;
        const char* vu = "V";
        const char* iu = "A";
        if (v < 1)
            v *= 1000, vu = "mV";
        if (i < 1)
            i *= 1000, iu = "mA";
        texts.perDivision = CFormat("%.1f %s/d or %.1f %s/d", v, vu, i, iu);
    } else if (mode == 2) {
        // Red is divided by green: volts over the current channel 6 read as ohms, the reverse as
        // mhos, and other pairs as a plain ratio.
        if (redChannel < 6 && greenChannel == 6)
            texts.perDivision = CFormat("%.1f Ohms/div", s * vUnit / iUnit);
        else if (redChannel == 6 && greenChannel < 6)
            texts.perDivision = CFormat("%.1f Mhos/div", s * iUnit / vUnit);
        else
            texts.perDivision = CFormat("%.1f Units/div", s);
    } else {
        texts.perDivision = CFormat("%.2f deg/div", 1.8 * s);
    }
    return texts;
}

int Diagn4001Samples(double msPerDivision) {
    // Adding 0.5 rounds to the nearest sample: 8 ms gives 532.47, so 532 samples, which
    // Diagn4001TimeBase turns back into about 7.99 ms. The cap takes effect above roughly 15.4 ms;
    // there is no lower limit here.
    return std::min(1024, static_cast<int>(msPerDivision * 10.0 * 6.65592 + 0.5));
}

double Diagn4001TimeBase(int samples) {
    return samples / (6.65592 * 10.0);
}

bool Diagn4001CarriesAmperes(int channel) {
    return channel == 6 || channel == 7;
}

std::string Diagn4001TraceText(int channel, double rms, double peak, int shift) {
    return Diagn4001CarriesAmperes(channel) ? CFormat("%.4f Arms, %.3f Apeak (%d)", rms, peak, shift)
                                            : CFormat("%.4f Vrms, %.3f Vpeak (%d)", rms, peak, shift);
}

void ScaleSamples(std::span<const std::int16_t> words, std::span<double> out, double factor) {
    if (words.empty())
        return;
    // The mask keeps the shift within 0 to 31, even for a negative word.
    const int shift = words.back() & 31;
    // The last word is the shift and not a sample, hence the - 1; a shorter `out` limits the count
    // further.
    const std::size_t n = std::min(words.size() - 1, out.size());
    // Scaling in double leaves no integer to overflow: a word of 3 with shift 8 becomes 768 before
    // the factor is applied.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::ldexp(static_cast<double>(words[i]), shift) * factor;
}
