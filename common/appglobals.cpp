#include "common/appglobals.h"

int g_DeveloperTree = 0;
double g_SymbolScale = 1.0;
