#pragma once

#include <ctime>
#include <string>

/// The settings kept in the configuration file kyr.cfg, in the order of its keys.
struct ConfigSettings {
    std::string userDataDir;          ///< KYR_DIR_DATAU, the study-case folder
    int unitSystem = 1;               ///< UNIT_SYSTEM, 1 English, 0 metric
    double gridSpacing = 100.0;       ///< GRID_SPACING
    double zMagnification = 1.0;      ///< Z_MAGNIF
    double symbolFactor = 1.0;        ///< SYM_FACTOR
    double snapSizeXY = 0.3048;       ///< SNAP_SIZE_XY, metres
    double snapSizeZ = 0.3048;        ///< SNAP_SIZE_Z, metres
    int snapping = 1;                 ///< SNAPPING
    std::string comPort;              ///< COMPORT; none until one is chosen
    int baudRate = 57600;             ///< BAUDRATE
    int smoothAnimation = 1;          ///< SMOOTH_ANIMATION
    int clipboardType = 2;            ///< CLIPBOARD_TYPE
    int lightScopeBackground = 1;     ///< LIGHT_SCOPE_BGROUND
    int playbackDelay = 50;           ///< PLAYBACK_DELAY, ms
    int comType = 1;                  ///< KYR_COM_TYPE, 0 none, 1 serial, 2 USB
    int soundEffects = 1;             ///< SOUND_EFFECTS
    int gpsCoordFormat = 0;           ///< GPS_COORD_FORMAT
    int speechVoice = -1;             ///< SPEECH_VOICE, below 0 no speech
    int speechRate = 0;               ///< SPEECH_RATE
    int dxfDimensions = 0;            ///< DXF_DIMENSIONS
    int dxfUnits = 0;                 ///< DXF_UNITS
    int dxfFenceSymbol = 0;           ///< DXF_FENCE_SYMBOL
    double dxfOffset[3] = {0, 0, 0};  ///< DXF_OFFSETS
    double dxfSymbolSize = 0.0;       ///< DXF_SYMBOL_SIZE
    double dxfScaleFactor = 0.0;      ///< DXF_SCALE_FACTOR
};

/// Reads a configuration file into `settings`: keys in any letter case, "!" comment lines, END
/// ends the reading; unknown keys and key lines without a value change nothing. The folder and
/// the port are the rest of their line, so blanks and commas in them are kept. False, with
/// `settings` untouched, when the file cannot be opened. Values are held to the Options dialog's
/// limits (app/optionlimits.h); a choice it does not offer or a real without a finite value keeps
/// the setting, except a link type it does not know, which reads as no link.
bool ReadConfigFile(const std::string& path, ConfigSettings& settings);

/// The whole file as written: comment header with the time of writing, the 25 key lines, END;
/// CR LF line ends, '.' decimal points; a real without a finite value is written as its default.
std::string FormatConfigFile(const ConfigSettings& settings, const std::tm& localTime);

/// Writes the file atomically; false with the reason in `error` when it cannot.
bool WriteConfigFile(const std::string& path, const ConfigSettings& settings, std::string* error = nullptr);

/// The program's settings as they stand (the globals, the instrument channel, the speech voice).
ConfigSettings CollectConfigSettings();
/// Makes `settings` the program's settings.
void ApplyConfigSettings(const ConfigSettings& settings);

/// Reads g_ConfigFile into the program's settings; a missing file changes nothing.
void ReadProgramConfiguration();
/// Writes the program's settings to g_ConfigFile; nothing while g_ConfigFile is empty (the start
/// dialog was quit). A file that cannot be written is reported, naming it and the reason. 1 or 0.
int WriteProgramConfiguration();
