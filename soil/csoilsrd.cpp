// Soil data files (.srd): one section of measurements as text, lengths in feet and probe lengths in
// inches, for exchange with other tools and between cases.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "common/tokenizer.h"
#include "soil/csoil.h"

namespace {

/// Tokens the reader keeps of a line.
constexpr int kMaxTokens = 64;

// What an import takes from a file.
enum ImportKind { kWennerImport, kSchlumbergerImport, kDrivenRodImport, kGsimImport };
enum Section { kNoSection, kWennerSection, kSchlumbergerSection, kDrivenRodSection, kGsimSection };

/// A number of the file as the C library's atof reads it; a value beyond the range of doubles
/// reads as 0 like any other token that is no number, so that the data checks report it.
double Number(const std::string& token) {
    const double value = common::LeadingDouble(token);
    return std::isfinite(value) ? value : 0.0;
}

/// The section a keyword opens for an import; kNoSection when the import does not know it.
Section SectionOf(const std::string& keyword, int kind) {
    if (keyword == "WENNER_DATA_BEGIN" && kind != kDrivenRodImport)
        return kWennerSection;
    if (keyword == "SCHLUMBERGER_DATA_BEGIN" && kind == kSchlumbergerImport)
        return kSchlumbergerSection;
    if (keyword == "DRIVENROD_DATA_BEGIN" && kind == kDrivenRodImport)
        return kDrivenRodSection;
    if (keyword == "GSIM_DATA_BEGIN" && kind == kGsimImport)
        return kGsimSection;
    return kNoSection;
}

/// A measurement from one line of a section; false when the line has too few values.
bool ReadMeasurement(Section section, int kind, const std::string* t, int count, CSoilMeasurement& m) {
    switch (section) {
        case kWennerSection:
            if (kind == kWennerImport && count >= 2) {
                m.dSpacing = Number(t[0]) * kMetresPerFoot;
                if (count == 2) {
                    m.dLength = 12.0 * kMetresPerInch;
                    m.dRawOhms = Number(t[1]);
                } else {
                    m.dLength = Number(t[1]) * kMetresPerInch;
                    m.dRawOhms = Number(t[2]);
                    m.dRawRho = count >= 4 ? Number(t[3]) : 0.0;
                }
                return true;
            }
            if (kind != kWennerImport && count >= 4) {
                m.dSpacing = Number(t[0]) * kMetresPerFoot;
                m.dCurrentSpacing = 3.0 * m.dSpacing;
                m.dLength = Number(t[1]) * kMetresPerInch;
                m.dRawOhms = Number(t[2]);
                m.dRawRho = Number(t[3]);
                return true;
            }
            return false;
        case kSchlumbergerSection:
        case kGsimSection:
            if (count < 5)
                return false;
            m.dCurrentSpacing = Number(t[0]) * kMetresPerFoot;
            m.dSpacing = Number(t[1]) * kMetresPerFoot;
            m.dLength = Number(t[2]) * kMetresPerInch;
            m.dRawOhms = Number(t[3]);
            m.dRawRho = Number(t[4]);
            return true;
        case kDrivenRodSection:
            if (count < 3)
                return false;
            m.dLength = Number(t[0]) * kMetresPerFoot;
            m.dRawOhms = Number(t[1]);
            m.dRawRho = Number(t[2]);
            return true;
        default:
            return false;
    }
}

}  // namespace

int CSoil::WriteSrd(const std::string& path, const char* keyword,
                    const std::function<std::string(const CSoilMeasurement&)>& line) {
    std::string text = std::string(keyword) + "\r\n";
    for (const CSoilMeasurement& m : vSoilMeas) {
        std::string row = line(m);
        text += row.substr(0, row.size() - 1) + "\r\n";  // the "\n" of the row format as the file's line end
    }
    text += "END\r\n";
    if (!common::WriteFileAtomically(path, text)) {
        KyrMessageBox("Cannot Create File: " + path);
        return 0;
    }
    return 1;
}

