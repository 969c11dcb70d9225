#pragma once

#include <atomic>
#include <string>

#include "analysis/reportsettings.h"

// The auto report's settings (edited by its dialog, kept until the program ends) and the run
// flags that the case readers, the solver, the signal chain and the analysis read while the
// report's worker runs.

/// What the auto report's dialog sets.
struct AutoReportOptions {
    AutoReportOptions();
    /// 0 summary table, 1 detailed report with figures, 2 location table.
    int kind = 0;
    /// Report file of the summary and location kinds.
    std::string file;
    /// 1 sorts the cases by date and time, 0 by name.
    int sortByDate = 1;
    /// What the analysis reads while it writes rows, records and captions: the first figure number,
    /// the appendix text, names or descriptions, units, the location table's columns and degrees.
    AutoReportSettings report;
};

/// The auto report of this program run: its options and the flags its worker and the readers of
/// the cases look at while it runs.
struct AutoReportSession {
    AutoReportOptions options;
    /// The option "Han * 4 Window": the summary rows use that window instead of the case's own.
    std::atomic<int> han4Window{0};
    /// 1 while the auto report writes its summary rows.
    std::atomic<int> rows{0};
    /// 1 while it shows the detailed reports with their figure captions.
    std::atomic<int> figures{0};
    /// 1 while it writes the location table.
    std::atomic<int> locations{0};
};
extern AutoReportSession g_AutoReport;

/// Puts the settings and flags back to their start values.
void ResetAutoReportFlags();
/// True while the auto report writes its rows with "Han * 4 Window" set.
bool AutoReportForcesHanning4Window();
/// True while any kind of auto report runs.
bool AutoReportRunning();
/// The settings as the analysis reads them while it writes rows, records and captions.
AutoReportSettings CurrentAutoReportSettings();
