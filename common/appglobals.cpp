#include "common/appglobals.h"

std::atomic<int> g_bStopRequested{0};
int g_DeveloperTree = 0;
int g_DevSoilMethod = 0;
double g_SymbolScale = 1.0;
