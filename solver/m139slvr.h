#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "numeric/cmatrix.h"
#include "numeric/csparsemat.h"
#include "numeric/cspatrix.h"
#include "numeric/ownedarray.h"
#include "numeric/squareblock.h"
#include "solver/compleximagerecord.h"
#include "solver/gndsegnode.h"
#include "solver/m139slvrstate.h"
#include "solver/measurementmodelresult.h"
#include "solver/segmenttable.h"
#include "solver/soillayer.h"
#include "solver/soilmodel.h"
#include "solver/solvercasetables.h"
#include "solver/solverhooks.h"

class BoxGrid;
class KYRDoc;
class KyrDaq;
class KyrAnal;
class M139Data;
class Electrode;
class SolverModel;
namespace common {
class TextFile;
}
class SolverElement;
class CCondSeg;
struct Point3D;
namespace platform {
class Dc;
}

/// The grounding-system solver of one case: the segments and nodes of the segmented grounding
/// system, groups and terminals, the layered-soil constants, the dense analysis arrays of the ground
/// model and the per-probe arrays of the measurement model. The document owns one, the soil
/// interpretation a private one. A solver is used by one thread at a time, except that a matrix fill
/// may evaluate segment potentials from many threads while segments and soil constants are only read.
///
/// Its operations live in several files by subject: lifecycle and segment tables (m139slvr.cpp),
/// analysis and probe arrays (m139slvranalysisdata.cpp), the connected-element search
/// (m139slvrconnected.cpp), layered soil (m139slvrsoil.cpp), the probe kernels (m139slvrkernels.cpp)
/// the complex-image soil (m139slvrcomplexsoil.cpp) and its records (m139slvrimagerecords.cpp).
class M139Slvr : private M139SlvrState {
    // Solver classes that share the solver's state: a segment reads its contributing segments, a
    // solution is taken from the solved tables; the white-box tests of the solver reach the state
    // through their test support.
    friend class CCondSeg;
    friend class GroundSolution;
    friend struct M139SlvrTestAccess;

public:
    /// Capacity of every per-probe array of the measurement model.
    static constexpr int kProbeCapacity = 32;
    /// The most segments a segmentation may make, from the elements and from their division:
    /// more (a damaged count or length) would fill the memory and the hours after.
    static constexpr int kMostSegments = 200000;
    /// The memory a ground model may use, as the allocation check counts it.
    static constexpr std::int64_t kAvailableMemory = 2147000000;

    M139Slvr();
    ~M139Slvr();
    M139Slvr(const M139Slvr&) = delete;
    M139Slvr& operator=(const M139Slvr&) = delete;

    // Links to the case (not owned). The owner attaches the ground model once: `pM139Data` is the
    // pointer the elements read, `pModel` the same object as the solver sees it.
    void AttachModel(M139Data* data, SolverModel* model);
    /// The ground model the solver reads (a run's snapshot for a run's own solver), or null.
    SolverModel* AttachedModel() const { return pModel; }
    /// Reads `model` from now on, keeping the link to the case's ground model that the elements read.
    void ReadFrom(SolverModel* model) { AttachModel(pM139Data, model); }
    /// Drops the analysis arrays and the solution and renews the probe arrays, keeping the
    /// segmentation: the next measurement model is computed anew.
    void ResetMeasurementModel();
    /// Makes this new solver a measurement run's own (m139slvrrun.cpp): it reads `model`, the run's
    /// snapshot of the ground model `caseSolver` reads, with the case solver's links, hooks and
    /// settings, and starts from copies of its segmentation, group geometry, soil model, equivalent
    /// radii and measurement-model figures, without analysis arrays or a solution.
    void StartRunFrom(const M139Slvr& caseSolver, SolverModel* model);
    /// Takes over (moves) what the run's solver `run` holds: its segmentation, analysis arrays and
    /// solution, soil model, equivalent radii and measurement model, keeping this solver's links,
    /// hooks and settings. Its segments belong to this solver afterwards; `run` is left unsegmented.
    void TakeRunTables(M139Slvr& run);
    /// Links the case's document, acquisition and analysis (not owned) and makes this the case's
    /// solver (the document's, not the soil interpretation's).
    void LinkCase(KYRDoc* doc, KyrDaq* daq, KyrAnal* anal) {
        pDoc = doc;
        pDaq = daq;
        pAnal = anal;
        bCaseSolver = 1;
    }
    /// Links the document a solver other than the case's (the soil interpretation's) reports to.
    void LinkDocument(KYRDoc* doc) { pDoc = doc; }
    /// The calls up to the case the owner installed.
    const SolverHooks& Hooks() const { return hooks; }
    void SetHooks(SolverHooks up) { hooks = std::move(up); }
    /// 0: the steps show no progress in the status bar (a worker's solve, a test).
    void SetShowProgress(int show) { bShowProgress = show; }
    /// The host-device record attached, or null (nothing in this program attaches one).
    SolverHostRecord* HostRecord() const { return pHost; }
    /// 1 while a segmentation, and a solution of it, exist (also as read with a case file).
    int IsSegmented() const { return bSegmented; }
    int IsSolved() const { return bSolved; }
    /// The segments of the segmentation (conductor and equivalent ones).
    int SegmentCount() const { return nSegments; }
    /// The ground groups of the segmentation.
    int GroupCount() const { return nGndGroups; }
    /// Deletes the segmentation and clears the segmented and solved flags: the next solve segments
    /// the model anew.
    void DiscardSegmentation() {
        ClearSegmentation();
        bSegmented = 0;
        bSolved = 0;
    }
    /// The terminals of the segmentation, their names, and entry (i, j) of the terminal impedance
    /// matrix (ohms) of ground models B and C (real) or D; false when the ground model has no
    /// terminal matrix, it is not there or an index lies outside the terminals.
    int TerminalCount() const { return nGndTerminals; }
    const std::vector<std::string>& TerminalNames() const { return vGndTerminalNames; }
    bool TerminalImpedance(int i, int j, std::complex<double>& z) const;

