// Playback of a stored case: the raw records are read back one by one and run through the same
// conversion, reduction and analysis as a live measurement. Raw-data edits asked for in the
// development options are written into the records once; after a complete playback every edit
// setting is cleared, so that a second playback does not apply them again to the edited records.

#include <algorithm>
#include <optional>
#include <string>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/statustext.h"
#include "instrument/acquisitionflags.h"
#include "instrument/companioncase.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkhooks.h"
#include "instrument/measurementhooks.h"
#include "instrument/opencases.h"
#include "instrument/unitcommand.h"

// Does nothing while another run is busy. The busy flag is set here, before the thread exists, so
// a second call cannot slip in between the start and the thread's first statement.
void KyrDaq::StartPlayBack() {
    if (g_bBusy)
        return;
    // A stop request left from an earlier run would otherwise end this one at its first
    // PlayBackWait.
    g_bPauseRequested = 0;
    g_bStopRequested = 0;
    bLiveAcquisition = 0;
    // Has to come before the assignment to m_worker: assigning to a std::thread that is still
    // joinable terminates the program.
    WaitForWorker();
    g_bBusy = 1;
    BeginModelRun();
    m_worker = std::thread(PlayBackThread, this);
}

// Body of the worker thread. The outcome goes into iRunResult before the end of the run is posted,
// and the flags are cleared on success and failure alike, since both playback methods report
// failure by returning 0.
int PlayBackThread(KyrDaq* daq) {
    g_bBusy = 1;
    g_bCaseProcessing = 1;
    SetActivityLamps(2);
    SetPauseLamp(0);
    daq->iRunResult = g_OpenCases.combinedSoil ? daq->PlayBackMultipleCases() : daq->PlayBackCase();
    daq->PostEndModelRun();
    SetActivityLamps(0);
    SetPauseLamp(0);
    g_bBusy = 0;
    g_bCaseProcessing = 0;
    daq->PostRedrawAfterRun();
    return 0;
}

// Runs the steps as a chain in which the first one to return 0 ends the playback, so the analysis
// is reached only with all records processed.
int KyrDaq::PlayBackCase() {
    if (!LoadAcquisitionHeader(sFileAQ, 1) || !BuildCalibrationFileNames() || !InitKyrDaq())
        return 0;
    // The calibration stored with the case is tried first; CheckCalibrationFile is called only
    // when that cannot be read.
    if (!ReadCalData(sFileFC, 0) && !CheckCalibrationFile())
        return 0;
    ResetGroundSolution();
    const MeasurementHooks hooks = GetMeasurementHooks();
    // Function 9 is exempt from the arrangement check, and without a hook the check counts as
    // passed.
    if (iKyrFunction != 9 && hooks.checkProbeArrangement && !hooks.checkProbeArrangement(*this))
        return 0;
    // The order matters: the consistency check compares against the header just read and may
    // change the sample and iteration counts, so it has to be finished before the buffers are
    // allocated.
    if (!ReadAcquisitionHeader(sFileAQ, 1) || !CheckAcquisitionConsistency() || !AllocateBuffers() ||
        !ApplyExternalSensorResponse() || !PlayBackAutoCal() || !ShowProbePerformanceReport() ||
        !PlayBackIterations() || !RateProbeQuality())
        return 0;
    return RunCaseAnalysis();
}

// The return value tells only whether the companion was opened; the result of its playback is not
// passed on.
int KyrDaq::OpenP2PCompanionCase() {
    const std::optional<std::string> companion = CompanionCasePath(sCaseBasePath, "VOSC", "P2P");
    const int opened = companion && OpenCaseForRun(*companion + ".DTZ") ? 1 : 0;
    if (opened)
        PlayBackCase();
    // Set last, because opening and playing the companion can change the function code; it is set
    // even if no companion was opened.
    iKyrFunction = 9;
    return opened;
}

