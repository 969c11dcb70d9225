// The measurement of a study case: the Measure command's checks, the worker thread's frame, the
// preparation of the case, the iteration loop with its failure codes and the hand-over to the
// analysis.
//
// A run that does not complete leaves the case as it was, on disk and on screen: its raw data and
// auto-calibration results go into staging files beside the case's files, which replace them only
// once every iteration is done; the parameter file, the ground file and the calibration copy are
// written then too, with the run's date. A failed or stopped run drops the staging files and puts
// back the date and the data the views showed.

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/speechvoice.h"
#include "common/statustext.h"
#include "elements/electrode.h"
#include "ground/groundsnapshot.h"
#include "ground/m139data.h"
#include "instrument/acquisitionflags.h"
#include "instrument/casehooks.h"
#include "instrument/kyrcom.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkglobals.h"
#include "instrument/linkhooks.h"
#include "instrument/linkmonitor.h"
#include "instrument/measurementhooks.h"
#include "instrument/shownacquisition.h"
#include "instrument/unitcommand.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"
#include "solver/m139slvr.h"

namespace {

std::string StagingPath(const std::string& path) {
    return path + ".new";
}

/// Moves a staged file over the case's file (same folder: an atomic rename), or drops it.
void Settle(const std::string& staged, const std::string& target, bool keep) {
    std::error_code error;
    if (!std::filesystem::exists(staged, error))
        return;
    if (keep) {
        std::filesystem::rename(staged, target, error);
        if (!error)
            return;
        KyrMessageBox("Cannot replace file: " + target + "\r\n" + error.message());
    }
    std::filesystem::remove(staged, error);
}

}  // namespace

void KyrDaq::StartMeasurement() {
    if (g_bBusy)
        return;
    if (!g_KyrDetected) {
        KyrMessageBox(KyrNotDetectedText());
        return;
    }
    const CaseHooks& caseHooks = GetCaseHooks();
    if (caseHooks.selectUnitBySerial)
        caseHooks.selectUnitBySerial();
    else
        g_CaseSerialNumber = g_EnteredSerialNumber;
    if (!InitKyrDaq() || !CheckCalibrationFile() || !VerifyConnectedUnit())
        return;
    if (!(bNewCase == 1 && bStoredCase == 0) &&
        KyrMessageBox("Overwrite Stored Case?", platform::MessageButtons::YesNo) ==
            platform::MessageResult::No)
        return;
    g_bPauseRequested = 0;
    g_bStopRequested = 0;
    bLiveAcquisition = 1;
    WaitForWorker();
    g_bBusy = 1;  // taken here already, so that a second press cannot start a second worker
    if (iKyrFunction != 9)
        BeginModelRun();
    m_worker = std::thread(iKyrFunction == 9 ? OscilloscopeThread : MeasurementThread, this);
}

void KyrDaq::WaitForWorker() {
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
    if (!m_worker.joinable() && platform::GetUiThread().IsUiThread())
        EndModelRun();
}

namespace {

/// The frame of a run that talks to the unit: busy, link monitor stopped and lamps on for `run`,
/// everything restored afterwards whatever it returns.
void RunOnLink(KyrDaq* daq, int (KyrDaq::*run)(), bool caseProcessing) {
    g_bBusy = 1;
    if (caseProcessing)
        g_bCaseProcessing = 1;
    const int stopped = StopLinkMonitor();
    g_LinkStatusState = 2;
    SetActivityLamps(1);
    SetPauseLamp(0);
    daq->iRunResult = 0;
    daq->sRunStep.clear();
    daq->sRunErrorText.clear();
    if (stopped) {
        daq->iRunResult = (daq->*run)();
        if (!daq->iRunResult)
            daq->ReportLostLink();
    } else {
        daq->sRunErrorText = "The link monitor did not stop: measurement not started";
        SetStatusText(daq->sRunErrorText);
    }
    g_LinkStatusState = 1;
    SetActivityLamps(0);
    SetPauseLamp(0);
    StartLinkMonitor();
    g_bBusy = 0;
    if (caseProcessing)
        g_bCaseProcessing = 0;
    daq->PostRedrawAfterRun();
}

}  // namespace

