// The cable library of the data library: cable data files (<TYPE>.CNC, in a two-line form and a
// keyword form), the insulation and jacket material files, the cable configuration file, and the
// values derived from a cable's data.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "common/ansitext.h"
#include "common/atomicfile.h"
#include "common/filehandle.h"
#include "common/lengthunits.h"
#include "library/clbe.h"
#include "library/lbetext.h"

namespace {

using common::FileHandle;
using library::SplitLine;
using library::TextToDouble;
using library::TokenAt;
using library::Upper;

constexpr int kCableTokens = 32;
constexpr int kMaterialTokens = 8;
// A record's first line holds the name, size, conductor material, three diameters and areas up to
// the jacket diameter, and the shield material; ReadCableData indexes up to token 7.
constexpr std::size_t kRecordFirstLineTokens = 8;
constexpr std::size_t kRecordSecondLineTokens = 4;

// Radius in metres of a diameter in inches.
constexpr double kRadiusMetresPerInch = 0.0127;
// Square inches per kcmil and square metres per kcmil, as the library has always taken them.
constexpr double kSquareInchesPerKcmil = 0.0007853866;
// Agrees with the factor above: 0.0007853866 square inches times 6.4516e-4 square metres per
// square inch.
constexpr double kSquareMetresPerKcmil = 5.0671e-7;

// One row of a material table: the code found in the data file, and the name and conductivity that
// replace it in the CLbe fields.
struct MaterialCode {
    const char* code;
    const char* name;
    double conductivity;  // S/m
};

constexpr MaterialCode kConductorMaterials[] = {
    {"A", "ALUMINUM", 3.57e7},
    {"C", "COPPER", 5.8e7},
};
// Codes are compared as whole strings, so "L" and "LC" do not clash whatever their order.
constexpr MaterialCode kShieldMaterials[] = {
    {"A", "ALUMINUM", 3.57e7},
    {"C", "COPPER", 5.8e7},
    {"LC", "LEAD-COPPER", 5.8e6},
    {"L", "LEAD", 4.1e6},
};

// The result points into the constant table, so it stays valid and is not to be freed; null means
// the code is not listed. The comparison is case-sensitive.
template <std::size_t N>
const MaterialCode* FindCode(const MaterialCode (&codes)[N], const std::string& code) {
    for (const MaterialCode& m : codes)
        if (code == m.code)
            return &m;
    return nullptr;
}

// Takes the name and conductivity of the material of `code`; false after the message `invalid` +
// cable + " : " + code when it is not listed.
template <std::size_t N>
bool TakeMaterial(const MaterialCode (&codes)[N], const std::string& code, const char* invalid,
                  const std::string& cable, std::string& name, double& conductivity) {
    // On failure `name` and `conductivity` are left as they were.
    const MaterialCode* material = FindCode(codes, code);
    if (material == nullptr) {
        library::ShowLibraryMessage(invalid + cable + " : " + code);
        return false;
    }
    name = material->name;
    conductivity = material->conductivity;
    return true;
}

// The text after the keyword and one separating character, trimmed.
std::string RestAfterKeyword(const std::string& line, const std::string& keyword) {
    // Only the length of `keyword` matters. In "  TITLE Main" the keyword starts at 2, and 2 + 5 +
    // 1 = 8 is where "Main" begins. A line with the keyword alone puts the start past its end and
    // gives an empty string.
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos)
        return {};
    start += keyword.size() + 1;
    return start < line.size() ? common::TrimWhite(std::string_view(line).substr(start)) : std::string();
}

// Used for the text of messages; the path that is opened comes from FindDataFile.
std::string DataPath(const CLbe& lbe, const std::string& name) {
    return lbe.sLibraryDir + "DATALIB/" + name;
}

// A file that is not found and one that cannot be opened both end as an empty handle, and the
// caller words the message.
common::FileHandle OpenDataFile(const CLbe& lbe, const std::string& name) {
    const auto path = lbe.FindDataFile(name);
    return common::FileHandle(path ? std::fopen(path->c_str(), "rb") : nullptr);
}

// The data file of the type `sCableType`; null after the message when it cannot be opened.
common::FileHandle OpenCableFile(const CLbe& lbe) {
    const std::string fileName = lbe.sCableType + ".CNC";
    common::FileHandle file = OpenDataFile(lbe, fileName);
    if (!file)
        library::ShowLibraryMessage("Cable data file not found: " + DataPath(lbe, fileName));
    return file;
}

