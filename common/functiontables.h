#pragma once

#include <array>
#include <string>

// Names of the instrument functions, probes, channels, case-file kinds and plotted quantities, and
// the function of the current case that indexes them. The tables are filled once at start-up.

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
/// Whether `group` names one of the measurement set-up's electrodes other than the ground under
/// test: the current return, a potential probe or the reference probe. Such elements are no part
/// of the grounding system's materials or resistance.
bool IsSetUpProbeGroup(const std::string& group);
extern std::array<std::string, 6> g_ProbeShortNames;
extern std::array<std::string, 9> g_ChannelNames;

/// ".DT", ".AQ", ".CQ", ".CL", ".FC", ".PK"; each is used with the function letter appended.
extern std::array<std::string, 6> g_CaseFileExtensions;
extern std::string g_KyrDataFileId;
extern std::string g_QexDataFileId;

/// Quantities a case view can plot for the current function; the last one is always "NONE".
extern std::array<std::string, 17> g_PlotQuantityNames;
extern int g_PlotQuantityCount;

/// Noise bandwidths in Hz; NOISE_BW_CODE 1 to 5 selects entry code - 1.
extern double g_NoiseBandwidthTable[5];
inline constexpr int g_NoiseBandwidthCount = 5;

/// The instrument function of the current case (0 ground impedance ... 11 line impedance).
extern int iKyrFunction;

/// Fills the tables above (not iKyrFunction nor the plotted quantities).
void InitFunctionTables();

/// Rebuilds g_PlotQuantityNames and g_PlotQuantityCount for the current iKyrFunction.
void BuildPlotQuantityNames();

/// For tests: fills the tables, sets iKyrFunction to 0 (ground impedance) and builds its plotted
/// quantities, as at start-up.
void ResetFunctionTables();
