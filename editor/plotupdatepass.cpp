#include "editor/plotupdatepass.h"

#include <algorithm>

#include "common/appglobals.h"
#include "common/soundeffect.h"
#include "elements/plotgridslot.h"
#include "instrument/acquisitionflags.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"

namespace {

class VoltageGridJob final : public PlotUpdateJob {
public:
    VoltageGridJob(std::shared_ptr<PlotGridSlot> slot, VoltageGridRequest request)
        : m_slot(std::move(slot)), m_request(std::move(request)) {}

    bool Run(const M139Slvr& solver, const std::atomic<int>& stop, PlotUpdateResult& result,
             std::string& failure) override {
        auto grid = ComputeVoltageGrid(solver, m_request, &stop, &failure);
        if (!grid)
            return false;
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

bool PlotUpdatePass::Start(const M139Slvr& solver, Jobs jobs,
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

void PlotUpdatePass::Run(const M139Slvr& solver, Jobs jobs) {
    PlotUpdateResult result;
    for (std::unique_ptr<PlotUpdateJob>& job : jobs) {
        if (m_stop.load() != 0)
            break;
        std::string failure;
        if (job->Run(solver, m_stop, result, failure))
            ++result.computed;
        else if (result.failure.empty() && m_stop.load() == 0)
            result.failure = failure;
        job.reset();  // what it holds goes with it, here on the worker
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
