/*
 * Computes plot grids in the background, one job after another on a single worker thread that
 * holds the solution for as long as it needs it. Start launches the worker, each job publishes its
 * grid to its own slot and widens a shared result, and Run then posts that result to the
 * user-interface thread. Stop raises a flag that the loop and the grid computation watch, then
 * waits for the thread. A new pass can start only after the previous one has cleared the running
 * flag.
 */
#include "editor/plotupdatepass.h"

#include <algorithm>
#include <chrono>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/programsettings.h"
#include "common/soundeffect.h"
#include "common/statustext.h"
#include "elements/plotgridslot.h"
#include "instrument/acquisitionflags.h"
#include "instrument/measurementhooks.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"
#include "solver/groundsolution.h"

namespace {

using Clock = std::chrono::steady_clock;

/// The progress of one map, from the threads that finish its rows: the status text and the
/// progress bar, at most every 250 ms.
class RowProgress {
public:
    void operator()(int done, int rows) {
        const long long now =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count();
        long long last = m_shown.load();
        // The exchange lets one thread win when several finish rows together; the losers skip
        // their report. With the last report at 300 ms, a row done at 500 is dropped and one at
        // 600 is shown.
        if (now - last <= kIntervalMs || !m_shown.compare_exchange_strong(last, now))
            return;
        const double percent = 100.0 * done / rows;
        SetStatusText(common::CFormat("Computing Voltage Profile (%.0f %% Completed)", percent));
        ShowProgress(static_cast<int>(percent), "Computing Voltage Profile");
    }

private:
    static constexpr long long kIntervalMs = 250;
    Clock::time_point m_start = Clock::now();
    std::atomic<long long> m_shown{0};
};

// Shares ownership of the slot, so the slot lasts until the job is destroyed on the worker.
class VoltageGridJob final : public PlotUpdateJob {
public:
    VoltageGridJob(std::shared_ptr<PlotGridSlot> slot, VoltageGridRequest request)
        : m_slot(std::move(slot)), m_request(std::move(request)) {}

    bool Run(const GroundSolution& solution, const std::atomic<int>& stop, PlotUpdateResult& result,
             std::string& failure) override {
        RowProgress progress;
        auto grid = ComputeVoltageGrid(solution, m_request, &stop, &failure, nullptr,
                                       [&progress](int done, int rows) { progress(done, rows); });
        // Without a grid nothing is published, so the slot is left as it was.
        if (!grid)
            return false;
        if (g_DeveloperTree)
            if (const std::string warning = ConvergenceWarning(*grid, m_request); !warning.empty())
                result.warnings += (result.warnings.empty() ? "" : "\r\n\r\n") + warning;
        // The range grows over all jobs of the pass, and is read here because the grid is moved
        // away below.
        result.vmin = std::min(result.vmin, grid->vmin);
        result.vmax = std::max(result.vmax, grid->vmax);
        m_slot->Publish(std::make_shared<const VoltageGrid>(std::move(*grid)));
        return true;
    }

private:
    std::shared_ptr<PlotGridSlot> m_slot;
    VoltageGridRequest m_request;
};

}  // namespace

std::unique_ptr<PlotUpdateJob> MakeVoltageGridJob(std::shared_ptr<PlotGridSlot> slot,
                                                  VoltageGridRequest request) {
    return std::make_unique<VoltageGridJob>(std::move(slot), std::move(request));
}

PlotUpdatePass::~PlotUpdatePass() {
    Stop();
}

bool PlotUpdatePass::Start(std::shared_ptr<const GroundSolution> solution, Jobs jobs,
                           std::function<void(const PlotUpdateResult&)> done) {
    if (m_running.load() || jobs.empty() || solution == nullptr)
        return false;
    // Assigning to a thread object that is still joinable would terminate the program.
    if (m_worker.joinable())
        m_worker.join();  // the last pass ended; its thread is still to be collected
    m_stop = 0;
    m_done = std::move(done);
    // Set before the thread exists, because Run clears it at its end and a short pass could
    // otherwise finish first.
    m_running = true;
    ++g_PlotUpdateCount;
    g_bBusy = 1;
    m_worker = std::thread([this, solution = std::move(solution), jobs = std::move(jobs)]() mutable {
        Run(std::move(solution), std::move(jobs));
    });
    return true;
}

void PlotUpdatePass::Stop() {
    // Blocks until the current job returns; calling it again or with no pass is harmless.
    m_stop = 1;
    if (m_worker.joinable())
        m_worker.join();
}

void PlotUpdatePass::Run(std::shared_ptr<const GroundSolution> solution, Jobs jobs) {
    const Clock::time_point start = Clock::now();
    PlotUpdateResult result;
    result.modelRevision = solution->modelRevision;
    result.solutionRevision = solution->revision;
    for (std::unique_ptr<PlotUpdateJob>& job : jobs) {
        if (m_stop.load() != 0)
            break;
        std::string failure;
        // A failed job does not end the pass: if the second of three fails, computed is 2 and its
        // text is kept. Only the first failure text survives, and none is taken once a stop is
        // requested.
        if (job->Run(*solution, m_stop, result, failure))
            ++result.computed;
        else if (result.failure.empty() && m_stop.load() == 0)
            result.failure = failure;
        job.reset();  // what it holds goes with it, here on the worker
    }
    // The pass's hold on the solution ends with it, before anyone hears that it ended.
    solution.reset();
    // A stop that arrives after the last job still counts, so no completion is posted although the
    // grids are published.
    result.stopped = m_stop.load() != 0;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ShowProgress(-1, "");
    PlaySoundEffect(result.stopped ? 3 : 1);
    g_bBusy = 0;
    --g_PlotUpdateCount;
    if (!result.stopped) {
        // The completion belongs to the user-interface thread and must not outlive the pass.
        std::weak_ptr<int> alive = m_alive;
        // Copied because a later Start may replace the member before the posted call runs.
        auto done = m_done;
        platform::GetUiThread().Post([alive, done, result] {
            if (alive.lock() && done)
                done(result);
        });
    }
    m_running = false;
}
