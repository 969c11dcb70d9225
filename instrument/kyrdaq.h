#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "instrument/acquisitionheader.h"
#include "instrument/casesetup.h"
#include "instrument/casestate.h"
#include "instrument/measurementprogress.h"
#include "instrument/unitcalibration.h"

class CalibrationHost;
class CxDialog;
class DaqAnalysisLink;
class GroundModelSnapshot;
class KYRDoc;
class M139Data;
class M139Slvr;
class ProbeElementFinder;
class SolverModel;
class TestKitHost;
namespace common {
class TextFile;
}

/// The acquisition object of one study case: the unit model and its hardware constants, the case's
/// measurement set-up (CaseSetup, the keys of the case parameter file), the case's file names, gains
/// and DC offsets, the sample and spectrum buffers, the unit's calibration (UnitCalibration) and the
/// display attributes of the case views. One per document; the calibration dialogs and the unit
/// selection make temporary ones.
///
/// Operations return 1 on success and 0 on failure, report their own failures through message
/// boxes and the status field, and throw nothing. File readers treat their files as untrusted: a
/// damaged file leaves the object as it was.
class KyrDaq : public CaseSetup, public UnitCalibration {
public:
    using Complex = std::complex<double>;
    using Spectrum = std::vector<Complex>;
    static constexpr int kChannels = 10;
    static constexpr int kGainSteps = 8;
    static constexpr int kPhaseTableSize = 64;

    KyrDaq();
    ~KyrDaq();
    KyrDaq(const KyrDaq&) = delete;
    KyrDaq& operator=(const KyrDaq&) = delete;

    // --- Status and links ------------------------------------------------------------------------
    int bTestPassed = 1;
    int bTestPhase = 0, bTestHighVoltage = 0, bTestVerbose = 0;
    int nGainTagsOnLine = 0;
    struct PhaseMeasurement {
        int currentGain = 0;
        int voltageGain = 0;
        std::array<double, 3> phase{};  ///< radians
    };
    int nPhaseMeasurements = 0;
    std::array<PhaseMeasurement, kPhaseTableSize> phaseMeasurements{};
    KYRDoc* pDoc = nullptr;
    DaqAnalysisLink* pAnal = nullptr;
    M139Slvr* pSlvr = nullptr;  ///< the case's solver, not owned
    M139Data* pM139Data = nullptr;
    /// The probe rods of the probe correction: the document points it at its ground model; without
    /// it no apparent resistivity is computed.
    ProbeElementFinder* pProbeElements = nullptr;
    std::uint8_t bLiveAcquisition = 0;
    int bNewCase = 0;
    int bStoredCase = 0;
    std::string sRunErrorText;
    /// The step the running measurement is at ("step 3 of 9, 2Y-2B AutoCal 1 of 3"); empty before
    /// its first acquisition.
    std::string sRunStep;
    /// The overall progress of the running measurement (its worker only).
    MeasurementProgress progress;
    int iRunResult = 0;  ///< result of the last measurement or playback worker

    // --- Case identity and file names ------------------------------------------------------------
    std::string sCaseExt;
    std::string sCaseBasePath = "default";
    std::string sCaseName = "default";  ///< as the file system spells it (UTF-8)
    /// The case name as a text of forms, reports and text files (Windows-1252).
    std::string CaseNameText() const;
    std::string sFileDT, sFileAQ, sFileCQ, sFileCL, sFileFC, sFilePK;
    std::string sFileDbg, sFileNMF, sFileGround;
    std::string sGroundExt;

    // --- Unit model and channel layout (InitKyrDaq) ----------------------------------------------
    int nChannels = 8;
    int nChannelsAll = 8;
    int nVoltageChannels = 6;
    int iCurrentChannel = -1;
    int iCtChannel = -1;
    int nMatrixDim = 3;
    std::array<int, kChannels> iSignalQuality{};
    int nGainSteps = 8;

    double dMaxSourceFreq = 2250.0;
    double dMaxContinuityImpedance = 100.0;
    std::array<double, kChannels> dChannelFactor{};  ///< voltage-gain factors of the ".vgf" file
    std::array<double, 6> dChannelFactorB{};
    int bChannelSubstituted = 0;

    // --- Raw-data edit settings ------------------------------------------------------------------
    double dVoltageRawScale = 0, dCurrentRawScale = 0;
    int bInvertCurrentRaw = 0, bCopyYellowToBlue = 0, bCopyBlueToYellow = 0;

    // --- External CT calibration (per range 0..2) ------------------------------------------------
    std::array<std::vector<double>, 3> vCtCalFreq;
    std::array<std::vector<Complex>, 3> vCtCalValue;

