#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The user manual (a PDF beside the program) and its page index: a text file that maps keys to
// pages, read once at start-up. The Help commands open the manual at a page of the index.

/// One index entry: a key text and its page.
struct HelpIndexEntry {
    std::string key;
    int page = 0;
    friend bool operator==(const HelpIndexEntry&, const HelpIndexEntry&) = default;
};

inline constexpr char kManualFile[] = "KYRu_Manual.pdf";
inline constexpr char kManualIndexFile[] = "KYRu_Manual.idx";
/// The page opened when nothing in the index matches.
inline constexpr int kHelpDefaultPage = 3;

/// One line of the index: a key, one separator that is not a digit, then the page in digits at
/// the end of the line (trailing white space ignored). nullopt for a line without page digits or
/// without a key before them.
std::optional<HelpIndexEntry> ParseHelpIndexLine(std::string_view line);

/// The manual's folder (ends with '/') and the parsed index.
extern std::string g_ManualFolder;
extern std::vector<HelpIndexEntry> g_HelpIndex;

/// Sets the manual's folder to `folder` and reads its index; a missing index leaves g_HelpIndex
/// as it was, without a message.
void LoadHelpIndex(const std::string& folder);
/// Sets the manual's folder from the installation (the documentation folder of the installation
/// root) and reads its index.
void LoadHelpIndex();

/// The page for a unit model number (above 0: "MODEL %03d") or a key: the first entry whose key
/// contains the search text; the default page when nothing matches or nothing is asked.
int LookupHelpPage(int number, std::string_view key);

/// Opens the manual at the page LookupHelpPage gives, through the platform's shell; failures end
/// in a message.
void ShowHelpDocument(int number, std::string_view key);
