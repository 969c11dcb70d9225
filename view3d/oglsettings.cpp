/*
 * Turns the 3-D view's settings into lines of a keyword and its values and back, and keeps that
 * text on disk. One table drives the parser and the writer for the floating-point settings, while
 * the two integer settings are spelled out in both. Loading starts from the struct's defaults and
 * lays the file's values over them, so a keyword the file lacks keeps its default. Saving writes
 * under the user root.
 */
#include "view3d/oglsettings.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/tokenizer.h"

namespace {

constexpr int kMaxTokens = 64;

struct DoubleKey {
    const char* name;
    double OglSettings::*member;
};

// An entry here is enough to have a double both read and written. The names are the keywords in
// the file, so renaming one makes the parser skip that setting in files already saved.
constexpr DoubleKey kDoubleKeys[] = {
    {"dLightAmbient", &OglSettings::dLightAmbient},   {"dLightDiffuse", &OglSettings::dLightDiffuse},
    {"dLightSpecular", &OglSettings::dLightSpecular}, {"dLightHeight", &OglSettings::dLightHeight},
    {"dLightAngle", &OglSettings::dLightAngle},       {"dOpacity", &OglSettings::dOpacity},
    {"dBackGround", &OglSettings::dBackGround},       {"dFocalLength", &OglSettings::dFocalLength},
    {"dPlotScale", &OglSettings::dPlotScale},         {"dRadiusFactor", &OglSettings::dRadiusFactor},
};

std::string LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return text;
}

}  // namespace

void ParseOglSettings(std::string_view text, OglSettings& settings) {
    std::istringstream lines{std::string(text)};
    std::string line;
    std::string tokens[kMaxTokens];
    while (std::getline(lines, line)) {
        const int count = TokenizeLine(line, tokens, kMaxTokens);
        // Only a '!' in the first column marks a comment line.
        if (count == 0 || line[0] == '!')
            continue;
        const std::string& key = tokens[0];
        if (key == "END")
            break;
        // A view into tokens[1], good until the next line is split. A keyword without a value
        // gives an empty view.
        const std::string_view value = count > 1 ? std::string_view(tokens[1]) : std::string_view();
        for (const DoubleKey& entry : kDoubleKeys) {
            // Each match overwrites the member, so when a keyword is repeated its last line wins.
            if (key == entry.name)
                settings.*entry.member = common::LeadingDouble(value);
        }
        if (key == "bLightShow") {
            settings.bLightShow = common::LeadingInt(value);
        } else if (key == "bUseText") {
            settings.bUseText[0] = common::LeadingInt(value);
            // A missing second number clears the second flag instead of keeping it: "bUseText 1"
            // gives {1, 0}.
            settings.bUseText[1] = count > 2 ? common::LeadingInt(tokens[2]) : 0;
        }
    }
}

std::string FormatOglSettings(const OglSettings& settings, const std::string& stamp) {
    std::string text = "!M139Ogl Configuration File\n";
    text += "!Last Update: " + stamp + "\n";
    text += "!------------------------------------------\n";
    // Six decimals are kept, so the default dLightAngle of 1.5707963267948966 is written as
    // 1.570796 and loads as that.
    for (const DoubleKey& entry : kDoubleKeys)
        text += common::CFormat("%s %.6f\n", entry.name, settings.*entry.member);
    text += common::CFormat("bLightShow %d\n", settings.bLightShow);
    text += common::CFormat("bUseText %d %d\n", settings.bUseText[0], settings.bUseText[1]);
    text += "END\n";
    return text;
}

std::string OglSettingsPath() {
    return common::UserRoot() + std::string(kOglSettingsFile);
}

OglSettings LoadOglSettings() {
    OglSettings settings;
    const auto path = common::FindFactoryFile(kOglSettingsFile);
    if (!path)
        return settings;
    std::ifstream file(*path, std::ios::binary);
    if (!file)
        return settings;
    std::ostringstream text;
    text << file.rdbuf();
    ParseOglSettings(text.str(), settings);
    return settings;
}

bool SaveOglSettings(const OglSettings& settings) {
    const std::string path = OglSettingsPath();
    std::string error;
    std::error_code ignored;  // a folder that cannot be made fails the write below, with its text
    std::filesystem::create_directories(common::UserRoot(), ignored);
    if (common::WriteFileAtomically(path, FormatOglSettings(settings, LocalStamp()), &error))
        return true;
    KyrMessageBox("Cannot write the 3-D view settings file " + path + ": " + error);
    return false;
}