    // --- Unit hardware constants -----------------------------------------------------------------
    double dVoltsPerCount = 0, dAmpsPerCount = 0, dCtAmpsPerCount = 0, dAdcInputResistance = 0;
    double dDividerSeries = 0, dDividerShunt = 0, dTestLoad = 0, dTestLoadScale = 0;
    double dRefResistanceA = 10000, dRefResistanceB = 10000;
    double dCapacitanceA = 5e-11, dCapacitanceB = 1.2e-10;
    double dTestScaleA = 100, dTestScaleB = 10, dTestSeriesR = 10000;
    int iAdcHighLimit = 32000, iAdcLowLimit = 15000;

    // --- Gains and offsets -----------------------------------------------------------------------
    std::array<double, kGainSteps> dGainFactor{1, 2, 4, 8, 16, 32, 64, 128};
    int iVoltageGain = 0;
    int iCurrentGain = 0;
    int iMinVoltageGain = kGainSteps, iMinCurrentGain = kGainSteps;
    int iMaxVoltageCount = 0, iMaxCurrentCount = 0;
    std::array<std::array<int, kChannels>, kGainSteps> iDcOffset{};
    std::array<int, kChannels> iDcOffset4001{};
    std::array<std::int16_t, kChannels> iGainExponent{};

    // --- Buffers (AllocateBuffers / FreeBuffers) -------------------------------------------------
    int nspchn = 0;      ///< samples per channel N
    int nspchnCopy = 0;  ///< second copy of N
    int nPowerOf2 = 0;   ///< the power of two of N
    double dDeltaT = 0;  ///< s
    double dDeltaF = 0;  ///< Hz
    int nBins = 0;
    std::vector<std::int16_t> pRawBlock;        ///< N x nChannels, channel after channel
    std::vector<std::int16_t> pBridgeSequence;  ///< N
    int iSourceHalfPeriod = 0;
    AcquisitionHeader acquisitionHeader;
    std::vector<double> pScratch;   ///< N
    std::vector<double> pFreqAxis;  ///< nBins
    std::array<std::vector<double>, kChannels> vTime, vWindowed;
    std::array<std::vector<double>, kChannels> vPowerSum, vAutoPower, vCoherence;
    std::array<Spectrum, kChannels> vCrossSpectrum, vTransfer, vTransferCorrected, vTransferReduced;
    std::array<Spectrum, kChannels> vCorrection;
    using CouplingMatrix = std::array<std::array<Spectrum, 3>, 3>;
    CouplingMatrix mProbeCouplingY, mProbeCouplingB;
    static constexpr int kStatPlanes = 3, kStatRows = 32;
    /// Channel statistics: plane x row x channel.
    std::array<std::array<std::array<double, kChannels>, kStatRows>, kStatPlanes> dIterResult{};
    int nIterResult = 0;

    // --- Results of the reduction, the probe correction and the reports --------------------------
    int nReducedBins = 0;
    double dReducedDeltaF = 0;
    std::array<double, kChannels> dUsableBins{}, dReductionResidual{};
    std::array<int, kChannels> iReductionModel{};
    int iMaxReductionOrder = 0;
    std::array<double, kChannels> dProbeR{}, dProbeL{}, dProbeC{}, dProbeRho{}, dProbeFitResidual{},
        dProbeUsableFraction{};
    std::array<Complex, kChannels> dProbeZ60{};
    std::array<double, kChannels> dMeanCoherenceSq{};
    double dCurrentRms = 0, dCurrentRmsA = 0;
    std::array<double, 6> dSlrMeasured{};

    int bPoleZeroNoticeShown = 0;  ///< the pole-zero notice of model 4001 is shown once per case

    // --- Counters --------------------------------------------------------------------------------
    int iLoopIteration = 0;
    int iIteration = 0;
    int calibr_mode = 0;

    // --- Object ----------------------------------------------------------------------------------
    /// Unit model and hardware constants from g_CaseSerialNumber; 0 after "Invalid Serial Number".
    int InitKyrDaq();
    int AllocateBuffers();
    void FreeBuffers();
    void ResetBufferPointers();
    int ClearBuffers();
    double GetExternalCtScale() const;
    /// Queues one report line for the window that runs a test-kit procedure ("CLEAR": empty the report).
    void PostDaqStatus(const std::string& text);
    /// The oldest queued report line; false when none waits.
    bool TakeDaqStatus(std::string& text);
    void ClearGroundElements();
    int CheckFunctionCode() const;

