// Auto report output of one case: the summary table row of its function, the CASE record of the
// location table and the copy of a continuity case's title and probes to its oscilloscope case.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/kyranal.h"
#include "analysis/reportform.h"
#include "analysis/reportsettings.h"
#include "common/angleunits.h"
#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/numberformat.h"
#include "common/pathnames.h"
#include "common/textfile.h"
#include "common/tokenizer.h"
#include "instrument/companioncase.h"
#include "instrument/kyrdaq.h"

namespace {

/// Sample index and fraction of the base frequency on a grid of spacing `step` with `count` samples;
/// the index stays where a next sample exists.
struct BasePoint {
    int k = 0;
    // Weight of sample k + 1; sample k gets the rest, 1 - t.
    double t = 0;
};

BasePoint BaseFrequencyPoint(double step, int count) {
    BasePoint point;
    // The negated test also turns away a NaN step, leaving sample 0 with fraction 0. Otherwise,
    // with a step of 8 Hz and a base frequency of 60 Hz, the position is 7.5, so k is 7 and t is
    // 0.5.
    if (!(step > 0) || count < 2)
        return point;
    const double position = GetBaseFrequency() / step;
    point.k = static_cast<int>(std::clamp(std::floor(position), 0.0, static_cast<double>(count - 2)));
    point.t = position - point.k;
    return point;
}

/// Magnitude and phase (radians) of a series interpolated at the base frequency.
void PolarAtBase(const std::vector<std::complex<double>>& z, int count, double step, double& m, double& p) {
    const int n = std::min(count, static_cast<int>(z.size()));
    m = p = 0;
    if (n < 1)
        return;
    const BasePoint b = BaseFrequencyPoint(step, n);
    const int k1 = std::min(b.k + 1, n - 1);
    // Magnitude and phase are blended separately, not as complex values: halfway between 1 ohm at
    // 0 and 1 ohm at 90 degrees this gives 1 ohm at 45 degrees, where a complex blend would give
    // 0.707 ohms.
    m = (1 - b.t) * std::abs(z[b.k]) + b.t * std::abs(z[k1]);
    p = (1 - b.t) * std::arg(z[b.k]) + b.t * std::arg(z[k1]);
}

// The length test comes first because size minus count would wrap around for a shorter text, which
// is returned whole.
std::string LastCharacters(const std::string& text, std::size_t count) {
    return text.size() <= count ? text : text.substr(text.size() - count);
}

void Write(const KyrAnal& anal, const std::string& text) {
    if (anal.fAutoReport != nullptr)
        anal.fAutoReport->WriteString(text);
}

/// Samples of one channel in use (the time buffer may hold more than the samples per channel).
std::size_t SampleCount(const KyrDaq& daq, int channel) {
    // The test also covers iCurrentChannel, which is used as an index only when this count is
    // above zero.
    if (channel < 0 || channel >= KyrDaq::kChannels)
        return 0;
    return std::min(daq.vTime[channel].size(), static_cast<std::size_t>(std::max(0, daq.nspchn)));
}

}  // namespace

std::string KyrAnal::DescriptionColumn() const {
    switch (GetAutoReportSettings().description) {
        case 0:
            return CaseNameOf(*this);
        case 1:
            return CaseTitleOf(*this);
        default:
            return {};
    }
}

// --- Probe averages --------------------------------------------------------------------------------

namespace {

/// Magnitude and phase at the base frequency of every probe in use.
std::vector<std::pair<double, double>> ProbesInUseAtBase(const KyrAnal& anal) {
    std::vector<std::pair<double, double>> polar;
    // Skipped probes leave no entry, so the size of the result is the divisor of the averages
    // below. A probe in use without samples adds zeros and does count.
    for (int j = 0; j < anal.nProbes && j < KyrAnal::kProbes; ++j) {
        if (!ProbeInUse(anal, j))
            continue;
        double m = 0, p = 0;
        PolarAtBase(anal.pProbeMeasZ[j], anal.nFreqSamples, anal.dFreqStep, m, p);
        polar.emplace_back(m, p);
    }
    return polar;
}

}  // namespace

