#include "common/appdefaults.h"

#include <mutex>

#include "common/messagebox.h"
#include "common/speechvoice.h"

using platform::Rgb;

std::array<std::string, g_FunctionCount> g_FunctionNames;
std::array<std::string, g_FunctionCount> g_FunctionLetters;
std::array<std::string, g_FunctionCount> g_StandardNames;
std::array<std::string, g_FunctionCount> g_TestKitFiles;
std::array<std::string, g_FunctionCount> g_NewCasePictures;
std::string g_NewCasePictureTestKit;
double g_MinOperatingCurrent[g_FunctionCount] = {};
std::array<std::string, 9> g_ProbeNames;
std::array<std::string, 6> g_ProbeShortNames;
std::array<std::string, 9> g_ChannelNames;
std::string g_DefaultNodeName;
std::string g_DefaultSdaName;
std::string g_DefaultConductorMaterial;
std::string g_DefaultConductorSize;
std::string g_EditorConductorSize = "1/0";
std::string g_EditorConductorMaterial = "COPPER";
double g_DefaultBurialDepth = 1.5;
std::array<std::string, 6> g_CaseFileExtensions;
std::string g_KyrDataFileId;
std::string g_QexDataFileId;
std::array<std::string, 4> g_ClipboardFormats;
std::array<std::string, 17> g_PlotQuantityNames;
int g_PlotQuantityCount = 0;
double g_NoiseBandwidthTable[5] = {};
std::array<platform::Color, 8> g_ColorPreset = {};

std::atomic<int> iKyrComType{1};
int g_EnglishUnits = 1;
double g_GridSpacing = 100.0;
double g_ZMagnification = 1.0;
double g_SnapSizeXY = 0.3048;
double g_SnapSizeZ = 0.3048;
int g_Snapping = 1;
int g_SoundEffects = 1;
int g_PlaybackDelay = 50;
int g_SmoothAnimation = 1;
int g_ClipboardType = 2;
int g_LightScopeBackground = 1;
int g_GpsCoordFormat = 0;

int g_KyrEditMode = 1;
int g_EditionCode = 10;
std::atomic<int> g_EnteredSerialNumber{0};
int g_CaseSerialNumber = 0;
int iCaseKyrUnitID = 0;
std::atomic<int> iUserKyrUnitID{0};
std::atomic<int> g_DetectedUnitID{0};
std::atomic<int> g_ReportCommErrors{0};
std::atomic<int> g_KyrDetected{0};
int g_AskKeepOtherCases = 0;
int g_OpenCaseCount = 1;
int g_MultiSoilOpen = 0;
int iKyrFunction = 0;
int g_LsaMode = 0;
double g_GroundLevel = 0.0;
int g_CurrentLayer = 1;
int g_ShowMathModelOnly = 0;
int g_EditorComputeDepth = 0;
int g_LibraryUnitFlag = 1;
std::array<platform::Color, 4> g_GlyphColors = {Rgb(0, 0, 192), Rgb(0, 0, 192), Rgb(0, 0, 192),
                                                Rgb(0, 0, 192)};
int g_GlyphScopeFlag = 0;
int g_EditingLockCounters[2] = {0, 0};
double g_BaseFrequency = 60.0;
std::function<void()> g_ResetDevelopmentOptionsHook;
std::atomic<int> g_SoilStatusChanged{0};

