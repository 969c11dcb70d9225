#include "instrument/calibration/caseplot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/numberformat.h"
#include "instrument/acquisitionflags.h"
#include "instrument/calibration/cscope.h"
#include "instrument/kyrdaq.h"

namespace {

using Complex = std::complex<double>;

constexpr int kOscilloscopeFunction = 9;
constexpr double kDegreesPerRadian = 57.2957795;
/// A measured phase carries about a thousandth of a degree (the reports give three decimals); a
/// phase axis spans at least that, so a phase of zero does not show its rounding noise as spikes.
constexpr double kPhaseResolutionDegrees = 1e-3;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Row names without their V, I or Z prefix, in text-line order.
constexpr const char* kRowNames[CasePlotSettings::kAttributeRows] = {
    "rms", "ac", "pk", "dc", "min", "max", "60", "180", "300", "420", "540", "660"};

std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

bool IsOscilloscope() {
    return iKyrFunction == kOscilloscopeFunction;
}

}  // namespace

CasePlotSettings CasePlotSettings::Initial() {
    CasePlotSettings s;
    s.iQuantity2 = std::max(g_PlotQuantityCount - 1, 0);
    return s;
}

namespace {

// Entries of a view record's waveform attributes: the cumulative switch, the attribute rows in
// the record's order, then the impedance switch.
constexpr int kRecordCumulative = 0;
constexpr int kRecordOhmsMode = 13;
/// Record entry of each attribute row (RMS, RMS-ac, Peak, DC, Min, Max, 60 ... 660 Hz).
constexpr std::array<int, CasePlotSettings::kAttributeRows> kRecordEntryOfRow = {1, 2, 3, 4,  5,  6,
                                                                                 8, 7, 9, 10, 11, 12};

}  // namespace

void CasePlotSettings::LoadRecord(const CaseViewAttributes& record) {
    if (record.channelCount >= 0 && record.channelCount <= kMaxChannels) {
        nSelChannels = record.channelCount;
        vSelChannels = record.channels;
    }
    iQuantity1 = record.firstQuantity;
    iQuantity2 = record.secondQuantity;
    iScale1 = record.firstQuantityMode;
    iScale2 = record.secondQuantityMode;
    iClipHarmonics = record.plotMode;
    dHorzZoom = std::isfinite(record.zoom) ? std::clamp(record.zoom, 1.0, 64.0) : 1.0;
    iScrollPos = std::clamp(record.scrollPosition, 0, iScrollRange);
    iAverage = record.viewFlag1;
    iShowTimeStamp = record.viewFlag2;
    iCumulative = record.waveformAttributes[kRecordCumulative];
    iOhmsMode = record.waveformAttributes[kRecordOhmsMode];
    for (int row = 0; row < kAttributeRows; ++row)
        vAttributeRows[At(row)] = record.waveformAttributes[At(kRecordEntryOfRow[At(row)])];
}

void CasePlotSettings::StoreRecord(CaseViewAttributes& record) const {
    record.channelCount = std::clamp(nSelChannels, 0, kMaxChannels);
    record.channels = vSelChannels;
    record.firstQuantity = iQuantity1;
    record.secondQuantity = iQuantity2;
    record.firstQuantityMode = iScale1;
    record.secondQuantityMode = iScale2;
    record.plotMode = iClipHarmonics;
    record.zoom = dHorzZoom;
    record.scrollPosition = iScrollPos;
    record.viewFlag1 = iAverage;
    record.viewFlag2 = iShowTimeStamp;
    record.waveformAttributes[kRecordCumulative] = iCumulative;
    record.waveformAttributes[kRecordOhmsMode] = iOhmsMode;
    for (int row = 0; row < kAttributeRows; ++row)
        record.waveformAttributes[At(kRecordEntryOfRow[At(row)])] = vAttributeRows[At(row)];
}

PlotWindow VisiblePlotWindow(int length, double horzZoom, int scrollPos, int scrollRange) {
    PlotWindow window;
    if (length <= 0)
        return window;
    const double zoom = std::isfinite(horzZoom) ? std::max(horzZoom, 1.0) : 1.0;
    const int w = static_cast<int>(length / zoom);
    const long long range = std::max(scrollRange, 1);
    const long long pos = std::clamp<long long>(scrollPos, 0, range);
    window.start = static_cast<int>((static_cast<long long>(length - w) * pos) / range);
    window.end = std::min(length, window.start + w);
    window.step = (window.end - window.start) / CScope::SCOPE_MAX_POINTS + 1;
    return window;
}

