#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "instrument/calibration/calibrationwindow.h"
#include "instrument/testkithost.h"

/// The test-kit calibration window of model 3001: a form with the step list, the operator's
/// instructions, a status line and Continue, Stop and report buttons. Continue runs the next stage
/// of the procedure on a worker thread with the window's own KyrDaq; the worker reaches the form
/// only through the UI thread, and Stop is a flag the worker polls.
class CTestCal_3001 : public CalibrationTextsWindow<TestKitHost> {
public:
    CTestCal_3001() = default;
    ~CTestCal_3001() override;

    /// Loads the form and shows it modally; returns when it has closed.
    void Execute();
    /// Loads the form, installs the button callbacks and resets it, without showing it.
    bool LoadForm();

    void OnContinue();
    void OnStop();
    void OnDetailedReport();
    void ResetForm();
    void ShowRunning();
    /// Waits up to `limit` for the running stage; true when no stage runs any more.
    bool WaitForStage(std::chrono::milliseconds limit) { return WaitForWorker(limit); }

    // What the procedure calls (worker thread), beyond the window's texts.
    void SetCurrentStep(int step) override;
    void MarkStep(bool running, bool ok) override;
    void StageCompleted(int nextStage, unsigned shownGroups) override;

    std::atomic<int> iStage{1};
    std::atomic<int> iCurrentStep{0};

protected:
    /// What differs between the models: form, step names, item positions and the stages.
    virtual const char* FormFile() const;
    virtual std::vector<std::string> StepNames() const;
    virtual int StageCount() const;
    virtual void RunStage(int stage);
    virtual void AfterDetailedReport() {}
    void WorkerEnded() override;
    int FirstInstructionItem() const override;
    int StatusItem() const override;
    int RunningItem() const;
};