namespace {

std::mutex g_soilStatusMutex;
std::string g_soilStatusText;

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

void InitAppDefaults() {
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
    g_DefaultNodeName = "MAIN-GND";
    g_DefaultSdaName = "MAIN-SDA";
    g_DefaultConductorMaterial = "COPPER";
    g_DefaultConductorSize = "4/0";
    g_CaseFileExtensions = {".DT", ".AQ", ".CQ", ".CL", ".FC", ".PK"};
    g_KyrDataFileId = "KYR_STANDARD_DATA_FILE_V98";
    g_QexDataFileId = "QEX_STANDARD_DATA_FILE_V98";

    // Registered before the setting defaults, in index order.
    g_ClipboardFormats = {"ZIV_NETWORK_DEVICE_OBJECT", "ZIV_M139_ELECTRODE_OBJECT",
                          "ZIV_CABLE_COMPONENT_OBJECT", "ZIV_PRO_CO_OBJECT"};

    const double bandwidths[5] = {250, 500, 1000, 2000, 4000};
    std::copy(std::begin(bandwidths), std::end(bandwidths), g_NoiseBandwidthTable);

    iKyrComType = 1;
    g_EnglishUnits = 1;
    g_GridSpacing = 100.0;
    g_ZMagnification = 1.0;
    g_SnapSizeXY = 0.3048;
    g_SnapSizeZ = 0.3048;
    g_Snapping = 1;
    g_SoundEffects = 1;
    g_PlaybackDelay = 50;

    g_KyrEditMode = 1;
    g_LinkStatusState = 0;
    g_EnteredSerialNumber = 0;
    g_CaseSerialNumber = 0;
    iCaseKyrUnitID = 0;
    iUserKyrUnitID = 0;
    g_DetectedUnitID = 0;
    g_DeveloperTree = 0;
    g_ReportCommErrors = 0;
    g_KyrDetected = 0;
    g_AskKeepOtherCases = 0;
    g_OpenCaseCount = 1;
    g_MultiSoilOpen = 0;
    iKyrFunction = 0;
    if (g_ResetDevelopmentOptionsHook)
        g_ResetDevelopmentOptionsHook();
    g_LsaMode = 0;
    g_GroundLevel = 0.0;
    g_CurrentLayer = 1;
    g_ShowMathModelOnly = 0;
    g_EditorComputeDepth = 0;
    g_LibraryUnitFlag = 1;
    g_GlyphColors.fill(Rgb(0, 0, 192));
    g_GlyphScopeFlag = 0;
    g_EditingLockCounters[0] = g_EditingLockCounters[1] = 0;

    SetColorPreset(1);
    BuildPlotQuantityNames();
}

void SetColorPreset(int preset) {
    switch (preset) {
        case 0:
            g_ColorPreset.fill(Rgb(0, 0, 0));
            break;
        case 1:
            g_ColorPreset = {Rgb(0, 0, 255),   Rgb(0, 255, 0),   Rgb(192, 192, 192), Rgb(192, 192, 0),
                             Rgb(192, 0, 192), Rgb(0, 192, 192), Rgb(255, 128, 128), Rgb(128, 255, 128)};
            break;
        case 2:
            g_ColorPreset.fill(Rgb(255, 255, 255));
            break;
        default:
            break;
    }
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

void SetSoilStatusText(const std::string& text) {
    {
        std::lock_guard lock(g_soilStatusMutex);
        g_soilStatusText = text;
    }
    g_SoilStatusChanged = 1;
}

bool TakeSoilStatusText(std::string& text) {
    std::lock_guard lock(g_soilStatusMutex);
    if (g_SoilStatusChanged.exchange(0) == 0)
        return false;
    text = g_soilStatusText;
    return true;
}

std::string GetSoilStatusText() {
    std::lock_guard lock(g_soilStatusMutex);
    return g_soilStatusText;
}

double GetBaseFrequency() {
    return g_BaseFrequency < 0.001 ? 0.001 : g_BaseFrequency;
}

double GetBaseOmega() {
    return 2.0 * 3.141592653589793 * GetBaseFrequency();
}

int IsEditingLocked() {
    return g_EditingLockCounters[0] + g_EditingLockCounters[1];
}

bool IsScopeProbeMode() {
    const bool edition = g_EditionCode == 1 || g_EditionCode == 2 || g_EditionCode == 5 ||
                         g_EditionCode == 6 || g_EditionCode == 8;
    return edition && (g_KyrEditMode == 3 || g_KyrEditMode == 5);
}

void SpeakOrMessageBox(const std::string& text) {
    if (!SpeakStatus(text, 0))
        KyrMessageBox(text);
}
