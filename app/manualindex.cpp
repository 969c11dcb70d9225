#include "app/manualindex.h"

#include <cctype>
#include <filesystem>

#include "common/appfolders.h"
#include "common/cformat.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/pathresolver.h"
#include "common/textfile.h"
#include "platform/api/services.h"
#include "platform/api/shell.h"

std::string g_ManualFolder;
std::vector<HelpIndexEntry> g_HelpIndex;

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

/// The documentation folder of the installation ("doc/" of the installation root).
std::string InstalledManualFolder() {
    const std::string root = !g_InstallDir.empty() ? g_InstallDir : common::InstallRoot();
    if (const auto folder = common::ResolvePath(root, "doc"))
        return *folder + "/";
    return root + "doc/";
}

}  // namespace

std::optional<HelpIndexEntry> ParseHelpIndexLine(std::string_view line) {
    line = TrimRight(line);
    const std::size_t n = line.size();
    if (n < 2)
        return std::nullopt;
    // Digits are collected from the end down to position 1; position 0 is never examined.
    std::size_t i = n - 1;
    while (i >= 1 && IsDigit(line[i]))
        --i;
    const std::string_view digits = line.substr(i + 1);
    if (digits.empty() || i == 0)
        return std::nullopt;
    HelpIndexEntry entry;
    entry.key = std::string(line.substr(0, i));
    entry.page = common::LeadingInt(digits);
    return entry;
}

void LoadHelpIndex(const std::string& folder) {
    g_ManualFolder = folder;
    const auto path = common::ResolvePath(folder, kManualIndexFile);
    common::TextFile file;
    if (!path || !file.OpenForReading(*path))
        return;
    g_HelpIndex.clear();
    std::string line;
    while (file.ReadLine(line)) {
        if (auto entry = ParseHelpIndexLine(line))
            g_HelpIndex.push_back(std::move(*entry));
    }
}

void LoadHelpIndex() {
    LoadHelpIndex(InstalledManualFolder());
}

int LookupHelpPage(int number, std::string_view key) {
    std::string search;
    if (number > 0)
        search = common::CFormat("MODEL %03d", number);
    else
        search = std::string(TrimRight(key));
    if (search.empty())
        return kHelpDefaultPage;
    for (const HelpIndexEntry& entry : g_HelpIndex) {
        if (entry.key.find(search) != std::string::npos)
            return entry.page;
    }
    return kHelpDefaultPage;
}

void ShowHelpDocument(int number, std::string_view key) {
    const int page = LookupHelpPage(number, key);
    const std::string manual =
        common::ResolvePath(g_ManualFolder, kManualFile).value_or(g_ManualFolder + kManualFile);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(manual, ec)) {
        KyrMessageBox(std::string("The Dravik Help document cannot be displayed\r\n\r\n") +
                      "REASON: The help PDF file was not found at:\r\n\r\n" + manual);
        return;
    }
    platform::Shell& shell = platform::GetShell();
    if (shell.OpenDocumentAtPage(manual, page))
        return;
    // Without a viewer that takes a page the desktop's own program for PDF files shows the manual
    // from its start; the user is told where it is either way, to open it by hand if need be.
    const std::string where = "\r\n\r\nThe manual is at:\r\n" + manual;
    if (shell.OpenLink(manual)) {
        KyrMessageBox(
            common::CFormat("No PDF viewer that opens a page was found (evince, okular or zathura):\r\n"
                            "the manual opens at its start; the topic asked for is on page %d.",
                            page) +
            where);
        return;
    }
    KyrMessageBox(
        std::string("The Dravik Help document cannot be displayed\r\n\r\n") +
        "No PDF viewer was found (evince, okular, zathura, or one the desktop opens with xdg-open)." + where);
}
