#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ground/clsa.h"

class Electrode;
class GroundModelSnapshot;
class M139Data;

/// The rolling-sphere analysis of one case on a worker thread. Start takes, on the user-interface
/// thread, the case's lightning parameters, the crest-current data set and a snapshot of its
/// elements; the worker sets g_bBusy, polls g_bStopRequested once per grid position and publishes
/// its results whole in g_LsaResults when it completes (they are cleared when it starts).
class LsaAnalysisRun {
public:
    LsaAnalysisRun() = default;
    ~LsaAnalysisRun();
    LsaAnalysisRun(const LsaAnalysisRun&) = delete;
    LsaAnalysisRun& operator=(const LsaAnalysisRun&) = delete;

    /// Starts the analysis of `model` with the set-up of `lsa` (whose parameters become the
    /// model's) and the library at `libraryPath`. False, with the message shown, when a run is
    /// in progress (g_bBusy), the data set does not load or the model has no element that takes
    /// strokes. `ended`, when given, runs on the user-interface thread after the worker has
    /// published its results or given up.
    bool Start(M139Data& model, CLsa& lsa, const std::string& libraryPath,
               std::function<void()> ended = nullptr);
    /// Waits for the worker to end.
    void Wait();
    /// The worker's last word ("Lightning Shielding Analysis Completed", "Analysis Aborted", ...);
    /// read after Wait.
    const std::string& Message() const { return m_message; }

private:
    std::thread m_worker;
    std::string m_message;
};

/// The elements of the snapshot that the analysis considers: of an applicable type, on an active
/// layer, in model order.
std::vector<Electrode*> CollectLsaDevices(GroundModelSnapshot& snapshot);
