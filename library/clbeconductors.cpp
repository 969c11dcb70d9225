// Conductor look-ups of the data library. Each call opens the type's data file, scans it and
// closes it; nothing but sLibraryDir is read, so the look-ups may run on any thread.

#include <cmath>
#include <limits>

#include "common/filehandle.h"
#include "library/clbe.h"
#include "library/conductorfile.h"
#include "library/conductorformulas.h"
#include "library/lbetext.h"

namespace {

using common::FileHandle;
using library::FindRecord;
using library::kRecordLineTokens;
using library::kRecordTokens;
using library::OpenConductorFile;
using library::SkipToStartLine;
using library::SplitLine;
using library::TextToDouble;
using library::TokenAt;
using library::Upper;

constexpr double kSteelPermeability = 500.0;

}  // namespace

// The output arguments are written only on success, so after a 0 they hold what the caller put
// there. A missing file returns 0 without a message from this method, a missing size shows one.
int CLbe::GetConductorData(double frequency, const std::string& type, const std::string& size,
                           double& resistance, double& gmr, double& diameter, double& ampacity,
                           double& permeability) const {
    const std::string upperType = Upper(type);
    const std::string upperSize = Upper(size);
    common::FileHandle file = OpenConductorFile(sLibraryDir, type);
    if (!file)
        return 0;

    std::vector<std::string> record;
    // A file without a start line leaves the record empty and is reported like a size that was not
    // found.
    if (SkipToStartLine(file.get()))
        record = FindRecord(file.get(), upperSize);
    if (record.empty()) {
        library::ShowLibraryMessage("Conductor size " + upperSize + " not found in file " +
                                    ConductorFilePath(type));
        return 0;
    }
    const double dcResistance = TextToDouble(record[1]);
    const double resistance60 = TextToDouble(record[2]);
    const double inductive = TextToDouble(record[3]);
    const double capacitive = TextToDouble(record[4]);
    file.reset();

    gmr = library::GmrFromInductiveReactance(inductive);
    // The diameter comes from the capacitive-reactance column, not from the diameter column.
    diameter = library::DiameterFromCapacitiveReactance(capacitive);
    ampacity = TextToDouble(record[5]);
    // Decided by the type name alone: STEEL anywhere in it, in either case, selects the higher
    // value.
    permeability = upperType.find("STEEL") != std::string::npos ? kSteelPermeability : 1.0;
    // Needs the diameter computed above, so the order matters. A frequency of zero or less asks
    // for the plain DC resistance.
    resistance = frequency > 0.0
                     ? ConductorResistanceAtFrequency(frequency, dcResistance, resistance60, diameter)
                     : dcResistance;
    return 1;
}

// Compares against the diameter column, whereas GetConductorData derives its diameter from the
// capacitive reactance, so the two can differ for the same size.
std::string CLbe::FindConductorSizeByDiameter(const std::string& type, double diameter) const {
    common::FileHandle file = OpenConductorFile(sLibraryDir, type);
    if (!file) {
        library::ShowLibraryMessage("2 - Conductor Data File Not Found: " + ConductorFilePath(type));
        return {};
    }
    std::string best;
    if (!SkipToStartLine(file.get()))
        return best;
    double bestDistance = std::numeric_limits<double>::infinity();
    std::string line;
    while (library::ReadLine(file.get(), line)) {
        const auto tokens = SplitLine(line, kRecordTokens);
        // A line that is too short ends the search, and the best size found so far is returned.
        // With no usable record the result is an empty string.
        if (tokens.size() < kRecordLineTokens)
            break;
        const double distance = std::fabs(TextToDouble(tokens[7]) - diameter);
        // The strict comparison keeps the earlier record when two are equally near.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = Upper(tokens[0]);
        }
        // Steps over the second and third lines of the record, so that the loop sees first lines
        // only.
        if (!library::ReadLine(file.get(), line) || !library::ReadLine(file.get(), line))
            break;
    }
    return best;
}

// Shows no message itself: a missing file, a file without a start line and an unknown size all
// give 0.
int CLbe::ConductorExists(const std::string& type, const std::string& size) const {
    common::FileHandle file = OpenConductorFile(sLibraryDir, type);
    if (!file || !SkipToStartLine(file.get()))
        return 0;
    const std::string upperSize = Upper(size);
    std::string line;
    while (library::ReadLine(file.get(), line)) {
        const auto tokens = SplitLine(line, 1);
        if (!tokens.empty() && Upper(tokens[0]) == upperSize)
            return 1;
    }
    return 0;
}

// Returns 0 with the outputs untouched when the file, its start line or the size is missing.
int CLbe::GetConductorStranding(const std::string& type, const std::string& size, double& diameter,
                                int& strandsA, int& strandsB) const {
    common::FileHandle file = OpenConductorFile(sLibraryDir, type);
    if (!file || !SkipToStartLine(file.get()))
        return 0;
    const auto record = FindRecord(file.get(), Upper(size));
    if (record.empty())
        return 0;
    // Same derivation as in GetConductorData, so both report the same diameter for a size.
    diameter = library::DiameterFromCapacitiveReactance(TextToDouble(record[4]));

    std::string line;
    library::ReadLine(file.get(), line);
    const std::string strands = TokenAt(SplitLine(line, kRecordTokens), 1);
    // "50/20" gives 50 and 20, while "37" has no slash and gives 37 and 0.
    const auto slash = strands.find('/');
    if (!strands.empty() && slash != std::string::npos && slash > 0) {
        strandsA = library::TextToInt(strands.substr(0, slash));
        strandsB = library::TextToInt(strands.substr(slash + 1));
    } else {
        strandsA = library::TextToInt(strands);
        strandsB = 0;
    }
    // On success the first count is at least 1, whatever the text held. The second may be 0.
    if (strandsA < 1)
        strandsA = 1;
    return 1;
}