int CSoil::ReadSrd(const std::string& path, int importKind) {
    if (iSoilBusy.load() != 0) {
        // The worker reads the measurements while it runs.
        KyrMessageBox("Computations In Progress...");
        return 0;
    }
    common::TextFile file;
    if (!file.OpenForReading(path)) {
        KyrMessageBox("Cannot Open File: " + path);
        return 0;
    }
    std::vector<CSoilMeasurement> records;
    Section section = kNoSection;
    std::string line;
    std::string tokens[kMaxTokens];
    while (file.ReadLine(line)) {
        const int count = TokenizeLine(line, tokens, kMaxTokens);
        if (count == 0 || tokens[0][0] == '!')
            continue;
        std::string first = tokens[0];
        std::transform(first.begin(), first.end(), first.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (first == "END")
            break;
        if (const Section opened = SectionOf(first, importKind); opened != kNoSection) {
            section = opened;
            continue;
        }
        CSoilMeasurement m;
        m.pSoil = this;
        if (ReadMeasurement(section, importKind, tokens, count, m))
            records.push_back(std::move(m));
    }
    iInterpretationState = 0;
    vSoilMeas = std::move(records);
    nSoilMeas = static_cast<int>(vSoilMeas.size());
    return 1;
}

int CSoil::Wenner_ExportSrd(const std::string& path) {
    return WriteSrd(path, "WENNER_DATA_BEGIN", [](const CSoilMeasurement& m) {
        return common::CFormat("%.3f, %.3f, %.6f, %.6f\n", m.dSpacing * kFeetPerMetre,
                               m.dLength * kInchesPerMetre, m.dRawOhms, m.dRawRho);
    });
}

int CSoil::Schlumberger_ExportSrd(const std::string& path) {
    return WriteSrd(path, "SCHLUMBERGER_DATA_BEGIN", [](const CSoilMeasurement& m) {
        return common::CFormat("%.3f, %.3f, %.3f, %.6f, %.6f\n", m.dCurrentSpacing * kFeetPerMetre,
                               m.dSpacing * kFeetPerMetre, m.dLength * kInchesPerMetre, m.dRawOhms,
                               m.dRawRho);
    });
}

int CSoil::DrivenRod_ExportSrd(const std::string& path) {
    return WriteSrd(path, "DRIVENROD_DATA_BEGIN", [](const CSoilMeasurement& m) {
        return common::CFormat("%.3f, %.6f, %.6f\n", m.dLength * kFeetPerMetre, m.dRawOhms, m.dRawRho);
    });
}

int CSoil::GSIM_ExportSrd(const std::string& path) {
    return WriteSrd(path, "GSIM_DATA_BEGIN", [](const CSoilMeasurement& m) {
        return common::CFormat("%.3f, %.3f, %.3f, %.6f, %.6f\n", m.dCurrentSpacing * kFeetPerMetre,
                               m.dSpacing * kFeetPerMetre, m.dLength * kInchesPerMetre, m.dRawOhms,
                               m.dRawRho);
    });
}

int CSoil::ExportInstrumentSrd(int section, const std::string& path) {
    if (section == 1)
        return WriteSrd(path, "GSIM_DATA_BEGIN", [](const CSoilMeasurement& m) {
            return common::CFormat("%.3f, %.3f, %.3f, %.6f, %.6f\n", m.dC1V1 * kFeetPerMetre,
                                   m.dC2V1 * kFeetPerMetre, m.dSpacing * kFeetPerMetre,
                                   m.dLength * kInchesPerMetre, m.dRawOhms);
        });
    // The full symmetric arrangement of an instrument record: potential probes 2 x dSpacing apart,
    // the resistance doubled, and the Schlumberger-Palmer apparent resistivity.
    return WriteSrd(path, "SCHLUMBERGER_DATA_BEGIN", [](const CSoilMeasurement& m) {
        const double s = m.dCurrentSpacing;
        const double a = 2.0 * m.dSpacing;
        const double b = (s - a) / 2.0;
        const double r = 2.0 * m.dRawOhms;
        const double rho = std::numbers::pi * r * b * (b + a) / a;
        return common::CFormat("%.3f, %.3f, %.3f, %.6f, %.6f\n", s * kFeetPerMetre, a * kFeetPerMetre,
                               m.dLength * kInchesPerMetre, r, rho);
    });
}

int CSoil::Wenner_ImportSrd(const std::string& path) {
    return ReadSrd(path, kWennerImport);
}

int CSoil::Schlumberger_ImportSrd(const std::string& path) {
    return ReadSrd(path, kSchlumbergerImport);
}

int CSoil::DrivenRod_ImportSrd(const std::string& path) {
    return ReadSrd(path, kDrivenRodImport);
}

int CSoil::GSIM_ImportSrd(const std::string& path) {
    return ReadSrd(path, kGsimImport);
}

void CSoil::ExportWithDialog(int (CSoil::*exporter)(const std::string&)) {
    if (!hooks.ChooseSrdFile)
        return;
    if (const std::optional<std::string> path = hooks.ChooseSrdFile(true))
        (this->*exporter)(*path);
}

void CSoil::ImportWithDialog(int (CSoil::*importer)(const std::string&)) {
    if (!hooks.ChooseSrdFile)
        return;
    if (const std::optional<std::string> path = hooks.ChooseSrdFile(false))
        (this->*importer)(*path);
}

void CSoil::ExportInstrumentSrd(int section) {
    if (!hooks.ChooseSrdFile)
        return;
    if (const std::optional<std::string> path = hooks.ChooseSrdFile(true))
        ExportInstrumentSrd(section, *path);
}

using PathOperation = int (CSoil::*)(const std::string&);

void CSoil::Wenner_ExportSrd() {
    ExportWithDialog(static_cast<PathOperation>(&CSoil::Wenner_ExportSrd));
}
void CSoil::Schlumberger_ExportSrd() {
    ExportWithDialog(static_cast<PathOperation>(&CSoil::Schlumberger_ExportSrd));
}
void CSoil::DrivenRod_ExportSrd() {
    ExportWithDialog(static_cast<PathOperation>(&CSoil::DrivenRod_ExportSrd));
}
void CSoil::GSIM_ExportSrd() {
    ExportWithDialog(static_cast<PathOperation>(&CSoil::GSIM_ExportSrd));
}
void CSoil::Wenner_ImportSrd() {
    ImportWithDialog(static_cast<PathOperation>(&CSoil::Wenner_ImportSrd));
}
void CSoil::Schlumberger_ImportSrd() {
    ImportWithDialog(static_cast<PathOperation>(&CSoil::Schlumberger_ImportSrd));
}
void CSoil::DrivenRod_ImportSrd() {
    ImportWithDialog(static_cast<PathOperation>(&CSoil::DrivenRod_ImportSrd));
}
void CSoil::GSIM_ImportSrd() {
    ImportWithDialog(static_cast<PathOperation>(&CSoil::GSIM_ImportSrd));
}
