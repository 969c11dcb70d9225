#include "analysis/reportsettings.h"

#include <mutex>

std::atomic<int> g_AutoReportFigures{0};
std::atomic<int> g_AutoReportLocations{0};
std::atomic<int> g_AutoReportVoscCopy{0};
std::atomic<int> g_AutoReportFirstFigure{0};
std::atomic<int> g_AutoReportDescription{0};
std::atomic<int> g_AutoReportMilliOhms{0};
std::atomic<int> g_AutoReportIncludeMeasurements{0};
std::atomic<int> g_AutoReportIncludeAdmittance{0};
std::atomic<int> g_AutoReportLatitude{0};
std::atomic<int> g_AutoReportLongitude{0};
std::atomic<int> g_ImpedancePlotMode{0};

namespace {
std::mutex g_appendixMutex;
std::string g_appendix;
}  // namespace

std::string GetAutoReportAppendix() {
    std::lock_guard lock(g_appendixMutex);
    return g_appendix;
}

void SetAutoReportAppendix(std::string appendix) {
    std::lock_guard lock(g_appendixMutex);
    g_appendix = std::move(appendix);
}

void ResetReportSettings() {
    for (std::atomic<int>* flag : {&g_AutoReportFigures, &g_AutoReportLocations, &g_AutoReportVoscCopy,
                                   &g_AutoReportFirstFigure, &g_AutoReportDescription, &g_AutoReportMilliOhms,
                                   &g_AutoReportIncludeMeasurements, &g_AutoReportIncludeAdmittance,
                                   &g_AutoReportLatitude, &g_AutoReportLongitude, &g_ImpedancePlotMode})
        flag->store(0);
    SetAutoReportAppendix({});
}
