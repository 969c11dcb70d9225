#pragma once

#include <array>
#include <complex>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "instrument/casesetup.h"

class CScope;
class KyrDaq;

/// The display settings of one case view: what its result plot shows.
struct CasePlotSettings {
    static constexpr int kMaxChannels = 10;
    /// Waveform attribute rows in text-line order: RMS, RMS-ac, Peak, DC, Min, Max, then the
    /// 60, 180, 300, 420, 540 and 660 Hz harmonics.
    static constexpr int kAttributeRows = 12;

    int iScrollPos = 0;
    int iScrollRange = 500;
    /// Channels the user chose, in channel order. Channels whose probe is out of use stay chosen
    /// (they are only left out of the plot) so they come back with their probe.
    int nSelChannels = 1;
    std::array<int, kMaxChannels> vSelChannels{};
    /// Channels actually plotted, worked out before each paint.
    int nShownChannels = 0;
    std::array<int, kMaxChannels> vShownChannels{};
    double dHorzZoom = 1.0;
    double dVertZoom = 1.0;
    int iQuantity1 = 0;
    int iQuantity2 = 0;  ///< set to the last quantity ("NONE") by Initial()
    int iAverage = 0;
    int iShowTimeStamp = 0;
    int iScale1 = 1, iScale2 = 0;
    int iClipHarmonics = 0;
    int iCumulative = 0;
    int iOhmsMode = 0;
    std::array<int, kAttributeRows> vAttributeRows{};

    /// The settings of a new case view for the current plot quantity names: channel 0, the first
    /// quantity and none as the second.
    static CasePlotSettings Initial();

    /// The settings stored with the case in a view record (the vertical zoom is not stored), and
    /// back. Channel counts outside 0..10 in a record leave the channels as they were.
    void LoadRecord(const CaseViewAttributes& record);
    void StoreRecord(CaseViewAttributes& record) const;
};

/// Transfer functions of the case's analysis on its frequency grid (RemInd and model functions,
/// per channel); empty spans plot nothing.
struct AnalysisTransferCurves {
    std::array<std::span<const std::complex<double>>, CasePlotSettings::kMaxChannels> remInd;
    std::array<std::span<const std::complex<double>>, CasePlotSettings::kMaxChannels> model;
    int count = 0;
    double step = 0;  ///< Hz
};

/// The visible part of a record of `length` points at the view's zoom and scroll position, taken
/// every `step` points so that no curve has more than CScope::SCOPE_MAX_POINTS points.
struct PlotWindow {
    int start = 0;
    int end = 0;
    int step = 1;
    int Points() const { return end > start ? (end - start + step - 1) / step : 0; }
};
PlotWindow VisiblePlotWindow(int length, double horzZoom, int scrollPos, int scrollRange);

/// Fills a case view's plot from the case's acquisition (and analysis) data.
class CasePlot {
public:
    CasePlot(CasePlotSettings& settings, const KyrDaq& daq, CScope& scope,
             const AnalysisTransferCurves* analysis = nullptr);

    /// True when the acquisition's arrays may be read: no worker runs, or the worker asked for
    /// this paint and waits for it. Otherwise a paint keeps the plot's last curves.
    static bool DataSettled(bool workerRequestedPaint);

    /// Curves, units and text lines of the plot for the settings; `title` becomes the plot title.
    /// While a worker writes the acquisition's arrays (and did not ask for this paint itself) the
    /// plot keeps the curves and lines of the last settled paint, so a repaint never shows a
    /// half-written record.
    void PrepareScopeCurves(const std::string& title, bool workerRequestedPaint = false);
    void FilterDisplayedChannels();
    int IsPlotQuantityAvailable(int index) const;
    void PlotQuantity(int index, int& curve, int inRange, int penStyle);
    void BuildAttributeLines();
    void AddAttributeLines(int row);

private:
    /// 0 outside auto-calibration, else the probe pair (1 to 3) under calibration.
    int AutoCalibrationStage() const;
    bool IsVoltage(int channel) const;
    /// Adds one curve per shown channel, or their average, from y(channel, index); returns the
    /// channel that sets the units (the first for an average, else the last).
    template <class Value, class Average>
    int AddCurves(int length, double dx, int& curve, int inRange, int penStyle, Value value, Average average);
    using ComplexSet = std::function<std::span<const std::complex<double>>(int channel)>;
    void PlotTimeWaveform(bool windowed, int& curve, int inRange, int penStyle);
    void PlotMagnitude(const ComplexSet& set, int bins, double df, int& curve, int inRange, int penStyle);
    void PlotPhase(const ComplexSet& set, int bins, double df, int& curve, int inRange, int penStyle);
    /// Curves of one real value per acquisition bin; the average is the mean (of its magnitude when
    /// `averageMagnitude`). Returns the channel that sets the units.
    int PlotBinValues(const std::array<std::vector<double>, 10>& sets, bool averageMagnitude, int& curve,
                      int inRange, int penStyle);
    void PlotCoherence(int& curve, int inRange, int penStyle);
    void PlotPowerSpectrum(int& curve, int inRange, int penStyle);
    void SetFrequencyAxis();

    CasePlotSettings& m_settings;
    const KyrDaq& m_daq;
    CScope& m_scope;
    const AnalysisTransferCurves* m_analysis;
};
