#pragma once

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "solver/voltagegrid.h"

/// The voltage map a plot frame shows. The plot-update worker computes a grid of its own and
/// publishes it here whole; painting, dragging and forms on the user-interface thread take the
/// published grid, which stays alive for as long as they hold it.
class PlotGridSlot {
public:
    PlotGridSlot() = default;
    PlotGridSlot(const PlotGridSlot& other) {
        std::lock_guard lock(other.m_mutex);
        m_grid = other.m_grid;
        m_shown = other.m_shown;
    }
    PlotGridSlot& operator=(const PlotGridSlot& other) {
        if (this != &other) {
            std::scoped_lock lock(m_mutex, other.m_mutex);
            m_grid = other.m_grid;
            m_shown = other.m_shown;
        }
        return *this;
    }

    std::shared_ptr<const VoltageGrid> Get() const {
        std::lock_guard lock(m_mutex);
        return m_grid;
    }
    /// A new grid shows its own range until SetShownRange.
    void Publish(std::shared_ptr<const VoltageGrid> grid) {
        std::lock_guard lock(m_mutex);
        m_grid = std::move(grid);
        m_shown.reset();
    }
    void Free() { Publish(nullptr); }
    bool Present() const { return Get() != nullptr; }

    /// The range the maps of several frames share, so that their 3-D surfaces stand to one scale:
    /// the editor's plot update gives every frame it shows the range over all of them. Kept only
    /// for the grid published now; nothing without a grid.
    void SetShownRange(double vmin, double vmax) {
        std::lock_guard lock(m_mutex);
        if (m_grid)
            m_shown = std::pair{vmin, vmax};
    }
    /// The published grid with the range it is shown in: the shared one, else its own;
    /// (+infinity, -infinity) without a grid.
    struct Shown {
        std::shared_ptr<const VoltageGrid> grid;
        double vmin = std::numeric_limits<double>::infinity();
        double vmax = -std::numeric_limits<double>::infinity();
    };
    Shown GetShown() const {
        std::lock_guard lock(m_mutex);
        if (!m_grid)
            return {};
        const auto [vmin, vmax] = m_shown.value_or(std::pair{m_grid->vmin, m_grid->vmax});
        return {m_grid, vmin, vmax};
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const VoltageGrid> m_grid;
    std::optional<std::pair<double, double>> m_shown;
};

/// Plot-update passes running; while one runs, the plot elements refuse drags and changes of what
/// they compute from (the pass computes from what they were when it started).
extern std::atomic<int> g_PlotUpdateCount;
/// What a plot element's properties form says when a change is refused for that reason.
inline constexpr char kChangeRefusedWhilePlotsUpdate[] =
    "Parameters cannot be changed while the plots are being updated";
