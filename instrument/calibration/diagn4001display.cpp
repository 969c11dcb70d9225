/*
 * Turns a two-channel record into a ready plot and words the scale labels beside it. PreparePlot
 * takes the record as a time trace, a pair of spectra or a transfer function, according to
 * displayMode, and sets the vertical ranges from redScale and greenScale. MakeDiagn4001ScaleTexts
 * states the same scales per division, so its texts hold only while both use the same number of
 * divisions.
 */
#include "instrument/calibration/diagn4001display.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>

#include "common/cformat.h"

using common::CFormat;

namespace {

// The vertical ranges below span four times the scale, so one of the four divisions is worth
// exactly one scale unit; kVDivisions cannot change without them.
constexpr int kHDivisions = 5, kVDivisions = 4;
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;

double Rms(const std::vector<double>& v) {
    // An empty trace gives 0 instead of a division by zero.
    if (v.empty())
        return 0.0;
    double sum = 0;
    for (double x : v)
        sum += x * x;
    return std::sqrt(sum / static_cast<double>(v.size()));
}

double Peak(const std::vector<double>& v) {
    double peak = 0;
    for (double x : v)
        peak = std::max(peak, std::abs(x));
    return peak;
}

}  // namespace

const std::vector<double>& Diagn4001Display::TimeBases() {
    // Ordered from the longest to the shortest time per division. The list is built at the first
    // call and lives until the program ends, so the reference may be kept.
    static const std::vector<double> list = {8, 7, 6, 5, 4, 3.5, 3, 2.5, 2, 1.75, 1.5, 1.25, 1};
    return list;
}

const std::vector<double>& Diagn4001Display::VerticalScales() {
    // In falling order, like the time bases, so a higher index means a larger magnification.
    static const std::vector<double> list = {100, 75,  50,   40,  30,    20,   15,   10,   7.5,
                                             5,   4,   3,    2,   1.5,   1,    0.75, 0.5,  0.4,
                                             0.3, 0.2, 0.15, 0.1, 0.075, 0.05, 0.04, 0.03, 0.02};
    return list;
}

