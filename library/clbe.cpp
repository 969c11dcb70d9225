#include "library/clbe.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/appdefaults.h"
#include "common/folders.h"
#include "common/pathnames.h"
#include "common/pathresolver.h"
#include "common/programname.h"
#include "forms/cxdialog.h"
#include "library/lbetext.h"

namespace fs = std::filesystem;

CLbe g_Lbe;
int& g_LibraryEnglishUnits = g_LibraryUnitFlag;
int g_ConductorSortMode = 0;
int g_CableSortMode = 0;
TowerFilters g_TowerFilters;

void ResetLibraryFormState() {
    g_ConductorSortMode = 0;
    g_CableSortMode = 0;
    g_TowerFilters = TowerFilters{};
}

namespace {

constexpr const char* kLibraryFolder = "APPS/LBE";
constexpr const char* kDataFolder = "datalib/";

std::string WithoutSlash(const std::string& folder) {
    return !folder.empty() && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

}  // namespace

CLbe::CLbe() {
    ResetConductorSelection();
}

CLbe::~CLbe() {
    ClearTowerCache();
}

void CLbe::Initialize() {
    if (!FindLibraryFolder(sLibraryDir))
        return;
    // The data folder and the tower files are found whatever their letter case on disk; files that
    // do not exist yet get the canonical names.
    const auto datalib = [this](const char* name) {
        const std::string relative = std::string(kDataFolder) + name;
        return common::ResolvePathForWriting(WithoutSlash(sLibraryDir), relative)
            .value_or(sLibraryDir + relative);
    };
    sTowerLibraryFile = datalib("tower.twr");
    sInstTowerLibraryFile = datalib("inst_tower.twr");
    sTempFile = datalib("temporary_file.tmp");
    ResetConductorSelection();
    SetDefaultTower();
    ResetCableState();
    MergeTowerLibraries();
}

int CLbe::FindLibraryFolder(std::string& folder) {
    const std::string root = common::InstallRoot();
    const std::string candidate = root + kLibraryFolder + "/";
    std::error_code ec;
    if (const auto found = common::ResolvePath(WithoutSlash(root), kLibraryFolder);
        found && fs::is_directory(*found, ec)) {
        folder = WithoutSlash(*found) + "/";
        return 1;
    }
    library::ShowLibraryMessage("Data Library Directory Not Found in " + candidate);
    folder.clear();
    return 0;
}

bool CLbe::HasLibraryFiles(const std::string& extension) const {
    if (sLibraryDir.empty())
        return false;
    const std::string folder =
        common::ResolvePath(WithoutSlash(sLibraryDir), kDataFolder).value_or(sLibraryDir + kDataFolder);
    const std::string wanted = library::Upper(extension);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = library::TrimmedUpper(it->path().filename().string());
        if (it->is_regular_file(ec) && name.size() > wanted.size() &&
            name.compare(name.size() - wanted.size(), std::string::npos, wanted) == 0)
            return true;
    }
    return false;
}

int CLbe::ListLibraryFiles(const std::string& extension) {
    vLibraryNames.clear();
    if (sLibraryDir.empty())
        return 0;
    const std::string folder =
        common::ResolvePath(WithoutSlash(sLibraryDir), kDataFolder).value_or(sLibraryDir + kDataFolder);
    const std::string wantedExtension = library::Upper(extension);

    // Collect first: renaming while the folder is being read could show a file twice.
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(it->path());

    for (const fs::path& file : files) {
        const std::string a = library::TrimmedUpper(file.filename().string());
        if (a.size() < wantedExtension.size() ||
            a.compare(a.size() - wantedExtension.size(), std::string::npos, wantedExtension) != 0)
            continue;
        std::string b = a;
        BlanksToUnderscores(b);
        if (a != b) {
            // Give the file its normalised name, never over an existing file.
            const fs::path target = fs::path(folder) / b;
            std::error_code moveError;
            if (fs::exists(target, moveError))
                continue;
            fs::rename(file, target, moveError);
            if (moveError)
                continue;
        }
        vLibraryNames.push_back(RemoveExtension(b));
    }
    if (!vLibraryNames.empty()) {
        std::sort(vLibraryNames.begin(), vLibraryNames.end());
        return 1;
    }
    library::ShowLibraryMessage("Missing data library files.  Search Path: " + sLibraryDir + kDataFolder +
                                "*" + extension);
    return 0;
}

void CLbe::ResetConductorSelection() {
    sCondType.clear();
    sCondSize.clear();
    sAltCondType.clear();
    sAltCondSize.clear();
    pCurType = &sCondType;
    pCurSize = &sCondSize;
}

std::string CLbe::ConductorFilePath(const std::string& type) const {
    return sLibraryDir + kDataFolder + type + ".con";
}

std::optional<std::string> CLbe::FindDataFile(const std::string& name) const {
    if (sLibraryDir.empty())
        return std::nullopt;
    return common::ResolvePath(WithoutSlash(sLibraryDir), kDataFolder + name);
}

std::string CLbe::DataFileForWriting(const std::string& name) const {
    if (sLibraryDir.empty())
        return kDataFolder + name;
    return common::ResolvePathForWriting(WithoutSlash(sLibraryDir), kDataFolder + name)
        .value_or(sLibraryDir + kDataFolder + name);
}

std::unique_ptr<CxDialog> CLbe::LoadLibraryForm(const std::string& fileName) {
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath =
        sLibraryDir.empty()
            ? fileName
            : common::ResolvePath(WithoutSlash(sLibraryDir), fileName).value_or(sLibraryDir + fileName);
    form->m_owner = this;
    form->m_programName = GetProgramName();
    if (!form->LoadForm())
        return nullptr;
    return form;
}