// Plays the open cases one after another through this one object, hands each result to the storing
// hook under its index, and then starts the combined analysis. Any failure ends the whole run with
// 0.
int KyrDaq::PlayBackMultipleCases() {
    const MeasurementHooks hooks = GetMeasurementHooks();
    const std::vector<std::string> paths = GetOpenCasePaths();
    // The smaller of the two counts is used, so the index stays inside the path list.
    const int count = std::min(g_OpenCases.count, static_cast<int>(paths.size()));
    for (int i = 0; i < count; ++i) {
        // A case that cannot be opened ends the playback: going on would hand the case before it
        // to the analysis a second time.
        if (!OpenCaseForRun(paths[static_cast<std::size_t>(i)]))
            return 0;
        // Unlike in PlayBackCase there is no second way to get a calibration: a case whose stored
        // one cannot be read ends the run.
        if (!LoadAcquisitionHeader(sFileAQ, 1) || !InitKyrDaq() || !ReadCalData(sFileFC, 0))
            return 0;
        ResetGroundSolution();
        if (hooks.checkProbeArrangement && !hooks.checkProbeArrangement(*this))
            return 0;
        if (!ReadAcquisitionHeader(sFileAQ, 1) || !CheckAcquisitionConsistency() || !AllocateBuffers() ||
            !PlayBackAutoCal() || !PlayBackIterations() || !ResetGroundSolution())
            return 0;
        // The results must be stored now, since the next pass opens another case in the same
        // object.
        if (hooks.storeOpenCaseResults && !hooks.storeOpenCaseResults(*this, i))
            return 0;
    }
    // This hook is required, whereas the others are skipped when they are not set.
    if (!hooks.runCombinedAnalysis || !hooks.runCombinedAnalysis(*this))
        return 0;
    // The development method estimates the soil over the cases on the last one's snapshot.
    KeepRunSoilEstimate();
    NotifySoundEffect(1);
    SetStatusText("Done...");
    if (hooks.showFinalReport)
        hooks.showFinalReport(*this);
    return 1;
}

// Compares the setup with the one stored in the acquisition header and lets the user decide.
// Returns 0 only when the question is cancelled; a header with layout version 0 is accepted
// without comparison.
int KyrDaq::CheckAcquisitionConsistency() {
    const AcquisitionHeader& h = acquisitionHeader;
    if (h.iLayoutVersion == 0)
        return 1;
    std::string text;
    // Gathers every difference into one text, so the user is asked once instead of for each value.
    auto compare = [&text](const char* format, int ours, int stored) {
        if (ours != stored)
            text += common::CFormat(format, ours, stored);
    };
    // Shows the counts themselves, not the exponents: 10 appears as 1024. The clamp to 30 keeps
    // the shift within an int.
    compare("Inconsistent Number of samples ( %d, %d )\r\n", 1 << std::clamp(NSAM_POWER_OF_2, 0, 30),
            1 << std::clamp(h.iNsamPowerOf2, 0, 30));
    compare("Inconsistent Number of Measurement Iterations ( %d, %d )\r\n", NITER_MEAS, h.iNiterMeas);
    if (iKyrFunction != 9)
        compare("Inconsistent Noise BW Code ( %d, %d )\r\n", NOISE_BW_CODE, h.iNoiseBwCode);
    compare("Inconsistent Number of Calibration Iterations ( %d, %d )\r\n", NITER_CAL, h.iNiterCal);
    compare("Inconsistent Source Level Code ( %d, %d )\r\n", SOURCE_V_LEVEL, h.iSourceLevel);
    compare("Inconsistent Source Waveform Code ( %d, %d )\r\n", SOURCE_WAVEFORM, h.iSourceWaveform);
    compare("Inconsistent Kyr Function Code ( %d, %d )\r\n", iKyrFunction, h.iFunction);
    compare("Inconsistent iKyrCalType ( %d, %d )\r\n", CALIBR_TYPE, h.iCalType);
    compare("Inconsistent bDoProbeCal ( %d, %d )\r\n", DO_PROBE_CAL, h.iDoProbeCal);
    if (text.empty())
        return 1;
    text += "\r\nClick YES to Correct, NO to Accept and Proceed...";
    switch (KyrMessageBox(text, platform::MessageButtons::YesNoCancel)) {
        case platform::MessageResult::Yes:
            // Yes takes over every stored value, including the noise code that is not compared for
            // function 9.
            NSAM_POWER_OF_2 = h.iNsamPowerOf2;
            NITER_CAL = h.iNiterCal;
            NITER_MEAS = h.iNiterMeas;
            NOISE_BW_CODE = h.iNoiseBwCode;
            SOURCE_V_LEVEL = h.iSourceLevel;
            SOURCE_WAVEFORM = h.iSourceWaveform;
            CALIBR_TYPE = h.iCalType;
            iKyrFunction = h.iFunction;
            DO_PROBE_CAL = h.iDoProbeCal;
            return 1;
        case platform::MessageResult::No:
            return 1;
        default:
            return 0;
    }
}