CasePlot::CasePlot(CasePlotSettings& settings, const KyrDaq& daq, CScope& scope,
                   const AnalysisTransferCurves* analysis)
    : m_settings(settings), m_daq(daq), m_scope(scope), m_analysis(analysis) {}

bool CasePlot::DataSettled(bool workerRequestedPaint) {
    return workerRequestedPaint || g_bBusy.load() == 0;
}

int CasePlot::AutoCalibrationStage() const {
    return m_daq.calibr_mode >= 1 && m_daq.calibr_mode <= 3 ? m_daq.calibr_mode : 0;
}

bool CasePlot::IsVoltage(int channel) const {
    return channel < m_daq.nVoltageChannels;
}

void CasePlot::FilterDisplayedChannels() {
    CasePlotSettings& s = m_settings;
    s.nSelChannels = std::clamp(s.nSelChannels, 0, CasePlotSettings::kMaxChannels);
    const int stage = AutoCalibrationStage();
    s.nShownChannels = 0;
    for (int i = 0; i < s.nSelChannels; ++i) {
        const int c = s.vSelChannels[At(i)];
        if (c < 0 || c >= static_cast<int>(g_ChannelNames.size()))
            continue;
        if (c < 6 && !m_daq.PROBE_USED_FLAG[At(c)])
            continue;
        // During an auto-calibration stage only its probe pair and the current channels show.
        if (stage != 0 && c < 6 && c != stage - 1 && c != stage + 2)
            continue;
        s.vShownChannels[At(s.nShownChannels++)] = c;
    }
}

int CasePlot::IsPlotQuantityAvailable(int index) const {
    if (index < 0)
        return 0;
    if (IsOscilloscope())
        return index <= 6 ? 1 : 0;
    if (index <= 5 || index == 10 || index == 11)
        return 1;
    if ((index >= 6 && index <= 9) || (index >= 12 && index <= 15))
        return AutoCalibrationStage() == 0 ? 1 : 0;
    return 0;
}

void CasePlot::PrepareScopeCurves(const std::string& title, bool workerRequestedPaint) {
    FilterDisplayedChannels();
    m_scope.sTitle = title;
    if (m_daq.nspchn <= 0 || !DataSettled(workerRequestedPaint))
        return;
    const int a1 = IsPlotQuantityAvailable(m_settings.iQuantity1);
    const int a2 = IsPlotQuantityAvailable(m_settings.iQuantity2);
    if (!a1 && !a2) {
        m_scope.iHasData = 0;
        return;
    }
    m_scope.iHasData = 1;
    m_scope.iClipHarmonics = m_settings.iClipHarmonics;
    int f1 = m_settings.iScale1, f2 = m_settings.iScale2;
    if (!f1 && !f2)
        f1 = f2 = 1;
    if (!a1 || !a2)
        (a1 ? f1 : f2) = 1;
    m_scope.nQuantities = 0;
    m_scope.nCurves = 0;
    m_scope.dYResolution = 0.0;
    int curve = 0;
    if (a1)
        PlotQuantity(m_settings.iQuantity1, curve, f1, 0);
    if (a2)
        PlotQuantity(m_settings.iQuantity2, curve, f2, 1);
    m_scope.tTimeStamp = m_settings.iShowTimeStamp ? m_daq.DATE : 0;
    BuildAttributeLines();
}