// Averages magnitudes and phases apart from each other, with equal weight per probe; the phase
// stays in radians for the caller to convert. No probe in use gives zeros.
void KyrAnal::AverageProbeImpedancePolar(double* magnitude, double* phase) const {
    const auto polar = ProbesInUseAtBase(*this);
    double sm = 0, sp = 0;
    for (const auto& [m, p] : polar) {
        sm += m;
        sp += p;
    }
    const double n = static_cast<double>(polar.size());
    *magnitude = n > 0 ? sm / n : 0;
    *phase = n > 0 ? sp / n : 0;
}

// Takes each probe's resistance as m cos p before averaging. Probes of 2 ohms at 0 and at 60
// degrees have resistances 2 and 1, so the result is 1.5 ohms with a mean magnitude of 2.
void KyrAnal::AverageProbeResistance(double* resistance, double* magnitude) const {
    const auto polar = ProbesInUseAtBase(*this);
    double sr = 0, sm = 0;
    for (const auto& [m, p] : polar) {
        sr += m * std::cos(p);
        sm += m;
    }
    const double n = static_cast<double>(polar.size());
    *resistance = n > 0 ? sr / n : 0;
    *magnitude = n > 0 ? sm / n : 0;
}

// Unlike the polar averages, this one adds complex impedances, so differing phases partly cancel.
// The voltage RMS pools the samples of the probes in use, and the current RMS uses the one current
// channel. The outputs are zeroed first, so missing data reads as zero.
void KyrAnal::AverageProbeImpedanceAndRms(Complex* impedance, double* voltageRms, double* currentRms) const {
    *impedance = {};
    *voltageRms = *currentRms = 0;
    if (pKyrDaq == nullptr)
        return;
    const KyrDaq& daq = *pKyrDaq;
    Complex sum{};
    double squares = 0;
    std::size_t samples = 0;
    int n = 0;
    for (int j = 0; j < nProbes && j < kProbes; ++j) {
        if (!ProbeInUse(*this, j))
            continue;
        const int count = std::min(nFreqSamples, static_cast<int>(pProbeMeasZ[j].size()));
        if (count >= 1) {
            const BasePoint b = BaseFrequencyPoint(dFreqStep, count);
            const int k1 = std::min(b.k + 1, count - 1);
            sum += (1 - b.t) * pProbeMeasZ[j][b.k] + b.t * pProbeMeasZ[j][k1];
        }
        const std::size_t m = SampleCount(daq, j);
        // Probe j is read from channel j. Pooling the squares means that equally long records of a
        // constant 3 V and 4 V give sqrt((9 + 16) / 2) = 3.54 V, not the mean of 3.5.
        for (std::size_t i = 0; i < m; ++i)
            squares += daq.vTime[j][i] * daq.vTime[j][i];
        samples += m;
        ++n;
    }
    if (n > 0)
        *impedance = sum / static_cast<double>(n);
    if (samples > 0)
        *voltageRms = std::sqrt(squares / static_cast<double>(samples));
    const std::size_t m = SampleCount(daq, daq.iCurrentChannel);
    double current = 0;
    for (std::size_t i = 0; i < m; ++i)
        current += daq.vTime[daq.iCurrentChannel][i] * daq.vTime[daq.iCurrentChannel][i];
    if (m > 0)
        *currentRms = std::sqrt(current / static_cast<double>(m));
}

// Levels at DC, 60, 360, 720 and 1080 Hz, averaged over the probes in use. DC is the mean of the
// time samples, the others come from the auto power bins. A level without data or beyond the last
// bin is 0, and the return value is always 5.
int KyrAnal::HarmonicVoltages(double out[5]) const {
    static constexpr double kFrequencies[5] = {0, 60, 360, 720, 1080};
    for (int h = 0; h < 5; ++h) {
        out[h] = 0;
        if (pKyrDaq == nullptr || !(pKyrDaq->dDeltaF > 0))
            continue;
        const KyrDaq& daq = *pKyrDaq;
        // Nearest bin: with dDeltaF 7.5, 360 Hz falls on bin 48. The limit is checked while the
        // value is still a double, so a tiny dDeltaF cannot overflow the conversion to int.
        const double bin = std::floor(kFrequencies[h] / daq.dDeltaF + 0.5);
        if (!(bin < static_cast<double>(daq.nBins)))
            continue;
        const int i = static_cast<int>(bin);
        double sum = 0;
        std::size_t count = 0;
        for (int j = 0; j < nProbes && j < kProbes; ++j) {
            if (!ProbeInUse(*this, j))
                continue;
            if (i == 0) {
                const std::size_t m = SampleCount(daq, j);
                for (std::size_t s = 0; s < m; ++s)
                    sum += daq.vTime[j][s];
                // Here count grows by samples, in the other branch by probes, so the division
                // below yields a mean per sample or per probe.
                count += m;
            } else if (i < daq.nBins && static_cast<std::size_t>(i) < daq.vAutoPower[j].size()) {
                sum += daq.vAutoPower[j][i];
                ++count;
            }
        }
        out[h] = count > 0 ? sum / static_cast<double>(count) : 0;
    }
    return 5;
}

