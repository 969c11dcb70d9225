#include "app/configfile.h"
#include "app/optionlimits.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/appdefaults.h"
#include "common/appfolders.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/speechvoice.h"
#include "common/textfile.h"
#include "common/tokenizer.h"
#include "common/unitdefaults.h"
#include "elements/dxf/dxfsettings.h"
#include "instrument/kyrcom.h"
#include "instrument/linkglobals.h"

namespace {

constexpr int kMaxTokens = 64;
const std::string kDashes(42, '-');

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

/// The text after the key and its separators, without trailing white space. The tokenizer's
/// separators (blanks, commas, control bytes) end a token, but a folder or port name may hold
/// blanks and commas, so text values take the whole rest of the line.
std::string RestOfLine(const std::string& line) {
    const auto separator = [](char c) { return static_cast<signed char>(c) <= ' ' || c == ','; };
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == ','; };
    std::size_t i = 0;
    while (i < line.size() && separator(line[i]))
        ++i;
    while (i < line.size() && !separator(line[i]))
        ++i;
    while (i < line.size() && blank(line[i]))
        ++i;
    std::size_t end = line.size();
    while (end > i && static_cast<signed char>(line[end - 1]) <= ' ' &&
           static_cast<signed char>(line[end - 1]) >= 0)
        --end;
    return line.substr(i, end - i);
}

/// A text value on one line: line ends would split the record, so they become blanks.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