    // --- Case parameter file (.DT) ---------------------------------------------------------------
    int WriteFileDT(const std::string& path);
    int ReadFileDT(const std::string& path, int showMessages, int readDate);
    int ReadOldFileDT(const std::string& path, int showMessages);
    /// Only the electrodes of a parameter file, into `model` (its elements replaced); touches no
    /// case. 0 with `model` unchanged when the file cannot be opened or is no parameter file.
    static int ReadFileDTElectrodes(const std::string& path, M139Data& model);
    /// View channels from an old channel code: 1..8 one channel, 9 yellow, 10 blue, 11 all six.
    void SetViewChannelsFromCode(CaseViewAttributes& view, int code) const;
    int GetViewChannelCode(const CaseViewAttributes& view) const;

    // --- Case ground file (.001) -----------------------------------------------------------------
    int WriteGroundModelFile(const std::string& path);
    int ReadGroundModelFile(const std::string& path, int showMessages);

    // --- Raw data files (.AQ / .CQ) --------------------------------------------------------------
    static constexpr int kRawHeaderBytes = 1024;
    static constexpr int kRawRecordHeaderBytes = 1024;
    static constexpr int kLayoutMark1 = 1234567;
    static constexpr int kLayoutMark2 = 1234568;
    int WriteAcquisitionHeader(const std::string& path, int truncate);
    int ReadAcquisitionHeader(const std::string& path, int showMessages);
    int LoadAcquisitionHeader(const std::string& path, int showMessages);
    int WriteRawIteration(const std::string& path);
    int ReadRawIteration(const std::string& path);
    /// The next record of a playback: shows its coordinates and reads it from the ".AQ" file.
    int ReadPlaybackIteration();
    /// Bytes of one record's raw block (2 x N x nChannels).
    long RawBlockBytes() const;

    // --- Auto-calibration results (.CL) and model list (.NMF) ------------------------------------
    static constexpr char kAutoCalFileId[] = "KYR AUTOCAL FILE VERSION 2.00 ";
    int WriteAutoCalFile();
    int WriteModelList(const std::string& path);
    int ReadModelList(const std::string& path, int showMessages);

    // --- Unit calibration files ------------------------------------------------------------------
    int ReadCalData(const std::string& path, int showMessages);
    int WriteCalData(const std::string& path);
    int CheckCalibrationFile();
    int ReadCTCalData();
    int WriteCTCalData();
    int BuildCalibrationFileNames();
    int WriteDCOffsetFile();
    /// Reads the ".dco" file; a missing file asks whether to go on (1 on OK, 0 on Cancel).
    int ReadDCOffsetFile();
    int ReadVoltageGainFile();
    int WriteVoltageGainFile();

    // --- Case opening, creation and naming -------------------------------------------------------
    int OpenCase(const std::string& path);
    /// A new case named, placed and set up by the new-case form of the case hooks, then the
    /// measurement set-up form; files written. `caseForm` in place of the new-case form sets the case
    /// up from a prepared parameter file, which brings its own function defaults.
    int NewCase(const std::function<int(KyrDaq&)>& caseForm = {});
    /// The development command (developer layout only): shows the unit serial number stored in the
    /// raw data file and writes the one entered (1 to 1000) in its place.
    void ReplaceAcquisitionSerial();
    void BuildCaseFileNames(const std::string& path);
    void SetFunctionFromExtension();
    int CheckCaseFileName();
    /// The default probes on a line along +x from the meter, spaced to pass the probe-arrangement
    /// guidelines around a grounding system at the meter (see kyrdaqcase.cpp).
    void CreateProbeElectrodes();
    void CreateProbeLineElectrodes(double spacingFeet);
    int GetProbeRodSpread() const;
    /// Per-function defaults of a new case.
    void SetFunctionDefaults();

    // --- Raw data conversion and raw-data edits -------------------------------------------------
    /// Scales the raw block into vTime (volts, amperes) by unit model; 0 after a message.
    int RetrieveRawData();
    /// Yellow channel y and its blue partner y + 3 both become vTime[y] - vTime[y + 3].
    void ApplyDifferentialProbes();
    // The edits change the record just read and write it back in place into sFileAQ (the result of
    // the write is theirs). Scaled or negated samples beyond 16 bits are held at the range's ends
    // and counted in the status field.
    int RawDataScaling();
    int InvertCurrentWaveform();
    int CopyBlueToYellow();
    int CopyYellowToBlue();

