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
        const std::string& value = tokens[1];
        const auto asInt = [&](int& target) { target = common::LeadingInt(value); };
        // Values outside what the Options dialog allows are held to its limits, choices it does
        // not offer keep the setting, and a real without a finite value changes nothing.
        const auto asReal = [&](double& target) {
            const double v = common::LeadingDouble(value);
            if (std::isfinite(v))
                target = v;
        };
        const auto asLimited = [&](double& target, optionlimits::Range range) {
            const double v = common::LeadingDouble(value);
            if (!std::isnan(v))
                target = std::clamp(v, range.low, range.high);
        };
        const auto asChoice = [&](int& target, int highest) {
            const int v = common::LeadingInt(value);
            if (v >= 0 && v <= highest)
                target = v;
        };
        if (key == "KYR_DIR_DATAU") {
            read.userDataDir = RestOfLine(line);
        } else if (key == "UNIT_SYSTEM") {
            asInt(read.unitSystem);
        } else if (key == "GRID_SPACING") {
            asLimited(read.gridSpacing, optionlimits::kGridSpacing);
        } else if (key == "Z_MAGNIF") {
            asLimited(read.zMagnification, optionlimits::kZMagnification);
        } else if (key == "SYM_FACTOR") {
            asLimited(read.symbolFactor, optionlimits::kSymbolFactor);
        } else if (key == "SNAP_SIZE_XY") {
            asLimited(read.snapSizeXY, optionlimits::kSnapSize);
        } else if (key == "SNAP_SIZE_Z") {
            asLimited(read.snapSizeZ, optionlimits::kSnapSize);
        } else if (key == "SNAPPING") {
            asInt(read.snapping);
        } else if (key == "COMPORT") {
            read.comPort = RestOfLine(line);
        } else if (key == "BAUDRATE") {
            asInt(read.baudRate);
        } else if (key == "SMOOTH_ANIMATION") {
            asInt(read.smoothAnimation);
        } else if (key == "CLIPBOARD_TYPE") {
            asChoice(read.clipboardType, optionlimits::kMaxClipboardType);
        } else if (key == "LIGHT_SCOPE_BGROUND") {
            asInt(read.lightScopeBackground);
        } else if (key == "PLAYBACK_DELAY") {
            read.playbackDelay = std::clamp(common::LeadingInt(value), 0, optionlimits::kMaxPlaybackDelay);
        } else if (key == "KYR_COM_TYPE") {
            // The dialog shows a link type it does not know as no link.
            const int type = common::LeadingInt(value);
            read.comType = type >= 0 && type <= optionlimits::kMaxComType ? type : 0;
        } else if (key == "SOUND_EFFECTS") {
            asInt(read.soundEffects);
        } else if (key == "GPS_COORD_FORMAT") {
            asInt(read.gpsCoordFormat);
        } else if (key == "SPEECH_VOICE") {
            asInt(read.speechVoice);
        } else if (key == "SPEECH_RATE") {
            asInt(read.speechRate);
        } else if (key == "DXF_DIMENSIONS") {
            asInt(read.dxfDimensions);
        } else if (key == "DXF_UNITS") {
            asInt(read.dxfUnits);
        } else if (key == "DXF_FENCE_SYMBOL") {
            asInt(read.dxfFenceSymbol);
        } else if (key == "DXF_OFFSETS") {
            for (int i = 0; i < 3; ++i) {
                const double v = i + 1 < count ? common::LeadingDouble(tokens[i + 1]) : 0.0;
                if (std::isfinite(v))
                    read.dxfOffset[i] = v;
            }
        } else if (key == "DXF_SYMBOL_SIZE") {
            asReal(read.dxfSymbolSize);
        } else if (key == "DXF_SCALE_FACTOR") {
            asReal(read.dxfScaleFactor);
        }
        // GROUND_RESISTANCE_EQUATIONS and unknown keys: ignored.
    }
    settings = read;
    return true;
}

