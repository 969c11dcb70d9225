#include "instrument/acquisitionflags.h"

std::atomic<int> g_bBusy{0};
std::atomic<int> g_bPauseRequested{0};
std::atomic<int> g_bCaseProcessing{0};

void ResetAcquisitionFlags() {
    g_bBusy = 0;
    g_bPauseRequested = 0;
    g_bCaseProcessing = 0;
}