    // The solver's two sections of the ground-system file (m139slvrfilesections.cpp): the
    // segmentation (counts, group and terminal tables, segment and node records) and the solution of
    // the ground model (its group or terminal matrices). They are written at the end of the file and
    // read back only by the program release that wrote them.
    /// The segmentation section, when segmented; 1.
    int WriteSegmentationSection(common::TextFile& file) const;
    /// The solution section of the ground model, when segmented and solved; 1, or 0 with "Invalid
    /// Ground Model in M139Slvr::WriteGroundSolutionData" for a model outside A to D.
    int WriteSolutionSection(common::TextFile& file) const;
    /// Reads the lines after a GROUND_SEGMENTATION_OBJECTS line (`stamp`: the frequency it names);
    /// the segmentation is cleared first, and its segments read `model`. 1, or 0 after a message.
    /// Counts that the records read cannot back, and a segment or node beyond +-`coordinateLimit`
    /// metres, are refused.
    int ReadSegmentationSection(common::TextFile& file, SolverModel* model, std::optional<double> stamp,
                                double coordinateLimit);
    /// Reads the lines after a GROUND_SOLUTION_DATA_A, _B or _D line (`section` 'A', 'B', 'D'; `stamp`
    /// the frequency a D line names); 1, or 0 (after a message for a damaged section) with the solved
    /// flag cleared.
    int ReadSolutionSection(common::TextFile& file, char section, std::optional<double> stamp);
    /// Drops what the sections of a file brought in: the segmentation, the analysis arrays, the
    /// flags and the frequency stamps.
    void DropFileSections();
    /// MAX_GROUND_LENGTH of the segmented system (metres), as a file writes and reads it back.
    double MaxGroundLength() const { return dMaxGroundLength; }
    void SetMaxGroundLength(double metres) { dMaxGroundLength = metres; }
    /// The longest segment the segmentation makes (metres), as a file's options give it.
    void SetMaxSegmentLength(double metres) { dMaxSegLength = metres; }

    // What an element segmenting itself into this solver hands it (elements/electrodesegments.cpp).
    /// The conductor and equivalent segments the elements append to, and the contributing ones.
    SegmentTable& ConductorSegments() { return vCondSegs; }
    const SegmentTable& ConductorSegments() const { return vCondSegs; }
    SegmentTable& ContributingSegments() { return vContribSegs; }
    const SegmentTable& ContributingSegments() const { return vContribSegs; }
    /// A fault the user must mend: the segmentation runs on and then fails with every warning.
    void ReportWarning(const std::string& text) {
        sWarnings += text;
        bWarnings = 1;
    }
    /// What the data check left out or adjusted, shown once with the result.
    void ReportCheckNote(const std::string& text) { sCheckNotes += text; }
    /// A conductor ("name/size") the library lacks, listed once.
    void NoteMissingConductor(const std::string& conductor);
    /// The instrument position of the meter element, metres.
    void SetInstrumentPosition(double x, double y) {
        dInstPosX = x;
        dInstPosY = y;
    }
    /// When `model` is the attached ground model: clears the links to it, the solved and the
    /// segmented flags. Returns the previous link.
    SolverModel* DetachData(const SolverModel* model);
    /// When `host` is the attached host record: clears it and detaches the ground model.
    SolverHostRecord* DetachHost(const SolverHostRecord* host);

