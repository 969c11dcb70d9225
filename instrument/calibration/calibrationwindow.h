#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "forms/cxobject.h"

class CxDialog;
class KyrDaq;

/// What the form-based calibration windows share: their own KyrDaq, the form, one worker at a time
/// that runs the procedure, the Stop request the worker polls and the detailed report it writes.
/// The worker reaches the form only through the UI thread; the form's busy flag vetoes closing it
/// while the worker runs.
class CalibrationWindow {
public:
    CalibrationWindow();
    virtual ~CalibrationWindow();
    CalibrationWindow(const CalibrationWindow&) = delete;
    CalibrationWindow& operator=(const CalibrationWindow&) = delete;

    /// Waits up to `limit` for the running worker; true when none runs any more.
    bool WaitForWorker(std::chrono::milliseconds limit);
    /// A copy of the detailed report (the worker may be appending to it).
    std::string Report() const;

    std::atomic<int> hStopEvent{0};  ///< set by Stop, consumed by the worker's next poll
    std::atomic<int> bRunning{0};
    std::unique_ptr<KyrDaq> pCalDaq;
    std::unique_ptr<CxDialog> pForm;

protected:
    /// Loads `file` of the factory data folder with this window as owner and the caption
    /// "Calibration", and installs `clicks[i]` on button `buttons[i]`; false when it failed to load
    /// (the form engine has said why).
    bool LoadCalibrationForm(const char* file, std::initializer_list<std::pair<int, FormCallback>> clicks);
    /// Shows the form modally, then waits for the worker.
    void ShowModal();
    /// Runs `fn` on the UI thread with the form (nothing without a form).
    void OnForm(const std::function<void(CxDialog&)>& fn);
    void SetItemText(int item, const std::string& text);
    void AppendReportText(const std::string& text);
    void ClearReportText();
    /// The Stop request, consumed: "Calibration Interrupted..." in text item `statusItem`, the
    /// failure sound and a pause; 0 without a request.
    int TakeStopRequest(int statusItem);
    /// Starts `body` on the worker with the form busy; false after "Calibration Process Already
    /// Running..." while a worker runs.
    bool StartWorker(std::function<void()> body);
    /// Called on the worker after the run, the form no longer busy, just before `bRunning` drops.
    virtual void WorkerEnded() {}
    /// Waits for the worker; a worker held up by a unit that stopped answering is asked to stop (with
    /// a message) and then waited for, since it works with this object.
    void JoinWorker();

private:
    mutable std::mutex m_reportMutex;  // guards m_report
    std::string m_report;
    std::thread m_worker;
};

/// A calibration window that shows a procedure's texts in its form (`Host` is CalibrationHost or
/// an interface derived from it): the status line in text item `StatusItem()`, the three
/// instruction lines from `FirstInstructionItem()` on, and the detailed report and Stop request
/// of the window.
template <class Host>
class CalibrationTextsWindow : public CalibrationWindow, public Host {
public:
    void SetStatusLine(const std::string& text) override { SetItemText(StatusItem(), text); }
    void SetInstructions(const std::string& first, const std::string& second,
                         const std::string& third) override {
        const int item = FirstInstructionItem();
        SetItemText(item, first);
        SetItemText(item + 1, second);
        SetItemText(item + 2, third);
    }
    void AppendReport(const std::string& text) override { AppendReportText(text); }
    void ClearReport() override { ClearReportText(); }
    int CheckInterrupted() override { return TakeStopRequest(StatusItem()); }

protected:
    virtual int FirstInstructionItem() const = 0;
    virtual int StatusItem() const = 0;
};
