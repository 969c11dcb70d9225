#pragma once

#include <complex>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// What a diagnostics window plots: two traces (red and green) over a grid, scaled by their own
/// ranges, and (model 4001) three lines of text. The window fills it from its latest data; the
/// drawing kit of the window layer renders it.
struct DiagnPlot {
    int showTrace1 = 1, showTrace2 = 1;
    int hDivisions = 5, vDivisions = 4;
    int points = 0;
    std::vector<double> x, trace1, trace2;
    double xMin = 0, xMax = 1, y1Min = 0, y1Max = 1, y2Min = 0, y2Max = 1;
    std::string title, text1, text2;
    int left = 0, top = 0, right = 0, bottom = 0;          ///< plot rectangle, set by the grid drawing
    std::uint32_t colour1 = 0xFF0000, colour2 = 0x00FF00;  ///< 0xRRGGBB: pure red, pure green

    /// Sizes the three arrays for `n` points.
    void Resize(int n);
};

/// The trigger of a time display: with c the mid level of the first `points` values of `red`, the
/// first index m in 1..points-1 where red[m-1] < c <= red[m]; `points` when the signal never crosses
/// it from below. Raw counts take the mid level in whole counts, rounded toward zero.
int DiagnTrigger(std::span<const std::int16_t> red, int points);
int DiagnTrigger(std::span<const double> red, int points);

/// Exponentially averaged spectra of two channels: each new transform enters with weight w and the
/// average keeps 1 - w. Cleared on a display change and on a new average count.
class DiagnSpectra {
public:
    /// New-data weight 1/n for an average count n > 0; other counts change nothing (false).
    bool SetAverageCount(int n);
    void Clear();
    /// Transform length for n samples: the power of two nearest to n, doubled when below n.
    static int TransformLength(int n);
    /// Averages the power spectra of both channels (amplitudes out: sqrt of the averaged power).
    void Spectra(std::span<const double> red, std::span<const double> green, std::vector<double>& redOut,
                 std::vector<double>& greenOut);
    /// Averages the cross power red x conj(green) and the green power; H = cross / power per bin.
    /// A bin where green carried no power has no transfer: `hasSignal` is false there and H is 0.
    void Transfer(std::span<const double> red, std::span<const double> green,
                  std::vector<std::complex<double>>& h, std::vector<bool>& hasSignal);
    double Weight() const { return m_weight; }
    /// The next average replaces the stored one (the first after a clear).
    bool Restarting() const { return m_restart; }

private:
    std::vector<std::complex<double>> Transform(std::span<const double> samples, int length) const;
    void Average(std::vector<double>& average, std::size_t k, double value) const;

    double m_weight = 0.1;
    bool m_restart = true;
    std::vector<double> m_redPower, m_greenPower;
    std::vector<std::complex<double>> m_cross;
};

/// The scale texts of the diagnostics window of models 2001 and 3001.
struct DiagnScaleTexts {
    std::string vertical;    ///< "%.1f %%"
    std::string horizontal;  ///< per division of what is plotted
    std::string perDivision;
};

/// `samples` is the record length in use (the time display plots half of it over five divisions),
/// `rate` the sampling rate in Hz; gains are factors; the channel numbers decide Ohms or Mhos.
DiagnScaleTexts MakeDiagnScaleTexts(int mode, double verticalScale, int samples, double rate,
                                    double voltageGain, double currentGain, double voltsPerCount,
                                    double ampsPerCount, int redChannel, int greenChannel);

/// The time base of the model 4001 window: the record length for `msPerDivision` (ten divisions'
/// worth of samples, at most 1024) and the time per division that length really gives.
int Diagn4001Samples(double msPerDivision);
double Diagn4001TimeBase(int samples);

/// True for the model 4001 channels that carry amperes: the current channel 6 and the external CT 7.
bool Diagn4001CarriesAmperes(int channel);

/// The text of a model 4001 time trace: rms and peak in the channel's own unit (amperes on the
/// current channel 6 and the external CT 7, else volts) and the block's shift word.
std::string Diagn4001TraceText(int channel, double rms, double peak, int shift);

/// Converts n raw words followed by their shift word: word x 2^(low 5 bits of the shift) x factor.
void ScaleSamples(std::span<const std::int16_t> words, std::span<double> out, double factor);
