// Tower library of the data library: the record reader and writer, the start-up merge of an
// installation's tower library, and the look-up of towers by name with its cache.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/appglobals.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/filehandle.h"
#include "common/tokenizer.h"
#include "library/clbe.h"
#include "library/lbetext.h"
#include "library/towerkinds.h"
#include "platform/api/waitcursor.h"

namespace fs = std::filesystem;

namespace {

using library::SplitLine;
using library::TextToDouble;
using library::TextToInt;
using library::TokenAt;
using library::Upper;

// A POLY line of 32 tokens holds its keyword and 15 complete pairs, a BUNDLE_INFO line its keyword
// and 10 complete triples.
constexpr int kTowerTokens = 32;
constexpr std::size_t kMaxOutlinePoints = 64;
// A POLY line is taken while fewer points than this are stored.
constexpr std::size_t kPolyPointLimit = 30;
// Counts the ends of real polylines; the closing 0 that ReadTowerData appends comes on top of
// these.
constexpr std::size_t kMaxPolylines = 31;
constexpr const char* kSeparator =
    "!--------------------------------------------------------------------\r\n";

// The value rounded to single precision, as the tower files' positions have always been read.
// The rounded value is stored in a volatile float, so the rounding is an observable store that no
// optimisation may drop: GCC 12 at -O2 pairs the x and y conversions into vector conversions and
// then folds the vector pair (double)(float)v into v, losing the rounding altogether.
double SinglePrecision(double value) {
    const volatile float single = static_cast<float>(value);
    return static_cast<double>(single);
}

// The error_code overload makes a path that cannot be examined count as absent instead of
// throwing.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// Keeps the order of first appearance, so conductors on circuits 2, 1, 2 give {2, 1}.
// ReadTowerData pairs the entries of BUNDLE_INFO with circuits by this position, so sorting the
// result would change which circuits get a bundle.
std::vector<int> DistinctCircuits(const std::vector<TowerConductor>& conductors) {
    std::vector<int> circuits;
    for (const TowerConductor& c : conductors)
        if (std::find(circuits.begin(), circuits.end(), c.iCircuit) == circuits.end())
            circuits.push_back(c.iCircuit);
    return circuits;
}

}  // namespace

// Leaves both the tower name and the loaded name empty. SelectCurrentTower then finds them equal
// and returns 1 without reading anything, so these defaults stay in place until a name is set.
void CLbe::SetDefaultTower() {
    sTowerName.clear();
    sTowerTitle.clear();
    sLoadedTower.clear();
    iTowerStructure = 2;
    vTowerConductors = {
        {TOWER_KIND_UNDEFINED, 1, 0.0, 25.0, 1, 0.0},
        {TOWER_KIND_A, 1, -0.2, 25.3, 1, 0.0},
        {TOWER_KIND_B, 1, 0.2, 25.3, 1, 0.0},
        {TOWER_KIND_C, 1, 0.0, 26.0, 1, 0.0},
    };
    vTowerCircuits = {1};
    vTowerBundles.clear();
    iTowerPhases = 3;
    iTowerNeutrals = 0;
    iTowerGrounds = 0;
    iTowerNeutralsAndGrounds = 1;
    iTowerCP = 0;
    iTowerBP = 0;
    vTowerOutline.clear();
    // A lone 0 is the closing entry of an outline without polylines.
    vTowerPolylineEnds = {0};
}