// What the two material look-ups differ in.
struct MaterialFile {
    const char* fileName;
    const char* notFoundFile;
    const char* missingParameters;
    const char* invalidData;
    const char* notFound;
    std::size_t tokensNeeded;
};

constexpr MaterialFile kInsulationFile{"INSULATN.MTR",
                                       "Insulation parameter data file not found: ",
                                       "Missing parameters for insulation material ",
                                       "Invalid data in insulation data file: ",
                                       "Insulation material not found: ",
                                       2};
constexpr MaterialFile kJacketFile{"JACKET.MTR",
                                   "Jacket parameter data file not found: ",
                                   "Missing parameters for Jacket material ",
                                   "Invalid data in jacket data file: ",
                                   "Jacket material not found: ",
                                   3};

/// Reads on to the next line that is neither blank nor a comment; false at the end of the file.
bool NextRecordLine(std::FILE* file, std::string& line) {
    // The callers index tokens[0] without a test, which relies on blank lines being skipped here.
    while (library::ReadLine(file, line))
        if (!library::IsBlankOrComment(line))
            return true;
    return false;
}

// Finds the material's line; its tokens, or empty (after the message) when it is not usable.
std::vector<std::string> FindMaterial(const CLbe& lbe, const MaterialFile& kind, const std::string& name) {
    // Scans the MATERIAL lines from the top, so the first one with the name wins. File text is put
    // in upper case, whereas `name` is compared as given.
    common::FileHandle file = OpenDataFile(lbe, kind.fileName);
    if (!file) {
        library::ShowLibraryMessage(kind.notFoundFile + DataPath(lbe, kind.fileName));
        return {};
    }
    std::string line;
    while (NextRecordLine(file.get(), line)) {
        const std::string upper = Upper(line);
        auto tokens = SplitLine(upper, kMaterialTokens);
        if (tokens[0] == "MATERIAL") {
            if (TokenAt(tokens, 1) != name)
                continue;
            if (tokens.size() < kind.tokensNeeded) {
                library::ShowLibraryMessage(kind.missingParameters + name);
                return {};
            }
            return tokens;
        }
        // Any other keyword ends the search. END does so quietly, while an unknown one is reported
        // first; both then lead to the message that the material was not found.
        if (tokens[0] != "END")
            library::ShowLibraryMessage(kind.invalidData + upper);
        break;
    }
    library::ShowLibraryMessage(kind.notFound + name);
    return {};
}

// Resistance of the phase conductor, taken as a solid round wire, and the outer diameter and the
// resistance of the shield. A conductor or a shield without metal has no finite resistance.
void DeriveCableValues(CLbe& lbe) {
    const double infinite = std::numeric_limits<double>::infinity();
    // Example: a copper conductor of 1 inch has r = 0.0127 m and an area of 5.067e-4 square
    // metres, so the conductance of a metre is about 29389 S and the resistance about 0.055 ohm
    // per mile.
    const double r = lbe.dCondDiameter * kRadiusMetresPerInch;
    const double conductance = std::numbers::pi * r * r * lbe.dCondConductivity;
    lbe.dCondResistance = conductance > 0.0 ? kMetresPerMile / conductance : infinite;
    // The metal area is added to the circle inside it: d * d = area * 4 / pi + inner * inner. For
    // 190 kcmil around 0.9 inch that is 0.19 + 0.81, giving an outer diameter of 1.0 inch. With no
    // metal, outer equals inner.
    lbe.dShieldOuterDiam = std::sqrt(lbe.dShieldArea * kSquareInchesPerKcmil * 4.0 / std::numbers::pi +
                                     lbe.dShieldInnerDiam * lbe.dShieldInnerDiam);
    const double shieldConductance = lbe.dShieldArea * kSquareMetresPerKcmil * lbe.dShieldConductivity;
    // Testing the conductance avoids a division by zero for a cable with no shield. The 190 kcmil
    // of the example in copper come to about 0.29 ohm per mile.
    lbe.dShieldResistance = shieldConductance > 0.0 ? kMetresPerMile / shieldConductance : infinite;
}

}  // namespace

// With both names empty, DrawCableConfiguration returns at once until a configuration is chosen.
void CLbe::ResetCableState() {
    sCableConfigName.clear();
    sCableConfigLoaded.clear();
    dJacketOuterDiam = 0.05;
    dCondDiameter = 0.1;
}

