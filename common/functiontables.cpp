#include "common/functiontables.h"

#include <algorithm>
#include <iterator>

std::array<std::string, g_FunctionCount> g_FunctionNames;
std::array<std::string, g_FunctionCount> g_FunctionLetters;
std::array<std::string, g_FunctionCount> g_StandardNames;
std::array<std::string, g_FunctionCount> g_TestKitFiles;
std::array<std::string, g_FunctionCount> g_NewCasePictures;
std::string g_NewCasePictureTestKit;
double g_MinOperatingCurrent[g_FunctionCount] = {};
std::array<std::string, 9> g_ProbeNames;

bool IsSetUpProbeGroup(const std::string& group) {
    return std::find(g_ProbeNames.begin() + 1, g_ProbeNames.end(), group) != g_ProbeNames.end();
}
std::array<std::string, 6> g_ProbeShortNames;
std::array<std::string, 9> g_ChannelNames;
std::array<std::string, 6> g_CaseFileExtensions;
std::string g_KyrDataFileId;
std::string g_QexDataFileId;
std::array<std::string, 17> g_PlotQuantityNames;
int g_PlotQuantityCount = 0;
double g_NoiseBandwidthTable[5] = {};
int iKyrFunction = 0;

namespace {

struct FunctionRow {
    const char* name;
    const char* letter;
    const char* standard;
    const char* testKit;
    const char* picture;
};

constexpr FunctionRow kFunctions[g_FunctionCount] = {
    {"Ground Impedance", "G", "GR_STD", "TCKit_GroundImpedance.001", "NewCase_GRZ.jpg"},
    {"Soil Resistivity", "S", "SL_STD", "TCKit_SoilResistivity.001", "NewCase_SOR.jpg"},
    {"Tower Ground Impedance", "T", "TR_STD", "TCKit_TowerGround.001", "NewCase_TOZ.jpg"},
    {"Touch Voltage", "H", "TC_STD", "", "NewCase_TOV.jpg"},
    {"Step Voltage", "P", "ST_STD", "", "NewCase_STV.jpg"},
    {"Ground Mat Impedance", "M", "MR_STD", "", "NewCase_GRZ.jpg"},
    {"Transfer Voltage", "X", "XT_STD", "", "NewCase_TRV.jpg"},
    {"Low Impedance / Continuity", "Z", "CT_STD", "TCKit_Continuity.001", "NewCase_CON.jpg"},
    {"Fall of Potential", "F", "FP_STD", "", "NewCase_FOP.jpg"},
    {"Oscilloscope", "O", "OS_STD", "", "NewCase_OSC.jpg"},
    {"Pole Ground", "D", "PG_STD", "", "NewCase_TOZ.jpg"},
    {"Line Impedance", "L", "LI_STD", "TCKit_LineImpedance.001", "NewCase_LNZ.jpg"},
};

constexpr int kOscilloscopeFunction = 9;

}  // namespace

void InitFunctionTables() {
    for (int i = 0; i < g_FunctionCount; ++i) {
        g_FunctionNames[i] = kFunctions[i].name;
        g_FunctionLetters[i] = kFunctions[i].letter;
        g_StandardNames[i] = kFunctions[i].standard;
        g_TestKitFiles[i] = kFunctions[i].testKit;
        g_NewCasePictures[i] = kFunctions[i].picture;
    }
    g_NewCasePictureTestKit = "NewCase_TCK.jpg";
    const double minimumCurrent[g_FunctionCount] = {2.0, 0.1, 0.5, 2.0, 2.0, 2.0,
                                                    2.0, 2.0, 2.0, 2.0, 0.0, 0.0};
    std::copy(std::begin(minimumCurrent), std::end(minimumCurrent), g_MinOperatingCurrent);

    g_ProbeNames = {"MAIN-GND", "CURR-RET", "PROBE-1Y", "PROBE-2Y", "PROBE-3Y",
                    "PROBE-1B", "PROBE-2B", "PROBE-3B", "REFERENCE"};
    g_ProbeShortNames = {"1Y", "2Y", "3Y", "1B", "2B", "3B"};
    g_ChannelNames = {"1Y", "2Y", "3Y", "1B", "2B", "3B", "Cur", "CT", "CT"};
    g_CaseFileExtensions = {".DT", ".AQ", ".CQ", ".CL", ".FC", ".PK"};
    g_KyrDataFileId = "KYR_STANDARD_DATA_FILE_V98";
    g_QexDataFileId = "QEX_STANDARD_DATA_FILE_V98";

    const double bandwidths[5] = {250, 500, 1000, 2000, 4000};
    std::copy(std::begin(bandwidths), std::end(bandwidths), g_NoiseBandwidthTable);
}

void BuildPlotQuantityNames() {
    static const char* const kScope[] = {
        "Time Waveform",   "Time Waveform (WF)",   "Spectrum Magnitude",    "V/Ict Raw Magnitude",
        "V/Ict Raw Phase", "V/Ict Corrected Magn", "V/Ict Corrected Phase", "NONE"};
    static const char* const kOther[] = {"Time Waveform",
                                         "Time Waveform (WF)",
                                         "Raw Magnitude",
                                         "Raw Phase",
                                         "Magn Correction",
                                         "Phase Correction",
                                         "Corrected Magnitude",
                                         "Corrected Phase",
                                         "Reduced Magnitude",
                                         "Reduced Phase",
                                         "Coherence",
                                         "Current Spectrum",
                                         "RemInd Magnitude",
                                         "RemInd Phase",
                                         "Model Magnitude",
                                         "Model Phase",
                                         "NONE"};
    const bool scope = iKyrFunction == kOscilloscopeFunction;
    const char* const* names = scope ? kScope : kOther;
    const int count = scope ? static_cast<int>(std::size(kScope)) : static_cast<int>(std::size(kOther));
    for (int i = 0; i < count; ++i)
        g_PlotQuantityNames[i] = names[i];
    g_PlotQuantityCount = count;
}

void ResetFunctionTables() {
    InitFunctionTables();
    iKyrFunction = 0;
    BuildPlotQuantityNames();
}