// Reads the body of one record. The caller has already consumed the NAME line and set sTowerName,
// and the file is left after the ENDT line. A circuit of 0 keeps all conductors, another value
// only those of that circuit. The members are overwritten as the lines come in, so after a return
// of 0 they hold a partly read tower.
int CLbe::ReadTowerData(std::FILE* file, int circuit) {
    vTowerConductors.clear();
    iTowerStructure = 0;
    vTowerBundles.clear();
    vTowerOutline.clear();
    vTowerPolylineEnds.clear();
    int currentCircuit = 1;
    int phaseTurn = 0;  // 0 A, 1 B, 2 C
    int subConductors = 1;
    double spacing = 0.0;
    bool bundleInfo = false;
    std::vector<TowerBundle> given;
    bool missingEndt = false;
    bool polyWithoutPair = false;

    std::string line;
    while (library::ReadLine(file, line)) {
        const auto tokens = SplitLine(line, kTowerTokens);
        if (tokens.empty())
            continue;
        // Keywords are compared in upper case, so the file may write them in either case.
        const std::string keyword = Upper(tokens[0]);
        if (keyword == "ENDT")
            break;
        if (keyword == "END")
            return 0;
        if (keyword == "NAME") {
            // The record before this one lacks its ENDT: read on, then fail naming this tower.
            missingEndt = true;
            // Taking over the new name lets the message after the loop say which tower the missing
            // ENDT precedes.
            sTowerName = TokenAt(tokens, 1);
        } else if (keyword == "TITLE") {
            sTowerTitle = GetRestAfterKeyword(line);
        } else if (keyword == "STRUCTURE") {
            iTowerStructure = TextToInt(TokenAt(tokens, 1));
        } else if (keyword == "BUNDLE_INFO") {
            bundleInfo = true;
            // A later BUNDLE_INFO line replaces an earlier one. Values go in threes of circuit,
            // subconductors and spacing, and an incomplete group at the end is dropped:
            // "BUNDLE_INFO 1 2 18 2 4" has six tokens and yields the single entry {1, 2, 18}.
            given.clear();
            for (std::size_t i = 1; i + 2 < tokens.size(); i += 3)
                given.push_back(
                    {TextToInt(tokens[i]), TextToInt(tokens[i + 1]), TextToDouble(tokens[i + 2])});
        } else if (keyword == "SUBCON") {
            subConductors = TextToInt(TokenAt(tokens, 1));
        } else if (keyword == "SPACING") {
            spacing = TextToDouble(TokenAt(tokens, 1));
        } else if (keyword == "POLY") {
            if (tokens.size() < 3) {
                // An end equal to the points already stored would read as the list's terminator
                // (or as an empty polyline) and cut off the rest of the outline when written.
                polyWithoutPair = true;
            } else if (vTowerOutline.size() < kPolyPointLimit && vTowerPolylineEnds.size() < kMaxPolylines) {
                // The point limit above is tested once per line, so a line begun with 29 points
                // stored may still add all its pairs. An odd number left at the end of the line
                // has no partner and is ignored.
                for (std::size_t i = 1; i + 1 < tokens.size() && vTowerOutline.size() < kMaxOutlinePoints;
                     i += 2)
                    vTowerOutline.push_back({TextToDouble(tokens[i]), TextToDouble(tokens[i + 1])});
                // Each end is a running total: polylines of 3 and 2 points store 3 and 5.
                vTowerPolylineEnds.push_back(static_cast<int>(vTowerOutline.size()));
            }
        } else {
            const bool phase = keyword == "PHASE";
            const bool neutral = keyword == "NEUTRAL";
            const bool ground = keyword == "GROUND";
            // A kind of -1 marks either one of the three plain words, whose kind is settled
            // further down, or an unknown keyword, which the next test rejects.
            const int kind = phase || neutral || ground ? -1 : TowerKindFromKeyword(keyword);
            if (!phase && !neutral && !ground && kind < 0) {
                library::ShowLibraryMessage("Invalid Keyword in tower data file: " + tokens[0]);
                return 0;
            }
            // Only conductors that were kept count towards the limit, since those of other
            // circuits are never stored.
            if (vTowerConductors.size() >= static_cast<std::size_t>(MAX_TWR_COND)) {
                library::ShowLibraryMessage("dimension MAX_TWR_COND exceeded in CLbe::ReadTowerData");
                return 0;
            }
            TowerConductor conductor;
            conductor.dX = TextToDouble(TokenAt(tokens, 1));
            conductor.dY = TextToDouble(TokenAt(tokens, 2));
            if (kind >= 0) {
                conductor.iKind = kind;
                // The circuit of an explicit kind stays current for the PHASE, NEUTRAL and GROUND
                // lines after it, which carry none of their own. Without a fourth token it falls
                // back to 1.
                currentCircuit = tokens.size() >= 4 ? TextToInt(tokens[3]) : 1;
            } else {
                // Successive PHASE lines become A, B, C, A and so on. Explicit kinds do not
                // advance the turn.
                conductor.iKind = phase ? TOWER_KIND_A + phaseTurn : neutral ? TOWER_KIND_N : TOWER_KIND_G;
                conductor.dX = SinglePrecision(conductor.dX);
                conductor.dY = SinglePrecision(conductor.dY);
            }
            conductor.iCircuit = currentCircuit;
            // Leaving before phaseTurn advances means that only stored PHASE conductors move the
            // A, B, C sequence on.
            if (circuit != 0 && conductor.iCircuit != circuit)
                continue;
            vTowerConductors.push_back(conductor);
            if (phase)
                phaseTurn = (phaseTurn + 1) % 3;
        }
    }
    if (missingEndt) {
        library::ShowLibraryMessage("Missing ENDT keyword in tower data file before " + sTowerName);
        return 0;
    }

    if (polyWithoutPair)
        library::ShowLibraryMessage("POLY line without coordinates skipped in tower data file: " +
                                    sTowerName);
    // WriteTowerData skips this closing 0, and RestoreTowerFromCache makes sure that it is there.
    vTowerPolylineEnds.push_back(0);
    vTowerCircuits = DistinctCircuits(vTowerConductors);
    if (!bundleInfo) {
        // Without BUNDLE_INFO, the last SUBCON and SPACING values of the record serve every
        // circuit. The defaults are 1 and 0.0.
        for (int c : vTowerCircuits)
            vTowerBundles.push_back({c, subConductors, spacing});
    } else {
        // Circuits beyond the given entries repeat the last entry under their own number. With {1,
        // 2, 18} given and circuits {1, 2}, the second bundle becomes {2, 2, 18}. A BUNDLE_INFO
        // line without a complete group falls back to SUBCON and SPACING.
        const int lastSub = given.empty() ? subConductors : given.back().iSubConductors;
        const double lastSpacing = given.empty() ? spacing : given.back().dSpacing;
        for (std::size_t k = 0; k < vTowerCircuits.size(); ++k)
            vTowerBundles.push_back(k < given.size() ? given[k]
                                                     : TowerBundle{vTowerCircuits[k], lastSub, lastSpacing});
    }
    // Must come after the conductors and bundles are complete, because it derives the
    // per-conductor values and the counts from both.
    UpdateConductorBundles();
    return 1;
}

