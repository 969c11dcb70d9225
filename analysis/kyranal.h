#pragma once

#include <array>
#include <complex>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "analysis/measurementmodelsteps.h"
#include "instrument/caselinks.h"
#include "solver/measurementmodelresult.h"

class KyrDaq;
class M139Slvr;
class M139Data;
class SolverModel;
class KYRDoc;
class CSoil;
class CQuadEstim;
class CxDialog;
namespace common {
class TextFile;
}

/// The quadratic y = A + B t + C t^2 through the values y[0..2] at x - h, x and x + h, as
/// out = {A, B, C}; always 1.
int QuadraticThroughThreePoints(double h, double x, const double y[3], double out[3]);

/// The measurement analysis of one study case: the analysis parameters of the case, working copies of
/// the reduced probe data, the probe selection, the estimation models 1 to 7 with their damped
/// Gauss-Newton fit and the results the report forms show. The document owns one per case and
/// points its links at the case objects. The acquisition's worker thread runs KyrInitAnalysis, then
/// KyrDataAnalysis; questions and forms go through the user-interaction service. No lock protects
/// the object: one thread uses it at a time.
///
/// Operations return 1 on success and 0 on failure; the failing step shows its own message. Voltage
/// probes are always six (1Y, 2Y, 3Y, 1B, 2B, 3B = 0..5).
class KyrAnal final : public DaqAnalysisLink {
public:
    using Complex = std::complex<double>;
    static constexpr int kProbes = 6;
    static constexpr int kSampleCapacity = 1024;
    static constexpr int kModels = 9;
    static constexpr int kStateCapacity = 64;
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();
    /// Mismatches and fit errors are sums over hundreds of squares, whose last digits follow the order
    /// the machine added them in. Two that differ by less than this share are taken as equal, so that
    /// the same data give the same iterates, the same model and the same figures every time.
    static constexpr double kEqualShare = 1e-9;

    KyrAnal();
    ~KyrAnal() override;
    KyrAnal(const KyrAnal&) = delete;
    KyrAnal& operator=(const KyrAnal&) = delete;

    // --- Links (not owned) -----------------------------------------------------------------------
    KyrDaq* pKyrDaq = nullptr;
    M139Slvr* pM139Slvr = nullptr;
    M139Data* pM139Data = nullptr;
    KYRDoc* pDoc = nullptr;
    CSoil* pSoil = nullptr;

    /// The solver operations the set-ups call: the solver's own, unless a test gives stand-ins.
    const MeasurementModelSteps& ModelSteps() const { return m_modelSteps; }
    void SetMeasurementModelSteps(MeasurementModelSteps steps) { m_modelSteps = std::move(steps); }

    // --- Case link of the acquisition ------------------------------------------------------------
    M139Slvr* Solver() const override { return pM139Slvr; }
    void SetSolver(M139Slvr* solver) override { pM139Slvr = solver; }
    AnalysisFileValues FileValues() const override;
    void SetFileValues(const AnalysisFileValues& values) override;
    void SetKyrModelSkipDefaults() override;
    DaqSoilLink* Soil() override;
    AnalysisResultValues& CaseResults() override { return m_caseResults; }
    void SetReducedSpectrum(int bins, double spacing) override;

    // --- Parameters and sample grid --------------------------------------------------------------
    double dBaseFreq = 60.0;  ///< Hz
    double dBaseOmega = 376.99111843077515;
    double dPiBaseFreq = 188.49555921538757;
    double dWrefNorm = 376.99111843077515;
    int nFreqSamples = kSampleCapacity;  ///< reduced samples in use (at most kSampleCapacity)
    double dFreqStep = 0.0;              ///< Hz; sample b lies at b * dFreqStep
    int nProbes = kProbes;
    double dFaultCurrent = 1000.0;  ///< A
    double dFaultCurrentAllCases = 1000.0;
    Complex cSystemImpedance{1.0, 0.0};  ///< ohm
    std::array<int, kModels> iGrModelSkip{};
    std::array<double, 2> dEstParLines{};
    double dEstParMeasuredRho = 0, dEstParLeadDistFactor = 0, dEstParGndSizeFactor = 0;

    // --- Measurement model -----------------------------------------------------------------------
    /// The figures the last measurement-model step handed over: all the analysis reads of the solver.
    MeasurementModelResult measurementModel;
    double rho_var = 0.0;  ///< ohm-metres: the uniform soil the probe data are reduced with
    /// Per-probe weights of the fits: the real and imaginary parts of the probe mismatches, the soil
    /// estimate's, and the probe differences of the soil model.
    std::array<double, kProbes> prb_wr{}, prb_wi{}, dSoilWeightKYR{}, dSoilProbeFactor{};

