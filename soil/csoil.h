#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "instrument/caselinks.h"
#include "soil/csoilmeasurement.h"
#include "soil/soilmethod.h"
#include "solver/soillayer.h"

class KYRDoc;
class M139Data;
class M139Slvr;
class CCondSeg;
class CxDialog;
class SoilTrialModel;

/// What the interpretation report says of a fit that stopped on its tolerance before it converged.
inline constexpr char kStoppedBeforeConverging[] = "Stopped on its tolerance, not converged";

/// Metres to inches as the soil forms and files convert.
inline constexpr double kInchesPerMetre = 39.37007874015747;

/// Largest number of state components: three resistivities and two heights, with room to spare.
inline constexpr int kMaxSoilState = 7;

/// One trial state of a pattern-search sweep.
struct SoilTrial {
    double dObjective = 0.0;
    double dState[kMaxSoilState] = {};
    int iDirection = 0;  ///< index into vSoilDirections
};

/// One neighbour direction of the pattern search: -1, 0 or +1 per state component.
struct SoilDirection {
    int iStep[kMaxSoilState] = {};
};

/// One vertical piece of a probe: its bottom (end) depth and length in metres, positive downwards,
/// and its centre z, negative below the surface.
struct ProbeSegment {
    double dEndDepth = 0.0;
    double dCentreZ = 0.0;
    double dLength = 0.0;
    int iUsed = 0;
};

/// What ScanStateComponent scans and where it puts the samples (each array of `samples` values).
struct SoilScanRequest {
    int iComponent = 0;
    int nSamples = 0;
    double dHalfRange = 0.0;
    double* pOffsets = nullptr;     ///< scanned value minus the current value
    double* pObjectives = nullptr;  ///< objective at each value
    double* pFitErrors = nullptr;   ///< optional: the complex images' largest fit error, at least 0.001
};

/// Calls from the soil interpretation up to the windows that show it, installed by their owner; an
/// empty hook does nothing.
struct SoilHooks {
    /// Opens the interpretation report of a completed run. Called on the user-interface thread.
    std::function<void(CSoil&)> ShowInterpretationReport;
    /// Refreshes the corrected-data form when it is open.
    std::function<void(CSoil&)> RefreshCorrectedDataForm;
    /// Reads the algorithm-control form into the soil object when it is open.
    std::function<void(CSoil&)> ReadAlgControlForm;
    /// The file dialog of the .srd exports (`save` true) and imports: the chosen path, or nothing
    /// when cancelled. Without it the exports and imports do nothing.
    std::function<std::optional<std::string>(bool save)> ChooseSrdFile;
    /// The title of the case that owns the soil object, shown at the head of the manual soil forms;
    /// without it they show none.
    std::function<std::string()> CaseTitle;
};

/// The soil interpretation of one study case: its soil measurements, the two- or three-layer soil
/// fitted to them, the optimisers' search state, the probe segments of the forward model and the
/// confidence table. One exists per document.
///
/// Threads: RunInterpretation prepares the data on the calling thread and fits on one worker
/// thread (iSoilBusy while it runs). The worker evaluates trial soils on a private solver whose
/// ground model is a SoilTrialModel, so trial layers never reach the case's ground model; only a
/// completed run stores its layers there, under the model's soil lock. The user-interface thread
/// asks a running fit to stop (iSoilStop) or to finish with the state reached (iSoilFinish); the
/// destructor stops and joins the worker. Fields other than the three flags belong to the worker
/// while it runs.
///
/// The operations live in several files by subject: the object and its records (csoil.cpp), the
/// run (csoilrun.cpp), the model evaluation (csoilmodel.cpp), the optimisers (csoilpattern.cpp,
/// csoildescent.cpp, csoilpowell.cpp), the confidence table (csoilconfidence.cpp), the methods
/// (csoilgsim.cpp, csoilwenner.cpp, csoilschlumberger.cpp, csoildrivenrod.cpp, with their shared
/// steps in csoilmethodsteps.cpp), the ground model exchange (csoilgroundexchange.cpp) and the
/// .srd files (csoilsrd.cpp).
class CSoil final : public DaqSoilLink {
public:
    /// Default state limit factors: upper and lower resistivity, upper and lower layer height.
    static constexpr double kDefaultMaxRhoFactor = 1.5;
    static constexpr double kDefaultMinRhoFactor = 0.5;
    static constexpr double kDefaultMaxHeightFactor = 1.5;
    static constexpr double kDefaultMinHeightFactor = 0.5;

    /// Creates the private solver on a private trial model. `document`, `owner` and `data` may be
    /// null (a headless fit has no document; a trial evaluator no ground model).
    CSoil(KYRDoc* document, void* owner, M139Data* data);
    ~CSoil() override;
    CSoil(const CSoil&) = delete;
    CSoil& operator=(const CSoil&) = delete;

    // ---- Records and state (csoil.cpp) ----

    /// Resizes `layers` to nSoilLayers and fills them from dSoilState (the bottom height 0).
    void StateToLayers(std::vector<SoilLayer>& layers) const;
    void LayersToState(const std::vector<SoilLayer>& layers);
    /// The depths of the layer interfaces of the state, top first (nSoilLayers - 1 values).
    void LayerInterfaceDepths(std::vector<double>& depths) const;
    /// The geometric factor of measurement i by iSoilDataCode; `variant` 1 asks for the factor with
    /// the method's probe-length correction. 0 for an unknown method or index.
    double GeometricFactor(int i, int variant) const;
    void SetCommonProbeLength();
    void SortMeasurementsByCurrentSpacing();
    void SortMeasurementsByLength();
    void SortMeasurementsBySpacing();