// The caller owns the open file and has to close it; both callers here hand it straight to a
// FileHandle. Null is returned after the message has been shown.
std::FILE* CLbe::OpenCableGeometryFile() {
    const auto path = FindDataFile(kCableGeometryFile);
    std::FILE* file = path ? std::fopen(path->c_str(), "rb") : nullptr;
    if (file == nullptr)
        library::ShowLibraryMessage("Could not open " + DataPath(*this, kCableGeometryFile));
    return file;
}

// Replaces vLibraryNames, which the cable picker uses for cable types as well, so the list is
// valid only for the picker that filled it last. A file without any NAME line still returns 1,
// with an empty list.
int CLbe::ReadCableConfigurationNames() {
    vLibraryNames.clear();
    common::FileHandle file(OpenCableGeometryFile());
    if (!file)
        return 0;
    std::string line;
    while (library::ReadLine(file.get(), line)) {
        const auto tokens = SplitLine(line, 2);
        // Names are kept as the file spells them; LoadCableConfiguration ignores case when it
        // looks one up.
        if (tokens.size() == 2 && Upper(tokens[0]) == "NAME")
            vLibraryNames.push_back(tokens[1]);
    }
    std::sort(vLibraryNames.begin(), vLibraryNames.end());
    return 1;
}

// Finds the NAME line of sCableConfigName and leaves the lines after it to
// ReadCableConfigurationData. Returns 0 without a message of its own if the name is not in the
// file.
int CLbe::LoadCableConfiguration() {
    sCableConfigName = Upper(sCableConfigName);
    common::FileHandle file(OpenCableGeometryFile());
    if (!file)
        return 0;
    std::string line;
    while (library::ReadLine(file.get(), line)) {
        const auto tokens = SplitLine(line, kCableTokens);
        if (tokens.size() >= 2 && Upper(tokens[0]) == "NAME" && Upper(tokens[1]) == sCableConfigName) {
            // The reader continues from the current file position, which is just past the matching
            // NAME line.
            const int result = ReadCableConfigurationData(file.get());
            // Recorded even when the data was rejected. DrawCableConfiguration reloads whenever
            // the two names differ, so otherwise each repaint would read the file and show the
            // message again.
            sCableConfigLoaded = sCableConfigName;
            return result;
        }
    }
    return 0;
}

// Reads keyword lines up to END, the next NAME or the end of the file, so a configuration needs no
// END of its own. An unknown keyword or too many cables gives 0, with what was read before it left
// in place.
int CLbe::ReadCableConfigurationData(std::FILE* file) {
    // The count and the conduit are cleared because the lines below add cables one by one and a
    // configuration may have no conduit.
    nConfigCables = 0;
    dConduitX = dConduitY = dConduitRadius = dConduitWall = 0.0;
    std::string line;
    while (NextRecordLine(file, line)) {
        const auto tokens = SplitLine(line, kCableTokens);
        const std::string keyword = Upper(tokens[0]);
        if (keyword == "TITLE") {
            // Taken from the original line rather than the tokens, which keeps the spacing and the
            // case of the title.
            sCableConfigTitle = RestAfterKeyword(line, tokens[0]);
        } else if (keyword == "CABLE") {
            // Tested before the write, so nConfigCables never passes MAX_TWR_COND as an index into
            // the coordinate arrays.
            if (nConfigCables >= MAX_TWR_COND) {
                library::ShowLibraryMessage(
                    "dimension MAX_TWR_COND exceeded in CLbe::ReadCableConfigurationData");
                return 0;
            }
            dConfigCableX[nConfigCables] = TextToDouble(TokenAt(tokens, 1));
            dConfigCableY[nConfigCables] = TextToDouble(TokenAt(tokens, 2));
            ++nConfigCables;
        } else if (keyword == "CONDUIT" || keyword == "JACKET") {
            // Both keywords fill the same four fields, so a later line of either kind replaces an
            // earlier one.
            dConduitX = TextToDouble(TokenAt(tokens, 1));
            dConduitY = TextToDouble(TokenAt(tokens, 2));
            dConduitRadius = TextToDouble(TokenAt(tokens, 3));
            dConduitWall = TextToDouble(TokenAt(tokens, 4));
        } else if (keyword == "NAME" || keyword == "END") {
            return 1;
        } else {
            library::ShowLibraryMessage("Invalid Keyword in cable configuration data file: " + keyword);
            return 0;
        }
    }
    return 1;
}