    // --- Probe data ------------------------------------------------------------------------------
    Complex cInitialGuessHigh{};
    std::array<std::vector<double>, kProbes> pProbeCoherence;
    std::array<std::vector<Complex>, kProbes> pProbeMeasZ, pLeadCouplingZ, pProbeModelZ;
    std::vector<Complex> pGroundModelZ;  ///< 2 x capacity

    // --- Probe selection and fit quality ---------------------------------------------------------
    int nActiveProbes = 0;
    std::array<int, kProbes> iProbeActive{};
    std::array<int, kProbes> iActiveProbeList{};
    std::array<double, kProbes> dProbeFitError{};
    int nValidData = 0;
    int nDegreesOfFreedom = 0;
    double dErrorLevelStep = 0.0;
    int nErrorLevels = 0;
    double dPerformanceIndex = 0.0;
    std::array<double, 5> dFitConfidence{};

    // --- Estimation ------------------------------------------------------------------------------
    int iGrEstModel = 0;
    int nGrStates = 16;
    int nGrEquations = 0;
    std::array<double, kStateCapacity> dGrState{}, dGrStatePrev{}, dGrStateLower{}, dGrStateUpper{};
    std::vector<double> pGrMismatch, pGrWeights;
    double** pGrJacobian = nullptr;
    double** pGrJacobian2 = nullptr;
    double** pGrPsInverse = nullptr;
    double dGrAccelFactor = 1.0;
    double dGrMismatch = 0.0;
    double dGrBestMismatch = kInfinity;
    double dGrFitError = 0.0;
    double dGrRho = 0.0;
    double dGrLowFreqR = 0.0;
    std::array<double, 7> dModelTermRe{}, dModelTermIm{};

    // --- Results ---------------------------------------------------------------------------------
    std::array<double, kProbes> dTouchVoltage{};
    double dStepVoltage = 0.0;
    std::array<double, 3> dXferVoltage{};
    std::array<Complex, kProbes> cXferProbeVoltage{};
    Complex cFopImpedance{};

    // --- Advanced estimation (models 8 and 9) ------------------------------------------------------
    // Ground system as a ladder of nAemSpans sections, lines as infinite ladders of span impedance
    // and tower footing; rho is fitted with per-sample split factors and line admittances.
    int nAemSpans = 20;
    int nAemSampleStep = 3;
    double dAemMinFreq = 20.0;  ///< Hz
    double dAemSoilPermittivity = 9.0;
    double dAemSeriesR = 1e-5;  ///< ohm
    double dTlSpanR = 0.08, dTlSpanX = 0.01, dTlFootingFctr = 0.25;
    double dDlSpanR = 0.05, dDlSpanX = 0.007, dDlFootingFctr = 0.5;
    double dAemRho = 0.0, dAemTransLines = 0.0, dAemDistLines = 0.0;
    int iAemPass = 0;
    int iAemFirstSample = 0, nAemSamples = 0;
    /// Quadratic coefficients in rho of one complex quantity per probe.
    struct AemProbeTable {
        std::array<Complex, kProbes> a{}, b{}, c{};
    };
    struct AemGroundTable {
        Complex a, b, c;
    };
    std::vector<AemProbeTable> vAemAlpha, vAemLead, vAemBeta;
    std::vector<AemGroundTable> vAemGround;
    CQuadEstim* pQuadEstim = nullptr;

    // --- Soil estimation with the grounding model ---------------------------------------------------
    // Pairs i = 0..2 are probe i with probe i + 3; the states are rho1, rho2 (ohm-m) and the upper
    // layer's depth (m).
    static constexpr int kSoilGridTable = 739;
    static constexpr int kSoilLevels = 12;
    std::array<double, 16> dSoilState{}, dSoilStep{}, dSoilStateSaved{};
    std::array<double, kSoilGridTable> dSoilGridTable{};
    std::array<int, 3> iSoilGridIndex{}, iSoilGridBest{};
    int iSoilGridMoved = 0;
    double dSoilNorm = 0.001;
    /// Reference depth of the development soil estimation (metres); its set-up sets it.
    double dSoilRefDepth = 0.0;
    /// The state limits of the current case alone (its set-up's), before cases are combined.
    std::array<double, kStateCapacity> dCaseStateLower{}, dCaseStateUpper{};
    /// The soil case being evaluated in a combined estimation (0 for the first).
    int iSoilCaseIndex = 0;
    double dSoilObjective = 0.0;
    double dSoilObjCentre = 1e8, dSoilObjBest = 1e8;
    /// Confidence percentage per state and level.
    std::array<std::array<double, 15>, 3> pSoilConfidence{};
    /// Logs of the modelled pair differences: base, copy, decreased state, increased state.
    std::array<std::array<std::vector<Complex>, 3>, 4> cSoilPairLog;