int MeasurementThread(KyrDaq* daq) {
    RunOnLink(daq, &KyrDaq::RunMeasurement, true);
    daq->PostEndModelRun();
    return 0;
}

int OscilloscopeThread(KyrDaq* daq) {
    RunOnLink(daq, &KyrDaq::RunOscilloscope, false);
    return 0;
}

int KyrDaq::RunMeasurement() {
    const MeasurementHooks hooks = GetMeasurementHooks();
    const bool measured = RecordStaged([this, &hooks] {
        if (!BuildCalibrationFileNames() || !InitKyrDaq() || !CheckCalibrationFile())
            return false;
        if (iKyrFunction != 9) {
            ResetGroundSolution();
            if (hooks.checkProbeArrangement && !hooks.checkProbeArrangement(*this))
                return false;
        }
        if (!GetDCOffset() || !AllocateBuffers() || !ApplyExternalSensorResponse())
            return false;
        progress.Start(MeasurementSteps(), MeasurementProgress::Clock::now());
        ShowProgress(0, progress.Text());
        const bool done = AutoCalibration() && ShowProbePerformanceReport() && MeasurementLoop();
        ShowProgress(-1, "");
        return done;
    });
    if (!measured || !RateProbeQuality())
        return 0;
    return RunCaseAnalysis();
}

bool KyrDaq::RecordStaged(const std::function<bool()>& record) {
    const ShownAcquisition shown(*this);
    DATE = static_cast<std::int64_t>(std::time(nullptr));
    std::string* staged[] = {&sFileAQ, &sFileCQ, &sFileCL};
    std::string caseFiles[std::size(staged)];
    for (std::size_t i = 0; i < std::size(staged); ++i) {
        caseFiles[i] = *staged[i];
        *staged[i] = StagingPath(caseFiles[i]);
    }
    const bool recorded = record();
    for (std::size_t i = 0; i < std::size(staged); ++i) {
        Settle(*staged[i], caseFiles[i], recorded);
        *staged[i] = caseFiles[i];
    }
    if (!recorded) {
        shown.RestoreTo(*this);
        return false;
    }
    // The case's set-up and its copy of the unit calibration go with the data they were measured with.
    const MeasurementHooks hooks = GetMeasurementHooks();
    if (hooks.saveCase)
        hooks.saveCase(*this);
    WriteCalData(sFileFC);
    return true;
}

int KyrDaq::RunOscilloscope() {
    return RecordStaged([this] {
        return (g_KyrCom == nullptr || g_KyrCom->CheckSerialNumber()) && InitKyrDaq() &&
               CheckCalibrationFile() && ReadVoltageGainFile() && ReadDCOffsetFile() && AllocateBuffers() &&
               OscilloscopeLoop() != 0;
    })
               ? 1
               : 0;
}

int KyrDaq::RunCaseAnalysis() {
    const MeasurementHooks hooks = GetMeasurementHooks();
    if (!hooks.runAnalysis) {
        m_runCompleted = true;
        return 1;
    }
    if (!ResetGroundSolution() || !hooks.runAnalysis(*this)) {
        SetStatusText("Data analysis interrupted...");
        return 0;
    }
    KeepRunSoilEstimate();
    return 1;
}

void KyrDaq::KeepRunSoilEstimate() {
    m_runCompleted = true;
    if (m_groundRun)
        m_groundRun->KeepSoilEstimate();
}

int KyrDaq::ProcessRecord() {
    if (!RetrieveRawData())
        return 1003;
    if (!ApplyChannelSubstitution())
        return 1004;
    if (!FilterRawWaveforms())
        return 1005;
    if (!ApplyVoltageProbeAttenuators())
        return 1006;
    if (!ApplyWindowFunction())
        return 1007;
    if (!ComputeTransferFunctions())
        return 1008;
    if (!ApplyProbeCorrection())
        return 1009;
    if (!DataReduction(0, nVoltageChannels))
        return 1010;
    if (!UpdateChannelStatistics())
        return 1011;
    return 0;
}

