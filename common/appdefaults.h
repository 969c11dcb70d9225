#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <string>

#include "common/appglobals.h"
#include "common/statustext.h"
#include "platform/api/geometrytypes.h"

// Application-wide name tables and setting defaults, filled once by InitAppDefaults at the very
// start of the program, before the configuration file is read.

/// Number of instrument functions (iKyrFunction 0 to 11).
inline constexpr int g_FunctionCount = 12;

extern std::array<std::string, g_FunctionCount> g_FunctionNames;
/// Letter appended to the case file extensions (".DT" + "G" = ".DTG").
extern std::array<std::string, g_FunctionCount> g_FunctionLetters;
extern std::array<std::string, g_FunctionCount> g_StandardNames;
/// Test-kit case per function; empty for functions without one.
extern std::array<std::string, g_FunctionCount> g_TestKitFiles;
extern std::array<std::string, g_FunctionCount> g_NewCasePictures;
extern std::string g_NewCasePictureTestKit;

/// Minimum injected current in amperes per function (0 = no minimum).
extern double g_MinOperatingCurrent[g_FunctionCount];
inline auto& g_MinInjectedCurrent = g_MinOperatingCurrent;

extern std::array<std::string, 9> g_ProbeNames;
extern std::array<std::string, 6> g_ProbeShortNames;
extern std::array<std::string, 9> g_ChannelNames;

extern std::string g_DefaultNodeName;
extern std::string g_DefaultSdaName;
extern std::string g_DefaultConductorMaterial;
extern std::string g_DefaultConductorSize;
extern std::string g_EditorConductorSize;
extern std::string g_EditorConductorMaterial;
/// Burial depth of new elements in feet.
extern double g_DefaultBurialDepth;

/// ".DT", ".AQ", ".CQ", ".CL", ".FC", ".PK"; each is used with the function letter appended.
extern std::array<std::string, 6> g_CaseFileExtensions;
extern std::string g_KyrDataFileId;
extern std::string g_QexDataFileId;

/// The element transfer formats, in index order; the platform's clipboard addresses a format by
/// its name, so the names are the identifiers (index 1 is the editor's element format).
extern std::array<std::string, 4> g_ClipboardFormats;

/// Quantities a case view can plot for the current function; the last one is always "NONE".
extern std::array<std::string, 17> g_PlotQuantityNames;
extern int g_PlotQuantityCount;

/// Noise bandwidths in Hz; NOISE_BW_CODE 1 to 5 selects entry code - 1.
extern double g_NoiseBandwidthTable[5];
inline constexpr int g_NoiseBandwidthCount = 5;

/// Eight colours of the element highlight drawing, set by SetColorPreset.
extern std::array<platform::Color, 8> g_ColorPreset;
inline auto& g_HighlightColors = g_ColorPreset;

// Setting defaults (the configuration file may replace them).
extern std::atomic<int> iKyrComType;  ///< 1 serial port, 2 USB, other: off-line
extern int g_EnglishUnits;            ///< 1 inches, feet, miles; 0 centimetres, metres, kilometres
extern double g_GridSpacing;
extern double g_ZMagnification;
extern double g_SnapSizeXY;  ///< metres
extern double g_SnapSizeZ;   ///< metres
extern int g_Snapping;
extern int g_SoundEffects;
extern int g_PlaybackDelay;
inline auto& g_SymbolFactor = g_SymbolScale;
extern int g_SmoothAnimation;
extern int g_ClipboardType;
extern int g_LightScopeBackground;
extern int g_GpsCoordFormat;

// Run-time state reset at start.
extern int g_KyrEditMode;
extern int g_EditionCode;
extern std::atomic<int> g_EnteredSerialNumber;
extern int g_CaseSerialNumber;
extern int iCaseKyrUnitID;
extern std::atomic<int> iUserKyrUnitID;
extern std::atomic<int> g_DetectedUnitID;
extern std::atomic<int> g_ReportCommErrors;
extern std::atomic<int> g_KyrDetected;
extern int g_AskKeepOtherCases;
extern int g_OpenCaseCount;
extern int g_MultiSoilOpen;
extern int iKyrFunction;
extern int g_LsaMode;
extern double g_GroundLevel;
extern int g_CurrentLayer;
extern int g_ShowMathModelOnly;
extern int g_EditorComputeDepth;
extern int g_LibraryUnitFlag;
extern std::array<platform::Color, 4> g_GlyphColors;
inline auto& g_GlyphLabelColors = g_GlyphColors;
extern int g_GlyphScopeFlag;
extern int g_EditingLockCounters[2];

/// Base frequency of the power system in Hz (60, never changed).
extern double g_BaseFrequency;

/// Set by the development options (their owner installs it): clears the development option
/// flags when InitAppDefaults runs.
extern std::function<void()> g_ResetDevelopmentOptionsHook;

/// Fills every table and default above, sets colour preset 1 and builds the plot quantity names.
void InitAppDefaults();

/// 0 all black, 1 the eight highlight colours, 2 all white; other numbers change nothing.
void SetColorPreset(int preset);

/// Rebuilds g_PlotQuantityNames and g_PlotQuantityCount for the current iKyrFunction.
void BuildPlotQuantityNames();

/// Hands the soil interpretation's status text over from its worker thread: stores the text,
/// then raises the changed flag. A text not yet taken is replaced.
void SetSoilStatusText(const std::string& text);
/// For the reader on the user-interface thread: when the flag is raised, copies the latest text,
/// clears the flag and returns true.
bool TakeSoilStatusText(std::string& text);
extern std::atomic<int> g_SoilStatusChanged;
/// A copy of the current soil status text.
std::string GetSoilStatusText();

/// g_BaseFrequency, but never below 0.001.
double GetBaseFrequency();
/// 2 pi times GetBaseFrequency().
double GetBaseOmega();
/// The sum of the editing lock counters (0: editing is never locked).
int IsEditingLocked();
/// True only for edition codes 1, 2, 5, 6 and 8 with editor modes 3 or 5.
bool IsScopeProbeMode();
/// Speaks the text, and shows it in a message box when it cannot be spoken.
void SpeakOrMessageBox(const std::string& text);
