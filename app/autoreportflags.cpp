#include "app/autoreportflags.h"

int g_AutoReportKind = 0;
std::string g_AutoReportFile;
std::string g_AutoReportAppendix;
int g_AutoReportFirstFigure = 1;
int g_AutoReportSortByDate = 1;
int g_AutoReportIncludeDescription = 1;
int g_AutoReportLatitude = 0;
int g_AutoReportLongitude = 0;
int g_AutoReportLocMeasurements = 0;
int g_AutoReportVoscCopy = 0;
int g_AutoReportMilliOhms = 1;
int g_AutoReportLocAdmittance = 0;
std::atomic<int> g_AutoReportHan4Window{0};

std::atomic<int> g_AutoReportRows{0};
std::atomic<int> g_AutoReportFigures{0};
std::atomic<int> g_AutoReportLocations{0};

void ResetAutoReportFlags() {
    g_AutoReportKind = 0;
    g_AutoReportFile.clear();
    g_AutoReportAppendix.clear();
    g_AutoReportFirstFigure = 1;
    g_AutoReportSortByDate = 1;
    g_AutoReportIncludeDescription = 1;
    g_AutoReportLatitude = 0;
    g_AutoReportLongitude = 0;
    g_AutoReportLocMeasurements = 0;
    g_AutoReportVoscCopy = 0;
    g_AutoReportMilliOhms = 1;
    g_AutoReportLocAdmittance = 0;
    g_AutoReportHan4Window = 0;
    g_AutoReportRows = 0;
    g_AutoReportFigures = 0;
    g_AutoReportLocations = 0;
}

bool AutoReportForcesHanning4Window() {
    return g_AutoReportRows != 0 && g_AutoReportHan4Window != 0;
}

bool AutoReportRunning() {
    return g_AutoReportRows != 0 || g_AutoReportFigures != 0 || g_AutoReportLocations != 0;
}

AutoReportSettings CurrentAutoReportSettings() {
    AutoReportSettings settings;
    settings.firstFigure = g_AutoReportFirstFigure;
    settings.description = g_AutoReportIncludeDescription;
    settings.milliOhms = g_AutoReportMilliOhms;
    settings.includeMeasurements = g_AutoReportLocMeasurements;
    settings.includeAdmittance = g_AutoReportLocAdmittance;
    settings.latitude = g_AutoReportLatitude;
    settings.longitude = g_AutoReportLongitude;
    settings.voscCopy = g_AutoReportVoscCopy;
    settings.appendix = g_AutoReportAppendix;
    return settings;
}
