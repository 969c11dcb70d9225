// Soil data files (.srd): one section of measurements as text, lengths in feet and probe lengths in
// inches, for exchange with other tools and between cases.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/filenumbers.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "common/tokenizer.h"
#include "elements/electrode.h"
#include "soil/csoil.h"

namespace {

/// Tokens the reader keeps of a line.
constexpr int kMaxTokens = 64;

// What an import takes from a file.
enum ImportKind { kWennerImport, kSchlumbergerImport, kDrivenRodImport, kGsimImport };
// The section says how a line is laid out, while the import kind says what the caller asked for.
// ReadMeasurement needs both, since a Wenner line is read differently for different imports.
enum Section { kNoSection, kWennerSection, kSchlumbergerSection, kDrivenRodSection, kGsimSection };

/// The values of one measurement line, with what the reader says of those it does not take as
/// written ("Line 3: value 2 "1,5x" reads only in part; 1 taken").
class RowValues {
public:
    // Keeps a pointer to the caller's tokens and a reference to its warning list, so both must
    // outlive this object.
    RowValues(const std::string* tokens, int lineNumber, std::vector<std::string>& warnings)
        : m_tokens(tokens), m_line(lineNumber), m_warnings(warnings) {}
    // Returns the value even when the token reads only in part, and adds a warning for it. The
    // index starts at 0 but the warning counts from 1. The caller must check the token count
    // first, because no bounds are tested here.
    double operator()(int i) const {
        const common::FileNumber<double> number = common::ReadFileReal(m_tokens[i]);
        if (!number.Exact())
            m_warnings.push_back(common::NumberFaultText(common::CFormat("Line %d: value %d", m_line, i + 1),
                                                         m_tokens[i], number.fault,
                                                         common::ShownNumber(number.value)));
        return number.value;
    }

private:
    const std::string* m_tokens;
    int m_line;
    std::vector<std::string>& m_warnings;
};

/// Why a measurement read cannot join the case: a length beyond the model's extent (a spacing of
/// 1e308 ft reached the fit as an infinite resistivity limit), as "spacing of ... lies beyond
/// ...". Empty when it can.
std::string LengthFault(const CSoilMeasurement& m) {
    const struct {
        const char* name;
        double metres;
    } lengths[] = {{"spacing", m.dSpacing}, {"current spacing", m.dCurrentSpacing}, {"length", m.dLength}};
    // The negated comparison also refuses a length that is not a number. The message gives the
    // length in feet, like spacings in the file, and the limit in metres.
    for (const auto& length : lengths)
        if (!(std::fabs(length.metres) <= Electrode::kCoordinateLimit))
            return common::CFormat("%s of %g ft lies beyond the model's +-%g m", length.name,
                                   length.metres * kFeetPerMetre, Electrode::kCoordinateLimit);
    return {};
}

/// The section a keyword names; kNoSection for any other word.
Section SectionNamed(const std::string& keyword) {
    // The comparison is exact, so ReadSrd turns the word into capitals before it gets here.
    if (keyword == "WENNER_DATA_BEGIN")
        return kWennerSection;
    if (keyword == "SCHLUMBERGER_DATA_BEGIN")
        return kSchlumbergerSection;
    if (keyword == "DRIVENROD_DATA_BEGIN")
        return kDrivenRodSection;
    if (keyword == "GSIM_DATA_BEGIN")
        return kGsimSection;
    return kNoSection;
}

/// The section a keyword opens for an import; kNoSection when the import does not know it.
Section SectionOf(const std::string& keyword, int kind) {
    const Section section = SectionNamed(keyword);
    switch (section) {
        case kWennerSection:
            // Wenner data also serves the Schlumberger and GSIM imports, as equal spacing is a
            // special case of a four-probe line. Only the driven-rod import turns it away.
            return kind != kDrivenRodImport ? section : kNoSection;
        case kSchlumbergerSection:
            return kind == kSchlumbergerImport ? section : kNoSection;
        case kDrivenRodSection:
            return kind == kDrivenRodImport ? section : kNoSection;
        case kGsimSection:
            return kind == kGsimImport ? section : kNoSection;
        default:
            return kNoSection;
    }
}

/// The import that reads back what the export of a section wrote.
int ImportKindOf(Section section) {
    switch (section) {
        case kWennerSection:
            return kWennerImport;
        case kSchlumbergerSection:
            return kSchlumbergerImport;
        case kDrivenRodSection:
            return kDrivenRodImport;
        default:
            return kGsimImport;
    }
}

/// A measurement from one line of a section; false when the line has too few values.
bool ReadMeasurement(Section section, int kind, const RowValues& Number, int count, CSoilMeasurement& m) {
    // Each case tests the count before it reads a value, so a short line returns false without
    // touching leftover tokens or adding warnings.
    switch (section) {
        case kWennerSection:
            // Two values are spacing and resistance, three are spacing, probe length and
            // resistance, and a fourth is the apparent resistivity.
            if (kind == kWennerImport && count >= 2) {
                m.dSpacing = Number(0) * kMetresPerFoot;
                if (count == 2) {
                    // A two-column line gives no probe length, so 12 inches is assumed.
                    m.dLength = 12.0 * kMetresPerInch;
                    m.dRawOhms = Number(1);
                } else {
                    m.dLength = Number(1) * kMetresPerInch;
                    m.dRawOhms = Number(2);
                    m.dRawRho = count >= 4 ? Number(3) : 0.0;
                }
                return true;
            }
            // The other imports require all four columns.
            if (kind != kWennerImport && count >= 4) {
                m.dSpacing = Number(0) * kMetresPerFoot;
                // With four equally spaced electrodes the outer pair is three spacings apart, so
                // 10 ft between probes gives 30 ft between the current electrodes.
                m.dCurrentSpacing = 3.0 * m.dSpacing;
                m.dLength = Number(1) * kMetresPerInch;
                m.dRawOhms = Number(2);
                m.dRawRho = Number(3);
                return true;
            }
            return false;
        // Both sections share one layout: current spacing, potential spacing, probe length,
        // resistance and resistivity. Their exports write the current spacing first to match.
        case kSchlumbergerSection:
        case kGsimSection:
            if (count < 5)
                return false;
            m.dCurrentSpacing = Number(0) * kMetresPerFoot;
            m.dSpacing = Number(1) * kMetresPerFoot;
            m.dLength = Number(2) * kMetresPerInch;
            m.dRawOhms = Number(3);
            m.dRawRho = Number(4);
            return true;
        case kDrivenRodSection:
            if (count < 3)
                return false;
            // The rod length is in feet here, while the probe lengths of the other sections are in
            // inches.
            m.dLength = Number(0) * kMetresPerFoot;
            m.dRawOhms = Number(1);
            m.dRawRho = Number(2);
            return true;
        // Lines that come before any accepted section keyword end here and are not taken.
        default:
            return false;
    }
}

}  // namespace

