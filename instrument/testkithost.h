#pragma once

#include <string>

/// What the test-kit procedures of models 3001 and 4001 need of the window that shows them: the
/// step list, the operator's instructions, the status line, the detailed report and the Stop
/// request. The calibration window implements it; KyrDaq::pTestKitHost points to it while a stage
/// runs. Every operation may be called from the stage's worker thread.
class TestKitHost {
public:
    virtual ~TestKitHost() = default;

    /// Selects the step (0..9) that MarkStep changes.
    virtual void SetCurrentStep(int step) = 0;
    /// Running: the step's name is highlighted; done: " (OK)" or " (FAILED)" is appended to it.
    virtual void MarkStep(bool running, bool ok) = 0;
    virtual void SetStatusLine(const std::string& text) = 0;
    virtual void SetInstructions(const std::string& first, const std::string& second,
                                 const std::string& third) = 0;
    virtual void AppendReport(const std::string& text) = 0;
    virtual void ClearReport() = 0;
    /// 1 when the operator asked to stop since the last call (the request is then consumed).
    virtual int CheckInterrupted() = 0;
    /// A stage ran to its end: `nextStage` is what Continue starts next (0 after the last one);
    /// bit g of `shownGroups` shows the window's group g, the others are hidden.
    virtual void StageCompleted(int nextStage, unsigned shownGroups) = 0;
};