std::string FormatConfigFile(const ConfigSettings& s, const std::tm& localTime) {
    char stamp[64] = {};
    std::strftime(stamp, sizeof stamp, "%m/%d/%Y %H:%M:%S", &localTime);
    std::string text;
    const auto line = [&text](const std::string& content) { text += content + "\r\n"; };
    using common::CFormat;
    const ConfigSettings defaults;
    line("!KYR Configuration File");
    line(std::string("!Last Update: ") + stamp);
    line("!" + kDashes);
    line("KYR_DIR_DATAU " + OneLine(s.userDataDir));
    line(CFormat("UNIT_SYSTEM %d", s.unitSystem));
    line(CFormat("GRID_SPACING %.5f", Finite(s.gridSpacing, defaults.gridSpacing)));
    line(CFormat("Z_MAGNIF %.5f", Finite(s.zMagnification, defaults.zMagnification)));
    line(CFormat("SYM_FACTOR %.5f", Finite(s.symbolFactor, defaults.symbolFactor)));
    line(CFormat("SNAP_SIZE_XY %.5f", Finite(s.snapSizeXY, defaults.snapSizeXY)));
    line(CFormat("SNAP_SIZE_Z %.5f", Finite(s.snapSizeZ, defaults.snapSizeZ)));
    line(CFormat("SNAPPING %d", s.snapping));
    line("COMPORT " + OneLine(s.comPort));
    line(CFormat("BAUDRATE %d", s.baudRate));
    line(CFormat("SMOOTH_ANIMATION %d", s.smoothAnimation));
    line(CFormat("CLIPBOARD_TYPE %d", s.clipboardType));
    line(CFormat("LIGHT_SCOPE_BGROUND %d", s.lightScopeBackground));
    line(CFormat("PLAYBACK_DELAY %d", s.playbackDelay));
    line(CFormat("KYR_COM_TYPE %d", s.comType));
    line(CFormat("SOUND_EFFECTS %d", s.soundEffects));
    line(CFormat("GPS_COORD_FORMAT %d", s.gpsCoordFormat));
    line(CFormat("SPEECH_VOICE %d", s.speechVoice));
    line(CFormat("SPEECH_RATE %d", s.speechRate));
    line(CFormat("DXF_DIMENSIONS %d", s.dxfDimensions));
    line(CFormat("DXF_UNITS %d", s.dxfUnits));
    line(CFormat("DXF_FENCE_SYMBOL %d", s.dxfFenceSymbol));
    line(CFormat("DXF_OFFSETS %.6f %.6f %.6f", Finite(s.dxfOffset[0], defaults.dxfOffset[0]),
                 Finite(s.dxfOffset[1], defaults.dxfOffset[1]),
                 Finite(s.dxfOffset[2], defaults.dxfOffset[2])));
    line(CFormat("DXF_SYMBOL_SIZE %.6f", Finite(s.dxfSymbolSize, defaults.dxfSymbolSize)));
    line(CFormat("DXF_SCALE_FACTOR %.6f", Finite(s.dxfScaleFactor, defaults.dxfScaleFactor)));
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
    s.unitSystem = g_EnglishUnits;
    s.gridSpacing = g_GridSpacing;
    s.zMagnification = g_ZMagnification;
    s.symbolFactor = g_SymbolFactor;
    s.snapSizeXY = g_SnapSizeXY;
    s.snapSizeZ = g_SnapSizeZ;
    s.snapping = g_Snapping;
    if (g_KyrCom != nullptr) {
        s.comPort = g_KyrCom->ConfiguredPortName();
        s.baudRate = g_KyrCom->TargetBaudRate();
    }
    s.smoothAnimation = g_SmoothAnimation;
    s.clipboardType = g_ClipboardType;
    s.lightScopeBackground = g_LightScopeBackground;
    s.playbackDelay = g_PlaybackDelay;
    s.comType = iKyrComType;
    s.soundEffects = g_SoundEffects;
    s.gpsCoordFormat = g_GpsCoordFormat;
    s.speechVoice = g_SpeechVoice.VoiceIndex();
    s.speechRate = g_SpeechVoice.Rate();
    s.dxfDimensions = iDxfDimensions;
    s.dxfUnits = iDxfUnits;
    s.dxfFenceSymbol = iDxfFenceSymbol;
    for (int i = 0; i < 3; ++i)
        s.dxfOffset[i] = dDxfOffsets[i];
    s.dxfSymbolSize = dDxfSymbolSize;
    s.dxfScaleFactor = dDxfScaleFactor;
    return s;
}

void ApplyConfigSettings(const ConfigSettings& s) {
    SetUserDataDir(s.userDataDir);
    g_EnglishUnits = s.unitSystem;
    FollowUnitsWithDefaults();
    g_GridSpacing = s.gridSpacing;
    g_ZMagnification = s.zMagnification;
    g_SymbolFactor = s.symbolFactor;
    g_SnapSizeXY = s.snapSizeXY;
    g_SnapSizeZ = s.snapSizeZ;
    g_Snapping = s.snapping;
    if (g_KyrCom != nullptr) {
        g_KyrCom->SetConfiguredPortName(s.comPort);
        g_KyrCom->SetTargetBaudRate(s.baudRate);
    }
    g_SmoothAnimation = s.smoothAnimation;
    g_ClipboardType = s.clipboardType;
    g_LightScopeBackground = s.lightScopeBackground;
    g_PlaybackDelay = s.playbackDelay;
    iKyrComType = s.comType;
    g_SoundEffects = s.soundEffects;
    g_GpsCoordFormat = s.gpsCoordFormat;
    g_SpeechVoice.SetVoiceIndex(s.speechVoice);
    g_SpeechVoice.SetRate(s.speechRate);
    iDxfDimensions = s.dxfDimensions;
    iDxfUnits = s.dxfUnits;
    iDxfFenceSymbol = s.dxfFenceSymbol;
    for (int i = 0; i < 3; ++i)
        dDxfOffsets[i] = s.dxfOffset[i];
    dDxfSymbolSize = s.dxfSymbolSize;
    dDxfScaleFactor = s.dxfScaleFactor;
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