namespace {

enum class Routine { None, Time, WindowedTime, Power, Coherence, Magnitude, Phase };
enum class DataSet { None, Raw, Correction, Corrected, Reduced, RemInd, Model };
struct QuantityPlot {
    Routine routine = Routine::None;
    DataSet data = DataSet::None;
};

// What each plot quantity index draws, by function (the last name, "NONE", draws nothing).
constexpr QuantityPlot kOscilloscopeQuantities[] = {
    {Routine::Time},
    {Routine::WindowedTime},
    {Routine::Power},
    {Routine::Magnitude, DataSet::Raw},
    {Routine::Phase, DataSet::Raw},
    {Routine::Magnitude, DataSet::Corrected},
    {Routine::Phase, DataSet::Corrected},
};
constexpr QuantityPlot kMeasurementQuantities[] = {
    {Routine::Time},
    {Routine::WindowedTime},
    {Routine::Magnitude, DataSet::Raw},
    {Routine::Phase, DataSet::Raw},
    {Routine::Magnitude, DataSet::Correction},
    {Routine::Phase, DataSet::Correction},
    {Routine::Magnitude, DataSet::Corrected},
    {Routine::Phase, DataSet::Corrected},
    {Routine::Magnitude, DataSet::Reduced},
    {Routine::Phase, DataSet::Reduced},
    {Routine::Coherence},
    {Routine::Power},
    {Routine::Magnitude, DataSet::RemInd},
    {Routine::Phase, DataSet::RemInd},
    {Routine::Magnitude, DataSet::Model},
    {Routine::Phase, DataSet::Model},
};

QuantityPlot QuantityPlotOf(int index) {
    const std::span<const QuantityPlot> table =
        IsOscilloscope() ? std::span<const QuantityPlot>(kOscilloscopeQuantities) : kMeasurementQuantities;
    return index >= 0 && At(index) < table.size() ? table[At(index)] : QuantityPlot{};
}

}  // namespace

void CasePlot::PlotQuantity(int index, int& curve, int inRange, int penStyle) {
    const KyrDaq& d = m_daq;
    const QuantityPlot plot = QuantityPlotOf(index);
    ComplexSet set;
    int bins = d.nBins;
    double df = d.dDeltaF;
    auto acquisitionSet = [&set](const std::array<KyrDaq::Spectrum, KyrDaq::kChannels>& arrays) {
        set = [&arrays](int c) { return std::span<const Complex>(arrays[At(c)]); };
    };
    switch (plot.data) {
        case DataSet::Raw:
            acquisitionSet(d.vTransfer);
            break;
        case DataSet::Correction:
            acquisitionSet(d.vCorrection);
            break;
        case DataSet::Corrected:
            acquisitionSet(d.vTransferCorrected);
            break;
        case DataSet::Reduced:
            acquisitionSet(d.vTransferReduced);
            bins = d.nReducedBins;
            df = d.dReducedDeltaF;
            break;
        case DataSet::RemInd:
        case DataSet::Model: {
            const bool model = plot.data == DataSet::Model;
            set = [this, model](int c) {
                return m_analysis ? (model ? m_analysis->model : m_analysis->remInd)[At(c)]
                                  : std::span<const Complex>();
            };
            bins = m_analysis ? m_analysis->count : 0;
            df = m_analysis ? m_analysis->step : 0;
            break;
        }
        case DataSet::None:
            break;
    }
    switch (plot.routine) {
        case Routine::Time:
        case Routine::WindowedTime:
            PlotTimeWaveform(plot.routine == Routine::WindowedTime, curve, inRange, penStyle);
            break;
        case Routine::Power:
            PlotPowerSpectrum(curve, inRange, penStyle);
            break;
        case Routine::Coherence:
            PlotCoherence(curve, inRange, penStyle);
            break;
        case Routine::Magnitude:
            PlotMagnitude(set, bins, df, curve, inRange, penStyle);
            break;
        case Routine::Phase:
            PlotPhase(set, bins, df, curve, inRange, penStyle);
            break;
        case Routine::None:
            break;
    }
    ++m_scope.nQuantities;
}

