#include "instrument/calibration/cscopegaincal.h"

#include "common/appglobals.h"
#include "common/cformat.h"
#include "forms/cxdialog.h"
#include "instrument/acquisitionflags.h"
#include "instrument/calibration/textviewhook.h"
#include "instrument/casestate.h"
#include "instrument/kyrdaq.h"

namespace {

/// The form's owner is the window's CalibrationWindow part.
CScopeGainCal& Owner(void* owner) {
    return static_cast<CScopeGainCal&>(*static_cast<CalibrationWindow*>(owner));
}

}  // namespace

CScopeGainCal::CScopeGainCal() {
    pCalDaq->pScopeGainCal = this;
}

CScopeGainCal::~CScopeGainCal() {
    JoinWorker();  // the worker reports to this window
    pCalDaq->pScopeGainCal = nullptr;
}

bool CScopeGainCal::LoadForm() {
    if (!LoadCalibrationForm(
            "ScopeGainCal.DFE",
            {{kReportButton, [](CxDialog*, void* owner) { Owner(owner).OnDetailedReport(); }},
             {kCalibrateButton, [](CxDialog*, void* owner) { Owner(owner).OnCalibrate(); }},
             {kStopButton, [](CxDialog*, void* owner) { Owner(owner).OnStop(); }}}))
        return false;
    SetInstructions("Connect a signal generator to KYR unit as shown.",
                    "Set Generator output to 3.00 Vrms 60 Hz sinusoidal.",
                    "Click on the 'Calibrate' button.");
    SetItemText(kSerialItem, common::CFormat("Serial # %d", g_CaseSerialNumber));
    return true;
}

void CScopeGainCal::Execute() {
    if (LoadForm())
        ShowModal();  // else the form engine has reported the missing file
}

void CScopeGainCal::OnCalibrate() {
    bool opened = false;
    {
        const std::lock_guard lock(m_stopMutex);
        if (!m_runOpen) {
            m_runOpen = opened = true;
            m_stopRaised = false;
        }
    }
    const bool started = StartWorker([this] {
        pCalDaq->ScopeGainCalibration();
        // The stop was this run's only: later work (a solution, a measurement) must not see it.
        const std::lock_guard lock(m_stopMutex);
        m_runOpen = false;
        if (m_stopRaised)
            g_bStopRequested = 0;
        m_stopRaised = false;
    });
    // A run still going on keeps its own state; StartWorker has said why nothing started.
    if (!started && opened) {
        const std::lock_guard lock(m_stopMutex);
        m_runOpen = false;
    }
}

void CScopeGainCal::OnStop() {
    const std::lock_guard lock(m_stopMutex);
    if (!m_runOpen)
        return;
    hStopEvent = 1;
    // The oscilloscope record polls only the global stop flag: raise it too, so that the run ends
    // where it is instead of recording to its end.
    m_stopRaised = true;
    g_bStopRequested = 1;
}

void CScopeGainCal::OnDetailedReport() {
    ShowTextView("Calibration Detailed Report", Report());
}