// Builds the whole text in memory and writes it only after every row has passed, so a refused row
// leaves a file already at that path untouched. The line function must return one row ending in a
// newline.
int CSoil::WriteSrd(const std::string& path, const char* keyword,
                    const std::function<std::string(const CSoilMeasurement&)>& line) {
    std::string text = std::string(keyword) + "\r\n";
    // Every row must read back as it is written: a value that prints as "inf" (a spacing tripled
    // beyond the range of doubles) would come back as 0, and a length beyond the model's extent
    // would not come back at all.
    const Section section = SectionNamed(keyword);
    for (std::size_t i = 0; i < vSoilMeas.size(); ++i) {
        std::string row = line(vSoilMeas[i]);
        std::string tokens[kMaxTokens];
        const int count = TokenizeLine(row, tokens, kMaxTokens);
        std::string fault;
        // Stops at the first value that does not read back exactly, so the message names that one.
        for (int k = 0; k < count && fault.empty(); ++k)
            if (!common::ReadFileReal(tokens[k]).Exact())
                fault = common::CFormat("its value %d would be written as \"%s\", which does not read back",
                                        k + 1, tokens[k].c_str());
        // The tokens have already been found exact, so RowValues has nothing to warn of here and
        // the list is not looked at.
        std::vector<std::string> unused;
        CSoilMeasurement back;
        // The row is parsed by the same function the import uses, so the length test sees the
        // value as rounded and converted for the file, not the one in memory.
        if (fault.empty() &&
            ReadMeasurement(section, ImportKindOf(section), RowValues(tokens, 0, unused), count, back))
            if (const std::string far = LengthFault(back); !far.empty())
                fault = "its " + far;
        if (!fault.empty()) {
            KyrMessageBox(common::CFormat("Cannot Export Measurement %d to %s: ", static_cast<int>(i) + 1,
                                          path.c_str()) +
                          fault);
            return 0;
        }
        text += row.substr(0, row.size() - 1) + "\r\n";  // the "\n" of the row format as the file's line end
    }
    text += "END\r\n";
    // The text goes to disk in one atomic replacement, so a failed write does not leave a
    // half-written file under this name.
    if (!common::WriteFileAtomically(path, text)) {
        KyrMessageBox("Cannot Create File: " + path);
        return 0;
    }
    return 1;
}