/// A value for the file: "inf" or "nan" would read back as 0, so a value without a number is
/// written as the setting's default.
double Finite(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

/// How a key's value is read and written. Values outside what the Options dialog allows are held
/// to its limits, choices it does not offer keep the setting, and a real without a finite value
/// changes nothing.
enum class Rule {
    Text,      ///< the rest of the line; written on one line
    Whole,     ///< a whole number as it stands
    Choice,    ///< a whole number from 0 to `highest`; another keeps the setting
    Clamped,   ///< a whole number held to 0 .. `highest`
    LinkType,  ///< a whole number from 0 to `highest`; the dialog shows another as no link
    Limited,   ///< a real held to `range`, written with five decimals
    Real,      ///< a real written with six decimals
    Offsets,   ///< the three DXF offsets, six decimals each; missing ones read as 0
};

/// One key line of the file.
struct Key {
    const char* name;
    Rule rule;
    std::string ConfigSettings::*text = nullptr;
    int ConfigSettings::*whole = nullptr;
    double ConfigSettings::*real = nullptr;
    optionlimits::Range range{};
    int highest = 0;
};

constexpr Key Text(const char* name, std::string ConfigSettings::*field) {
    return {.name = name, .rule = Rule::Text, .text = field};
}
constexpr Key Whole(const char* name, int ConfigSettings::*field, Rule rule = Rule::Whole, int highest = 0) {
    return {.name = name, .rule = rule, .whole = field, .highest = highest};
}
constexpr Key Limited(const char* name, double ConfigSettings::*field, optionlimits::Range range) {
    return {.name = name, .rule = Rule::Limited, .real = field, .range = range};
}
constexpr Key Real(const char* name, double ConfigSettings::*field) {
    return {.name = name, .rule = Rule::Real, .real = field};
}

/// The keys in the order the file lists them.
constexpr Key kKeys[] = {
    Text("KYR_DIR_DATAU", &ConfigSettings::userDataDir),
    Whole("UNIT_SYSTEM", &ConfigSettings::unitSystem),
    Limited("GRID_SPACING", &ConfigSettings::gridSpacing, optionlimits::kGridSpacing),
    Limited("Z_MAGNIF", &ConfigSettings::zMagnification, optionlimits::kZMagnification),
    Limited("SYM_FACTOR", &ConfigSettings::symbolFactor, optionlimits::kSymbolFactor),
    Limited("SNAP_SIZE_XY", &ConfigSettings::snapSizeXY, optionlimits::kSnapSize),
    Limited("SNAP_SIZE_Z", &ConfigSettings::snapSizeZ, optionlimits::kSnapSize),
    Whole("SNAPPING", &ConfigSettings::snapping),
    Text("COMPORT", &ConfigSettings::comPort),
    Whole("BAUDRATE", &ConfigSettings::baudRate),
    Whole("SMOOTH_ANIMATION", &ConfigSettings::smoothAnimation),
    Whole("CLIPBOARD_TYPE", &ConfigSettings::clipboardType, Rule::Choice, optionlimits::kMaxClipboardType),
    Whole("LIGHT_SCOPE_BGROUND", &ConfigSettings::lightScopeBackground),
    Whole("PLAYBACK_DELAY", &ConfigSettings::playbackDelay, Rule::Clamped, optionlimits::kMaxPlaybackDelay),
    Whole("KYR_COM_TYPE", &ConfigSettings::comType, Rule::LinkType, optionlimits::kMaxComType),
    Whole("SOUND_EFFECTS", &ConfigSettings::soundEffects),
    Whole("GPS_COORD_FORMAT", &ConfigSettings::gpsCoordFormat),
    Whole("SPEECH_VOICE", &ConfigSettings::speechVoice),
    Whole("SPEECH_RATE", &ConfigSettings::speechRate),
    Whole("DXF_DIMENSIONS", &ConfigSettings::dxfDimensions),
    Whole("DXF_UNITS", &ConfigSettings::dxfUnits),
    Whole("DXF_FENCE_SYMBOL", &ConfigSettings::dxfFenceSymbol),
    {.name = "DXF_OFFSETS", .rule = Rule::Offsets},
    Real("DXF_SYMBOL_SIZE", &ConfigSettings::dxfSymbolSize),
    Real("DXF_SCALE_FACTOR", &ConfigSettings::dxfScaleFactor),
};

/// Takes the value of a key line (`tokens` the line's `count` tokens, the key first).
void ReadValue(const Key& key, const std::string& line, const std::string* tokens, int count,
               ConfigSettings& s) {
    const std::string& value = tokens[1];
    switch (key.rule) {
        case Rule::Text:
            s.*key.text = RestOfLine(line);
            break;
        case Rule::Whole:
            s.*key.whole = common::LeadingInt(value);
            break;
        case Rule::Choice:
        case Rule::LinkType: {
            const int v = common::LeadingInt(value);
            if (v >= 0 && v <= key.highest)
                s.*key.whole = v;
            else if (key.rule == Rule::LinkType)
                s.*key.whole = 0;
            break;
        }
        case Rule::Clamped:
            s.*key.whole = std::clamp(common::LeadingInt(value), 0, key.highest);
            break;
        case Rule::Limited: {
            const double v = common::LeadingDouble(value);
            if (!std::isnan(v))
                s.*key.real = std::clamp(v, key.range.low, key.range.high);
            break;
        }
        case Rule::Real: {
            const double v = common::LeadingDouble(value);
            if (std::isfinite(v))
                s.*key.real = v;
            break;
        }
        case Rule::Offsets:
            for (int i = 0; i < 3; ++i) {
                const double v = i + 1 < count ? common::LeadingDouble(tokens[i + 1]) : 0.0;
                if (std::isfinite(v))
                    s.dxfOffset[i] = v;
            }
            break;
    }
}

std::string KeyLine(const Key& key, const ConfigSettings& s) {
    using common::CFormat;
    static const ConfigSettings defaults;
    switch (key.rule) {
        case Rule::Text:
            return std::string(key.name) + " " + OneLine(s.*key.text);
        case Rule::Whole:
        case Rule::Choice:
        case Rule::Clamped:
        case Rule::LinkType:
            return CFormat("%s %d", key.name, s.*key.whole);
        case Rule::Limited:
            return CFormat("%s %.5f", key.name, Finite(s.*key.real, defaults.*key.real));
        case Rule::Real:
            return CFormat("%s %.6f", key.name, Finite(s.*key.real, defaults.*key.real));
        case Rule::Offsets:
            return CFormat("%s %.6f %.6f %.6f", key.name, Finite(s.dxfOffset[0], defaults.dxfOffset[0]),
                           Finite(s.dxfOffset[1], defaults.dxfOffset[1]),
                           Finite(s.dxfOffset[2], defaults.dxfOffset[2]));
    }
    return {};
}

/// The settings the program keeps in globals of their own.
struct HeldWhole {
    int ConfigSettings::*field;
    int* global;
};
struct HeldReal {
    double ConfigSettings::*field;
    double* global;
};

const HeldWhole kHeldWholes[] = {
    {&ConfigSettings::unitSystem, &g_EnglishUnits},
    {&ConfigSettings::snapping, &g_Snapping},
    {&ConfigSettings::smoothAnimation, &g_SmoothAnimation},
    {&ConfigSettings::clipboardType, &g_ClipboardType},
    {&ConfigSettings::lightScopeBackground, &g_LightScopeBackground},
    {&ConfigSettings::playbackDelay, &g_PlaybackDelay},
    {&ConfigSettings::soundEffects, &g_SoundEffects},
    {&ConfigSettings::gpsCoordFormat, &g_GpsCoordFormat},
    {&ConfigSettings::dxfDimensions, &iDxfDimensions},
    {&ConfigSettings::dxfUnits, &iDxfUnits},
    {&ConfigSettings::dxfFenceSymbol, &iDxfFenceSymbol},
};
const HeldReal kHeldReals[] = {
    {&ConfigSettings::gridSpacing, &g_GridSpacing},      {&ConfigSettings::zMagnification, &g_ZMagnification},
    {&ConfigSettings::symbolFactor, &g_SymbolFactor},    {&ConfigSettings::snapSizeXY, &g_SnapSizeXY},
    {&ConfigSettings::snapSizeZ, &g_SnapSizeZ},          {&ConfigSettings::dxfSymbolSize, &dDxfSymbolSize},
    {&ConfigSettings::dxfScaleFactor, &dDxfScaleFactor},
};

}  // namespace