// Reads the two-line form for sCableType and sCableName. Lines are put in upper case before the
// comparison, so sCableName has to be in upper case too, as the names in vSizeNames are.
int CLbe::ReadCableData() {
    common::FileHandle file = OpenCableFile(*this);
    if (!file)
        return 0;
    std::vector<std::string> tokens;
    std::string line;
    bool found = false;
    while (NextRecordLine(file.get(), line)) {
        tokens = SplitLine(Upper(line), kCableTokens);
        if (tokens[0] == sCableName) {
            found = true;
            break;
        }
    }
    if (!found) {
        library::ShowLibraryMessage("data for cable size not found: " + sCableName);
        return 0;
    }
    // Everything up to tokens[7] is indexed directly below, so a shorter line has to stop here.
    if (tokens.size() < kRecordFirstLineTokens) {
        library::ShowLibraryMessage("Incomplete data for cable size: " + sCableName);
        return 0;
    }
    sCondSize = tokens[1];
    if (!TakeMaterial(kConductorMaterials, tokens[2], "Invalid phase conductor material for ", sCableName,
                      sCondType, dCondConductivity))
        return 0;
    dCondDiameter = TextToDouble(tokens[3]);
    dShieldInnerDiam = TextToDouble(tokens[4]);
    dShieldArea = TextToDouble(tokens[5]);
    dJacketOuterDiam = TextToDouble(tokens[6]);
    if (!TakeMaterial(kShieldMaterials, tokens[7], "Invalid shield type for ", sCableName, sShieldMaterial,
                      dShieldConductivity))
        return 0;

    // Plain ReadLine, because the second line has to follow the first directly: a comment between
    // them would be read as data. FillCableSizeTable and SortCableFile pair the lines in the same
    // way.
    if (!library::ReadLine(file.get(), line)) {
        library::ShowLibraryMessage("Unexpected end of file while reading cable data: " + sCableName);
        return 0;
    }
    file.reset();
    // Reuses `tokens`, so all first-line values have to be taken before this point.
    tokens = SplitLine(Upper(line), kCableTokens);
    if (tokens.size() < kRecordSecondLineTokens) {
        library::ShowLibraryMessage("Incomplete data for cable size: " + sCableName);
        return 0;
    }
    sInsulationMaterial = tokens[0];
    sJacketMaterial = tokens[1];
    dCableWeight = TextToDouble(tokens[2]);
    dCondAmpacity = TextToDouble(tokens[3]);

    // Both look-ups use the material names just read. If either fails, the derived resistances and
    // the shield diameter are not recalculated.
    if (!ReadInsulationData() || !ReadJacketData())
        return 0;
    DeriveCableValues(*this);
    return 1;
}

// Looks up sCableName in the keyword form, reading record after record into the fields of this
// object until the name matches. The comparison is case-sensitive.
int CLbe::GetCableDataByName() {
    common::FileHandle file = OpenCableFile(*this);
    if (!file)
        return 0;
    const std::string wanted = sCableName;
    // ReadCableRecord uses sCableName as its own output. Left filled, it would make a first record
    // without a NAME line look like a match.
    sCableName.clear();
    bool found = false;
    while (ReadCableRecord(file.get())) {
        if (sCableName == wanted) {
            found = true;
            break;
        }
    }
    file.reset();
    // Puts the requested name back whether or not the search succeeded, since the scan has
    // overwritten it.
    sCableName = wanted;
    if (!found) {
        library::ShowLibraryMessage("data for cable size not found: " + wanted);
        return 0;
    }
    if (!ReadInsulationData() || !ReadJacketData())
        return 0;
    DeriveCableValues(*this);
    return 1;
}