    // The case parameter file's soil values.
    SoilFileValues FileValues() const override;
    void SetFileValues(const SoilFileValues& values) override;

    // ---- Interpretation run (csoilrun.cpp) ----

    /// Prepares and checks the data, then starts the worker. 0 when the data are not ready (a run
    /// busy, or a check failed after its message); 1 otherwise, also when the worker was refused.
    int RunInterpretation();
    /// Refreshes the measurements from the ground model and derives their dependent values. 0 at
    /// once, without a message, while a run is busy.
    int ProcessDependentData(int unused = 0);
    int SoilDataChecks();
    /// Starts the worker thread unless one runs ("Computations In Progress..."). Does not wait.
    void StartInterpretationThread();
    /// Stops a running worker and waits for it, keeping the user-interface thread's events moving.
    void StopAndJoinInterpretation();
    /// Waits until a running worker has finished by itself, keeping the user-interface thread's
    /// events moving (headless runs and tests).
    void WaitForInterpretation();
    /// The fit itself, on the worker thread: set-up, optimiser, confidence table, result. 1 when it
    /// completed; the case's soil layers change only then.
    int SoilDataInterpretation();
    int CheckStateLimits();
    /// Corrects the measured resistances for induced voltages by iInducedVoltageCorrection and
    /// derives the corrected resistivities and logarithms. 0 after a message naming failures.
    int CorrectInducedVoltage();

    // ---- Model evaluation (csoilmodel.cpp) ----

    void AllocateGroupArrays();
    void AllocateSegmentArrays();
    void DeleteSegments();
    /// Evaluates the forward model of every measurement at dSoilState. 0 on any failure.
    int ComputeSoilModel();
    /// Sum over the included measurements of (measured log - model log)².
    double ObjectiveFunction() const;
    /// Cuts a probe of length L into nSegmentsPerProbe vertical pieces, shrinking downwards by the
    /// golden ratio, with ends moved onto the layer interfaces above the tip.
    int Soil_SetupProbeSegmentation(double length, std::vector<ProbeSegment>& segments);
    int ComputeProbeVdfMatrix();
    int SoilVDFtoEquivalent();
    /// The four-electrode resistance from dGroupAdmittance.
    int Soil_EquivalentToMeasurement(double* resistance);
    int ComputeRodVdfMatrix();
    /// Developer check of segments cut by an interface or overlapping; 0 when the user stops.
    int CheckSegmentLayerOverlaps();
    int ScanStateComponent(const SoilScanRequest& request);

    // ---- Optimisers (csoilpattern.cpp, csoildescent.cpp, csoilpowell.cpp) ----

    int PatternSearch();
    /// Whether the move from an objective of `before` to dSoilObjective gained less than
    /// dSoilTolerance of it: the pattern search and steepest descent then leave the rest of the way
    /// to ConvergeFit, which goes down a valley in far fewer evaluations than they do.
    bool GainsLessThanTolerance(double before) const;
    int PatternSweep();
    /// Moves dSoilState to the base plus the direction's steps, within the limits; 1 when that moved.
    int ApplyDirection(int direction);
    /// Takes the best improving trial, or halves the steps. iModelComputed stays 0 when the state
    /// taken could not be evaluated.
    void AcceptBestTrial(int* converged);
    int SteepestDescent();
    int DescentDirection(int* converged);
    int DescentLineSearch(int* converged);
    int EvaluateAlongDirection(double step, double* objective);
    int PowellMinimization();
    int PowellLineSearch(double* objective);
    int EvaluateAlongPowellDirection(double step, double* objective);
    int EvaluateAtState(const double* state, double* objective);
    void RaiseHeightLowerLimits();
    /// Brent's line search along the Powell direction on the bracket a, b, c.
    int LineMinimzation(double a, double b, double c, double* xmin, double* fmin);
    /// Carries the state an optimiser reached on to convergence (csoilconverge.cpp): damped
    /// Gauss-Newton steps inside the limits, a limit the fit presses on moved out by its factor,
    /// until an iteration moves no component and not the objective by more than a part in a
    /// million. iFitConverged tells whether it got there or stopped first (iteration limit, finish
    /// request); 0 on a failed evaluation or a stop request.
    int ConvergeFit();

    // ---- Confidence table (csoilconfidence.cpp) ----

    int ComputeConfidenceTable();
    int ConfidenceChiSquare(double deviation, int component, double* chi2);

    // ---- The measurement methods (csoilgsim.cpp, csoilwenner.cpp, csoilschlumberger.cpp,
    // csoildrivenrod.cpp): each method's own steps there, the steps they share with the method's
    // table (soilmethod.h) in csoilmethodsteps.cpp ----

    // The instrument method.
    int GSIM_SoilDataChecks();
    int GSIM_SetupInterpretation() { return SetupMethodInterpretation(kGsimMethod); }
    int GSIM_InitState();
    int GSIM_GroupEqualMeasurements() { return GroupEqualMeasurements(kGsimMethod); }
    int GSIM_CreateSegments() { return CreateProbeSegments(nSegmentsPerProbe); }
    int GSIM_BuildPairClasses();
    int GSIM_PlaceProbeSegments(int measurement);
    int GSIM_ModelResistance(int i, double* resistance) {
        return MethodModelResistance(kGsimMethod, i, resistance);
    }
    void GSIM_UpdateRhoFromOhms() { RhoFromOhms(kGsimMethod); }
    void GSIM_UpdateOhmsFromRho() { OhmsFromRho(kGsimMethod); }
    /// The records as the symmetric Schlumberger-Palmer arrangement they reduce to.
    void GSIM_CopyToClipboard() { CopyMethodTable(kSchlumbergerMethod); }
    void GSIM_DebugDump() { DebugDumpMethod(kGsimMethod); }

