#pragma once

#include <array>
#include <string>

// Names of the instrument functions, probes, channels, case-file kinds and plotted quantities, and
// the function of the current case that indexes them. The name tables are constant; the minimum
// currents, the test kit's picture and the plotted quantities are set at start-up.

/// Number of instrument functions (iKyrFunction 0 to 11).
inline constexpr int g_FunctionCount = 12;

inline const std::array<std::string, g_FunctionCount> g_FunctionNames = {"Ground Impedance",
                                                                         "Soil Resistivity",
                                                                         "Tower Ground Impedance",
                                                                         "Touch Voltage",
                                                                         "Step Voltage",
                                                                         "Ground Mat Impedance",
                                                                         "Transfer Voltage",
                                                                         "Low Impedance / Continuity",
                                                                         "Fall of Potential",
                                                                         "Oscilloscope",
                                                                         "Pole Ground",
                                                                         "Line Impedance"};
/// Letter appended to the case file extensions (".DT" + "G" = ".DTG").
inline const std::array<std::string, g_FunctionCount> g_FunctionLetters = {"G", "S", "T", "H", "P", "M",
                                                                           "X", "Z", "F", "O", "D", "L"};
inline const std::array<std::string, g_FunctionCount> g_StandardNames = {
    "GR_STD", "SL_STD", "TR_STD", "TC_STD", "ST_STD", "MR_STD",
    "XT_STD", "CT_STD", "FP_STD", "OS_STD", "PG_STD", "LI_STD"};
/// Test-kit case per function; empty for functions without one.
inline const std::array<std::string, g_FunctionCount> g_TestKitFiles = {"TCKit_GroundImpedance.001",
                                                                        "TCKit_SoilResistivity.001",
                                                                        "TCKit_TowerGround.001",
                                                                        "",
                                                                        "",
                                                                        "",
                                                                        "",
                                                                        "TCKit_Continuity.001",
                                                                        "",
                                                                        "",
                                                                        "",
                                                                        "TCKit_LineImpedance.001"};
inline const std::array<std::string, g_FunctionCount> g_NewCasePictures = {
    "NewCase_GRZ.jpg", "NewCase_SOR.jpg", "NewCase_TOZ.jpg", "NewCase_TOV.jpg",
    "NewCase_STV.jpg", "NewCase_GRZ.jpg", "NewCase_TRV.jpg", "NewCase_CON.jpg",
    "NewCase_FOP.jpg", "NewCase_OSC.jpg", "NewCase_TOZ.jpg", "NewCase_LNZ.jpg"};
/// The test kit's picture of the new case form; the development options choose another.
extern std::string g_NewCasePictureTestKit;

/// Minimum injected current in amperes per function (0 = no minimum); the minimum current form
/// edits it.
extern double g_MinOperatingCurrent[g_FunctionCount];
inline auto& g_MinInjectedCurrent = g_MinOperatingCurrent;

inline const std::array<std::string, 9> g_ProbeNames = {"MAIN-GND", "CURR-RET", "PROBE-1Y",
                                                        "PROBE-2Y", "PROBE-3Y", "PROBE-1B",
                                                        "PROBE-2B", "PROBE-3B", "REFERENCE"};
/// Whether `group` names one of the measurement set-up's electrodes other than the ground under
/// test: the current return, a potential probe or the reference probe. Such elements are no part
/// of the grounding system's materials or resistance.
bool IsSetUpProbeGroup(const std::string& group);
inline const std::array<std::string, 6> g_ProbeShortNames = {"1Y", "2Y", "3Y", "1B", "2B", "3B"};
inline const std::array<std::string, 9> g_ChannelNames = {"1Y", "2Y",  "3Y", "1B", "2B",
                                                          "3B", "Cur", "CT", "CT"};

/// ".DT", ".AQ", ".CQ", ".CL", ".FC", ".PK"; each is used with the function letter appended.
inline const std::array<std::string, 6> g_CaseFileExtensions = {".DT", ".AQ", ".CQ", ".CL", ".FC", ".PK"};
inline const std::string g_KyrDataFileId = "KYR_STANDARD_DATA_FILE_V98";
inline const std::string g_QexDataFileId = "QEX_STANDARD_DATA_FILE_V98";

/// Quantities a case view can plot for the current function; the last one is always "NONE".
extern std::array<std::string, 17> g_PlotQuantityNames;
extern int g_PlotQuantityCount;

/// Noise bandwidths in Hz; NOISE_BW_CODE 1 to 5 selects entry code - 1.
inline constexpr double g_NoiseBandwidthTable[5] = {250, 500, 1000, 2000, 4000};
inline constexpr int g_NoiseBandwidthCount = 5;

/// The instrument function of the current case (0 ground impedance ... 11 line impedance).
extern int iKyrFunction;

/// Sets the minimum currents and the test kit's picture to their start values (not iKyrFunction nor
/// the plotted quantities).
void InitFunctionTables();

/// Rebuilds g_PlotQuantityNames and g_PlotQuantityCount for the current iKyrFunction.
void BuildPlotQuantityNames();

/// For tests: fills the tables, sets iKyrFunction to 0 (ground impedance) and builds its plotted
/// quantities, as at start-up.
void ResetFunctionTables();