    /// 0..3 for ground models A..D: A while the edition code is 10 or no host record is attached.
    int GetGroundModel() const;
    /// The frequency the case is analysed at (hertz): the host record's, else the base frequency of
    /// the case's analysis (hooks.AnalysisBaseFrequency), else 60 Hz.
    double AnalysisFrequency() const;

    // Segment tables.
    /// Deletes every segment of `vCondSegs` and `vContribSegs` and every node record; 1.
    int ClearSegmentation();
    /// Selects (SetSelected 1) the owner element of segment k and of every segment connected to it
    /// through shared end nodes, marking visited segments with island 1. The caller first sets
    /// every segment's island to 0 and `iSearchDepth` to 0. Returns 1 when the search completed,
    /// 0 when `iSearchDepth` was negative.
    int SelectConnectedElements(int k);
    /// The end nodes (buried network and aerial-only) come before the centre nodes.
    int EndNodeCount() const { return nNetNodes + nAerNodes; }
    /// The tables a case results file carries (m139slvrcasetables.cpp); probe arrays not allocated
    /// give zeros.
    SolverCaseTables CaseTables() const;
    /// Takes recalled tables and their segments over (the segments then belong to this solver) when
    /// they agree with each other; otherwise leaves the solver as it was and returns 0 with the
    /// first inconsistency in `reason`. The solved and segmented flags are left alone.
    int RestoreCaseTables(SolverCaseTables tables, SegmentTable segments, std::string& reason);
    /// Checks the segmentation tables against each other (group, terminal and node indices, the
    /// group index, the centre and end nodes of every segment), as a file or the case results may
    /// have brought them in; 1, or 0 with the first inconsistency in `reason`.
    int CheckSegmentationTables(std::string& reason) const;
    /// The part of that check the ground solution relies on: the terminal, group and inner-node
    /// index tables against the group and terminal counts; 1, or 0 with the reason.
    int CheckTerminalTables(std::string& reason) const;
    /// CheckTerminalTables before a solution step uses the tables; on failure shows "Invalid
    /// segmentation tables" with the reason, clears the segmented and solved flags and returns 0.
    int TerminalTablesUsable();

    // Segmentation pipeline and its checks (m139slvrsegmentation.cpp). Each step returns 1, or 0
    // when the pipeline must end (after collecting its text in sWarnings, or silently on a stop).
    /// Segments the ground model anew unless a segmentation exists; 1 when one exists afterwards.
    /// With `withChecks` 0 the user-data and overlap checks are skipped.
    int GroundSegmentation(int withChecks);
    int CheckUserData();
    int ProcessGroupNames();
    int InitialSegmentation();
    int UpdateSegmentDependentParameters();
    int ComputeGroundGeometry();
    /// The editor's selection of electrically connected elements: segments without the terminal
    /// and island steps and selects every element connected to the first of `selection`, which is
    /// then rebuilt from the elements' marks in list order. bSegmented is left as it was.
    void CheckGroundSystem(std::vector<SolverElement*>& selection);
    /// The segment length of the host's transient time step against the length bounds.
    int CheckTimeStep();

    // Segment overlaps (m139slvroverlaps.cpp): same-group overlaps merged or trimmed, cross-group
    // ones reported; buried segments above ground warned about.
    int CheckSegmentOverlaps();