    // The Wenner method.
    int Wenner_SetupInterpretation() { return SetupMethodInterpretation(kWennerMethod); }
    int Wenner_InitState();
    int Wenner_GroupEqualMeasurements() { return GroupEqualMeasurements(kWennerMethod); }
    int Wenner_CreateSegments() { return CreateProbeSegments(nSegmentsPerProbe); }
    int Wenner_BuildPairClasses() { return BuildLinePairClasses({0, 1, 2, 3}); }
    int Wenner_ModelResistance(int i, double* resistance) {
        return MethodModelResistance(kWennerMethod, i, resistance);
    }
    int Wenner_SegmentModelResistance(int i, double* resistance) {
        return SegmentModelResistance(kWennerMethod, i, resistance);
    }
    int Wenner_PlaceProbeSegments(int measurement);
    int Wenner_SoilDataChecks(int perMeasurement);
    static bool Wenner_CompareSpacing(const CSoilMeasurement& a, const CSoilMeasurement& b);
    void Wenner_UpdateRhoFromOhms() { RhoFromOhms(kWennerMethod); }
    void Wenner_UpdateOhmsFromRho() { OhmsFromRho(kWennerMethod); }
    void Wenner_CopyToClipboard() { CopyMethodTable(kWennerMethod); }
    /// Replaces the measured values by the model of the test layer set (nSyntheticLayers layers),
    /// with dSyntheticNoise percent of uniform noise; `refreshForm` then refreshes the Wenner form.
    void Wenner_SyntheticData(const std::function<void()>& refreshForm = {}) {
        MethodSyntheticData(kWennerMethod, refreshForm);
    }
    /// "Two-Layer Selection Recommended" or "Three-Layer ..."; the message box's answer.
    int Wenner_RecommendLayers();
    int Wenner_DebugDump() { return DebugDumpMethod(kWennerMethod); }
    /// Excludes every included measurement whose corrected resistance is 50 % or more off its
    /// positive model value; the number excluded.
    int Wenner_MarkOutliers();

    // The Schlumberger-Palmer method.
    int Schlumberger_SetupInterpretation() { return SetupMethodInterpretation(kSchlumbergerMethod); }
    int Schlumberger_InitState();
    int Schlumberger_GroupEqualMeasurements() { return GroupEqualMeasurements(kSchlumbergerMethod); }
    int Schlumberger_CreateSegments() { return CreateProbeSegments(nSegmentsPerProbe); }
    int Schlumberger_BuildPairClasses() { return BuildLinePairClasses({0, 1, 3, 4}); }
    int Schlumberger_ModelResistance(int i, double* resistance) {
        return MethodModelResistance(kSchlumbergerMethod, i, resistance);
    }
    int Schlumberger_SegmentModelResistance(int i, double* resistance) {
        return SegmentModelResistance(kSchlumbergerMethod, i, resistance);
    }
    int Schlumberger_PlaceProbeSegments(int measurement);
    int Schlumberger_SoilDataChecks(int perMeasurement);
    static bool Schlumberger_CompareDepth(const CSoilMeasurement& a, const CSoilMeasurement& b);
    void Schlumberger_UpdateRhoFromOhms() { RhoFromOhms(kSchlumbergerMethod); }
    void Schlumberger_UpdateOhmsFromRho() { OhmsFromRho(kSchlumbergerMethod); }
    void Schlumberger_CopyToClipboard() { CopyMethodTable(kSchlumbergerMethod); }
    void Schlumberger_SyntheticData(const std::function<void()>& refreshForm = {}) {
        MethodSyntheticData(kSchlumbergerMethod, refreshForm);
    }
    int Schlumberger_DebugDump() { return DebugDumpMethod(kSchlumbergerMethod); }
    /// Exchanges the voltage and current spacings of every measurement.
    void Schlumberger_SwapSpacings();

    // The driven-rod method.
    int DrivenRod_SetupInterpretation() { return SetupMethodInterpretation(kDrivenRodMethod); }
    int DrivenRod_InitState();
    int DrivenRod_GroupEqualMeasurements() { return GroupEqualMeasurements(kDrivenRodMethod); }
    /// Segments the arrangement for the trial soil and models every measurement at once.
    int DrivenRod_ModelResistance();
    int DrivenSegmentation();
    int DrivenEquivalentToMeasurement(double* resistance, double* logValue);
    int DrivenRod_SoilDataChecks(int perMeasurement);
    void DrivenRod_UpdateRhoFromOhms() { RhoFromOhms(kDrivenRodMethod); }
    void DrivenRod_UpdateOhmsFromRho() { OhmsFromRho(kDrivenRodMethod); }
    void DrivenRod_CopyToClipboard() { CopyMethodTable(kDrivenRodMethod); }
    void DrivenRod_SyntheticData(const std::function<void()>& refreshForm = {});
    int DrivenRod_DebugDump() { return DebugDumpMethod(kDrivenRodMethod); }

    // ---- Ground model exchange (csoilgroundexchange.cpp) ----

    /// Ground model to soil object: layers, settings and (except for instrument data) the
    /// measurements, copied under the model's soil lock. 1.
    int LoadSoilMeasurements();
    /// Soil object to ground model, under the soil lock; marks the model and the case modified
    /// when the user changed them (`userChange`), not for what a run carries over. 1.
    int StoreSoilMeasurements(bool userChange = true);

