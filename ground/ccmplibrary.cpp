/*
 * Holds the composite element library in memory and moves it to and from a keyword text file.
 * InitCmpLib sets both paths, empties the list, loads it, offers to merge a second file, then
 * finds the foundation layer by its title. Loading and merging share ReadLibraryFile, which makes
 * the electrodes with pM139Data as their host. Changes stay in vElements until SaveLibrary writes
 * the whole list. Sorting and removing shift positions, so index lists into vElements have to be
 * rebuilt afterwards.
 */
#include "ground/ccmplibrary.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/ansitext.h"
#include "common/appglobals.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/pathresolver.h"
#include "common/textfile.h"
#include "ground/cmpfileline.h"
#include "ground/m139data.h"
#include "platform/api/waitcursor.h"

CCmpLibrary g_CmpLibrary;

namespace {

constexpr char kLibraryFile[] = "APPS/LBE/datalib/CmpElements.cel";
constexpr char kMergeFile[] = "APPS/LBE/datalib/CmpElemTemp.cel";
/// The ground layer of foundation elements when no layer title names one.
constexpr int kDefaultFoundationLayer = 12;

// When the path cannot be resolved, the result is the root and the relative path joined as they
// are; no separator is added between them.
std::string InstallFile(const char* relative) {
    const std::string root = common::InstallRoot();
    return common::ResolvePathForWriting(root, relative).value_or(root + relative);
}

// The error_code overload reports a failed query as false instead of throwing, so an unreadable
// path counts as absent.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool Ask(const std::string& question) {
    return KyrMessageBox(question, platform::MessageButtons::YesNo, platform::MessageIcon::Question) ==
           platform::MessageResult::Yes;
}

}  // namespace

CCmpLibrary::CCmpLibrary() = default;

CCmpLibrary::~CCmpLibrary() {
    Clear();
}

void CCmpLibrary::Clear() {
    vElements.clear();
}

void CCmpLibrary::InitCmpLib() {
    sLibraryFile = InstallFile(kLibraryFile);
    sMergeFile = InstallFile(kMergeFile);
    Clear();
    const bool haveLibrary = Exists(sLibraryFile);
    const bool haveMerge = Exists(sMergeFile);
    if (haveLibrary) {
        ReadLibraryFile(sLibraryFile, vElements);
        // A library delivered by an installation is merged once; refused or failed, it stays and
        // the question comes again at the next opening.
        if (haveMerge && !g_DeveloperTree &&
            Ask("Merge installation and existing composite element libraries?")) {
            int added = 0;
            if (MergeLibraryFile(sMergeFile, added)) {
                std::error_code ec;
                std::filesystem::remove(sMergeFile, ec);
                KyrMessageBox(added == 0
                                  ? std::string("Library merge completed successfully")
                                  : common::CFormat(
                                        "Library merge completed successfully\n(%d elements added)", added));
            }
        }
    } else if (haveMerge) {
        std::error_code ec;
        std::filesystem::rename(sMergeFile, sLibraryFile, ec);
        // If the rename failed, the entries are still under the merge file's name and are read
        // from there.
        ReadLibraryFile(ec ? sMergeFile : sLibraryFile, vElements);
    } else {
        KyrMessageBox("ERROR: Composite Element libray file not found:" + sLibraryFile);
    }

    if (pM139Data == nullptr) {
        KyrMessageBox("NULL pointer pM139Data in CCmpLibrary::InitCmpLib()");
        return;
    }
    // The default is set first, so it stands when no title matches. This runs at each opening, so
    // a foundation layer picked in the form lasts only until the next one.
    iCmpLayer = kDefaultFoundationLayer;
    for (int layer = 0; layer < kGroundLayerCount; ++layer) {
        // Titles are matched in upper case anywhere in the text, and the lowest matching layer
        // number wins.
        if (common::AnsiToUpper(pM139Data->GetLayerTitle(layer)).find("FOUNDATION") != std::string::npos) {
            iCmpLayer = layer;
            break;
        }
    }
}

int CCmpLibrary::ReadLibraryFile(const std::string& path,
                                 std::vector<std::unique_ptr<CCmpElement>>& entries) {
    common::TextFile file;
    if (!file.OpenForReading(path))
        return 0;
    std::string line;
    CmpFileLine words;
    while (file.ReadLine(line)) {
        if (!words.Split(line))
            continue;
        // END stops the reading; lines before it that are neither END nor ELEMENT are skipped.
        if (words.Key() == "END")
            break;
        if (words.Key() != "ELEMENT")
            continue;
        auto entry = std::make_unique<CCmpElement>();
        if (words.Count() >= 2)
            entry->sName = words.Rest();
        // Read consumes the lines of the entry's body, so the loop goes on after it. An entry
        // without electrodes is dropped here.
        if (entry->Read(file, pM139Data))
            entries.push_back(std::move(entry));
    }
    return 1;
}

int CCmpLibrary::MergeLibraryFile(const std::string& path, int& added) {
    const platform::WaitCursorScope wait;
    added = 0;
    const std::size_t before = vElements.size();
    std::vector<std::unique_ptr<CCmpElement>> incoming;
    if (!ReadLibraryFile(path, incoming))
        return 0;
    // Only names present before the merge are compared, so two incoming entries with the same new
    // name are both added.
    std::vector<std::string> present;
    present.reserve(before);
    for (std::size_t i = 0; i < before; ++i)
        present.push_back(common::AnsiToUpper(vElements[i]->sName));
    // The binary search below needs this order, and both sides must use the same upper-case form.
    std::sort(present.begin(), present.end());
    for (auto& entry : incoming)
        if (!std::binary_search(present.begin(), present.end(), common::AnsiToUpper(entry->sName)))
            vElements.push_back(std::move(entry));
    SortByName();
    // With 40 entries before and a file of 5, of which 2 are known, the size becomes 43 and added
    // is 3.
    added = static_cast<int>(vElements.size() - before);
    return 1;
}

void CCmpLibrary::SortByName() {
    // The stable sort keeps entries whose names differ only in case in their present order.
    std::stable_sort(vElements.begin(), vElements.end(), [](const auto& a, const auto& b) {
        return common::AnsiToUpper(a->sName) < common::AnsiToUpper(b->sName);
    });
}

int CCmpLibrary::SaveLibrary() {
    common::AtomicFile out;
    const auto fail = [this] {
        KyrMessageBox("Cannot Create File: " + sLibraryFile);
        return 0;
    };
    if (!out.Open(sLibraryFile))
        return fail();
    {
        // The inner block ends the text writer's life before the file is committed.
        common::TextFile file(out.Stream(), sLibraryFile);
        file.WriteString("!ZIV Composit Element Library File\n");
        file.WriteString("!Last Update: " + FormatTimeText(std::time(nullptr), "%m/%d/%Y %H:%M:%S") + "\n");
        file.WriteString("!" + std::string(42, '-') + "\n");
        for (auto& entry : vElements)
            entry->Write(file);
        file.WriteString("END\n");
    }
    if (!out.Commit())
        return fail();
    // In the developer layout the library maintained here becomes the one installations merge.
    if (g_DeveloperTree) {
        // The committed file is read back in binary, so the merge file gets the same bytes with no
        // line-end conversion.
        std::ifstream in(sLibraryFile, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        common::WriteFileAtomically(sMergeFile, bytes);
    }
    return 1;
}

void CCmpLibrary::RemoveElement(int index) {
    if (index < 0 || index >= static_cast<int>(vElements.size()))
        return;
    // Later entries move down by one index, but the entry objects themselves stay where they are.
    vElements.erase(vElements.begin() + index);
}
