#include "editor/plotupdatepass.h"

#include <algorithm>

#include "common/appglobals.h"
#include "common/soundeffect.h"
#include "elements/plotgridslot.h"
#include "instrument/acquisitionflags.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"

PlotUpdatePass::~PlotUpdatePass() {
    Stop();
}

bool PlotUpdatePass::Start(const M139Slvr& solver, std::vector<Job> jobs,
                           std::function<void(const PlotUpdateResult&)> done) {
    if (m_running.load() || jobs.empty())
        return false;
    if (m_worker.joinable())
        m_worker.join();  // the last pass ended; its thread is still to be collected
    m_stop = 0;
    m_done = std::move(done);
    m_running = true;
    ++g_PlotUpdateCount;
    g_bBusy = 1;
    m_worker =
        std::thread([this, &solver, jobs = std::move(jobs)]() mutable { Run(solver, std::move(jobs)); });
    return true;
}

void PlotUpdatePass::Stop() {
    m_stop = 1;
    if (m_worker.joinable())
        m_worker.join();
}

void PlotUpdatePass::Run(const M139Slvr& solver, std::vector<Job> jobs) {
    PlotUpdateResult result;
    for (Job& job : jobs) {
        if (m_stop.load() != 0)
            break;
        std::string failure;
        auto grid = ComputeVoltageGrid(solver, job.request, &m_stop, &failure);
        if (!grid) {
            if (result.failure.empty())
                result.failure = failure;
            continue;
        }
        result.vmin = std::min(result.vmin, grid->vmin);
        result.vmax = std::max(result.vmax, grid->vmax);
        job.slot->Publish(std::make_shared<const VoltageGrid>(std::move(*grid)));
        ++result.computed;
    }
    result.stopped = m_stop.load() != 0;
    PlaySoundEffect(result.stopped ? 3 : 1);
    g_bBusy = 0;
    --g_PlotUpdateCount;
    if (!result.stopped) {
        // The completion belongs to the user-interface thread and must not outlive the pass.
        std::weak_ptr<int> alive = m_alive;
        auto done = m_done;
        platform::GetUiThread().Post([alive, done, result] {
            if (alive.lock() && done)
                done(result);
        });
    }
    m_running = false;
}
