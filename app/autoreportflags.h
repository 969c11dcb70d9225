#pragma once

#include <atomic>
#include <string>

#include "analysis/reportsettings.h"

// The auto report's settings (edited by its dialog, kept until the program ends) and the run
// flags that the case readers, the solver, the signal chain and the analysis read while the
// report's worker runs.

/// 0 summary table, 1 detailed report with figures, 2 location table.
extern int g_AutoReportKind;
/// Report file of the summary and location kinds.
extern std::string g_AutoReportFile;
/// "Appendix: " text of the figure captions.
extern std::string g_AutoReportAppendix;
/// Number of the first case; case i of a run is number first + i.
extern int g_AutoReportFirstFigure;
/// 1 sorts the cases by date and time, 0 by name.
extern int g_AutoReportSortByDate;
/// 1 names the case of a row by its description, 0 by its file name.
extern int g_AutoReportIncludeDescription;
/// Whole degrees of the location table.
extern int g_AutoReportLatitude;
extern int g_AutoReportLongitude;
extern int g_AutoReportLocMeasurements;
extern int g_AutoReportVoscCopy;
extern int g_AutoReportMilliOhms;
extern int g_AutoReportLocAdmittance;
/// The option "Han * 4 Window": the summary rows use that window instead of the case's own.
extern std::atomic<int> g_AutoReportHan4Window;

/// 1 while the auto report writes its summary rows.
extern std::atomic<int> g_AutoReportRows;
/// 1 while it shows the detailed reports with their figure captions.
extern std::atomic<int> g_AutoReportFigures;
/// 1 while it writes the location table.
extern std::atomic<int> g_AutoReportLocations;

/// Puts the settings and flags back to their start values.
void ResetAutoReportFlags();
/// True while the auto report writes its rows with "Han * 4 Window" set.
bool AutoReportForcesHanning4Window();
/// True while any kind of auto report runs.
bool AutoReportRunning();
/// The settings as the analysis reads them while it writes rows, records and captions.
AutoReportSettings CurrentAutoReportSettings();