    // --- Waveform conditioning and transfer functions -------------------------------------------
    int ApplyChannelSubstitution();
    int FilterRawWaveforms();
    /// Symmetric smoother of sinc weights over 2 halfWidth + 1 samples; the first and last
    /// halfWidth samples keep their values. 0 for a half-width above 15; none below 1.
    int LinearSmoothWaveform(std::span<double> waveform, int halfWidth);
    /// Three-point median; each end takes its neighbour's value.
    int MedianSmoothWaveform(std::span<double> waveform);
    int ApplyVoltageProbeAttenuators();
    int ApplyWindowFunction();
    /// Transfer functions of the iteration by unit model and source waveform; 0 after a message.
    int ComputeTransferFunctions();
    /// Single-frequency transfer of probes [firstProbe, endProbe) against refChannel at harmonic
    /// h of the source square wave, with its own gain and phase correction.
    int HarmonicTransfer(int refChannel, int firstProbe, int endProbe, double harmonic);
    /// Cross-spectral transfer of probes [firstProbe, endProbe) (and secondRef when >= 0) against
    /// refChannel, accumulated over the iterations since ClearBuffers; corrects each probe.
    int SpectralTransfer(int refChannel, int firstProbe, int endProbe, int secondRef);
    int UpdateChannelStatistics();
    /// Gain and phase correction of one probe's broadband transfer from the unit calibration.
    int XferErrorCorrection(int probe);

    // --- Data reduction ---------------------------------------------------------------------------
    /// Fits the models to probes [firstProbe, endProbe), keeps the best in vTransferReduced and
    /// thins those probes' reduced spectra to about 256 bins.
    int DataReduction(int firstProbe, int endProbe);

    // --- Probe correction ---------------------------------------------------------------------------
    int GetProbeCorrection();
    int EstimateProbeImpedances();
    int SetProbeImpedanceDefaults();
    int SetUnitProbeCorrection();
    int InvertProbeCoupling();
    int CorrectedDirectProbeCorrection();
    int SmoothedDirectProbeCorrection();
    int EquivalentCircuitProbeCorrection();
    int ApplyProbeCorrection();
    int UseUncorrectedTransfer();

    // --- External current sensor ----------------------------------------------------------------
    /// The CT channel's correction from the CT calibration table of the selected range.
    int ApplyExternalSensorResponse();

    // --- Measurement sequence --------------------------------------------------------------------
    /// The Measure command: start checks, then the measurement worker (refusals leave all as it was).
    void StartMeasurement();
    /// Preparation, iterations and the analysis; 1 when the analysis completed.
    int RunMeasurement();
    /// The acquisitions a measurement makes: the auto-calibration's, then NITER_MEAS.
    int MeasurementSteps() const;
    /// NITER_MEAS acquisition steps, each stored and reduced at once; 0 with sRunErrorText on failure.
    int MeasurementLoop();
    /// The start of a live run: buffers cleared, the 2001's and 3001's gains set (voltage 2,
    /// current `currentGain`), the counters reset and the ".AQ" file's header written.
    int StartLiveAcquisition(int currentGain);
    /// 0 when a stop was requested; holds while paused.
    int CheckAbort();
    /// One acquisition of a measurement done: the overall progress moves on and is shown.
    void AdvanceProgress();
    /// An acquisition of the measurement begins: its text goes to the coordinates field and, with
    /// its place in the overall progress, to sRunStep.
    void ShowRunStep(const std::string& text);
    /// After a failed run that was not stopped: when the unit no longer answers, says so (message,
    /// status field and sRunErrorText) with the step the run had reached; true then.
    bool ReportLostLink();
    /// After a failed acquisition, while link errors are reported: 1 when the debug terminal closed with OK.
    int RetryWithTerminal();
    /// Waits for the measurement or playback worker of this case to end; on the user-interface
    /// thread it then ends the worker's model run (EndModelRun).
    void WaitForWorker();
    /// Solver data of the measured system dropped, its probe arrays renewed, the model marked changed
    /// (the run's snapshot while one is taken, else the live model, whose elements then encode their
    /// geometry into their parameters).
    int ResetGroundSolution();

    // --- The worker's copy of the ground model ----------------------------------------------------
    /// User-interface thread, before a worker that reads the ground model starts: every element
    /// encodes its geometry into its parameters and a snapshot of the model is taken, which the
    /// probe correction reads in place of the live model until EndModelRun. The run gets a solver
    /// of its own for the snapshot, made like the case's and starting from copies of its tables:
    /// the acquisition and the analysis work on it, and the case's solver stays as it was.
    void BeginModelRun();
    /// User-interface thread, once the worker no longer reads the snapshot: what the run found
    /// (highlights, parameters, the reset flags) is applied to the live model, and the acquisition,
    /// the analysis and the probe correction read the case's solver and the live model again. A
    /// run that completed hands its solver's tables to the case's solver (its segmentation then
    /// points at the live elements) with its soil estimate; a run stopped or failed leaves the
    /// case's solver as it was. Nothing without a run.
    void EndModelRun();
    /// From a worker: on the user-interface thread ends the current run, opens the case at `path`
    /// and takes the new case's snapshot; OpenCase's result.
    int OpenCaseForRun(const std::string& path);
    /// From a worker as it finishes: queues EndModelRun of the current run for the user-interface
    /// thread (a later run is left alone, and nothing runs once this object is gone).
    void PostEndModelRun();
    /// From a worker once it has marked itself idle: queues a redraw of the case views for the
    /// user-interface thread. Paints while the worker ran kept the picture of its last redraw
    /// (the data were still moving), so only this redraw shows the finished results.
    void PostRedrawAfterRun();