// --- Summary rows ------------------------------------------------------------------------------------

void KyrAnal::WriteSummaryRow() {
    Write(*this, SummaryRow());
}

// Builds one tab-separated line whose columns depend on the function. Functions without a case
// here give an empty text, so WriteSummaryRow adds nothing to the table for them.
std::string KyrAnal::SummaryRow() const {
    const AutoReportSettings settings = GetAutoReportSettings();
    const bool firstCase = iFigureNumber == settings.firstFigure;
    const std::string name = CaseNameOf(*this);
    std::string header, row;
    switch (iKyrFunction) {
        case 0: {
            double m = 0, p = 0;
            PolarAtBase(pGroundModelZ, nFreqSamples, dFreqStep, m, p);
            row = common::CFormat("%d", iFigureNumber) + "\t" + DescriptionColumn() + "\t" +
                  FormatNumberFine(m) + "\t" + FormatNumberFine(p * kDegreesPerRadian);
            // Adds the first error level whose confidence exceeds 95, as a percentage: with a step
            // of 0.02, index 2 reads 6.0%. The break leaves the loop, not the switch; if no level
            // qualifies, the column is absent.
            for (int i = 0; i < 5; ++i)
                if (dFitConfidence[i] > 95) {
                    row += "\t" + common::CFormat("%.1f%%", (i + 1) * dErrorLevelStep * 100);
                    break;
                }
            row += "\n";
            break;
        }
        case 3:
            if (firstCase)
                Write(*this,
                      "#\tDescription\tFault Current\tProbe 1Y\tProbe 2Y\tProbe 3Y\tProbe 1B\tProbe "
                      "2B\tProbe 3B\n");
            row = common::CFormat("%3d\t", iFigureNumber) + DescriptionColumn() +
                  common::CFormat("\t%.1f A", dFaultCurrent);
            for (int j = 0; j < nProbes && j < kProbes; ++j)
                row += ProbeInUse(*this, j) ? common::CFormat("\t%.2f V", dTouchVoltage[j])
                                            : std::string("\tN/A");
            row += "\n";
            break;
        case 4:
            if (firstCase)
                header = "#\tDescription\tFault Current\tStep Voltage\n";
            row = common::CFormat("%3d\t", iFigureNumber) + DescriptionColumn() + "\t" +
                  common::CFormat("%.1f A\t", dFaultCurrent) + common::CFormat("%.2f V\n", dStepVoltage);
            break;
        case 7: {
            row = LastCharacters(name, 3) + "\t" + DescriptionColumn() + "\t";
            // The setting changes the columns and not just the unit: resistance and magnitude in
            // milliohms, or voltage RMS, current RMS and impedance magnitude.
            if (settings.milliOhms != 0) {
                double r = 0, m = 0;
                AverageProbeResistance(&r, &m);
                row += FormatNumberFine(r * 1000) + "\t" + FormatNumberFine(m * 1000);
            } else {
                Complex z{};
                double v = 0, i = 0;
                AverageProbeImpedanceAndRms(&z, &v, &i);
                row +=
                    FormatNumberFine(v) + "\t" + FormatNumberFine(i) + "\t" + FormatNumberFine(std::abs(z));
            }
            row += "\n";
            break;
        }
        case 8: {
            double m = 0, p = 0;
            PolarAtBase(pProbeMeasZ[0], nFreqSamples, dFreqStep, m, p);
            row = LastCharacters(name, 3) + "\t" + DescriptionColumn() + "\t" +
                  FormatNumberFine(m * std::cos(p)) + "\t" + FormatNumberFine(m) + "\n";
            break;
        }
        case 9: {
            double levels[5];
            HarmonicVoltages(levels);
            row = LastCharacters(name, 3) + "\t" + CaseTitleOf(*this) + "\t";
            for (double level : levels)
                row += common::CFormat("%.2f\t", level);
            row += "\n";
            break;
        }
        case 11:
            row = common::CFormat("%d\t", iFigureNumber) + DescriptionColumn() + "\t";
            if (settings.milliOhms != 0) {
                double m = 0, p = 0;
                AverageProbeImpedancePolar(&m, &p);
                row += FormatNumberFine(m * 1000) + "\t" + FormatNumberFine(p * kDegreesPerRadian);
            }
            row += "\n";
            break;
        default:
            return {};
    }
    return header + row;
}