    std::string sAnalysisText, sAnalysisText2;
    int iAnalysisDebug = 0;

    // --- Auto report -----------------------------------------------------------------------------
    /// The generator's output file (opened and closed by the generator; rows and records are
    /// appended with CR LF line ends); nullptr writes nothing.
    common::TextFile* fAutoReport = nullptr;
    /// Figure number of the case: the first figure number plus the case's index in the run.
    int iFigureNumber = 0;

    // --- Dispatch --------------------------------------------------------------------------------
    int KyrInitAnalysis();
    int KyrDataAnalysis();

    // --- Probe selection, initial guess, weights and fit quality ---------------------------------
    int ProbeSelectionAll();
    void UpdateActiveProbeList();
    int RejectInconsistentProbes();
    int ComputeInitialGuess();
    int ComputeProbeWeights();
    int ComputeProbeFitErrors();
    int ComputeFitConfidence();

    // --- Set-ups and probe data copies -----------------------------------------------------------
    int InitAnalysis_GR();
    int InitAnalysis_TR();
    int InitAnalysis_GM();
    int InitAnalysis_PG();
    int InitAnalysis_TC();
    int InitAnalysis_ST();
    int InitAnalysis_XF();
    int InitAnalysis_XF0();
    int InitAnalysis_XF1();
    int InitAnalysis_ZT();
    int InitAnalysis_FP();
    int CopyCoherence();
    int CopyTransferData();
    /// 0 (after a message, measured data copied plainly) when the current return electrode sits at the
    /// centre of the grounding system, where the earth-return depth vanishes.
    int RemoveLeadCoupling();
    /// The model the analysis's solver reads: during a measurement or playback the run's snapshot,
    /// whose soil is the analysis's working soil (handed back as the run's estimate), otherwise the
    /// case's model.
    SolverModel& RunModel() const;
    /// The run's soil layers made two long: layer 1 `height` m thick, both 100 ohm-m.
    void ResetTwoLayerSoil(double height);
    /// Set-up of the development soil method: the measurement model of the set-up, the start values
    /// and limits of the three soil states from the apparent resistivities, and the case's results
    /// kept for a combined analysis (see KeepSoilCaseResults).
    int KyrInitSoil();
    int SoilMeasurementSetup();
    /// Apparent resistivities of the three probe pairs; the start states and their limits.
    int ProbeDistances();

    // --- Per-function analyses -------------------------------------------------------------------
    int KyrAnalysisFunction4();  ///< touch
    int KyrAnalysisFunction5();  ///< step
    int KyrAnalysisFunction7();  ///< transfer voltage
    int TransferVoltageMode0();
    int TransferVoltageMode1();
    int KyrAnalysisFunction8();   ///< continuity
    int KyrAnalysisFunction9();   ///< fall of potential
    int KyrAnalysisFunction12();  ///< line impedance

    // --- Estimation driver -----------------------------------------------------------------------
    int KyrGroundModelEstimation();
    /// The developer's estimation data form EST_DATA.DFE.
    void ShowEstimationData();
    /// Model label "A1".."G1", "A2".."G2"; "?" outside 0..14 and at 0.
    static const char* ModelLabel(int model);
    /// Size of the grounding system under test (its first group's box diagonal, metres).
    double GroundSystemSize() const;