// Reads the whole file into local lists and replaces the case's measurements only at the end. A
// busy worker or a file that cannot be opened leaves the present measurements as they were.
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
    std::vector<std::string> warnings;
    Section section = kNoSection;
    std::string line;
    std::string tokens[kMaxTokens];
    int lineNumber = 0;
    while (file.ReadLine(line)) {
        ++lineNumber;
        const int count = TokenizeLine(line, tokens, kMaxTokens);
        // The count is tested first because a blank line leaves no first token to look at. Lines
        // that start with an exclamation mark are comments.
        if (count == 0 || tokens[0][0] == '!')
            continue;
        // Keywords are matched in any mix of upper and lower case, on a copy, so the token itself
        // is unchanged. The lambda takes an unsigned char because toupper is undefined for
        // negative values.
        std::string first = tokens[0];
        std::transform(first.begin(), first.end(), first.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // Nothing after the END line is read.
        if (first == "END")
            break;
        // A keyword that this import accepts changes how the following lines are read. Rows
        // gathered earlier are kept, so several accepted sections add up in file order.
        if (const Section opened = SectionOf(first, importKind); opened != kNoSection) {
            section = opened;
            continue;
        }
        CSoilMeasurement m;
        // Every record gets its link back to this case before it joins the list.
        m.pSoil = this;
        // Lines with too few values for the section are passed over without a warning.
        if (!ReadMeasurement(section, importKind, RowValues(tokens, lineNumber, warnings), count, m))
            continue;
        // A length beyond the model's extent drops the whole row, whereas a value that reads only
        // in part is kept with a warning.
        if (const std::string fault = LengthFault(m); !fault.empty()) {
            warnings.push_back(common::CFormat("Line %d: a ", lineNumber) + fault + "; the row is not taken");
            continue;
        }
        records.push_back(std::move(m));
    }
    // Replaces the warnings of any earlier import, so the dialog shows only those of this file.
    vSrdReadWarnings = std::move(warnings);
    // An earlier interpretation belonged to the measurements now being replaced, so its state is
    // reset along with them.
    iInterpretationState = 0;
    vSoilMeas = std::move(records);
    nSoilMeas = static_cast<int>(vSoilMeas.size());
    return 1;
}

int CSoil::Wenner_ExportSrd(const std::string& path) {
    return WriteSrd(path, "WENNER_DATA_BEGIN", [](const CSoilMeasurement& m) {
        // The columns follow the four-value form that ReadMeasurement accepts: spacing in feet,
        // probe length in inches, resistance and apparent resistivity. Having all four lets the
        // other four-probe imports read the file too.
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
        // Three columns, with the rod length in feet as the reader expects.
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

// Section 1 selects the first row form; any other value gives the Schlumberger form. Both go
// through WriteSrd and so through its test that each row reads back.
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
        // With s = 10 m, dSpacing = 1 m and a raw value of 0.5 ohm, a is 2, b is 4 and r is 1, so
        // rho is pi x 1 x 4 x 6 / 2, about 37.7 ohm-m. A zero dSpacing makes the division
        // infinite, and WriteSrd then refuses the row.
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

// Besides Schlumberger sections this accepts Wenner ones, whose current spacing is set to three
// times the probe spacing.
int CSoil::Schlumberger_ImportSrd(const std::string& path) {
    return ReadSrd(path, kSchlumbergerImport);
}

int CSoil::DrivenRod_ImportSrd(const std::string& path) {
    return ReadSrd(path, kDrivenRodImport);
}

int CSoil::GSIM_ImportSrd(const std::string& path) {
    return ReadSrd(path, kGsimImport);
}

// Asks for a path and calls the given member on it. Without a hook, or when no path comes back,
// nothing happens. The result is not used because WriteSrd reports its own failures.
void CSoil::ExportWithDialog(int (CSoil::*exporter)(const std::string&)) {
    if (!hooks.ChooseSrdFile)
        return;
    if (const std::optional<std::string> path = hooks.ChooseSrdFile(true))
        (this->*exporter)(*path);
}

void CSoil::ImportWithDialog(int (CSoil::*importer)(const std::string&)) {
    if (!hooks.ChooseSrdFile)
        return;
    const std::optional<std::string> path = hooks.ChooseSrdFile(false);
    // The order of the tests matters: a failed import may leave the warnings of an earlier file in
    // vSrdReadWarnings, and returning on its 0 keeps them from being shown against this path.
    if (!path || !(this->*importer)(*path) || vSrdReadWarnings.empty())
        return;
    // What the file held that was not taken as written, told once.
    std::string text = "Values of " + *path + " not taken as written:";
    for (const std::string& warning : vSrdReadWarnings)
        text += "\r\n" + warning;
    KyrMessageBox(text);
}

// Has its own dialog step because ExportWithDialog takes members with a path alone, and this
// export also needs the section.
void CSoil::ExportInstrumentSrd(int section) {
    if (!hooks.ChooseSrdFile)
        return;
    if (const std::optional<std::string> path = hooks.ChooseSrdFile(true))
        ExportInstrumentSrd(section, *path);
}

using PathOperation = int (CSoil::*)(const std::string&);

// The menu-style form without arguments. The cast names the overload that takes a path, which does
// the work; the pairs below follow the same pattern.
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
// Goes through ImportWithDialog, so values not taken as written are listed after a successful
// read.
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