bool ReadConfigFile(const std::string& path, ConfigSettings& settings) {
    common::TextFile file;
    if (path.empty() || !file.OpenForReading(path))
        return false;
    ConfigSettings read = settings;
    std::string line;
    while (file.ReadLine(line)) {
        std::string tokens[kMaxTokens];
        const int count = TokenizeLine(line, tokens, kMaxTokens);
        if (count == 0 || line[0] == '!')
            continue;
        const std::string key = Upper(tokens[0]);
        if (key == "END")
            break;
        if (count < 2)
            continue;  // a key without a value keeps what is set
        // GROUND_RESISTANCE_EQUATIONS and unknown keys: ignored.
        const auto known = std::ranges::find_if(kKeys, [&](const Key& k) { return key == k.name; });
        if (known != std::end(kKeys))
            ReadValue(*known, line, tokens, count, read);
    }
    settings = read;
    return true;
}

std::string FormatConfigFile(const ConfigSettings& s, const std::tm& localTime) {
    char stamp[64] = {};
    std::strftime(stamp, sizeof stamp, "%m/%d/%Y %H:%M:%S", &localTime);
    std::string text;
    const auto line = [&text](const std::string& content) { text += content + "\r\n"; };
    line("!KYR Configuration File");
    line(std::string("!Last Update: ") + stamp);
    line("!" + kDashes);
    for (const Key& key : kKeys)
        line(KeyLine(key, s));
    line("!" + kDashes);
    line("END");
    return text;
}

bool WriteConfigFile(const std::string& path, const ConfigSettings& settings, std::string* error) {
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    return common::WriteFileAtomically(path, FormatConfigFile(settings, local), error);
}

ConfigSettings CollectConfigSettings() {
    ConfigSettings s;
    s.userDataDir = GetUserDataDir();
    for (const HeldWhole& held : kHeldWholes)
        s.*held.field = *held.global;
    for (const HeldReal& held : kHeldReals)
        s.*held.field = *held.global;
    if (g_KyrCom != nullptr) {
        s.comPort = g_KyrCom->ConfiguredPortName();
        s.baudRate = g_KyrCom->TargetBaudRate();
    }
    s.comType = iKyrComType;
    s.speechVoice = g_SpeechVoice.VoiceIndex();
    s.speechRate = g_SpeechVoice.Rate();
    for (int i = 0; i < 3; ++i)
        s.dxfOffset[i] = dDxfOffsets[i];
    return s;
}

void ApplyConfigSettings(const ConfigSettings& s) {
    SetUserDataDir(s.userDataDir);
    for (const HeldWhole& held : kHeldWholes)
        *held.global = s.*held.field;
    for (const HeldReal& held : kHeldReals)
        *held.global = s.*held.field;
    FollowUnitsWithDefaults();
    if (g_KyrCom != nullptr) {
        g_KyrCom->SetConfiguredPortName(s.comPort);
        g_KyrCom->SetTargetBaudRate(s.baudRate);
    }
    iKyrComType = s.comType;
    g_SpeechVoice.SetVoiceIndex(s.speechVoice);
    g_SpeechVoice.SetRate(s.speechRate);
    for (int i = 0; i < 3; ++i)
        dDxfOffsets[i] = s.dxfOffset[i];
}

void ReadProgramConfiguration() {
    ConfigSettings settings = CollectConfigSettings();
    if (ReadConfigFile(g_ConfigFile, settings))
        ApplyConfigSettings(settings);
}

int WriteProgramConfiguration() {
    if (g_ConfigFile.empty())
        return 0;
    std::string error;
    if (!WriteConfigFile(g_ConfigFile, CollectConfigSettings(), &error)) {
        KyrMessageBox("The settings could not be saved in " + g_ConfigFile + "\r\n" + error,
                      platform::MessageButtons::Ok, platform::MessageIcon::Warning);
        return 0;
    }
    return 1;
}