    // Optimal and fine segmentation (m139slvrfinesegmentation.cpp).
    int ComputeOptimalSegmentLengths();
    int ComputeGroupSegmentLengths();
    /// Cuts at crossings (A), node elements (B) and soil interfaces (C), divides finely, sorts the
    /// table by group and counts the contributors.
    int SegmentGroups();
    int OptimalSegmentationA();
    int OptimalSegmentationB();
    int OptimalSegmentationC();
    int FineSegmentation();
    /// Chooses the graded or the uniform division for group g; the segments to cut are appended
    /// to `list` and their extra pieces counted in `added`.
    int FineSegmentGroup(int g, double q, double l0, std::vector<CCondSeg*>& list, int& added);
    int UniformFineSegmentGroup(int g, std::vector<CCondSeg*>& list, int& added);
    int GradedFineSegmentGroup(int g, double q, double l0, std::vector<CCondSeg*>& list, int& added);
    /// Cuts every listed segment into the pieces its subdivision decided.
    int FineAutoSeg_d_split_group(const std::vector<CCondSeg*>& list);
    /// After s was cut into n new pieces (the last n of the table), keeps in each piece's (and s's)
    /// equivalenced list the contributing segments that lie near it in plan.
    void RedistributeEquivalentLists(CCondSeg& s, int n);
    int CountContributors();

    // Group index, terminals and islands (m139slvrgroups.cpp).
    /// Sorts the table by group (then owner, then centre x + y + z) and records where each group's
    /// segments begin; 0 when a group has no segment.
    int UpdateFirstSegmentOfGroupIndex();
    int UpdateTerminalData();
    int CheckGroupIslanding();
    int MarkIsland(int k);
    int ConnectIslands();
    /// Merges end node b into end node a, renumbering the nodes behind b.
    int CollapseNodes(int a, int b);

    // Segmentation nodes (m139slvrnodes.cpp).
    int IdentifySegmentationNodes();
    /// Joins the ends of segment i to the end nodes of its group g (listed in `nodes` by their
    /// positions) or opens new ones there.
    void AssignSegmentEndNodes(int i, int g, BoxGrid& nodes);
    int PullBackJunctionEnds();

    // Analysis arrays (m139slvranalysisdata.cpp).
    /// Byte estimate of the arrays of ground model `model` (A..D = 0..3) for N earthed segments, G
    /// groups, T terminals, S segments and M = max(S, end nodes).
    static std::int64_t AnalysisByteEstimate(int model, std::int64_t n, std::int64_t g, std::int64_t t,
                                             std::int64_t s, std::int64_t m);
    /// 1 when `bytes` is below the memory available; otherwise shows "Insufficient Memory for
    /// Grounding System" with both figures in gigabytes and returns 0.
    int CheckAvailableMemory(std::int64_t bytes) const;
    /// Allocates the zero-filled arrays of the current ground model; 0 (nothing allocated) when the
    /// ground model is invalid or the estimate fails the memory check. Free first.
    int AllocateAnalysisData();
    int AllocateModelAArrays();
    int AllocateModelBCArrays();
    int AllocateModelDArrays();
    /// Frees every analysis array and clears its pointer; harmless when nothing is allocated. 1.
    int FreeAnalysisData();
    /// Allocates the 13 per-probe arrays of kProbeCapacity zeros (without freeing first); 1.
    int AllocateProbeArrays();
    int FreeProbeArrays();

    // Layered soil (m139slvrsoil.cpp): the case's soil model (solver/soilmodel.h), set up from the
    // ground model's layers and options.
    const SoilModel& Soil() const { return m_soil; }
    SoilModel& Soil() { return m_soil; }
    /// Loads the ground model's layers into the soil model, merged; 0 (with "Soil Paramaters Have
    /// Not Been Defined" when `showMessage`) when the model has no layer.
    int LoadSoilLayers(int showMessage);
    /// Sets the soil model up from the ground model's layers, options and controls (the range
    /// search stores its factor in the controls). `depth` is the deepest point of interest
    /// (negative: all layers). 0 on failure, with its message when `showMessages`. `kernelsOnly`:
    /// only the surface probe kernels will be evaluated (SoilModelInput::kernelsOnly).
    int SetupSoilModel(double depth, int showMessages, int rangeSearch, int kernelsOnly = 0);
    /// The soil model's complex images at its current kernel range, with the ground model's
    /// controls (SoilModel::InitMultiLayerComplexDepthConstants); the reason shows when
    /// `showMessages`.
    int InitMultiLayerComplexDepthConstants(int showMessages = 1, int finerLevels = 1);

    // Walk over the image terms of the pair holding a source at depth zs and an observation point
    // at depth zo: the direct term first when both lie in one layer, then each image with its
    // distance (complex depth shifted for the two depths) and amplitude. Not for concurrent use.
    int FirstImageTerm(double zs, double zo, std::complex<double>& distance, std::complex<double>& amplitude,
                       double& conductivity);
    int NextImageTerm(std::complex<double>& distance, std::complex<double>& amplitude);