    // ---- Soil data files (csoilsrd.cpp) ----
    // The operations without a path ask hooks.ChooseSrdFile for one. Imports are refused while a run
    // is busy, and replace the measurements only once the file could be opened.

    void ExportInstrumentSrd(int section);
    void Wenner_ExportSrd();
    void Schlumberger_ExportSrd();
    void DrivenRod_ExportSrd();
    void GSIM_ExportSrd();
    void Wenner_ImportSrd();
    void Schlumberger_ImportSrd();
    void DrivenRod_ImportSrd();
    void GSIM_ImportSrd();
    /// Writes the measurements as a .srd file, atomically; 0 after "Cannot Create File: ".
    int ExportInstrumentSrd(int section, const std::string& path);
    int Wenner_ExportSrd(const std::string& path);
    int Schlumberger_ExportSrd(const std::string& path);
    int DrivenRod_ExportSrd(const std::string& path);
    int GSIM_ExportSrd(const std::string& path);
    /// Reads a .srd file into the measurements; 0 after "Cannot Open File: " (nothing changed).
    /// A value not taken as written, and a row whose lengths lie beyond the model's extent (and
    /// is left out), give a line in vSrdReadWarnings.
    int Wenner_ImportSrd(const std::string& path);
    int Schlumberger_ImportSrd(const std::string& path);
    int DrivenRod_ImportSrd(const std::string& path);
    int GSIM_ImportSrd(const std::string& path);
    /// What the last import said of the file's values, one line each ("Line 3: ...").
    std::vector<std::string> vSrdReadWarnings;

    // ---- Interpretation and fit reports (csoilreports.cpp) ----
    // Modal forms of the installation's "APPS/SOIL" folder; each needs a completed run
    // ("Model has not been processed..." otherwise).

    /// The two- or three-layer interpretation report by nSoilLayers; nothing for other counts.
    void ShowSoilReport();
    void ShowTwoLayerReport();
    void ShowThreeLayerReport();
    /// The deviation readouts of an open interpretation report at dReportConfidence.
    void UpdateTwoLayerDeviations(CxDialog& form);
    void UpdateThreeLayerDeviations(CxDialog& form);
    /// Measured resistances and resistivities against the two-layer model.
    void ShowDrivenRodFitReport();
    void ShowWennerFitReport();
    void ShowSchlumbergerFitReport();

    /// The read-only view of the ground model's soil layers ("SOIL_NE.DFE"), modal.
    void ShowLayerView();

    // ---- Instrument soil processing form (csoilkyrproc.cpp) ----

    /// The final report of the soil resistivity function: the measurements, their exclusion, the
    /// run and its plots. Returns when the form has been closed.
    void ShowKyrProcForm();
    void FillKyrMeasurementTable(CxDialog& form);
    /// Form to soil object, then to the ground model, when the user changed a setting of it.
    void ReadKyrProcForm(CxDialog& form);
    void ShowSelectedProbe(CxDialog& form);
    void ShowDataCodeGroups(CxDialog& form);
    /// The plot of iFormPlotMode, then the result texts. Nothing while a run is busy: the plot
    /// follows the run when it ends.
    void RefreshKyrPlot(CxDialog& form);
    void SelectKyrRow(CxDialog& form, int row);
    /// Inverts the exclusion of the table's selected measurement; refused while a run is busy.
    void ToggleKyrExclusion(CxDialog& form);
    void IncludeAllKyrMeasurements(CxDialog& form);
    /// The form's 100 ms timer: status text, plot-mode buttons, and the plot once a run has ended.
    void OnKyrProcTimer(CxDialog& form);

    // ---- Method forms (csoilmethodforms.cpp) ----
    // Modal forms of the typed-in methods: the measurement table, the arrangement, the run and its
    // plots. Each shows its form until it is closed; OK keeps the form open while the data fail the
    // method's checks.

    void ShowWennerForm();
    void ShowSchlumbergerForm();
    void ShowDrivenRodForm();
    /// The open method form back into the soil object (metres); nothing while a run is busy.
    void ReadWennerForm(CxDialog& form);
    void ReadSchlumbergerForm(CxDialog& form);
    void ReadDrivenRodForm(CxDialog& form);
    /// Refills the open method form's table from the measurements and redraws its plot.
    void RefreshMethodForm(CxDialog& form);

    // ---- Main soil form and shared soil forms (csoilmainforms.cpp) ----

    /// The method choice of the manual soil workflow ("SOIL_Main.DFE"), modal.
    void ShowMainForm();
    /// The soil layers typed in, with the complex-image controls and their error check; modeless.
    void ShowParametersForm();
    void ReadParametersForm(CxDialog& form);
    void CheckImageErrors(CxDialog& form);
    /// The complex images' fitting error against the kernel range multiplier; modeless.
    void ShowErrorPlotForm();
    void ComputeErrorPlot(CxDialog& form);
    /// Raw and corrected measurements side by side; modeless.
    void ShowCorrectedDataForm();
    /// Refills the corrected-data form; nothing while it is closed.
    void FillCorrectedDataTable();

    // ---- Soil kernel plot (csoilkernelplot.cpp) ----

    /// The sampled kernels of two layer pairs against their fitted images; modeless. When the form
    /// is open already only its plot is refreshed.
    void ShowKernelPlotForm();
    void ReadKernelPlotControls(CxDialog& form);
    void PlotKernelFunctions();

    // ---- Algorithm control forms (csoilalgcontrol.cpp) ----