// Reads one record and returns 1 at its END line; 0 means the file ended first, which stops the
// loop in GetCableDataByName. Keywords not listed here are passed over silently, unlike in the
// configuration file.
int CLbe::ReadCableRecord(std::FILE* file) {
    std::string line;
    while (NextRecordLine(file, line)) {
        const auto tokens = SplitLine(line, kCableTokens);
        const std::string keyword = Upper(tokens[0]);
        const std::string& value = TokenAt(tokens, 1);
        if (keyword == "END")
            return 1;
        if (keyword == "NAME") {
            sCableName = value;
        } else if (keyword == "SIZE") {
            sCondSize = value;
        } else if (keyword == "COND_MAT") {
            // An unlisted code is reported and reading goes on with the earlier material kept,
            // whereas ReadCableData gives up at this point. SHIELD_MAT below works the same way.
            if (const MaterialCode* m = FindCode(kConductorMaterials, value)) {
                sCondType = m->name;
                dCondConductivity = m->conductivity;
            } else {
                library::ShowLibraryMessage("Invalid cable conductor material for " + sCableName + " : " +
                                            value);
            }
        } else if (keyword == "COND_DIAM") {
            dCondDiameter = TextToDouble(value);
        } else if (keyword == "SHIELD_IDIAM") {
            dShieldInnerDiam = TextToDouble(value);
        } else if (keyword == "SHIELD_AREA") {
            dShieldArea = TextToDouble(value);
        } else if (keyword == "JACKET_ODIAM") {
            dJacketOuterDiam = TextToDouble(value);
        } else if (keyword == "SHIELD_MAT") {
            if (const MaterialCode* m = FindCode(kShieldMaterials, value)) {
                sShieldMaterial = m->name;
                dShieldConductivity = m->conductivity;
            } else {
                library::ShowLibraryMessage("Invalid shield type for " + sCableName + " : " + value);
            }
        } else if (keyword == "INSULATION_MAT") {
            sInsulationMaterial = value;
        } else if (keyword == "JACKET_MAT") {
            sJacketMaterial = value;
        } else if (keyword == "WEIGHT") {
            dCableWeight = TextToDouble(value);
        } else if (keyword == "AMPACITY") {
            dCondAmpacity = TextToDouble(value);
        }
    }
    return 0;
}

int CLbe::ReadInsulationData() {
    const auto tokens = FindMaterial(*this, kInsulationFile, sInsulationMaterial);
    if (tokens.empty())
        return 0;
    // Token 0 is the keyword MATERIAL and token 1 the name, so the parameters start at 2.
    dInsulationParameter = TextToDouble(TokenAt(tokens, 2));
    return 1;
}

int CLbe::ReadJacketData() {
    const auto tokens = FindMaterial(*this, kJacketFile, sJacketMaterial);
    if (tokens.empty())
        return 0;
    dJacketParameters[0] = TextToDouble(TokenAt(tokens, 2));
    dJacketParameters[1] = TextToDouble(TokenAt(tokens, 3));
    return 1;
}

// Rewrites the data file of sCableType in the order set by g_CableSortMode: 0 by name, 1 by
// conductor diameter. Any other mode keeps the order of the records but still writes the file.
void CLbe::SortCableFile() {
    sCableType = Upper(sCableType);
    const std::string fileName = sCableType + kCableDataExtension;
    const auto path = FindDataFile(fileName);
    std::vector<std::string> lines;
    if (!path || !library::ReadTextLines(*path, lines)) {
        library::ShowLibraryMessage("Cable Data File Not Found: " + sLibraryDir + "datalib/" + fileName);
        return;
    }
    // Holds the two sort keys beside the untouched text of both lines, so sorting does not alter
    // how a record is written.
    struct SortRecord {
        double diameter;
        std::string name;
        std::string first;
        std::string second;
    };
    std::vector<std::string> header;
    std::vector<SortRecord> records;
    // What is carried over is the lines whose first token starts with '!', gathered at the top
    // wherever they stood, and the two-line records. Nothing else is written back.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto tokens = SplitLine(lines[i], kCableTokens);
        if (tokens.empty())
            continue;
        if (tokens[0][0] == '!') {
            header.push_back(lines[i]);
        } else if (tokens.size() == kRecordFirstLineTokens) {
            if (i + 1 >= lines.size())
                break;
            // The upper-case name makes the sort by name ignore case, and the number makes the
            // other sort numeric: as text, "10.0" would come before "9.5". Skipping the second
            // line keeps the pair together.
            records.push_back({TextToDouble(tokens[3]), Upper(tokens[0]), lines[i], lines[i + 1]});
            ++i;
        }
    }
    // Stable sorting keeps equal keys in their present order, so sorting by name and then by
    // diameter leaves cables of the same diameter in name order.
    if (g_CableSortMode == 0)
        std::stable_sort(records.begin(), records.end(),
                         [](const SortRecord& a, const SortRecord& b) { return a.name < b.name; });
    else if (g_CableSortMode == 1)
        std::stable_sort(records.begin(), records.end(),
                         [](const SortRecord& a, const SortRecord& b) { return a.diameter < b.diameter; });
    std::vector<std::string> out = header;
    for (const SortRecord& r : records) {
        out.push_back(r.first);
        out.push_back(r.second);
    }
    // Writes to the path that was read, so the next FillCableSizeTable shows the new order.
    if (!common::WriteFileAtomically(*path, library::JoinLines(out)))
        library::ShowLibraryMessage("Could not re-open " + *path);
}