template <class Value, class Average>
int CasePlot::AddCurves(int length, double dx, int& curve, int inRange, int penStyle, Value value,
                        Average average) {
    const CasePlotSettings& s = m_settings;
    const int shown = s.nShownChannels;
    if (shown < 1)
        return -1;
    const PlotWindow window = VisiblePlotWindow(length, s.dHorzZoom, s.iScrollPos, s.iScrollRange);
    const int points = std::min(window.Points(), CScope::SCOPE_MAX_POINTS);
    auto addCurve = [&](const std::string& name, auto y) {
        if (curve >= CScope::SCOPE_MAX_CURVES)
            return;
        const std::size_t c = At(curve);
        for (int k = 0; k < points; ++k) {
            const int index = window.start + k * window.step;
            m_scope.vX[c][At(k)] = index * dx;
            m_scope.vY[c][At(k)] = y(index);
        }
        m_scope.vPointCount[c] = points;
        m_scope.vInRange[c] = inRange;
        m_scope.vPenStyle[c] = penStyle;
        m_scope.vCurveNames[c] = name;
        ++curve;
    };
    if (s.iAverage && shown > 1) {
        addCurve("AVE", average);
    } else {
        for (int i = 0; i < shown; ++i) {
            const int channel = s.vShownChannels[At(i)];
            addCurve(g_ChannelNames[At(channel)], [&](int index) { return value(channel, index); });
        }
    }
    m_scope.nCurves = curve;
    return s.vShownChannels[At(shown - 1)];
}

void CasePlot::PlotTimeWaveform(bool windowed, int& curve, int inRange, int penStyle) {
    const auto& sets = windowed ? m_daq.vWindowed : m_daq.vTime;
    const CasePlotSettings& s = m_settings;
    int length = m_daq.nspchn;
    for (int i = 0; i < s.nShownChannels; ++i)
        length = std::min(length, static_cast<int>(sets[At(s.vShownChannels[At(i)])].size()));
    auto value = [&](int c, int index) { return sets[At(c)][At(index)]; };
    auto average = [&](int index) {
        double sum = 0;
        for (int i = 0; i < s.nShownChannels; ++i)
            sum += value(s.vShownChannels[At(i)], index);
        return sum / s.nShownChannels;
    };
    const int last = AddCurves(length, m_daq.dDeltaT, curve, inRange, penStyle, value, average);
    m_scope.sXTitle = "Time";
    m_scope.sXUnit = 's';
    if (last >= 0) {
        const int unitChannel = s.iAverage && s.nShownChannels > 1 ? s.vShownChannels[0] : last;
        m_scope.sYUnit = IsVoltage(unitChannel) ? 'V' : 'A';
    }
}

void CasePlot::SetFrequencyAxis() {
    m_scope.sXTitle = "Frequency";
    m_scope.sXUnit = "Hz";
}

namespace {

/// The common length of the shown channels' complex sets, at most `bins`.
int ComplexLength(const std::function<std::span<const Complex>(int)>& set, const CasePlotSettings& s,
                  int bins) {
    int length = bins;
    for (int i = 0; i < s.nShownChannels; ++i)
        length = std::min(length, static_cast<int>(set(s.vShownChannels[At(i)]).size()));
    return length;
}

Complex ComplexMean(const std::function<std::span<const Complex>(int)>& set, const CasePlotSettings& s,
                    int index) {
    Complex sum;
    for (int i = 0; i < s.nShownChannels; ++i)
        sum += set(s.vShownChannels[At(i)])[At(index)];
    return sum / static_cast<double>(s.nShownChannels);
}

}  // namespace

void CasePlot::PlotMagnitude(const ComplexSet& set, int bins, double df, int& curve, int inRange,
                             int penStyle) {
    const int length = ComplexLength(set, m_settings, bins);
    const int last = AddCurves(
        length, df, curve, inRange, penStyle, [&](int c, int index) { return std::abs(set(c)[At(index)]); },
        [&](int index) { return std::abs(ComplexMean(set, m_settings, index)); });
    SetFrequencyAxis();
    if (last >= 0) {
        if (IsOscilloscope())
            m_scope.sYUnit = IsVoltage(last) ? 'V' : 'A';
        else
            m_scope.sYUnit = IsVoltage(last) ? "V/A" : "A/A";
    }
}

void CasePlot::PlotPhase(const ComplexSet& set, int bins, double df, int& curve, int inRange, int penStyle) {
    const int length = ComplexLength(set, m_settings, bins);
    AddCurves(
        length, df, curve, inRange, penStyle,
        [&](int c, int index) { return std::arg(set(c)[At(index)]) * kDegreesPerRadian; },
        [&](int index) { return std::arg(ComplexMean(set, m_settings, index)) * kDegreesPerRadian; });
    SetFrequencyAxis();
    m_scope.sYUnit = "Deg";
    if (inRange)
        m_scope.dYResolution = std::max(m_scope.dYResolution, kPhaseResolutionDegrees);
}

