/*
 * Gives the shared list of case paths its storage, initially empty.
 */
#include "app/opencasepaths.h"

std::vector<std::string> g_OpenCasePaths;
