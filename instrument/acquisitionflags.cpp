#include "instrument/acquisitionflags.h"

#include <algorithm>

std::atomic<int> g_bBusy{0};
std::atomic<int> g_bPauseRequested{0};
std::atomic<int> g_bCaseProcessing{0};
std::atomic<int> g_SkipMeasurementSteps[10]{};

void ResetAcquisitionFlags() {
    g_bBusy = 0;
    g_bPauseRequested = 0;
    g_bCaseProcessing = 0;
}

bool IsIterationSkipped(int iteration) {
    return iteration >= 0 && g_SkipMeasurementSteps[std::min(iteration, 9)].load() != 0;
}
