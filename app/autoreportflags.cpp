#include "app/autoreportflags.h"

std::atomic<int> g_AutoReportRows{0};
std::atomic<int> g_AutoReportHan4Window{0};

void ResetAutoReportFlags() {
    g_AutoReportRows = 0;
    g_AutoReportHan4Window = 0;
}

bool AutoReportForcesHanning4Window() {
    return g_AutoReportRows != 0 && g_AutoReportHan4Window != 0;
}
