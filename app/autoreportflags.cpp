/*
 * Holds the auto report's settings and run flags in one global session, where a nonzero rows,
 * figures or locations flag means a run is under way.
 */
#include "app/autoreportflags.h"

AutoReportSession g_AutoReport;

AutoReportOptions::AutoReportOptions() {
    report.firstFigure = 1;
    report.description = 1;
    report.milliOhms = 1;
}

void ResetAutoReportFlags() {
    g_AutoReport.options = AutoReportOptions();
    g_AutoReport.han4Window = 0;
    g_AutoReport.rows = 0;
    g_AutoReport.figures = 0;
    g_AutoReport.locations = 0;
}

bool AutoReportForcesHanning4Window() {
    // The option counts only while rows are written; figure and location runs give false.
    return g_AutoReport.rows != 0 && g_AutoReport.han4Window != 0;
}

bool AutoReportRunning() {
    return g_AutoReport.rows != 0 || g_AutoReport.figures != 0 || g_AutoReport.locations != 0;
}

AutoReportSettings CurrentAutoReportSettings() {
    return g_AutoReport.options.report;
}
