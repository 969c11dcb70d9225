#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "solver/voltagegrid.h"

/// The voltage map a plot frame shows. The plot-update worker computes a grid of its own and
/// publishes it here whole; painting, dragging and forms on the user-interface thread take the
/// published grid, which stays alive for as long as they hold it.
class PlotGridSlot {
public:
    PlotGridSlot() = default;
    PlotGridSlot(const PlotGridSlot& other) : m_grid(other.Get()) {}
    PlotGridSlot& operator=(const PlotGridSlot& other) {
        if (this != &other)
            Publish(other.Get());
        return *this;
    }

    std::shared_ptr<const VoltageGrid> Get() const {
        std::lock_guard lock(m_mutex);
        return m_grid;
    }
    void Publish(std::shared_ptr<const VoltageGrid> grid) {
        std::lock_guard lock(m_mutex);
        m_grid = std::move(grid);
    }
    void Free() { Publish(nullptr); }
    bool Present() const { return Get() != nullptr; }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const VoltageGrid> m_grid;
};

/// Plot-update passes running; while one runs, the frames refuse drags and changes of their grid
/// parameters (the pass computes from what they were when it started).
extern std::atomic<int> g_PlotUpdateCount;
