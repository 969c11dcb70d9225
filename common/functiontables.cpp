/*
 * Holds the changeable state beside the header's constant tables: the minimum currents, the test
 * kit's picture and the names of the plotted quantities. The names are derived from iKyrFunction
 * at the moment BuildPlotQuantityNames runs, so code that changes iKyrFunction has to call it
 * again before it reads them.
 */
#include "common/functiontables.h"

#include <algorithm>
#include <iterator>

std::string g_NewCasePictureTestKit;
double g_MinOperatingCurrent[g_FunctionCount] = {};

// The search starts at entry 1, so "MAIN-GND" gives false just as an unknown name does. The match
// is exact, including letter case.
bool IsSetUpProbeGroup(const std::string& group) {
    return std::find(g_ProbeNames.begin() + 1, g_ProbeNames.end(), group) != g_ProbeNames.end();
}
std::array<std::string, 17> g_PlotQuantityNames;
int g_PlotQuantityCount = 0;
int iKyrFunction = 0;

namespace {

constexpr int kOscilloscopeFunction = 9;

}  // namespace

void InitFunctionTables() {
    g_NewCasePictureTestKit = "NewCase_TCK.jpg";
    // Indexed by iKyrFunction: soil resistivity (1) gets 0.1 A, tower ground impedance (2) 0.5 A,
    // and pole ground (10) and line impedance (11) have no minimum.
    const double minimumCurrent[g_FunctionCount] = {2.0, 0.1, 0.5, 2.0, 2.0, 2.0,
                                                    2.0, 2.0, 2.0, 2.0, 0.0, 0.0};
    std::copy(std::begin(minimumCurrent), std::end(minimumCurrent), g_MinOperatingCurrent);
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
    // Entries past the new count keep their old text: going from function 0 to 9 lowers the count
    // from 17 to 8 and leaves entries 8 to 16 as they were, so readers must stop at
    // g_PlotQuantityCount.
    for (int i = 0; i < count; ++i)
        g_PlotQuantityNames[i] = names[i];
    g_PlotQuantityCount = count;
}

void ResetFunctionTables() {
    InitFunctionTables();
    iKyrFunction = 0;
    BuildPlotQuantityNames();
}