// --- Location table ----------------------------------------------------------------------------------

namespace {

/// Minutes of latitude and longitude from the title: the first two numbers after "(" or "GPS",
/// whichever comes later; -1 each when the title has neither.
void TitleMinutes(const std::string& title, double& a, double& b) {
    a = b = -1;
    const std::size_t bracket = title.find('(');
    const std::size_t gps = title.find("GPS");
    // Positions lie just past the marker, one character for the bracket and three for GPS. A
    // missing marker is -1, so the maximum picks the later one and stays negative only when both
    // are missing.
    const long p1 = bracket == std::string::npos ? -1 : static_cast<long>(bracket) + 1;
    const long p2 = gps == std::string::npos ? -1 : static_cast<long>(gps) + 3;
    const long start = std::max(p1, p2);
    if (start < 0)
        return;
    std::string tokens[2];
    const int count = TokenizeLine(title.substr(static_cast<std::size_t>(start)), tokens, 2);
    a = count >= 1 ? common::LeadingDouble(tokens[0]) : 0;
    b = count >= 2 ? common::LeadingDouble(tokens[1]) : 0;
}

double DegreesAndMinutes(int degrees, double minutes) {
    // The minutes carry the sign of the degrees: -84 and 30 give -84.5, whereas adding would give
    // -83.5. The result is in radians.
    return (degrees < 0 ? degrees - minutes / 60 : degrees + minutes / 60) * kRadiansPerDegree;
}

}  // namespace

void KyrAnal::WriteLocationFileCase(int first) {
    Write(*this, LocationRecord(first));
}