    /// Opens the modeless form unless it is open already.
    void ShowAlgControlKyrForm();
    void ReadAlgControlKyrForm(CxDialog& form);
    /// The form of the typed-in methods (opened from their forms), also read at the start of
    /// every run while it is open.
    void ShowAlgControlForm();
    void ReadAlgControlForm(CxDialog& form);
    /// The developer layout's form of the typed-in methods, with the synthetic test model.
    void ShowAlgControlDevForm();
    void ReadAlgControlDevForm(CxDialog& form);

    // ---- Flags shared with the user-interface thread ----

    std::atomic<int> iSoilBusy{0};    ///< 1 while the worker runs
    std::atomic<int> iSoilStop{0};    ///< give up: "Computations Interrupted..."
    std::atomic<int> iSoilFinish{0};  ///< complete normally with the state reached

    // ---- Links ----

    KYRDoc* pDoc = nullptr;
    void* pSoilOwner = nullptr;
    M139Data* pM139Data = nullptr;
    M139Slvr* pM139Slvr = nullptr;  ///< owned; every forward model runs on it
    /// The ground model of the private solver; owned.
    SoilTrialModel* pTrialModel = nullptr;
    SoilHooks hooks;

    // The modeless soil forms that are open, null when closed (not owned).
    CxDialog* pCorrectedDataForm = nullptr;
    CxDialog* pParametersForm = nullptr;
    CxDialog* pKernelPlotForm = nullptr;
    CxDialog* pAlgControlForm = nullptr;
    /// The open algorithm control form of the typed-in methods is the developer's form.
    int iAlgControlIsDev = 0;
    CxDialog* pAlgControlKyrForm = nullptr;
    CxDialog* pSchlumbergerForm = nullptr;
    CxDialog* pWennerForm = nullptr;
    CxDialog* pDrivenRodForm = nullptr;
    CxDialog* pErrorPlotForm = nullptr;

    // ---- Method and settings ----

    int iSoilDataCode = 0;  ///< 1 Wenner, 2 driven rod, 4 Schlumberger-Palmer, 5 instrument (GSIM)
    int nSyntheticLayers = 2;
    int nSoilMeas = 0;
    int nSoilValidMeas = 0;
    int iInducedVoltageCorrection = 0;  ///< 0 none, 1 fixed, 2 iterative lead coupling
    double dLeadSeparation = 0.0;       ///< metres
    double dAnalysisFrequency = 20.0;   ///< hertz
    double dProbeDiameter = 0.0;
    double dProbeLength = 0.0;
    int iWennerCorrectedPlot = 0;
    int iSchlumbergerCorrectedPlot = 0;
    int iUseStoredModel = 0;
    /// Driven rod arrangement: x, y, length and diameter of the rod, the voltage probe and the
    /// current return electrode.
    double dDrivenRod[4] = {};
    double dDrivenVoltageProbe[4] = {};
    double dDrivenCurrentReturn[4] = {};
    double dMaxRodLength = 0.0;
    double dMaxRodSegLength = 1.0;

    std::vector<CSoilMeasurement> vSoilMeas;
    std::vector<CSoilMeasurement> vSoilValidMeas;
    /// The starting layers, then the fitted result.
    std::vector<SoilLayer> vSoilLayers;
    /// The ground model's test layer set (the synthetic model of the developer form), as loaded.
    std::vector<SoilLayer> vTestLayers;

    // ---- Optimiser state ----

    SoilTrial sSoilTrial;
    std::vector<SoilTrial> vSoilTrials;
    int nSoilIteration = 0;
    int nMaxIterations = 200;
    double dSoilNormalization = 1e-4;
    double dSoilTolerance = 0.01;
    double dSoilObjective = 0.0;
    double dMaxRhoFactor = kDefaultMaxRhoFactor;
    double dMinRhoFactor = kDefaultMinRhoFactor;
    double dMaxHeightFactor = kDefaultMaxHeightFactor;
    double dMinHeightFactor = kDefaultMinHeightFactor;
    double dSyntheticNoise = 0.0;  ///< percent
    int iModelComputed = 0;
    /// 1 when the last fit converged; 0 when it stopped on the tolerance of its optimiser first.
    int iFitConverged = 0;
    int iSoilDiagnostics = 0;
    int iInterpretationState = 0;  ///< 0 not run, 1 running or failed, 2 completed
    int iSelectedRow = -1;

    // ---- Forward model ----

    int nSoilSegments = 0;
    int nSoilGroups = 0;
    std::vector<int> vSoilSegmentGroup;    ///< first segment of each group, nSoilGroups + 1 entries
    std::vector<CCondSeg*> vSoilSegments;  ///< owned
    std::vector<double> vSoilCurrent;
    std::vector<double> vSoilVoltage;
    int nSoilLayers = 2;
    int nSoilState = 0;
    int nSegmentsPerProbe = 0;
    int nSoilPairClasses = 0;
    double** dGroupAdmittance = nullptr;
    double** dGroupWork = nullptr;
    int** iPairClass = nullptr;
    double** dSoilVdf = nullptr;
    double** dSoilVdfWork = nullptr;
    double dMaxRhoRatio = 1000.0;
    double dMaxHeightRatio = 900.0;

    double dSoilState[kMaxSoilState] = {};
    double dSoilDState[kMaxSoilState] = {};
    double dSoilStateMin[kMaxSoilState] = {};
    double dSoilStateFloor[kMaxSoilState] = {};
    double dSoilStateMax[kMaxSoilState] = {};
    double dSoilStateOrigin[kMaxSoilState] = {};
    double dSoilStateBase[kMaxSoilState] = {};
    double dSoilStateTrial[kMaxSoilState] = {};
    double dSoilDirection[kMaxSoilState] = {};
    double dSoilDirectionSet[kMaxSoilState][kMaxSoilState] = {};  ///< row = state component