    // --- Acquisition step and gains --------------------------------------------------------------
    int DataAcquisition();
    int BuildBridgeSequence();
    int ChargeCapacitors();
    int DownloadChannel2001(int channel, int probeSet, int invert);
    int DownloadChannel(int channel, int invert);
    int DownloadChannel4001(int channel, int invert);
    int SetVoltageGain(int index);
    int SetCurrentGain(int index);
    int AdjustGains(int rule);
    int ApplyMinimumGains();

    // --- DC offsets -------------------------------------------------------------------------------
    /// The unit's offsets by model; a failed measurement leaves the previous tables whole.
    int GetDCOffset();

    // --- Test-kit calibration of models 3001 and 4001 --------------------------------------------
    // Each stage runs on the calibration window's worker thread and reports through pTestKitHost;
    // steps return 1 to go on and 0 to end the stage (failed command, stop, failed phase solution).
    TestKitHost* pTestKitHost = nullptr;  ///< the calibration window while a stage runs, not owned
    int nPhaseGains = 4, nPhaseGainSpread = 4;
    std::array<double, 6> dUnloadedRatio{}, dLoadedRatio{};
    int bCtFileAllowed = 1;  ///< cleared by a CT range that failed its limits
    void TestKitStage1_3001();
    void TestKitStage2_3001();
    void TestKitStage3_3001();
    void TestKitStage1_4001();
    void TestKitStage2_4001();
    void TestKitStage3_4001();
    void TestKitStage4_4001();
    void TestKitStage5_4001();
    void TestKitStage6_4001();
    int TestCalAcquire_3001(int probeMode, int first, int end, int highVoltage);
    int TestCalAcquire_4001(int probeMode, int first, int end, int highVoltage);
    int TestCalPhaseAcquire_3001(int first, int end);
    int TestCalPhaseAcquire_4001(int first, int end);
    int TestCalDcOffset_3001();
    int TestCalDcOffset_4001();
    int TestCalHighVoltage_3001();
    int TestCalHighVoltage_4001();
    int TestCalGain_3001(int type);
    int TestCalGain_4001(int type);
    int TestCalLoad_3001(int type);
    int TestCalLoad_4001(int type);
    int TestCalDivider_3001(int type);
    int TestCalGainPairs_3001(int top, int first, int end);
    int TestCalPhaseB_3001(int first, int end);
    int TestCalPhaseC_3001(int first, int end);
    int TestCalPhaseB_4001(int type);
    int TestCalUnloaded_3001();
    int TestCalUnloaded_4001();
    int TestCalCtMeasurement_4001();
    int TestCalExternalCt_4001(int range);

    // --- Voltage gain calibration of the oscilloscope function ------------------------------------
    /// The calibration window while the calibration runs, not owned.
    CalibrationHost* pScopeGainCal = nullptr;
    /// One oscilloscope record of the generator on every voltage input gives each channel's factor
    /// (3 V rms over its AC rms); the voltage gain file is written only when every factor lies
    /// within 50 % of 1. Reports through pScopeGainCal; a stop request ends it without a file.
    void ScopeGainCalibration();

    // --- Test-kit procedures of model 2001 ---------------------------------------------------------
    /// 0 while a worker runs; else procedure 1 (RunTestKitCalibration) or 2 (RunManualCalibration)
    /// on a worker thread.
    int StartTestKitThread(int procedure);
    /// Waits for the test-kit worker of this object to end.
    void WaitForTestKitWorker();
    void RunTestKitCalibration();
    void RunManualCalibration();
    int TestAcquisition(int path, int firstSet, int endSet, int highVoltage);
    int GainPairAcquisition();
    int MeasureGainPairs(int n, int g);
    int TestDcOffsets();
    int EvaluateGainTest();
    int EvaluatePhasePair();
    int ProcessCalData6();
    int EvaluateHighVoltage();
    int EvaluateDividerRatio(int channel, int loaded);
    int EvaluateDividers();
    /// `count` times: wait 100 ms and send "RUN" once (lets an overranged input settle).
    int SendRunCommands(int count);
    /// Root mean square of vTime[channel] over the record (0 without samples).
    double WaveformRms(int channel) const;
    /// One tone of vTime[channel] over the last whole periods of the record, the first 48 samples
    /// left out: mean-square RMS, amplitude and phase (radians) at `frequency`.
    struct ToneMeasurement {
        double rms = 0, magnitude = 0, phase = 0;
    };
    ToneMeasurement MeasureTone(int channel, double frequency) const;

