#pragma once

#include <atomic>
#include <string>

// The auto report's options as the analysis reads them while it writes a case's row, location
// record or figure caption, and the display mode the ground impedance report keeps from one report
// to the next. The options and the run flags are the shell's: the analysis reads them through its
// hooks (AnalysisHooks::autoReportSettings and the run flags), so that they are held in one place.

struct AutoReportSettings {
    int firstFigure = 0;          ///< "First Figure #"
    int description = 0;          ///< "Include:" 0 the case name, 1 the case title in the rows
    int milliOhms = 0;            ///< "Report in MilliOhms"
    int includeMeasurements = 0;  ///< "Include Measurements in Loc. Table"
    int includeAdmittance = 0;    ///< "Include Admittance in Loc. Table"
    int latitude = 0;             ///< whole degrees of the site, "Latitude (degrees)"
    int longitude = 0;            ///< "Longitude (degrees)"
    int voscCopy = 0;             ///< the "Reserved" option: continuity rows copy to the VOSC case
    std::string appendix;         ///< "Appendix: " text that starts every figure number
};

/// The shell's current options (all 0 without its hook).
AutoReportSettings GetAutoReportSettings();
/// The run flags of the summary table, the figures and the location table (0 without the hooks).
bool AutoReportRowsRunning();
bool AutoReportFiguresRunning();
bool AutoReportLocationsRunning();

/// The ground impedance report's display: 0 magnitude and phase, 1 resistance and reactance,
/// 2 series and 3 parallel resistance and inductance.
extern std::atomic<int> g_ImpedancePlotMode;

/// Puts the display mode back to its start value.
void ResetReportSettings();