    double dPlotRange = 0.0;
    double dMaxProbeLength = -1.0;
    int nConfidenceSteps = 50;
    double** dConfidenceTable = nullptr;  ///< nSoilState + 1 rows x nConfidenceSteps columns
    double dReportConfidence = 90.0;
    std::string sSoilText;
    std::string sSoilCaseNames;
    std::string sSoilSite;
    std::string sSoilDate;
    int nStepHalvings = 0;
    int nInvalidVdf = 0;
    int iFormPlotMode = 0;
    int iOptimizationMethod = 0;  ///< 0 pattern search, 1 steepest descent, 2 Powell
    int iSoilKernelMode = 2;      ///< 0 point-electrode kernels, 1 segment model, 2 automatic
    int nLineSearchSteps = 0;
    int iFormOption = 0;
    int iVdfChecks = 1;
    /// The processing form saw a run busy at its last timer tick; the plot is redrawn when it ends.
    int iKyrFormSawBusy = 0;
    /// The same for the method forms.
    int iMethodFormSawBusy = 0;
    /// What the method form's table shows (row-major, the rows written) and the value behind each
    /// text: a cell the user left alone reads back its full value, not its rounded text.
    std::vector<std::pair<std::string, double>> vMethodTableCells;
    std::vector<SoilDirection> vSoilDirections;
    SoilDirection iLastDirection;

    /// Model evaluations since the run started (for the benchmarks and reports).
    long nModelEvaluations = 0;

private:
    /// Copies of this object that evaluate the independent trials of a sweep in parallel, each with
    /// its own solver and segments.
    struct TrialEvaluators;

    /// Shows a message unless this object is a quiet trial evaluator.
    void Report(const std::string& text) const;
    /// The method's set-up by iSoilDataCode; 0 after a message ("Invalid iSoilDataCode ..." for an
    /// unknown code).
    int SetupMethod();
    /// The optimiser of iOptimizationMethod from dSoilState.
    int RunOptimiser();
    /// Why the state limits are not permissible, empty when they are.
    std::string StateLimitFault() const;
    /// The starting states a three-layer fit takes from the two-layer fit of its measurements, made
    /// quietly on this object, which is then set up for three layers again. No states when the
    /// two-layer fit could not be made; 0 on a stop request.
    int TwoLayerStartingStates(std::vector<std::array<double, kMaxSoilState>>& starts);
    /// Forward differences of every measurement's model logarithm in the logarithm of each state
    /// component at `state`, whose model logarithms (then resistances) are `model`: one column per
    /// component, empty where the shifted state could not be evaluated. 0 on a stop request.
    int LogJacobian(const std::array<double, kMaxSoilState>& state, const std::vector<double>& model,
                    std::vector<std::vector<double>>& columns);
    /// For each state component, the logarithmic change of every component when that one changes
    /// by 1 in its logarithm and the others follow as the measurements let them (their best fit
    /// to the model with that component held): the directions of the confidence table. A
    /// component the model does not react to moves alone. 0 on a stop request.
    int ConfidenceDirections(std::vector<std::array<double, kMaxSoilState>>& directions);
    /// The state with component k changed by the relative deviation `deviation` (negative lowers
    /// it) along its confidence direction.
    std::array<double, kMaxSoilState> ConfidenceState(const std::array<double, kMaxSoilState>& direction,
                                                      int component, double deviation) const;
    /// The state's layers into vSoilLayers and every measurement's model value as its best one, the
    /// records holding the model of dSoilState.
    void KeepFittedModel();
    /// Moves the upper or lower limit of a component out by its limit factor; false (and the limit
    /// as it was) when the factor does not widen or the limits would no longer be permissible.
    bool WidenLimit(int component, bool upper);
    /// Converges the fit from each further starting state, the limits widened to hold it, and keeps
    /// the best of those fits and the one already made; 0 on a failed evaluation or a stop request.
    int ConvergeFromStates(const std::vector<std::array<double, kMaxSoilState>>& starts);
    /// Ends a run that did not complete: sound and status text by the stop request; 0.
    int FailureEnding();
    /// Evaluates the model and its objective at each state on the trial evaluators, in parallel,
    /// into `objectives`; with `modelValues`, each entry also receives the model logarithms of every
    /// measurement followed by their model resistances. A state whose evaluation failed is
    /// evaluated again on this object, so that its message shows, and 0 is returned; with
    /// `tolerateFailures` it is left with no model values instead. Once a stop is asked the states
    /// not yet started are skipped (no model values); the caller polls the request afterwards.
    int EvaluateStatesInParallel(const std::vector<std::array<double, kMaxSoilState>>& states,
                                 std::vector<double>& objectives,
                                 std::vector<std::vector<double>>* modelValues = nullptr,
                                 bool tolerateFailures = false);
    /// Makes the evaluators match the current set-up (measurements, segments, limits).
    void PrepareTrialEvaluators(int count);
    void CopyEvaluationSetup(const CSoil& source);
    /// The common start of the pattern search and steepest descent; 0 when the evaluation failed.
    int CommonStart();
    /// Model and objective at dSoilState; 0 when the evaluation failed.
    int EvaluateObjective(double* objective);
    /// Golden-section search of `evaluate` on [low, high] down to 1e-4 of the interval; the last
    /// point evaluated and its objective. 0 when an evaluation failed.
    int GoldenSection(double low, double high, const std::function<int(double, double*)>& evaluate,
                      double* last, double* objective);
    /// The common part of the methods' synthetic data: the generating soil (the test layer set cut
    /// or padded to nSyntheticLayers) on the private solver, then `model` for every measurement, with
    /// dSyntheticNoise percent of uniform noise from the 15-bit generator when `addNoise`. The
    /// state and layer count are restored afterwards; the case's ground model is not touched.
    void SyntheticModelValues(const std::function<int(CSoil&)>& prepare,
                              const std::function<int(int, double*)>& model,
                              double (*factor)(const CSoilMeasurement&), bool addNoise);
    /// New vertical segments for `nSoilGroups` probes of `perProbe` segments each, with the common
    /// probe diameter; their positions come per measurement.
    int CreateProbeSegments(int perProbe);
    /// Pair classes of four probes in a line at the given position numbers: pairs at the same
    /// distance in positions and depth indices share one class.
    int BuildLinePairClasses(const std::array<int, 4>& positions);
    /// Lets the segments of four probes stand at (x, y) cut for a probe of `length`.
    int PlaceFourProbes(const std::array<double, 4>& x, const std::array<double, 4>& y, double length);