// Recomputes everything derived from vTowerConductors and vTowerBundles. The counts start from
// zero each time, so it can be called again after either list changes.
void CLbe::UpdateConductorBundles() {
    iTowerPhases = iTowerNeutrals = iTowerGrounds = iTowerNeutralsAndGrounds = iTowerCP = iTowerBP = 0;
    for (TowerConductor& c : vTowerConductors) {
        // These values remain for kinds that take no bundle and for circuits that have none;
        // resetting them first removes what an earlier call left.
        c.iSubConductors = 1;
        c.dSpacing = 0.0;
        if (TowerKindInBundles(c.iKind)) {
            // Matches by circuit number and not by position, so the order of the bundles matters
            // only when two name the same circuit; then the first wins.
            const auto bundle = std::find_if(vTowerBundles.begin(), vTowerBundles.end(),
                                             [&](const TowerBundle& b) { return b.iCircuit == c.iCircuit; });
            if (bundle != vTowerBundles.end()) {
                c.iSubConductors = bundle->iSubConductors;
                c.dSpacing = bundle->dSpacing;
            }
        }
        switch (c.iKind) {
            case TOWER_KIND_A:
            case TOWER_KIND_B:
            case TOWER_KIND_C:
            case TOWER_KIND_L1:
            case TOWER_KIND_L2:
                ++iTowerPhases;
                break;
            case TOWER_KIND_N:
            case TOWER_KIND_NN:
                ++iTowerNeutrals;
                ++iTowerNeutralsAndGrounds;
                break;
            case TOWER_KIND_G:
            case TOWER_KIND_GG:
                ++iTowerGrounds;
                ++iTowerNeutralsAndGrounds;
                break;
            case TOWER_KIND_CP:
                ++iTowerCP;
                break;
            case TOWER_KIND_BP:
                ++iTowerBP;
                break;
            default:
                break;
        }
    }
}

