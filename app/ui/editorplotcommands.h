#pragma once

#include <optional>

#include "app/ui/commandtarget.h"

class M139View;

/// The plot-page commands of an editor view: Insert Plot Frame, the pages, the plot quantity,
/// the case's fault current, Update Plots and Stop. Nothing for other ids.
std::optional<CommandState> QueryPlotCommand(const M139View& view, int id);
/// Runs a plot-page command; false for other ids.
bool RunPlotCommand(M139View& view, int id);
