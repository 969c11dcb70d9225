/*
 * Finds, checks, deletes and asks for the files that make up one study case, which share a base
 * name and mostly end in the letter of the case's function. Since names on disk may differ in
 * letter case, lookup and deletion list the folder and compare upper-cased names. An error while
 * listing ends the listing without an exception.
 */
#include "app/casefiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/ansitext.h"
#include "common/appdefaults.h"
#include "common/codepage.h"
#include "common/functiontables.h"
#include "common/pathnames.h"
#include "platform/api/filedialogs.h"
#include "platform/api/services.h"

namespace {

// Keeps the trailing separator: "/data/SITE1" gives "/data/", and a bare name gives the empty
// text, which the listing loops take as ".".
std::string FolderOf(const std::string& path) {
    const auto at = path.find_last_of("/\\");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

}  // namespace

// The folder must be empty or end in a separator, because the found name is appended to it
// directly.
std::string FindFileIgnoringCase(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    const std::string wanted = common::Utf8ToUpper(name);
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry == name)
            return folder + entry;
        if (common::Utf8ToUpper(entry) == wanted)
            found.push_back(entry);
    }
    if (found.empty())
        return {};
    // Directory order is not fixed, so the smallest name in byte order is taken to make the choice
    // repeatable: "SITE1.DTG" wins over "site1.dtg".
    return folder + *std::min_element(found.begin(), found.end());
}

CaseMemberFiles BuildCaseMemberFiles(const std::string& path, int function) {
    // A function outside the table falls back to G instead of reading past the table's end.
    const std::string letter =
        function >= 0 && function < g_FunctionCount ? g_FunctionLetters[function] : std::string("G");
    const std::string base = RemoveExtension(path);
    const std::string folder = FolderOf(base);
    const std::string title = base.substr(folder.size());
    // CaseHeader reads members 0 and 4 of a packed case by position, so the entries must keep
    // their places. The .NMF and .001 names carry no letter, so cases of different functions with
    // one base name share them.
    const std::string names[CaseMemberFiles::kCount] = {
        title + ".DT" + letter, title + ".NMF",         title + ".001",        title + ".FC" + letter,
        title + ".AQ" + letter, title + ".CQ" + letter, title + ".CL" + letter};
    // A file that is not found keeps the spelling built here, so the caller still gets a full
    // path.
    auto existing = [&folder](const std::string& name) {
        const std::string found = FindFileIgnoringCase(folder, name);
        return found.empty() ? folder + name : found;
    };
    CaseMemberFiles files;
    for (int i = 0; i < CaseMemberFiles::kCount; ++i)
        files.members[i] = existing(names[i]);
    files.packed = existing(title + ".PK" + letter);
    return files;
}

std::string CaseFileRefusal(const std::string& path) {
    const std::string extension = common::AnsiToUpper(GetFileExtension(GetFileNamePart(path)));
    const std::string family = "." + extension.substr(0, 2);
    // The table's last extension is left out of this search, while DeleteCaseFiles goes through
    // the whole table. For SITE1.DTG the family is ".DT" and the letter "G".
    const bool dataExtension =
        extension.size() == 3 && std::find(g_CaseFileExtensions.begin(), g_CaseFileExtensions.end() - 1,
                                           family) != g_CaseFileExtensions.end() - 1;
    const std::string letter = dataExtension ? extension.substr(2) : std::string();
    const bool knownFunction =
        std::find(g_FunctionLetters.begin(), g_FunctionLetters.end(), letter) != g_FunctionLetters.end();
    if (dataExtension && knownFunction) {
        std::ifstream parameters(RemoveExtension(path) + g_CaseFileExtensions[0] + letter, std::ios::binary);
        std::string identifier(g_KyrDataFileId.size(), '\0');
        // A missing parameter file, or one shorter than the identifier, fails the read and is
        // refused as well.
        if (parameters.read(identifier.data(), static_cast<std::streamsize>(identifier.size())) &&
            identifier == g_KyrDataFileId)
            return {};
    }
    return "Not a study case: " + path +
           "\r\n\r\nA study case opens from its parameter file (.DT and the letter of its function, "
           "for example SITE1.DTG).\r\nThe open cases stay as they are.";
}

std::vector<std::string> DeleteCaseFiles(const std::string& casePath) {
    std::vector<std::string> failed;
    if (casePath.empty())
        return failed;
    // The letter is the last character of the path, so the path must come with its full extension.
    const std::string letter = common::AnsiToUpper(casePath.substr(casePath.size() - 1));
    const std::string base = RemoveExtension(casePath);
    const std::string folder = FolderOf(base);
    const std::string title = base.substr(folder.size());
    for (const std::string& extension : g_CaseFileExtensions) {
        // Every spelling of the name that differs only in letter case is the same case's file.
        const std::string wanted = common::Utf8ToUpper(title + extension + letter);
        namespace fs = std::filesystem;
        std::vector<std::string> matches;
        std::error_code ec;
        for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string entry = it->path().filename().string();
            // On Linux std::remove also deletes an empty folder, so a folder with a matching name
            // is passed over.
            if (common::Utf8ToUpper(entry) == wanted && !it->is_directory(ec))
                matches.push_back(folder + entry);
        }
        for (const std::string& file : matches) {
            // A failure is noted and the remaining files are still tried; an extension without a
            // file adds nothing to the list.
            if (std::remove(file.c_str()) != 0)
                failed.push_back(file);
        }
    }
    return failed;
}

void SplitTypedCaseName(std::string& folder, std::string& name) {
    const std::string typedFolder = GetDirectoryPart(name);
    if (typedFolder == name || typedFolder.empty())
        return;
    const bool absolute = typedFolder.front() == '/' || typedFolder.front() == '\\';
    // Folder "/data" and name "north/SITE1" end up as "/data/north/" and "SITE1".
    std::string joined =
        absolute || folder.empty()
            ? typedFolder
            : folder + (folder.back() == '/' || folder.back() == '\\' ? "" : "/") + typedFolder;
    // On Linux only "/" separates path parts, so backslashes must be changed before the path is
    // normalised.
    std::replace(joined.begin(), joined.end(), '\\', '/');
    // "datau/../esc/" is "esc/": a folder reached by ".." does not grow with every use.
    folder = std::filesystem::path(joined).lexically_normal().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    name = GetFileNamePart(name);
}

bool ChooseCaseLocation(const std::string& title, std::string& folder, std::string& name) {
    platform::FileDialogRequest request;
    request.title = title;
    request.filter = "All Files (*.*)|*.*||";
    request.start = folder + name.substr(0, 256);
    const auto chosen = platform::GetFileDialogs().ChooseFile(request);
    if (!chosen)
        return false;
    folder = GetDirectoryPart(*chosen);
    name = GetFileNamePart(*chosen);
    return true;
}