    // --- Auto-calibration -------------------------------------------------------------------------
    int AutoCalibration();
    int PlayBackAutoCal();
    int FillCouplingColumn(int position);
    int FillCouplingSimultaneous();

    // --- Oscilloscope and DC-offset nulling -------------------------------------------------------
    /// The oscilloscope run: the case saved, the unit's calibration, gain factors and offsets read,
    /// then NITER_MEAS records without the source; 1 when all were recorded.
    int RunOscilloscope();
    int OscilloscopeLoop();
    int PlayBackOscilloscope();
    /// One record of the probe voltages by unit model; 0 after a message.
    int OscilloscopeDataAcquisition();
    int OscilloscopeAcquisition2001();
    int OscilloscopeAcquisition3001();
    int OscilloscopeAcquisition4001();
    /// The voltage channels times their factors of the ".vgf" file.
    int ApplyVoltageGainFactors();
    /// Amplitude spectra averaged over the iterations, and transfers against the CT channel.
    int OscilloscopeSpectra();
    int ClearBridgeSequence();
    /// Measures the unit's DC offsets and writes them to its ".dco" file; the link monitor is
    /// stopped meanwhile and always started again.
    int AutoDcOffsetNulling();

    // --- Playback ---------------------------------------------------------------------------------
    void StartPlayBack();
    int PlayBackCase();
    /// Opens and replays the point-to-point (".DTZ") companion of this oscilloscope case: the case
    /// base path with "VOSC" made "P2P" in its file name. Leaves iKyrFunction at 9 (oscilloscope);
    /// 1 when the companion opened.
    int OpenP2PCompanionCase();
    /// Plays back every case opened for a combined soil analysis in turn, then the analysis.
    int PlayBackMultipleCases();
    int CheckAcquisitionConsistency();
    int PlayBackIterations();
    int PlayBackWait();

    // --- Quality reports and channel-substitution tools ------------------------------------------
    // The reports return 1 to go on and 0 when the user cancelled (the run then ends).
    /// The probe circuits after the auto-calibration (Continuity: a warning when the combined
    /// probe impedance is too high); the user may leave probes out.
    int ShowProbePerformanceReport();
    /// The combined impedance of the used voltage probes at the base frequency, ohm; also shown
    /// in the probe status field.
    double ComputeVProbeImpedance();
    void FillProbeImpedanceForm(CxDialog& form);
    /// The current and the quality class of each probe after the measurement, then the report.
    int RateProbeQuality();
    int ComputeCurrentRms();
    int ShowDataAcquisitionReport();
    /// The channel-substitution editor; 1 after OK.
    int EditChannelSubstitution();
    /// The SLR converter form (developer layout).
    void ShowSlrConverter();
    int ResetChannelSubstitution();
    /// Substitutions that turn the measured probes into those of a Wenner-like line over soil of
    /// the chosen resistivity; 0 with sSlrMessage for a bad setting or a probe measured as zero.
    int ComputeSlrSubstitution();
    int MeasureSlrValues();
    /// Replaces the ground model (after asking) by the probe line of the SLR settings.
    int PlaceSlrProbes();
    void ReadSlrForm(CxDialog& form);
    void FillSlrTable(CxDialog& form);
    std::string sSlrMessage;  ///< message line of the SLR converter

    // --- Case parameter reports and calibrations from an acquired case -------------------------
    /// The probe results and the measurement set-up in their report forms; 1 unless cancelled.
    int ShowProbeParameters();
    int ShowMeasurementParameters();
    /// The external CT's calibration set of the CT gain code from the CT channel's transfer.
    int UpdateExternalCtCalibration();
    /// Corrects the unit's gain factors from a measurement of a known test resistor; 1 when stored.
    int LabCalibration();

