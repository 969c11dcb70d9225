#include "common/appglobals.h"

std::atomic<int> g_bStopRequested{0};
std::atomic<int> g_bPauseRequested{0};
std::atomic<int> g_bBusy{0};
std::atomic<int> g_bCaseProcessing{0};
int g_DeveloperTree = 0;
double g_SymbolScale = 1.0;
