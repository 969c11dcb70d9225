/*
 * Defines the program's single count of running plot-update passes.
 */
#include "elements/plotgridslot.h"

std::atomic<int> g_PlotUpdateCount{0};
