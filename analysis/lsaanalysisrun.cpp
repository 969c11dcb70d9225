/*
 * Runs the lightning shielding analysis of one case on a worker thread. Start reads the live model
 * on the calling thread, copies what the run needs into the worker's closure and launches it. The
 * worker computes, publishes and then clears g_bBusy; it also fills m_message, so a reader calls
 * Wait first.
 */
#include "analysis/lsaanalysisrun.h"

#include "common/appglobals.h"
#include "common/messagebox.h"
#include "common/soundeffect.h"
#include "common/statustext.h"
#include "elements/electrode.h"
#include "ground/groundsnapshot.h"
#include "ground/m139data.h"
#include "instrument/acquisitionflags.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"

namespace {

void ShowProgress(const std::string& text) {
    SetStatusText(text);
}

}  // namespace

std::vector<Electrode*> CollectLsaDevices(GroundModelSnapshot& snapshot) {
    std::vector<Electrode*> devices;
    for (int i = 0; i < snapshot.GetElementCount(); ++i) {
        Electrode* element = snapshot.GetElementAt(i);
        if (element && CLsa::IsApplicableType(element->iType) && !element->IsLayerInactive())
            devices.push_back(element);
    }
    return devices;
}

// The worker writes m_message through `this`, so it has to end before the members go.
LsaAnalysisRun::~LsaAnalysisRun() {
    Wait();
}

bool LsaAnalysisRun::Start(M139Data& model, CLsa& lsa, const std::string& libraryPath,
                           std::function<void()> ended) {
    if (g_bBusy.load()) {
        KyrMessageBox("Analysis in progress...");
        return false;
    }
    // A finished worker stays joinable although g_bBusy is 0; without this join the assignment to
    // m_worker below would terminate the program.
    Wait();
    g_LsaResults.Clear();
    lsa.params = model.lightning;
    std::string message;
    if (!lsa.LoadCrestData(libraryPath, message)) {
        KyrMessageBox(message);
        return false;
    }
    // The device pointers come from this snapshot; the worker's shared_ptr, and later
    // results->owner, hold on to it.
    auto snapshot = std::make_shared<GroundModelSnapshot>(model);
    std::vector<Electrode*> devices = CollectLsaDevices(*snapshot);
    if (devices.empty()) {
        KyrMessageBox("No devices applicable to LSA analysis found");
        return false;
    }
    // Set before the thread exists, so that a leftover stop request cannot end the new run and a
    // second Start is refused at once.
    g_bStopRequested = 0;
    g_bBusy = 1;
    m_message.clear();
    m_worker = std::thread([this, setup = lsa, snapshot, source = static_cast<const void*>(&model),
                            devices = std::move(devices), ended = std::move(ended)] {
        auto results = std::make_shared<LsaResults>();
        const int done = setup.RunAnalysis(devices, *results, g_bStopRequested, m_message, ShowProgress);
        SetStatusText(m_message);
        if (!done && !g_bStopRequested.load())
            KyrMessageBox(m_message);
        if (done) {
            results->owner = snapshot;
            results->source = source;
            g_LsaResults.Publish(std::move(results));
        }
        PlaySoundEffect(done ? 1 : 0);
        // Both flags are cleared before `ended` is posted, so the callback may call Start again.
        g_bStopRequested = 0;
        g_bBusy = 0;
        if (ended)
            platform::GetUiThread().Post(ended);
    });
    return true;
}

void LsaAnalysisRun::Wait() {
    if (m_worker.joinable())
        m_worker.join();
}