int KyrDaq::MeasurementSteps() const {
    int calibrations = 0;
    if (!SkipsAutoCalibration(false))
        calibrations = iCaseKyrUnitID != 2001 && CALIBR_TYPE == 2 ? NITER_CAL : 3 * NITER_CAL;
    return calibrations + NITER_MEAS;
}

void KyrDaq::ShowRunStep(const std::string& text) {
    sRunStep = common::CFormat("step %d of %d, ", progress.StepsDone() + 1, progress.Steps()) + text;
    ShowCoordinates(text);
}

bool KyrDaq::ReportLostLink() {
    // A unit that answers "RESET" is still there: the run failed for a reason its step has shown.
    if (g_bStopRequested || g_KyrCom == nullptr || UnitCommand("RESET", kSendOnce))
        return false;
    const std::string step =
        sRunStep.empty() ? std::string("before the first acquisition") : "at " + sRunStep;
    sRunErrorText = "KYR link lost " + step + ": no answer on " + KyrLinkText() + ".";
    SetStatusText(sRunErrorText);
    NotifySoundEffect(6);
    KyrMessageBox(sRunErrorText + "\r\nMeasurement Process Interrupted; the case keeps the data it had." +
                  "\r\nCheck the cable and the unit's power, then measure again.");
    return true;
}

void KyrDaq::AdvanceProgress() {
    progress.Advance(MeasurementProgress::Clock::now());
    ShowProgress(progress.Percent(), progress.Text());
}

int KyrDaq::StartLiveAcquisition(int currentGain) {
    LinkWait(300);
    ClearBuffers();
    if ((iCaseKyrUnitID == 2001 || iCaseKyrUnitID == 3001) &&
        (!SetVoltageGain(2) || !SetCurrentGain(currentGain)))
        return 0;
    calibr_mode = 0;
    iIteration = 0;
    return WriteAcquisitionHeader(sFileAQ, 1) ? 1 : 0;
}

int KyrDaq::MeasurementLoop() {
    g_LinkStatusState = 2;
    if (!StartLiveAcquisition(2))
        return 0;
    const MeasurementHooks hooks = GetMeasurementHooks();
    int code = 0;
    for (iLoopIteration = 0; iLoopIteration < NITER_MEAS;) {
        const std::string progress = common::CFormat("Measurement %d of %d.", iLoopIteration + 1, NITER_MEAS);
        SpeakStatus(progress, 1);
        ShowRunStep(progress);
        if (!DataAcquisition()) {
            // The terminal's retry acquires the failed iteration again.
            if (RetryWithTerminal())
                continue;
            code = 1001;
            break;
        }
        code = WriteRawIteration(sFileAQ) ? ProcessRecord() : 1002;
        if (code == 0 && !CheckAbort())
            code = 1012;
        if (code != 0)
            break;
        if (hooks.redrawCaseViews)
            hooks.redrawCaseViews(*this);
        AdvanceProgress();
        ++iLoopIteration;
    }
    UnitCommand("RESET", kSendWithRetries);
    ShowCoordinates("");
    if (code == 0) {
        SetStatusText("");
        bNewCase = 0;
        return 1;
    }
    sRunErrorText = common::CFormat("Measurement Process Interrupted. Code %d", code);
    SetStatusText(sRunErrorText);
    return 0;
}

int KyrDaq::CheckAbort() {
    if (!g_bStopRequested && g_bPauseRequested) {
        SetPauseLamp(1);
        while (g_bPauseRequested && !g_bStopRequested)
            LinkWait(100);
        SetPauseLamp(0);
    }
    if (g_bStopRequested) {
        ShowCoordinates("");
        SetStatusText("Measurement Interrupted...");
        return 0;
    }
    return 1;
}

int KyrDaq::RetryWithTerminal() {
    if (!g_ReportCommErrors)
        return 0;
    const MeasurementHooks hooks = GetMeasurementHooks();
    return hooks.runDebugTerminal && hooks.runDebugTerminal(*this) == 1 ? 1 : 0;
}