    // --- Estimation models 1 to 7 ----------------------------------------------------------------
    int KyrModel_InitKyrEstimationModel();
    int KyrModel_InitEstimationModel_GR();
    int KyrModel_InitEstimationModel_TR();
    int KyrModel_InitEstimationModel_GM();
    int KyrModel_InitEstimationModel_XV();
    int KyrModel_InitEstimationModel_PG();
    int KyrModel_GaussNewtonFit();
    int KyrModel_Allocate();
    int KyrModel__SetWeights();
    int KyrModel_ComputeJacobian();
    int KyrModel__ComputeModel();
    int KyrModel_ComputeMismatch();
    int KyrModel_XferModel();
    int KyrModel_ComputeTerms(int sample, int probe);
    int KyrModel_TestConvergence();
    int KyrModel_Step(int* singular);
    int KyrModel_ClampStates();
    void KyrModel_ReportProgress(int iteration);
    void SetProbeNoiseWeights(double level);
    void ComputeChiSquareSum();
    /// Central-difference Jacobian of the mismatch into pGrJacobian2 (development check).
    void KyrModel_NumericJacobian();
    // --- Advanced estimation models 8 and 9 -------------------------------------------------------
    void SetAemDefaults();
    int AEM_EstimationModel8();
    int AEM_SearchModel9();
    int AEM_Run();
    int AEM_EvaluateFactors(double leadFactor, double sizeFactor, double* fitError);
    Complex AEM_GroundAdmittance(double rho, double f) const;
    Complex AEM_GroundAdmittanceInfinite(double rho, double f) const;
    Complex AEM_TransLineAdmittance(double rho, double f) const;
    Complex AEM_DistLineAdmittance(double rho, double f) const;
    Complex AEM_TransLineRoot(double rho, double f) const;
    Complex AEM_DistLineRoot(double rho, double f) const;
    Complex AEM_LinesAdmittance(double rho, double f) const;
    Complex AEM_SplitFactor(double rho, double f) const;
    int AEM_ComputeProbeAlpha(double dRho, double dFreq, Complex alpha[kProbes], Complex beta[kProbes]);
    int AEM_LeadCoupling(double rho, double f, Complex out[kProbes]) const;
    int AEM_BuildTables();
    int AEM_BuildEquations();
    int AEM_SetInitialStates();
    int AEM_Solve(int* converged);
    int AEM_ComputeModel();
    int AEM_XferModel();

    // --- Soil estimation with the grounding model ---------------------------------------------------
    /// Analysis of the development soil method: over every soil case opened together (their limits
    /// combined), else over the current case; 999.9, 999.9 ohm-m and 99.9 ft on failure.
    int KyrAnalysisFunction2();
    int KyrSoilEstimation();
    /// The number of soil cases analysed together (1 unless several were opened together).
    int SoilCaseCount() const;
    /// True when the estimation runs over the stored results of several cases rather than over the
    /// current case's data (a playback of two or more soil cases).
    bool UsesSoilCaseList() const;
    /// Makes case `index` of the soil case list current: opens it and takes back its stored results
    /// (reduced data, solver tables, coherence, state limits). 0 after a message.
    int MakeSoilCaseCurrent(int index);
    /// The values of the current case that a combined analysis reads back, put into the record that
    /// the case results file stores: the reference depth, the case's state limits, the probe
    /// coherences, and the sample spacing, mean apparent resistivity and normalising constant.
    void KeepSoilCaseResults();
    /// The inverse of KeepSoilCaseResults, after a recall.
    void TakeSoilCaseResults();
    /// Runs `step` on the current case, or on every case of the soil case list made current in turn;
    /// 0 as soon as a case or a step fails.
    int ForEachSoilCase(const std::function<int()>& step);
    /// Objective sum and term count of one confidence level of `state` over the case or the cases.
    int SoilConfidenceLevel(double fraction, int state, double& sum, int& terms);
    int ComputeSoilModelOne();
    int ComputeObjFunSoilModel2();
    int KyrComputeSoilModelFullGrid();
    int SoilGridBestPoint();
    int SoilGridIndex(int* ip);
    int SoilAdjustStates();
    int SoilPrepareData() { return 1; }
    int SoilErrorVsConfidence();
    int SoilSensitivityWeights(double fraction, int state);
    int SoilWeightedObjective();
    /// The run's soil made the two layers of the current states.
    void SetSoilOfStates();

    // --- Final reports (each shows its form modally; nothing when the form does not load) ---------
    /// The report of the case's function, or its auto report row while the summary table runs.
    void FinalReport();
    void ReportFunc0();  ///< ground impedance
    void ReportFunc1();  ///< development soil estimation
    void ReportFunc2();  ///< tower and pole ground
    void ReportFunc3();  ///< touch
    void ReportFunc4();  ///< step
    void ReportFunc5();  ///< ground mat
    void ReportFunc6();  ///< transfer voltage
    void ReportFunc7();  ///< continuity and line impedance
    void ReportFunc8();  ///< fall of potential
    void ReportFunc9();  ///< oscilloscope (view titles only)
    /// Plot 0 and the read-out labels of the ground impedance report for g_ImpedancePlotMode.
    void FillImpedancePlot(CxDialog& form);
    /// Everything of the continuity report that depends on the probe selection.
    void FillContinuityReport(CxDialog& form);
    /// Equal weights of the probes in use (1 each when none is); 0 for the others.
    void ProbeUseWeights(double weight[kProbes]) const;
    /// The weighted average impedance of the last continuity report, one value per sample.
    static std::vector<Complex> ContinuityAverage();