    // ---- Steps the measurement methods share (csoilmethodsteps.cpp) ----

    /// Whether the first measurement comes before the second.
    using MeasurementOrder = bool (*)(const CSoilMeasurement&, const CSoilMeasurement&);
    /// A setting of the probes or the meter, and the fault line shown when it is not positive.
    struct SettingFault {
        double dValue;
        const char* szFault;
    };
    /// Which model gives a four-probe measurement's resistance.
    enum class ProbeModel { kKernel, kSegments, kNone };

    /// A method's set-up: the probe layout, the state size for nSoilLayers and the group arrays,
    /// then the induced-voltage correction, the starting state and PrepareProbeModel.
    int SetupMethodInterpretation(const SoilMethod& method);
    /// What the model of the measurements needs besides the soil: the groups of equal measurements,
    /// then the probe segments and their pair classes where the method has them.
    int PrepareProbeModel(const SoilMethod& method);
    void SetProbeLayout(const SoilMethod& method);
    /// 1 for two or three layers, else 0 after an internal-error message naming `function`.
    int CheckLayerCount(const char* function) const;
    /// vSoilValidMeas and nSoilValidMeas: the measurements not excluded, in their order or stably
    /// sorted by `before`.
    void CollectValidMeasurements(MeasurementOrder before = nullptr);
    /// The common start of the four-probe methods' starting state: the layer count checked and
    /// the valid measurements sorted by `before`; 0 after a message with fewer than three.
    int BeginProbeStart(const char* function, MeasurementOrder before);
    /// Whether the stored test layers start the fit; they do only in the developer tree, elsewhere
    /// iUseStoredModel is cleared.
    bool StoredStartAllowed();
    /// The two-layer start of the methods in a line, from valid measurements sorted by depth of
    /// investigation (`shallowest`, `deepest`): the half-weighted corrected resistivities held
    /// within their limits (and, with `holdStartRatio`, within the resistivity ratio), the top
    /// layer a quarter of the deepest spacing, or the stored test layers; then the limits.
    void LineTwoLayerStart(double shallowest, double deepest, bool holdStartRatio);
    /// The three starting layers of the methods in a line: the stored test layers when asked for,
    /// else ThreeLayerStart by spacing with `monotoneThickness`.
    void LineThreeLayerStart(double monotoneThickness);
    /// The stored test layers as the two-layer starting state.
    void TakeStoredTwoLayerStart();
    /// The stored test layers as the three starting layers, the bottom one of thickness 0.
    void TakeStoredThreeLayerStart();
    /// The lower limit and floor `lower` and the upper limit `upper` of state components first to
    /// last - 1.
    void SetStateLimits(int first, int last, double lower, double upper);
    /// The two-layer resistivity limits: `lower` at least 0.01 and `upper` at most 10⁶ ohm-metres.
    void SetTwoLayerResistivityLimits(double lower, double upper);
    /// The three-layer resistivity limits from the raw apparent resistivities of the valid
    /// measurements, at least 0.01 and at most 10⁶ ohm-metres, within the resistivity ratio; the
    /// lower and upper limit set.
    std::pair<double, double> SetThreeLayerResistivityLimits();
    /// iEqualMeas of every measurement: the index of the first one the method pairs it with, else
    /// its own. 1.
    int GroupEqualMeasurements(const SoilMethod& method);
    void RhoFromOhms(const SoilMethod& method);
    void OhmsFromRho(const SoilMethod& method);
    /// Whether every measurement's apparent resistivity agrees with its resistance times the
    /// method's factor within 2 parts in 10⁴.
    bool RawDataConsistent(const SoilMethod& method) const;
    /// Adds a fault line to a data check's `text`; the status text shows the last one added.
    void AddDataFault(std::string& text, const std::string& line);
    /// Adds the fault line of each setting that is not positive, in order.
    void AddNonPositiveFaults(std::string& text, std::initializer_list<SettingFault> settings);
    /// The end of a data check: an inconsistency between resistances and resistivities is shown
    /// after the faults found (0), the faults alone (0), or neither (1).
    int ReportDataChecks(const std::string& faults, bool consistent);
    /// The model of a four-probe measurement by iSoilKernelMode: the point-electrode kernel, or in
    /// the automatic mode only when the nearest electrode distance exceeds 15 probe lengths and the
    /// top layer is thicker than two.
    ProbeModel ChooseProbeModel(double nearest, double length) const;
    /// Whether the point-electrode kernels give every measurement's model at the trial soil, so that
    /// the soil's complex images are not needed.
    bool KernelsServeEveryMeasurement() const;
    /// Resistance of measurement i by the kernel or the segment model, as ChooseProbeModel says.
    int MethodModelResistance(const SoilMethod& method, int i, double* resistance);
    /// Resistance of measurement i from the segment model of its probes.
    int SegmentModelResistance(const SoilMethod& method, int i, double* resistance);
    /// The synthetic data of a four-probe method, with noise; `refreshForm` then refreshes its form.
    void MethodSyntheticData(const SoilMethod& method, const std::function<void()>& refreshForm);
    /// The method's table on the clipboard: "title - case names", a blank line, the heading lines,
    /// then the sample number and columns of each measurement.
    void CopyMethodTable(const SoilMethod& method) const;
    /// The method's debug dump: settings, measurements, segments, groups and state. 1.
    int DebugDumpMethod(const SoilMethod& method) const;
    int ReadSrd(const std::string& path, int importKind);
    int WriteSrd(const std::string& path, const char* keyword,
                 const std::function<std::string(const CSoilMeasurement&)>& line);
    void ExportWithDialog(int (CSoil::*exporter)(const std::string&));
    void ImportWithDialog(int (CSoil::*importer)(const std::string&));
    void CreateProblemCase(const CCondSeg& first, const CCondSeg& second);
    void ReportInvalidMutualResistance(double value, const CCondSeg& first, const CCondSeg& second);
    void ReportInvalidVdf(double value, const CCondSeg& first, const CCondSeg& second);
    /// Takes a computed VDF of `first` and `second`: a valid one as it is; an invalid one fails
    /// (false) after ReportInvalidVdf under diagnostics, else counts in nInvalidVdf and becomes
    /// `fallback`.
    bool AcceptVdf(double& value, bool valid, double fallback, bool diagnostics, const CCondSeg& first,
                   const CCondSeg& second);