// Writes the members as one record that ReadTowerData can read back. Conductors go out under the
// keyword of their kind with an explicit circuit, so the result does not depend on the reader's
// phase turn or current circuit. Coordinates are rounded to four decimals, outline points to two.
int CLbe::WriteTowerData(std::FILE* file) {
    std::fprintf(file, "NAME %s\r\n", sTowerName.c_str());
    // Written whole: a title read with a stray NUL byte in it must not lose its tail here.
    std::fprintf(file, "TITLE ");
    std::fwrite(sTowerTitle.data(), 1, sTowerTitle.size(), file);
    std::fprintf(file, "\r\n");
    std::fprintf(file, "BUNDLE_INFO");
    for (const TowerBundle& b : vTowerBundles)
        std::fputs(common::CFormat(" %d %d %.4f", b.iCircuit, b.iSubConductors, b.dSpacing).c_str(), file);
    std::fprintf(file, "\r\n");
    std::fprintf(file, "STRUCTURE %d\r\n", iTowerStructure);
    for (const TowerConductor& c : vTowerConductors)
        std::fputs(
            common::CFormat("%s %.4f %.4f %d\r\n", TowerKindKeyword(c.iKind), c.dX, c.dY, c.iCircuit).c_str(),
            file);
    // Each end is the point count after its polyline; one that does not move past the last (the
    // closing 0 among them) marks no polyline, and stops nothing after it.
    std::size_t start = 0;
    // With ends {3, 5, 0}, the first line gets points 0 to 2, the second points 3 and 4, and the 0
    // is passed over.
    for (int end : vTowerPolylineEnds) {
        if (end <= 0 || static_cast<std::size_t>(end) <= start || start >= vTowerOutline.size())
            continue;
        // An end beyond the stored points is cut to their number, so the loop below stays inside
        // the outline.
        const std::size_t stop = std::min(static_cast<std::size_t>(end), vTowerOutline.size());
        std::fprintf(file, "POLY ");
        for (std::size_t i = start; i < stop; ++i)
            std::fputs(common::CFormat(" %.2f %.2f", vTowerOutline[i].dX, vTowerOutline[i].dY).c_str(), file);
        std::fprintf(file, "\r\n");
        start = stop;
    }
    std::fprintf(file, "ENDT\r\n");
    return 1;
}

// Shows the message itself, so callers just return 0 on null. The caller owns the file and has to
// close it.
std::FILE* CLbe::OpenTowerLibrary() {
    std::FILE* file = sTowerLibraryFile.empty() ? nullptr : std::fopen(sTowerLibraryFile.c_str(), "rb");
    if (file == nullptr)
        library::ShowLibraryMessage("Transmission line tower library file not found.\r\nPath: " +
                                    sTowerLibraryFile);
    return file;
}

// Fills vSizeNames with the upper-cased names in sorted order, which the binary search in
// AppendNewTowers relies on. The old list is cleared first, so it is empty if the library cannot
// be opened.
int CLbe::LoadTowerNames() {
    vSizeNames.clear();
    common::FileHandle file(OpenTowerLibrary());
    if (!file)
        return 0;
    std::string line;
    while (library::ReadLine(file.get(), line)) {
        const auto tokens = SplitLine(line, 2);
        if (tokens.size() >= 2 && Upper(tokens[0]) == "NAME")
            vSizeNames.push_back(Upper(tokens[1]));
    }
    std::sort(vSizeNames.begin(), vSizeNames.end());
    return 1;
}

// Brings the two library files together. Having neither is an error, and an installation file
// alone is renamed to become the user's library. With both present, the merge runs only outside a
// developer tree and after the user agrees.
int CLbe::MergeTowerLibraries() {
    const bool user = FileExists(sTowerLibraryFile);
    const bool installation = FileExists(sInstTowerLibraryFile);
    if (!user && !installation) {
        library::ShowLibraryMessage("ERROR: Tower libray file not found:" + sTowerLibraryFile);
        return 0;
    }
    if (!user) {
        std::error_code ec;
        fs::rename(sInstTowerLibraryFile, sTowerLibraryFile, ec);
        return ec ? 0 : 1;
    }
    if (!installation)
        return 1;
    if (g_DeveloperTree)
        return 1;
    // Declining counts as success and leaves the installation file in place, so the question
    // returns at the next call.
    if (!library::AskLibraryQuestion("Merge installation and existing tower libraries?"))
        return 1;
    return MergeTowerFile();
}