    // --- Case results file -----------------------------------------------------------------------
    int StoreCaseResults(int caseIndex);
    int RecallCaseResults(int caseIndex);
    static std::string CaseResultsPath(int caseIndex);

private:
    int DataAcquisition2001();
    int DataAcquisition3001();
    int DataAcquisition4001();
    /// A shot's start: the capacitors charged, high voltage for a measurement at source level 1,
    /// and the link's firing state (5 in a calibration, 3 in a measurement); 0 on a refusal.
    int ChargeForShot(bool calibration);
    /// After pass `pass` of the automatic gain ranging: true when it is done (manual gains, the
    /// eighth pass, or a pass that changed no gain).
    bool GainRangingDone(int pass);
    /// A calibration's signal paths for calibr_mode 1 to 4; any other mode is reported as
    /// invalid and goes on. 0 when the paths could not be selected.
    int SelectCalibrationMode();
    /// "SAMPLES", the bridge sequence and its upload, then a stop check.
    int StartSequence();
    /// The "CALPROBE" commands of calibr_mode 1 to 4.
    int SelectCalibrationPaths();
    /// Gain index after the automatic rule for a group whose largest count is `maximum`.
    int NextGainIndex(int maximum, int index) const;
    /// Voltage gain 0, 3, `voltage`, then current gain 0, 3, `current`.
    void SendGainSteps(int voltage, int current);
    /// Stores a downloaded block into record channel `target` without its offset.
    void StoreDownload(std::span<const std::int16_t> words, int target, int offset, bool negate,
                       bool current);
    /// -1 to try again, 0 refused, 1 measured.
    int MeasureDCOffset2001();
    int MeasureDCOffset3001();
    int MeasureDCOffset4001();
    /// Steps of a stored record from the conversion to the statistics; 0 or the loop's failure code.
    int ProcessRecord();
    /// True when the case's function makes no auto-calibration (`playback` for the replay rules).
    bool SkipsAutoCalibration(bool playback) const;
    /// The auto-calibration of a live run or a playback: refused for an unknown unit model,
    /// nothing where the function skips it, else simultaneous (3001 and 4001 with calibration
    /// type 2) or sequential.
    int RunAutoCalibration(bool playback);
    int AutoCalibrationSequential();
    int AutoCalibrationSimultaneous();
    int PlayBackAutoCalSequential();
    int PlayBackAutoCalSimultaneous();
    /// Runs `record` (a live run from its preparation to its last acquisition) stamped with the
    /// current date, with the raw data and auto-calibration results going to staging files. When
    /// it succeeds they replace the case's, and the case (parameter and ground files) and its
    /// calibration copy are saved; otherwise the case's files stay as they were and the date and
    /// the acquisition's shown data are put back. Returns the record's result.
    bool RecordStaged(const std::function<bool()>& record);
    /// "SAMPLES", optionally the zero sequence uploaded, a stop check and "MEASURE".
    int StartOscilloscopeSequence(bool upload);
    /// The analysis hand-over of a measurement or a playback.
    int RunCaseAnalysis();
    /// After an analysis completed on the run's snapshot: the soil it worked on is the run's
    /// estimate, handed back with the run's solver tables when the run ends.
    void KeepRunSoilEstimate();
    /// Ends the model run; `completed`: the case's solver takes the run solver's tables.
    void EndModelRun(bool completed);

