#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "instrument/testkithost.h"

class CxDialog;
class KyrDaq;

/// The test-kit calibration window of model 3001: a form with the step list, the operator's
/// instructions, a status line and Continue, Stop and report buttons. Continue runs the next stage
/// of the procedure on a worker thread with the window's own KyrDaq; the worker reaches the form
/// only through the UI thread, and Stop is a flag the worker polls.
class CTestCal_3001 : public TestKitHost {
public:
    CTestCal_3001();
    ~CTestCal_3001() override;
    CTestCal_3001(const CTestCal_3001&) = delete;
    CTestCal_3001& operator=(const CTestCal_3001&) = delete;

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
    bool WaitForStage(std::chrono::milliseconds limit);
    /// A copy of the detailed report (the worker may be appending to it).
    std::string Report() const;

    // What the procedure calls (worker thread).
    void SetCurrentStep(int step) override;
    void MarkStep(bool running, bool ok) override;
    void SetStatusLine(const std::string& text) override;
    void SetInstructions(const std::string& first, const std::string& second,
                         const std::string& third) override;
    void AppendReport(const std::string& text) override;
    void ClearReport() override;
    int CheckInterrupted() override;
    void StageCompleted(int nextStage, unsigned shownGroups) override;

    std::atomic<int> hStopEvent{0};  ///< set by Stop, consumed by the worker's next poll
    std::atomic<int> bRunning{0};
    std::unique_ptr<KyrDaq> pCalDaq;
    std::unique_ptr<CxDialog> pForm;
    std::atomic<int> iStage{1};
    std::atomic<int> iCurrentStep{0};

protected:
    /// What differs between the models: form, step names, item positions and the stages.
    virtual const char* FormFile() const;
    virtual std::vector<std::string> StepNames() const;
    virtual int StageCount() const;
    virtual void RunStage(int stage);
    virtual void AfterDetailedReport() {}
    int FirstInstructionItem() const;
    int StatusItem() const;
    int RunningItem() const;
    /// Runs `fn` on the UI thread with the form (nothing without a form).
    void OnForm(const std::function<void(CxDialog&)>& fn);
    void SetItemText(int item, const std::string& text);

private:
    void JoinWorker();

    mutable std::mutex m_reportMutex;  // guards sReport
    std::string sReport;
    std::thread m_worker;
};
