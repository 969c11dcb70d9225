#pragma once

#include <string>
#include <vector>

#include "instrument/calibration/diagn4001worker.h"
#include "instrument/calibration/diagnplot.h"

/// What the model 4001 diagnostics window shows of its records, in physical units: time traces with
/// a trigger and their rms and peak values, averaged amplitude spectra, or the magnitude and phase
/// of the averaged transfer function red / green. It fills a DiagnPlot; the window draws it.
class Diagn4001Display {
public:
    enum DisplayMode { kTime = 0, kSpectrum = 1, kTransfer = 2 };
    /// Time bases (ms per division) of the horizontal slider, positions 0 to 12.
    static const std::vector<double>& TimeBases();
    /// Vertical scales (volts, amperes, ohms ... per division) of the two vertical sliders, 0 to 26.
    static const std::vector<double>& VerticalScales();

    int displayMode = kTime;
    double timeBase = 8;  ///< ms per division, as the record length really gives it
    double redScale = 1, greenScale = 1;
    DiagnSpectra spectra;
    DiagnPlot plot;

    /// Fills the plot record from `record` for the display mode; false when there is nothing to
    /// plot (no record yet). Spectra and transfer functions enter the running averages.
    bool PreparePlot(const Diagn4001Worker::Record& record);
};

/// The scale texts of the model 4001 window.
struct Diagn4001ScaleTexts {
    std::string horizontal;  ///< control 1235
    std::string red;         ///< control 1349
    std::string green;       ///< control 1350
};

/// Per division of what each display plots: the time base in ms, or a tenth of the sampling rate
/// (Hz) for the spectra (half a transform's bins over five divisions); volts or amperes per
/// division by channel, and in the transfer display ohms, mhos or units for the magnitude and
/// degrees for the phase.
Diagn4001ScaleTexts MakeDiagn4001ScaleTexts(int displayMode, double timeBase, double samplingRate,
                                            double redScale, double greenScale, int redChannel,
                                            int greenChannel);
