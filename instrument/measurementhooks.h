#pragma once

#include <functional>
#include <string_view>

class KyrDaq;

// Services of the case document and the application shell that a measurement or a playback calls.
// The shell installs them at start-up. Without them the case is not saved before a run, the probe
// arrangement is taken as it is, the analysis is skipped (the run ends after the reduction), the
// coordinates field and the case views are not updated and no debug terminal is offered.

struct MeasurementHooks {
    /// The dialog bar's coordinates field (progress texts such as "Measurement 2 of 10").
    std::function<void(std::string_view)> showCoordinates;
    /// Saves the case (parameter file and ground file) before a measurement; the result is ignored.
    std::function<int(KyrDaq&)> saveCase;
    /// The solver's probe-arrangement check; 0 when the user cancels.
    std::function<int(KyrDaq&)> checkProbeArrangement;
    /// The case's analysis and its final report; 1 when the analysis completed.
    std::function<int(KyrDaq&)> runAnalysis;
    /// Redraws the case's views after an iteration.
    std::function<void(KyrDaq&)> redrawCaseViews;
    /// The debug terminal after a failed acquisition; 1 when it was closed with OK.
    std::function<int(KyrDaq&)> runDebugTerminal;
    /// A case of a combined playback after its playback: its results stored as entry `index` of
    /// the combined analysis; 1 to go on.
    std::function<int(KyrDaq&, int index)> storeOpenCaseResults;
    /// The combined analysis of the cases played back together; 1 when completed (or started, for
    /// an interpretation that runs on its own worker).
    std::function<int(KyrDaq&)> runCombinedAnalysis;
    /// The case's final report, after a completed combined analysis.
    std::function<void(KyrDaq&)> showFinalReport;
    /// The overall progress of a measurement: `percent` 0..100 with the step and the time left;
    /// a negative percent when the measurement has ended.
    std::function<void(int percent, std::string_view text)> showProgress;
    /// Marks the case changed (the substitution tools changed its set-up or its ground model).
    std::function<void(KyrDaq&)> markCaseModified;
};

void InstallMeasurementHooks(MeasurementHooks hooks);
/// A copy of the installed hooks (each call may come from a worker thread).
MeasurementHooks GetMeasurementHooks();
/// Shows the text in the coordinates field when the shell provides one.
void ShowCoordinates(std::string_view text);
/// Shows the overall progress when the shell provides a place for it (negative: ended).
void ShowProgress(int percent, std::string_view text);