int CLbe::MergeTowerFile() {
    common::FileHandle installation(std::fopen(sInstTowerLibraryFile.c_str(), "rb"));
    if (!installation) {
        library::ShowLibraryMessage("Cannot Open File: " + sInstTowerLibraryFile);
        return 0;
    }
    int added = 0;
    int ok = 0;
    {
        // The inner scope ends the wait cursor before a message is shown.
        const platform::WaitCursorScope wait;
        ok = AppendNewTowers(installation.get(), added);
    }
    // Closed before the removal below, since Windows refuses to delete a file that is open this
    // way.
    installation.reset();
    if (!ok)
        return 0;

    // Reached only after a successful merge; after a failure the installation file stays, so the
    // merge can be tried again. An error in removing it is ignored and does not turn the merge
    // into a failure.
    std::error_code ec;
    fs::remove(sInstTowerLibraryFile, ec);
    if (added > 0)
        library::ShowLibraryMessage("Library merge completed successfully\n(" + std::to_string(added) +
                                    " towers added)");
    else
        library::ShowLibraryMessage("Library merge completed successfully");
    return 1;
}

// Appends the records whose names the user's library lacks and counts them in added. Each new
// tower passes through the tower members, so the current tower is overwritten on the way.
int CLbe::AppendNewTowers(std::FILE* installation, int& added) {
    added = 0;
    if (!LoadTowerNames())
        return 0;

    // The user's library is copied and extended in a temporary that replaces it only when the whole
    // merge succeeded.
    std::string existing;
    {
        std::ifstream in(sTowerLibraryFile, std::ios::binary);
        if (!in) {
            library::ShowLibraryMessage("Cannot Open File: " + sTowerLibraryFile);
            return 0;
        }
        existing.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    common::AtomicFile out;
    if (!out.Open(sTowerLibraryFile)) {
        library::ShowLibraryMessage("Cannot Open File: " + sTowerLibraryFile);
        return 0;
    }
    out.Write(existing);
    // Without this line break, the first appended NAME would join an unfinished last line and its
    // record could not be found.
    if (!existing.empty() && existing.back() != '\n')
        out.Write("\r\n");

    std::string line;
    while (library::ReadLine(installation, line)) {
        const auto tokens = SplitLine(line, kTowerTokens);
        if (tokens.empty())
            continue;
        const std::string keyword = Upper(tokens[0]);
        if (keyword == "END_TOWER_DATA")
            break;
        // Also passes over the body of a tower that is already known: after the continue below,
        // its lines are read here one by one until the next NAME.
        if (keyword != "NAME")
            continue;
        const std::string name = Upper(TokenAt(tokens, 1));
        if (std::binary_search(vSizeNames.begin(), vSizeNames.end(), name))
            continue;
        sTowerName = name;  // names the tower in the reader's messages
        // One unreadable record gives up the whole merge. Returning before Commit drops the towers
        // already appended to the temporary as well.
        if (!ReadTowerData(installation, 0))
            return 0;
        sTowerName = name;
        WriteTowerData(out.Stream());
        out.Write(kSeparator);
        ++added;
    }
    if (!out.Commit()) {
        library::ShowLibraryMessage("Cannot Open File: " + sTowerLibraryFile + "\r\n" + out.ErrorText());
        return 0;
    }
    return 1;
}

// Scans the library from the start and reads the first record whose name matches, ignoring case. A
// name that is not found returns 0 without a message.
int CLbe::ReadTowerByName(int circuit) {
    common::FileHandle file(OpenTowerLibrary());
    if (!file)
        return 0;
    sTowerName = Upper(sTowerName);
    // The members are about to be overwritten, so they no longer stand for the tower loaded
    // before.
    sLoadedTower.clear();
    std::string line;
    while (library::ReadLine(file.get(), line)) {
        const auto tokens = SplitLine(line, kTowerTokens);
        if (tokens.size() >= 2 && Upper(tokens[0]) == "NAME" && Upper(tokens[1]) == sTowerName)
            return ReadTowerData(file.get(), circuit);
    }
    return 0;
}

// Loads the tower named in sTowerName, from the cache if possible. The cache holds whole towers
// only: a miss reads all circuits, stores them, and then narrows the members to the requested
// circuit, so a later call for another circuit needs no file access.
int CLbe::LoadTower(int circuit) {
    sLoadedTower.clear();
    sTowerName = Upper(sTowerName);
    const int index = FindCachedTower();
    if (index >= 0) {
        RestoreTowerFromCache(*vTowerCache[static_cast<std::size_t>(index)], circuit);
    } else {
        if (!ReadTowerByName(0))
            return 0;
        const TowerRecord& record = CacheCurrentTower();
        if (circuit != 0)
            RestoreTowerFromCache(record, circuit);
    }
    // Only a whole tower is recorded as loaded. After a load of one circuit the name stays empty,
    // and SelectCurrentTower loads the full tower again.
    if (circuit == 0)
        sLoadedTower = sTowerName;
    return 1;
}

// Does nothing when the whole tower is already in the members. The comparison respects case and
// LoadTower stores the name upper-cased, so a name set in lower case goes through LoadTower again.
int CLbe::SelectCurrentTower() {
    if (sTowerName == sLoadedTower)
        return 1;
    if (!LoadTower(0))
        return 0;
    sLoadedTower = sTowerName;
    return 1;
}

// Needs the cache sorted by name, as CacheCurrentTower leaves it, and sTowerName in upper case, as
// LoadTower sets it. The first test turns away an empty cache and names outside its range.
int CLbe::FindCachedTower() const {
    if (vTowerCache.empty() || sTowerName < vTowerCache.front()->sName ||
        sTowerName > vTowerCache.back()->sName)
        return -1;
    const auto it = std::lower_bound(
        vTowerCache.begin(), vTowerCache.end(), sTowerName,
        [](const std::unique_ptr<TowerRecord>& r, const std::string& name) { return r->sName < name; });
    // The search gives the first name not less than the wanted one, which may be a different
    // tower.
    if (it == vTowerCache.end() || (*it)->sName != sTowerName)
        return -1;
    return static_cast<int>(it - vTowerCache.begin());
}

// Stores what was read, without the circuit list and the counts, which RestoreTowerFromCache
// derives again. It must be called while the members hold all circuits.
TowerRecord& CLbe::CacheCurrentTower() {
    auto record = std::make_unique<TowerRecord>();
    record->sName = sTowerName;
    record->sTitle = sTowerTitle;
    record->iStructure = iTowerStructure;
    record->vConductors = vTowerConductors;
    record->vBundles = vTowerBundles;
    record->vOutline = vTowerOutline;
    record->vPolylineEnds = vTowerPolylineEnds;
    // The reference stays valid after the move and the sort, because both move only the pointer
    // and not the record itself.
    TowerRecord& stored = *record;
    vTowerCache.push_back(std::move(record));
    std::stable_sort(vTowerCache.begin(), vTowerCache.end(),
                     [](const auto& a, const auto& b) { return a->sName < b->sName; });
    return stored;
}

// Copies the record into the members, so later changes to the current tower do not reach the
// cache.
void CLbe::RestoreTowerFromCache(const TowerRecord& record, int circuit) {
    sTowerName = record.sName;
    sTowerTitle = record.sTitle;
    iTowerStructure = record.iStructure;
    vTowerOutline = record.vOutline;
    vTowerPolylineEnds = record.vPolylineEnds;
    if (vTowerPolylineEnds.empty() || vTowerPolylineEnds.back() != 0)
        vTowerPolylineEnds.push_back(0);
    vTowerConductors.clear();
    for (const TowerConductor& c : record.vConductors)
        if (circuit == 0 || c.iCircuit == circuit)
            vTowerConductors.push_back(c);
    // Bundles of circuits left out are kept too; they do no harm, as conductors look up theirs by
    // circuit number.
    vTowerBundles = record.vBundles;
    vTowerCircuits = DistinctCircuits(vTowerConductors);
    UpdateConductorBundles();
}

// Drops the cached records only; the current tower and its loaded name stay as they are.
void CLbe::ClearTowerCache() {
    vTowerCache.clear();
}