int CasePlot::PlotBinValues(const std::array<std::vector<double>, KyrDaq::kChannels>& sets,
                            bool averageMagnitude, int& curve, int inRange, int penStyle) {
    const CasePlotSettings& s = m_settings;
    int length = m_daq.nBins;
    for (int i = 0; i < s.nShownChannels; ++i)
        length = std::min(length, static_cast<int>(sets[At(s.vShownChannels[At(i)])].size()));
    auto value = [&](int c, int index) { return sets[At(c)][At(index)]; };
    const int last = AddCurves(length, m_daq.dDeltaF, curve, inRange, penStyle, value, [&](int index) {
        double sum = 0;
        for (int i = 0; i < s.nShownChannels; ++i)
            sum += value(s.vShownChannels[At(i)], index);
        return (averageMagnitude ? std::fabs(sum) : sum) / s.nShownChannels;
    });
    SetFrequencyAxis();
    return last;
}

void CasePlot::PlotCoherence(int& curve, int inRange, int penStyle) {
    PlotBinValues(m_daq.vCoherence, false, curve, inRange, penStyle);
    m_scope.sYUnit = "";
}

void CasePlot::PlotPowerSpectrum(int& curve, int inRange, int penStyle) {
    const int last = PlotBinValues(m_daq.vAutoPower, true, curve, inRange, penStyle);
    if (last >= 0)
        m_scope.sYUnit = IsVoltage(last) ? "V2" : "A2";
}

void CasePlot::BuildAttributeLines() {
    m_scope.nLines = 0;
    for (int row = 0; row < CasePlotSettings::kAttributeRows; ++row)
        if (m_settings.vAttributeRows[At(row)])
            AddAttributeLines(row);
}

void CasePlot::AddAttributeLines(int row) {
    const CasePlotSettings& s = m_settings;
    const auto& sums = m_daq.dIterResult[0];
    const auto& latest = m_daq.dIterResult[1];
    const auto& phases = m_daq.dIterResult[2];
    const bool averaged = s.iAverage && s.nShownChannels > 1;
    double sumValue = 0, sumPhase = 0, lastPhase = kInfinity;
    std::string lastName, lastUnit;
    auto addLine = [&](std::string line) {
        if (s.iCumulative)
            line += " *";
        if (m_scope.nLines < CScope::SCOPE_MAX_LINES)
            m_scope.vLines[At(m_scope.nLines++)] = std::move(line);
    };
    for (int i = 0; i < s.nShownChannels; ++i) {
        const int c = s.vShownChannels[At(i)];
        const bool voltage = IsVoltage(c);
        const bool ohms = voltage && s.iOhmsMode && row >= 6;
        const char* prefix = !voltage ? "I" : (ohms ? "Z" : "V");
        const std::string unit = !voltage ? "A" : (ohms ? "Ohms" : "V");
        const int valueRow = ohms ? row + 6 : row;
        double v = 0, p = kInfinity;
        if (s.iCumulative && std::isfinite(sums[At(row)][At(c)]) && m_daq.nIterResult > 0) {
            v = sums[At(valueRow)][At(c)] / m_daq.nIterResult;
        } else {
            v = latest[At(valueRow)][At(c)];
            p = phases[At(valueRow)][At(c)];
        }
        const std::string name = std::string(prefix) + kRowNames[row];
        if (averaged) {
            sumValue += v;
            sumPhase += p;
            lastPhase = p;
            lastName = name;
            lastUnit = unit;
            continue;
        }
        std::string line = common::CFormat("%s-%s = ", name.c_str(), g_ChannelNames[At(c)].c_str()) +
                           FormatValueWithUnit(v, unit);
        if (p != kInfinity)
            line += ", " + FormatValueWithUnit(p * 180.0 / M_PI, "Deg");
        addLine(std::move(line));
    }
    if (!averaged)
        return;
    const double n = s.nShownChannels;
    std::string line = lastName + " = " + FormatValueWithUnit(sumValue / n, lastUnit);
    if (lastPhase != kInfinity && lastPhase != 0)
        line += ", " + FormatValueWithUnit((sumPhase / n) * 180.0 / M_PI, "Deg");
    addLine(std::move(line));
}
