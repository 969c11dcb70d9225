#pragma once

#include <atomic>
#include <string>

// Settings of the auto report generator that the analysis reads while it writes a case's row,
// location record or figure, and the display mode the ground impedance report keeps from one report
// to the next. The generator's dialog sets them before it opens the first case; the case workers only
// read them. The run flag of the summary table is the shell's and reaches the analysis through its
// hooks.

/// The detailed report with figures runs: every report puts its figure caption on the clipboard.
extern std::atomic<int> g_AutoReportFigures;
/// The location table runs: the final report shows nothing.
extern std::atomic<int> g_AutoReportLocations;
/// The generator's "Reserved" option: continuity rows also copy title and probes to the VOSC case.
extern std::atomic<int> g_AutoReportVoscCopy;
/// "First Figure #".
extern std::atomic<int> g_AutoReportFirstFigure;
/// "Include:" 0 the case name, 1 the case title in the description column.
extern std::atomic<int> g_AutoReportDescription;
/// "Report in MilliOhms".
extern std::atomic<int> g_AutoReportMilliOhms;
/// "Include Measurements in Loc. Table" and "Include Admittance in Loc. Table".
extern std::atomic<int> g_AutoReportIncludeMeasurements;
extern std::atomic<int> g_AutoReportIncludeAdmittance;
/// Whole degrees of the site, "Latitude (degrees)" and "Longitude (degrees)".
extern std::atomic<int> g_AutoReportLatitude;
extern std::atomic<int> g_AutoReportLongitude;

/// The text of the "Appendix: " field that starts every figure number.
std::string GetAutoReportAppendix();
void SetAutoReportAppendix(std::string appendix);

/// The ground impedance report's display: 0 magnitude and phase, 1 resistance and reactance,
/// 2 series and 3 parallel resistance and inductance.
extern std::atomic<int> g_ImpedancePlotMode;

/// Puts every setting back to its start value (all 0, appendix empty).
void ResetReportSettings();