    // --- Small forms of the analysis -------------------------------------------------------------
    /// Asks the fault current (REM_GFLT.DFE); OK takes a changed value and marks the case modified.
    void EditFaultCurrent();
    /// Asks the fault current and the system impedance (REM_GFLT_ZSG.DFE).
    void EditFaultCurrentZsg();
    void ShowErrorConfidence();
    void ShowMinAveRho();

    // --- Auto report rows and location records ----------------------------------------------------
    /// Writes SummaryRow() to the auto report file.
    void WriteSummaryRow();
    /// The summary table row of the case's function, lines ended by "\n", preceded by the table's
    /// header for the first case of touch and step runs; empty for functions 1, 2, 5, 6 and 10.
    std::string SummaryRow() const;
    /// Writes LocationRecord(first) to the auto report file.
    void WriteLocationFileCase(int first);
    /// The CASE record of the location table (after the file's heading when `first` is 1 and
    /// measurements are included); replays the case when its measurements are included. An
    /// oscilloscope case whose point-to-point companion is missing gives no record.
    std::string LocationRecord(int first);
    /// Copies the case's ground file and title to its oscilloscope ("VOSC") companion.
    void CopyToVoscCase();
    /// Means over the probes in use at the base frequency (0 when none is in use).
    void AverageProbeImpedancePolar(double* magnitude, double* phase) const;
    void AverageProbeResistance(double* resistance, double* magnitude) const;
    void AverageProbeImpedanceAndRms(Complex* impedance, double* voltageRms, double* currentRms) const;
    /// DC, 60, 360, 720 and 1080 Hz levels of the probes in use; returns 5.
    int HarmonicVoltages(double out[5]) const;
    /// The description column of the rows: the case name, the title or nothing.
    std::string DescriptionColumn() const;

    // --- Debug listings (each line through sAnalysisText to the debug output) ---------------------
    int DebugKyrAnalysis001();
    int DebugKyrAnalysis002();
    int DebugKyrAnalysisPsix003();
    /// The three-state grid around the soil states with the soil steps.
    int DebugKyrAnalysisPthree003();
    /// The three-state grid around the estimation states with their allowed steps.
    int DebugKyrAnalysisPthree003States();
    int DebugKyrAnalysisCoherence();
    int DebugKyrAnalysisSoil001();
    /// Grid table index of the grid position index[0..nGrStates); 0 outside the table.
    int RetrieveObjectiveFunPointer(const int* index, int* ip) const;

    /// Largest relative difference (per cent) between the analytic and the numeric Jacobian; the
    /// entries above 1 % and the largest go to the debug output.
    double KyrModel_CheckJacobian();

private:
    int InitEstimationModel(const char* routine);
    void DebugLine(const std::string& line);
    /// The heading of a listing of the grid vertices: the routine, the state pointers of `states`
    /// states, then the column titles and their rule.
    void GridListingHeading(const char* routine, int states, const char* titles, const char* rule);
    void DebugStateTable(const double* state, const double* step);
    void DebugProbeCounts();
    int ThreeStateGridListing(const double* centre, const double* step);
    /// The passes of one model-8 estimation with pQuadEstim in place.
    int AEM_RunPasses();
    int ModelFailure(const char* routine);
    /// Fills the model's data rows, extra and limit rows of the mismatch (and the Jacobian).
    void EvaluateEquations(bool jacobian);
    void FreeFitArrays();
    /// The set-up steps shared by GR, TR, GM and PG.
    int InitGroundEstimationSetup();
    /// Soil model, segmentation, probe geometry and probe selection without a measurement model.
    int SegmentWithProbeGeometry();
    /// Transfer copy at the end of a set-up (no lead correction).
    void CopySetupTransfer() { CopyTransferData(); }
    /// Refresh of the measured transfer impedances by the soil's induction flag.
    int RefreshTransferData();
    /// Reduced transfer impedance of probe j at sample i (0 outside the acquisition's data).
    Complex XferRed(int probe, int sample) const;
    /// True when the acquisition holds reduced data of every probe for the whole sample grid.
    bool HasCaseData() const;

    Complex m_terms[7]{};
    double m_rho0 = 0.0;
    double m_chiSquareSum = 0.0;
    AnalysisResultValues m_caseResults;
    MeasurementModelSteps m_modelSteps = SolverMeasurementModelSteps();
};