    // VDF matrix, factorisation and group admittances (m139slvrvdfmatrix.cpp). Call after the
    // segmentation and the allocation of the analysis arrays.
    /// Fills `rmat_vdf` (rows in parallel on the process-wide workers when bParallelFill); invalid
    /// values are replaced and counted in g_NumericalCorrections. 0 on an empty table, a failed soil
    /// set-up or a stop.
    int ComputeFullVDFmatrix(int report);
    /// Factors `rmat_vdf` by Cholesky or by LU as GND_CHOLESKY_DEC_SETTING says; replaced pivots are
    /// counted in nReplacedPivots.
    int GroundLUfactorization();
    /// Solves rmat_vdf · rvec_sol = rvec_rhs with the factors; 1.
    int SolveVdfSystem();
    /// GrGrpAdmittance (g, k): the earth current of group k with group g at 1 V and the rest at 0 V.
    int ComputeGroupAdmittanceMatrix();
    /// The corrected matrix values and replaced pivots of the last matrix, as one warning text
    /// (empty when there were none).
    std::string NumericalCorrectionsText() const;
    /// Shows NumericalCorrectionsText in a warning box when it is not empty.
    void ReportNumericalCorrections() const;
    /// The grounding system with all its groups tied at 1 V, from the factored matrix. The probes of
    /// the measurement set-up (the groups named after the current return, the potential probes and
    /// the reference probe) are no part of it: they float, carrying no net current, at the voltages
    /// the tied system gives them.
    struct TiedSolution {
        double resistance = 0.0;           ///< to remote earth; 0 when nothing carries current
        std::vector<double> groupVoltage;  ///< per group: 1 for the system's, the floating probes'
    };
    TiedSolution SolveTiedSystem();
    double TiedSystemResistance() { return SolveTiedSystem().resistance; }
    /// Raises the tied system of a ground model A solution to `gpr` volts (the floating probes to
    /// their shares of it) and sets the currents that follow, the contributing segments' too when
    /// the model uses equivalent segments; 0 without a solution.
    int TieGroupsAt(const TiedSolution& tied, double gpr);

    // Ground solution and equivalent segments (m139slvrgroundsolution.cpp).
    /// Frees the analysis arrays and the segmentation: the next solve segments the model anew.
    void DropSolution();
    int GroundSolution_A();
    int ComputeGroundGroupMatrix();
    int ComputeTerminalAdmittance();
    int ComputeGroupUnitSolutions();
    int ComputeGroundVoltageAndCurrent();
    int UpdateEquivalentSegmentCurrents();
    int UpdateEquivalentDiameters();
    int InvertFactoredVdfMatrix();
    void MarkSegmentOwners(CCondSeg* a, CCondSeg* b);
    /// Sets every earthed segment's earth current (and the group currents) for the group voltages
    /// `cvec_GrpVoltage` of a ground model A solution; 1.
    int ApplyGroupVoltages();

    // Equivalent radius and single-element resistance (m139slvrequivalentradius.cpp).
    /// The element's resistance to remote earth in the model's soil, solved alone on a private
    /// copy of this solver, so that this solver's segmentation and solution stay as they are.
    /// `model` gives the soil and the options (the attached model when null): the ground model
    /// passes itself, so that a solve asked for on the user-interface thread never reads the
    /// snapshot a worker is using.
    int ComputeSingleElementResistance(SolverElement* element, double* resistance,
                                       SolverModel* model = nullptr);
    int ComputeEquivalentRadius(SolverElement* element, double* radius, SolverModel* model = nullptr);
    int LookupEquivalentRadius(double* radius, double p1, double p2, double p3, double length) const;
    void StoreEquivalentRadius(double radius, double p1, double p2, double p3, double length);
    void ClearEquivalentRadiusCache();
    /// Key of the equivalent-radius cache: round(2·ln(L / p2)), halves away from zero.
    static int EquivalentRadiusKey(double p2, double length);

    // Measurement model (m139slvrmeasurementmodel.cpp).
    int KyrMeasurementModelAnalysis();
    int KyrMeasurementModelAnalysisSimple();
    int ComputeProbeGeometry();
    int comp_pseudo_2001();
    /// The probe-arrangement guideline check: 1 to go on, 0 to stop. With `accepted`, a warning
    /// the user accepted before with the same text is not asked again, and one accepted now is
    /// kept there.
    int CheckProbeArrangement(std::string* accepted = nullptr);
    /// The measurement model's figures as the solver holds them now (zeros for what no step
    /// computed): what the analysis reads after each of the steps above.
    MeasurementModelResult MeasurementModel() const;
    /// The box diagonal of the first group (the ground under test), metres; 0 before a segmentation.
    double GroundSystemSize() const { return dMaxGrdGrpLength.empty() ? 0.0 : dMaxGrdGrpLength[0]; }