    std::unique_ptr<TrialEvaluators> pEvaluators;
    /// Set-up generation: counts the set-ups, so that the evaluators know when to copy again.
    long nSetupGeneration = 0;
    /// One VDF per segment-pair class, -1 while not computed.
    std::vector<double> vPairCache;
    /// The model values of each trial of the last pattern sweep, and of its base point: every
    /// measurement's model logarithm followed by its model resistance (empty when not evaluated).
    /// Accepting a trial or going back to the base takes them instead of evaluating that state again.
    std::vector<std::vector<double>> vTrialModelValues;
    std::vector<double> vBaseModelValues;
    /// Takes model values kept in that layout into the measurements; false when they do not fit.
    bool RestoreModelValues(const std::vector<double>& values);
    /// True for a trial evaluator: failures return 0 without a message.
    bool bQuiet = false;
    /// Lets the report of a run that ends after the object is gone find out that it is gone.
    std::shared_ptr<int> pAlive = std::make_shared<int>(0);
    std::jthread thWorker;
};

/// The worker's body: busy while SoilDataInterpretation runs, the stop and finish requests cleared
/// before and after. Returns 0.
int SoilInterpretationThreadProc(CSoil* soil);

/// Abscissa of the fit reports, kept from one report to the next: 1 linear, 2 logarithmic.
extern int g_SoilFitReportAxis;
/// For tests: the fit reports' abscissa back to linear, as at start-up.
void ResetSoilFitReportAxis();
/// The starting-limit table of the instrument data's algorithm control form: the method's set-up
/// first unless a run is busy, then the upper and starting lower limit of every state component.
void FillKyrStateLimitTable(CxDialog& form, CSoil& soil);
/// The same table of the typed-in methods' form, with the set-up of the method in iSoilDataCode.
void FillStateLimitTable(CxDialog& form, CSoil& soil);
/// The developer form's table, with the set-up of the method in iSoilDataCode.
void FillDevStateLimitTable(CxDialog& form, CSoil& soil);
/// The method form's 100 ms timer: the status text, and the plot once a run has ended.
void OnMethodFormTimer(CSoil& soil, CxDialog& form);
/// The printed table of the typed-in method in iSoilDataCode: title, four heading lines, one line
/// per measurement (lengths in the unit in use).
std::vector<std::string> MethodTablePrintLines(const CSoil& soil);
/// Makes the kernel plot selections and the plot-both switch start again from their defaults.
void ResetKernelPlotSelection();
/// Installs the soil object's hooks to its forms: the interpretation report at the end of a run and
/// the reading of an open algorithm control form at its start.
void InstallSoilFormHooks(CSoil& soil);

/// Resistance in ohms of the voltage the current leads induce in the voltage leads at `frequency`
/// (hertz) over `length` metres.
double InducedVoltageOhms(double frequency, double length);
/// Mutual reactance in ohms of leads `leadLength` long and `separation` apart over soil of
/// `resistivity` ohm-metres (Carson's earth-return depth).
double InducedLeadReactance(double frequency, double leadLength, double separation, double resistivity);
/// Keeps the geometric mean of a and b and limits their ratio to 0.9 R either way.
void LimitRatio(double& a, double& b, double ratio);
/// Least-squares polynomial of degree m through the points; the m + 1 coefficients with their signs
/// reversed. 0 when m < 2, the sizes differ or the normal equations are singular.
int PolynomialFit(int degree, const std::vector<double>& x, const std::vector<double>& y,
                  std::vector<double>& coefficients);