// Function 9 has its own playback. For the others the edits are confirmed first, then each record
// is read, edited and processed. A failure or stop returns 0 before the edit settings are cleared.
int KyrDaq::PlayBackIterations() {
    if (iKyrFunction == 9)
        return PlayBackOscilloscope();
    ClearBuffers();
    calibr_mode = 0;
    iIteration = 0;
    auto confirm = [](const std::string& text) {
        return KyrMessageBox(text, platform::MessageButtons::YesNo) != platform::MessageResult::No;
    };
    // All questions come before the first record is read, so a refusal leaves the data unchanged.
    // A scale of 0 means that no scaling was requested.
    if (dCurrentRawScale != 0 &&
        !confirm(
            common::CFormat("Current Waveform will be permanently multipied by %.4f\r\n", dCurrentRawScale) +
            "Proceed?"))
        return 0;
    if (dVoltageRawScale != 0 &&
        !confirm(
            common::CFormat("Voltage Waveforms will be permanently multipied by %.4f\r\n", dVoltageRawScale) +
            "Proceed?"))
        return 0;
    if (bCopyYellowToBlue && !confirm("Yellow Probes will be copied to the blue probes\r\n"
                                      "Blue probe data  will be permanently overwirtten and lost!\r\n"
                                      "Proceed?"))
        return 0;
    if (bCopyBlueToYellow && !confirm("Blue Probes will be copied to the yellow probes\r\n"
                                      "Yellow probe data  will be permanently overwirtten and lost!\r\n"
                                      "Proceed?"))
        return 0;
    for (iLoopIteration = 0; iLoopIteration < NITER_MEAS; ++iLoopIteration) {
        if (!ReadPlaybackIteration())
            return 0;
        // A skipped record is read, so that the next one follows, but neither edited nor processed.
        if (IsIterationSkipped(iLoopIteration))
            continue;
        // Each edit runs only if it was requested and the ones before it succeeded; an edit that
        // was not requested counts as done.
        const bool edited = ((dVoltageRawScale == 0 && dCurrentRawScale == 0) || RawDataScaling()) &&
                            (!bInvertCurrentRaw || InvertCurrentWaveform()) &&
                            (!bCopyYellowToBlue || CopyYellowToBlue()) &&
                            (!bCopyBlueToYellow || CopyBlueToYellow());
        // ProcessRecord reports success with 0, the reverse of the other methods here.
        if (!edited || ProcessRecord() != 0 || !PlayBackWait())
            return 0;
    }
    // The edits now live in the records: applying them again would scale, negate or copy twice.
    bInvertCurrentRaw = bCopyYellowToBlue = bCopyBlueToYellow = 0;
    dVoltageRawScale = dCurrentRawScale = 0;
    return 1;
}

int KyrDaq::ReadPlaybackIteration() {
    ShowCoordinates(common::CFormat("Measurement %d of %d", iLoopIteration + 1, NITER_MEAS));
    return ReadRawIteration(sFileAQ);
}

// Runs after each processed record and is the point where pause and stop requests take effect.
// Returns 0 when the playback has to end.
int KyrDaq::PlayBackWait() {
    if (g_bStopRequested)
        return 0;
    if (g_bPauseRequested) {
        SetPauseLamp(1);
        // The loop also watches the stop request, so a paused playback can be stopped without
        // being resumed first.
        while (g_bPauseRequested && !g_bStopRequested)
            LinkWait(100);
        SetPauseLamp(0);
        if (g_bStopRequested)
            return 0;
    }
    if (g_PlaybackDelay > 0)
        LinkWait(g_PlaybackDelay);
    const MeasurementHooks hooks = GetMeasurementHooks();
    if (hooks.redrawCaseViews)
        hooks.redrawCaseViews(*this);
    return 1;
}