bool Diagn4001Display::PreparePlot(const Diagn4001Worker::Record& record) {
    // The stated sample count is capped by both vectors, so a record shorter than it claims is
    // never read past its end.
    const int n = std::min(
        {record.samples, static_cast<int>(record.red.size()), static_cast<int>(record.green.size())});
    // Fewer than two samples leave the plot as it was; the caller learns this from the result.
    if (n < 2)
        return false;
    plot.title.clear();
    plot.text1.clear();
    plot.text2.clear();
    const std::span<const double> red(record.red.data(), static_cast<std::size_t>(n));
    const std::span<const double> green(record.green.data(), static_cast<std::size_t>(n));
    int points = 0;
    switch (displayMode) {
        case kTime: {
            // Only half the record is drawn, which leaves the trigger room to move the start. Of
            // 1000 samples 500 are shown, and a start m of up to 500 stays inside the record.
            points = n / 2;
            const int m = DiagnTrigger(red, points);
            plot.Resize(points);
            for (int j = 0; j < points; ++j) {
                const auto i = static_cast<std::size_t>(j);
                plot.x[i] = j;
                // Both traces start at the trigger found on red, which keeps their relative
                // timing.
                plot.trace1[i] = red[static_cast<std::size_t>(m + j)];
                plot.trace2[i] = green[static_cast<std::size_t>(m + j)];
            }
            // RMS and peak are taken over the whole record, not just the half on show.
            plot.text1 =
                Diagn4001TraceText(record.redChannel, Rms(record.red), Peak(record.red), record.redShift);
            plot.text2 = Diagn4001TraceText(record.greenChannel, Rms(record.green), Peak(record.green),
                                            record.greenShift);
            // A redScale of 0.5 gives -1 to 1, four divisions of 0.5.
            plot.y1Min = -2 * redScale, plot.y1Max = 2 * redScale;
            plot.y2Min = -2 * greenScale, plot.y2Max = 2 * greenScale;
            break;
        }
        case kSpectrum: {
            std::vector<double> r, g;
            spectra.Spectra(red, green, r, g);
            points = static_cast<int>(r.size());
            plot.Resize(points);
            // A sine of amplitude A shows as A / (2 sqrt 2) in its bin.
            const double norm = std::numbers::sqrt2 * n;
            // The x value is the bin number, not a frequency. With n = 1000 the divisor is about
            // 1414, so a raw value of 500 is drawn as 0.354.
            for (int k = 0; k < points; ++k) {
                const auto i = static_cast<std::size_t>(k);
                plot.x[i] = k;
                plot.trace1[i] = r[i] / norm;
                plot.trace2[i] = g[i] / norm;
            }
            plot.y1Min = 0, plot.y1Max = 4 * redScale;
            plot.y2Min = 0, plot.y2Max = 4 * greenScale;
            break;
        }
        case kTransfer: {
            std::vector<std::complex<double>> h;
            std::vector<bool> signal;
            spectra.Transfer(red, green, h, signal);
            points = static_cast<int>(h.size());
            plot.Resize(points);
            for (int k = 0; k < points; ++k) {
                const auto i = static_cast<std::size_t>(k);
                plot.x[i] = k;
                plot.trace1[i] = std::abs(h[i]);
                // The angle lies between -180 and 180 degrees and is not unwrapped, so the trace
                // can jump by a full turn.
                plot.trace2[i] = std::arg(h[i]) * 180.0 / std::numbers::pi;
            }
            // A green channel without power has no transfer to show, rather than a flat zero.
            if (std::none_of(signal.begin(), signal.end(), [](bool s) { return s; }))
                plot.title = "no signal";
            // In this mode redScale applies to a ratio and greenScale to degrees: a greenScale of
            // 90 shows -180 to 180.
            plot.y1Min = 0, plot.y1Max = 4 * redScale;
            plot.y2Min = -2 * greenScale, plot.y2Max = 2 * greenScale;
            break;
        }
        default:
            // An unknown mode clears the texts but keeps the earlier traces and ranges, and still
            // counts as success.
            return true;
    }
    plot.showTrace1 = plot.showTrace2 = 1;
    plot.hDivisions = kHDivisions;
    plot.vDivisions = kVDivisions;
    plot.xMin = 0;
    // The axis runs in points, samples or bins by mode; the physical units appear only in the
    // scale texts.
    plot.xMax = points;
    plot.colour1 = kRed;
    plot.colour2 = kGreen;
    return true;
}

Diagn4001ScaleTexts MakeDiagn4001ScaleTexts(int displayMode, double timeBase, double samplingRate,
                                            double redScale, double greenScale, int redChannel,
                                            int greenChannel) {
    Diagn4001ScaleTexts texts;
    const auto perDivision = [](int channel, double scale) {
        return CFormat(Diagn4001CarriesAmperes(channel) ? "%.3f A/div" : "%.3f V/div", scale);
    };
    texts.red = perDivision(redChannel, redScale);
    texts.green = perDivision(greenChannel, greenScale);
    // The spectrum reaches half the sampling rate over five divisions, hence a tenth of the rate
    // for each: 2000 Hz gives 200.00 Hz/div.
    texts.horizontal = displayMode == Diagn4001Display::kTime ? CFormat("%.2f ms/div", timeBase)
                                                              : CFormat("%.2f Hz/div", samplingRate / 10.0);
    if (displayMode == Diagn4001Display::kTransfer) {
        // The transfer is red over green, which decides the unit: current over voltage is in mhos,
        // voltage over current in ohms, and two channels of the same kind give a plain ratio.
        const bool redCurrent = redChannel > 5, greenCurrent = greenChannel > 5;
        if (redCurrent && !greenCurrent)
            texts.red = CFormat("%.3f Mhos/div", redScale);
        else if (!redCurrent && greenCurrent)
            texts.red = CFormat("%.3f Ohms/div", redScale);
        else
            texts.red = CFormat("%.1f Units/div", redScale);
        // Replaces the volt or ampere text set above, because the green trace now carries the
        // phase.
        texts.green = CFormat("%.2f deg/div", greenScale);
    }
    return texts;
}
