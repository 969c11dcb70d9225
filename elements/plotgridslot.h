#pragma once

#include <atomic>
#include <memory>

#include "common/published.h"
#include "solver/voltagegrid.h"

/// The voltage map a plot frame shows. The plot-update worker computes a grid of its own and
/// publishes it here whole; painting, dragging and forms on the user-interface thread take the
/// published grid, which stays alive for as long as they hold it.
class PlotGridSlot : public common::Published<VoltageGrid> {
public:
    void Free() { Clear(); }
    bool Present() const { return Get() != nullptr; }
};

/// Plot-update passes running; while one runs, the plot elements refuse drags and changes of what
/// they compute from (the pass computes from what they were when it started).
extern std::atomic<int> g_PlotUpdateCount;
/// What a plot element's properties form says when a change is refused for that reason.
inline constexpr char kChangeRefusedWhilePlotsUpdate[] =
    "Parameters cannot be changed while the plots are being updated";