    // Group and terminal names (m139slvrvoltages.cpp).
    std::string GetGroupName(int n) const;
    std::string GetTerminalName(int n) const;
    int FindGroupByName(const std::string& name) const;

    // Debug text reports (m139slvrdebugreports.cpp): lines to DebugWrite; 1.
    int DebugSegmentReport();
    int DebugPrimitiveElementReport();
    int DebugEarthCurrentReport();
    int DebugInterfaceIndexReport();
    int DebugGeometricAttributesReport();

    // Image-method diagnostics (m139slvrimagediagnostics.cpp).
    /// Draws the two conductor-method comparisons of a test system of one or two conductors.
    void DrawImageMethodDiagnostics(platform::Dc& dc);
    /// The diagnostic lines as DrawImageMethodDiagnostics draws them: (text, mode) pairs.
    std::vector<std::pair<std::string, int>> ImageMethodDiagnosticLines();

    /// The VDF matrix (one block, factored in place) and the three vectors of every ground model (N).
    void AllocateVdfArrays(int n);

private:
    /// Cuts every segment at its split points, the new pieces appended to the table (and to
    /// `pieces` when given); false, cutting nothing, when the table would outgrow kMostSegments.
    bool CutAtSplitPoints(std::vector<CCondSeg*>* pieces);
    /// Solves the element of `model` alone on a private copy of this solver: the resistance of its
    /// earthed segments at 1 V and the numerical corrections the solution needed. 0 when a step
    /// failed.
    int SolveAlone(SolverModel& model, double& resistance, std::string& corrections);

    SoilModel m_soil;
    /// The order GrGrpAdmittance and GrGrpImpedance were allocated with (0: none).
    int m_groupMatrixOrder = 0;
    // State of the image-term walk.
    double dIterSrcDepth = 0.0;
    double dIterObsDepth = 0.0;
    const ComplexImageRecord* pIterRecord = nullptr;
    std::size_t iIterTerm = 0;
    /// The group, segment and terminal vectors of ground models B to D.
    void AllocateTerminalVectors(int n, int g, int t);
    /// The members that hold the per-probe arrays, in allocation order.
    std::array<numeric::OwnedRealVector*, 13> ProbeArrayMembers();
    std::array<const numeric::OwnedRealVector*, 13> ProbeArrayMembers() const;
    /// `transfer(to.m, from.m)` for every member of the state a run's solver starts from and hands
    /// back that copies and moves alike (m139slvrrun.cpp).
    template <class Source, class Transfer>
    static void TransferRunState(M139Slvr& to, Source& from, Transfer transfer);
};

/// Work record of the island connection: the shortest link between two islands of a group.
struct IslandLink {
    double dDistance = 0.0;
    int iSmallerNode = -1;
    int iLargerNode = -1;
    int iIsland1 = -1;  ///< local island numbers within the group
    int iIsland2 = -1;
};

/// The order of the segment table: by group, then by owner element, then by x + y + z of the centre.
bool SegmentOrderLess(const CCondSeg& a, const CCondSeg& b);
bool IslandRecordShorter(const IslandLink& a, const IslandLink& b);
/// a before b when a's larger node index is larger (links are collapsed from the back).
bool IslandRecordGreater(const IslandLink& a, const IslandLink& b);
/// Appends `point` to the segment's split points unless it lies closer than `minimum` to an end or
/// within `minimum` of a split point already there.
void AddSplitPoint(CCondSeg& segment, const Point3D& point, double minimum);
/// 1 when one segment lies along the other (the caller drops b; a has taken b's data when they
/// share a group); 0 otherwise, after joining overlapping ends of two segments of one group.
int SegmentOverlapTest(CCondSeg& a, CCondSeg& b);
/// Pseudo-inverse B (m × n) of A (n × m) by singular values (A holds U afterwards); singular values
/// below 1e-9 of the largest are replaced by 1 and counted in `replaced`. 1.
int SvdPseudoInverse(double** a, double** b, int n, int m, int* replaced);