    std::thread m_worker;
    // The model run: written on the user-interface thread while no worker reads them.
    std::unique_ptr<GroundModelSnapshot> m_groundRun;
    /// The run's own solver; none when the case's solver reads another model (a test's stand-in).
    std::unique_ptr<M139Slvr> m_runSolver;
    M139Slvr* m_caseSolver = nullptr;  ///< the case's solver the run solver stands in for
    /// Set by the worker once the run completed (before it posts the run's end).
    bool m_runCompleted = false;
    ProbeElementFinder* m_probeFinderBefore = nullptr;
    int m_groundRunId = 0;
    /// Expires with this object, so that a queued EndModelRun finds it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    int ComputeTransferFunctions2001();
    int ComputeTransferFunctions3001();
    int ComputeTransferFunctions4001();
    int RetrieveRawData2001();
    int RetrieveRawData3001();
    int RetrieveRawData4001();
    /// The gain factors of a 2001's or 3001's record, shown in the status; 0 after the message
    /// when a gain index lies outside 0-7.
    int RecordGainFactors(double& voltageGain, double& currentGain);
    /// Channel `c` of the raw block times `scale` into its waveform.
    void ScaleRawChannel(int c, double scale);
    /// False after a message when the raw block or the waveforms are smaller than the layout.
    bool RawBuffersReady(const char* operation) const;
    /// Steps back to the record just read and writes it again.
    int RewriteRawIteration();
    /// The base frequency of the case (the analysis object's), the system's without one.
    double CaseBaseFrequency() const;
    /// The checks (and messages) of XferErrorCorrection(probe); 1 when the correction may run.
    int CheckXferErrorCorrection(int probe);
    /// The correction itself, after its checks; safe on several probes at once.
    void CorrectTransferErrors(int probe);
    /// The inverted coupling's factors, normalised (smooth 0) or replaced by their smooth fit (1).
    int DirectProbeCorrection(int smooth);
    /// The correction factors of a channel over the nBins bins.
    std::span<Complex> CorrectionBins(int channel);
    /// The lines of one element record after its "ELECTRODE" line, up to (without) its "END".
    static std::vector<std::string> ReadElementRecord(common::TextFile& file);
    std::mutex m_statusMutex;  // guards m_statusLines (worker posts, window takes)
    std::deque<std::string> m_statusLines;
    std::thread m_testKitWorker;
    int RunTestKitMeasurements();
    bool TestKitModel4001() const;
    void TestKitReport(const std::string& text);
    void TestKitStatus(const std::string& text);
    void TestKitMark(bool running, bool ok);
    int TestKitStopChecks();
    int SetTestGains(int voltage, int current);
    double TestKitDividerRatio(int channel) const;
    int SendSquareWave(double frequency);
    int BeginFirstTestKitStage(int powerOf2, bool init);
    /// 1 when the unit of the serial number is of the model entered at start-up; else 0 after a
    /// message.
    int CheckEnteredModel() const;
    int BeginTestKitStage();
    void EndTestKitStage();
    int RunTestKitSteps(std::initializer_list<int> steps, const std::function<int(int)>& step);
    void FinishTestKitStage(const std::string& first, const std::string& second, int nextStage,
                            unsigned groups);
    void FinishLastTestKitStage(unsigned groups);
    void TestKitCtStage_4001(int range);
    void TestKitStage1(int powerOf2, bool init);
    void TestKitStage2();
    int DownloadTestChannels(int first, int end);
    /// Before a test-kit shot: high voltage when asked, then the link's firing state and sound,
    /// each followed by a pause of `settleMs`; 0 when the unit refused high voltage.
    int ArmTestShot(bool highVoltage, int settleMs);
    /// The start of a probe group's test: `type` 1 is the yellow group (channels from 0), 2 the
    /// blue one (from 3), put in `first`; the step is marked running and "<Y|B>-Probe " + `title`
    /// shown. False after the message `error` for any other type.
    bool StartGroupTest(int type, const char* error, const char* title, int& first);
    /// Least-squares solution x of a x = rhs (pseudo-inverse, no weights) and the largest residual;
    /// false when the system is singular.
    static bool SolveLeastSquares(const std::vector<std::vector<double>>& a, const std::vector<double>& rhs,
                                  std::vector<double>& x, double& residual);
    /// The phase offsets by gain from the recorded phase measurements, by least squares: unknown g
    /// is the current channel's offset at gain g (clamped below `gains`), unknown stride·(k+1) + g
    /// voltage channel k's; one more equation fixes the sum of the voltage channels' gain-0 offsets
    /// by the calibration frequency; `residual` is the largest misfit. False after "Singularity in Phase
    /// Estimation", which fails the test.
    bool SolvePhaseOffsets(int gains, int stride, int unknowns, std::vector<double>& x, double& residual);
    /// The series and shunt resistances of a voltage divider from its ratio unloaded and loaded by
    /// the test series resistor, with the ADC input in parallel to the shunt (0 where undefined).
    void DividerResistances(double unloaded, double loaded, double& series, double& shunt) const;
    /// The three phase differences current minus voltage of a group, its report lines and limits:
    /// 1 passed, 0 failed, -1 when [first, end) is not a group of three.
    int EvaluatePhaseGroup(int first, int end, std::array<double, 3>& differences);
    int ReadCalData2001(const std::string& path, int showMessages);
    int ReadCalData3001(const std::string& path, int showMessages);
    int ReadCalData4001(const std::string& path, int showMessages);
    int ReadCalDataOfModel(const std::string& path, int showMessages, int model);
    int WriteCalData2001(const std::string& path);
    int WriteCalData3001(const std::string& path);
    int WriteCalData4001(const std::string& path);
    int WriteCalDataOfModel(const std::string& path, int model);
};

/// 1 when the ground model's electrodes are identified by the reserved probe group names (old
/// numeric group names 1..8 are offered for conversion); 0 after a warning.
int CheckElectrodeGroups(M139Data* model);

/// Whether the extension (without its dot) is one a case's ground file carries: three digits,
/// ".001", ".002", ...; a model list names no other file as its ground file.
bool IsGroundFileExtension(const std::string& extension);

/// "Questionable", "Marginal", "Acceptable", "Good", "Very Good", "Excellent" for classes 0 to 5;
/// "N/A" otherwise.
const char* ProbeQualityText(int quality);

/// Thread bodies of the measurement and the playback of `daq`; 0.
int MeasurementThread(KyrDaq* daq);
/// The oscilloscope run's thread: as the measurement's, leaving the case-processing flag alone.
int OscilloscopeThread(KyrDaq* daq);
int PlayBackThread(KyrDaq* daq);