// Resets the ground solution, runs the optional model step, and only then writes position, title
// and measurements, since the coordinates come from measurementModel. Without instrument data the
// record is empty.
std::string KyrAnal::LocationRecord(int first) {
    if (pKyrDaq == nullptr)
        return {};
    KyrDaq& daq = *pKyrDaq;
    const AutoReportSettings settings = GetAutoReportSettings();
    const bool measurements = settings.includeMeasurements != 0;
    std::string header;
    if (measurements && first != 0)
        header =
            "DATA_TITLES  \"DC Voltage (V)\" \"60 Hz Voltage (V)\" \"360 Hz Voltage (V)\" \"720 Hz Voltage "
            "(V)\" "
            "\"1080 Hz Voltage (V)\" \"Admittance (mhos)\" \"Body Current (mA)\"\n";
    daq.ResetGroundSolution();
    const MeasurementModelSteps& steps = m_modelSteps;
    if (pM139Slvr != nullptr && steps.measurementModelSimple)
        steps.measurementModelSimple(*pM139Slvr, measurementModel);

    std::string record =
        "CASE " + daq.CaseNameText() + "\n" + common::CFormat("\tFIGURE %d\n", iFigureNumber);
    const MeasurementModelResult& model = measurementModel;
    record += common::CFormat("\tKYR_XY_COORD %.2f %.2f\n", model.dInstPosX, model.dInstPosY);
    double a = -1, b = -1;
    TitleMinutes(daq.TITLE, a, b);
    const int latitude = settings.latitude, longitude = settings.longitude;
    // GPS coordinates need degrees from the settings and both minutes within 0 to 60; the -1 of
    // TitleMinutes fails this test. Otherwise the mean centre of the probes is written, or zeros
    // without probe geometry.
    if ((latitude == 0 && longitude == 0) || b < 0 || b > 60 || a < 0 || a > 60) {
        double x = 0, y = 0, z = 0;
        if (model.hasProbeGeometry && nProbes > 0) {
            for (int j = 0; j < nProbes; ++j) {
                x += model.dPrbCentreX[j];
                y += model.dPrbCentreY[j];
                z += model.dPrbCentreZ[j];
            }
            x /= nProbes;
            y /= nProbes;
            z /= nProbes;
        }
        record += common::CFormat("\tPROBE_XY_COORD %.2f %.2f %.2f\n", x, y, z);
    } else {
        record += common::CFormat("\tPROBE_GPS_COORD %.8f %.8f\n", DegreesAndMinutes(latitude, a),
                                  DegreesAndMinutes(longitude, b));
    }

    record += "\tTITLE " + daq.TITLE;
    if (measurements) {
        record += " ( ";
        if (iKyrFunction == 7 || iKyrFunction == 11) {
            daq.PlayBackCase();
            double r = 0, m = 0;
            AverageProbeResistance(&r, &m);
            record += common::CFormat(" %.4f, %.4f ", r, m);
        } else if (iKyrFunction == 9) {
            daq.PlayBackCase();
            double levels[5];
            HarmonicVoltages(levels);
            for (int h = 0; h < 5; ++h)
                record += (h > 0 ? ", " : "") + common::CFormat("%.3f", levels[h]);
            if (settings.includeAdmittance != 0) {
                // Without its point-to-point companion the case has no admittance: it is left out.
                if (!daq.OpenP2PCompanionCase())
                    return header;
                double r = 0, z = 0;
                AverageProbeResistance(&r, &z);
                // The squared reactance follows from magnitude and resistance, and the body adds
                // 1000 ohms in series. For r = 3 and z = 5, x2 is 16 and body 1003.01 ohms, so 2 V
                // DC drives 1.994 mA. levels still holds the voltages taken before the companion
                // case was opened.
                const double x2 = z * z - r * r;
                const double body = std::sqrt((r + 1000) * (r + 1000) + x2);
                const double current = std::abs(levels[0]) * 1000 / body;
                record += common::CFormat(", %.4f, %.4f", 1 / z, current);
            }
        }
        record += " )";
    }
    record += "\n\tEND\n";
    return header + record;
}

// --- Copy to the oscilloscope case ---------------------------------------------------------------------

namespace {

// Copies in blocks of up to 64 KB and commits only after a complete copy. fread returns 0 at the
// end of the file as well as on an error, so ferror tells them apart before Commit.
bool CopyWholeFile(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr)
        return false;
    common::AtomicFile out;
    bool ok = out.Open(to);
    char buffer[65536];
    for (std::size_t n; ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        ok = std::fwrite(buffer, 1, n, out.Stream()) == n;
    ok = ok && !std::ferror(in);
    std::fclose(in);
    return ok && out.Commit();
}

}  // namespace

// Applies to function 7 in a developer tree alone. The result of copying the ground file is
// ignored, so a failure there does not stop the title from being updated.
void KyrAnal::CopyToVoscCase() {
    if (iKyrFunction != 7 || g_DeveloperTree == 0 || pKyrDaq == nullptr)
        return;
    const KyrDaq& daq = *pKyrDaq;
    if (const auto ground = CompanionCasePath(daq.sFileGround, "P2P", "VOSC"))
        CopyWholeFile(daq.sFileGround, *ground);
    const auto parameters = CompanionCasePath(RemoveExtension(daq.sFileDT) + ".DTO", "P2P", "VOSC");
    if (!parameters)
        return;
    common::TextFile in;
    if (!in.OpenForReading(*parameters))
        return;
    std::vector<std::string> lines;
    // The whole file is read before it is opened for writing, since the same path is source and
    // target. Only the second line changes; a file with fewer than three lines is left as it is.
    for (std::string line; in.ReadLine(line);)
        lines.push_back(line);
    if (lines.size() < 3)
        return;
    lines[1] = "TITLE " + daq.TITLE;
    common::AtomicFile file;
    if (!file.Open(*parameters))
        return;
    common::TextFile out(file.Stream(), *parameters);
    for (const std::string& line : lines)
        out.WriteString(line + "\n");
    // Commit must follow the last write, because the lines go through this file's stream.
    file.Commit();
}
