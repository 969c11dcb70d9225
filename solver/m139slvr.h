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

/// The host-device record that would choose the ground model and name the terminals' interfaces.
/// Nothing in this program attaches one; the solver reads only these values of it.
struct SolverHostRecord {
    SolverHostRecord() = default;
    SolverHostRecord(int groundModel, std::string name) : iGroundModel(groundModel), sName(std::move(name)) {}

    int iGroundModel = 0;  ///< 0..3, ground models A..D
    std::string sName;
    int iSecondOption = 0;     ///< the host's second analysis option, 0..2
    int iAnalysisMode = 0;     ///< 1..6; chooses the options form
    double dFrequency = 60.0;  ///< hertz of the host's analysis (sizes model D segments)
    double dTimeStep = 0.0;    ///< seconds, of the host's transient analysis
    int bBusConnection = 0;
    std::string sBusName;
    std::string sTitle;
    std::string sDescription;  ///< appended to the isolated-electrode warning
    std::vector<std::string> vInterfaceNames;
    // The network the host solves: one terminal more than the solver's (the last is remote earth).
    std::vector<int> iTerminalToNode;
    std::vector<std::complex<double>> cTerminalVoltage;                  ///< kilovolts
    std::vector<std::complex<double>> cSourceCurrent;                    ///< amperes
    std::vector<std::complex<double>> cTerminalCurrent;                  ///< amperes
    std::vector<std::vector<std::complex<double>>> cTerminalAdmittance;  ///< siemens
    // The network solution the terminal voltages are taken from.
    int nSolutions = 0;
    std::vector<std::complex<double>> cNodeVoltage;  ///< kilovolts
    // The transient record: relative permittivity, wave speed (m/s), time steps (s and µs) and
    // the simulation length that CheckTimeStep gives it.
    int bTransient = 0;
    double dTransient[7] = {};
};

/// One entry of the equivalent-radius cache: key round(2·ln(L / spacing)), the radius found and the
/// three element parameters it was found for.
struct EquivRadiusEntry {
    int iKey = 0;
    double dRadius = 0.0;
    double dParam1 = 0.0;
    double dParam2 = 0.0;
    double dParam3 = 0.0;
};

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
class M139Slvr {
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
    /// The ground model the solver reads (a run's snapshot while a measurement lasts), or null.
    SolverModel* AttachedModel() const { return pModel; }
    /// Reads `model` from now on (a run's snapshot, then the live model again), keeping the link to
    /// the case's ground model that the elements read.
    void ReadFrom(SolverModel* model) { AttachModel(pM139Data, model); }
    /// Drops the analysis arrays and the solution and renews the probe arrays, keeping the
    /// segmentation: the next measurement model is computed anew.
    void ResetMeasurementModel();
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
    /// The host-device record attached, or null (nothing in this program attaches one).
    SolverHostRecord* HostRecord() const { return pHost; }
    /// 1 while a segmentation, and a solution of it, exist (also as read with a case file).
    int IsSegmented() const { return bSegmented; }
    int IsSolved() const { return bSolved; }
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

    // Equivalent-radius cache.
    std::vector<EquivRadiusEntry> vEquivRadiusCache;
    /// The soil the cached radii were found in: a radius holds only for its own soil.
    std::vector<SoilLayer> vEquivRadiusSoil;

    // Links to the case, not owned; null until the owner sets them.
    KYRDoc* pDoc = nullptr;
    SolverHostRecord* pHost = nullptr;
    M139Data* pM139Data = nullptr;
    SolverModel* pModel = nullptr;
    KyrDaq* pDaq = nullptr;
    KyrAnal* pAnal = nullptr;
    /// Calls up to the document and the acquisition.
    SolverHooks hooks;

    // Scalar state.
    int bCaseSolver = 0;  ///< 1 for the document's solver, 0 for the soil interpretation's
    int bSegmented = 0;
    int bSolved = 0;
    int bWarnings = 0;
    std::string sWarnings;
    /// What the data check left out or adjusted while letting the analysis go on: shown once
    /// with the segmentation's result (after the warnings when there are any), never ending it.
    std::string sCheckNotes;
    int bShowProgress = 1;

    // Segmentation tables.
    int nSegments = 0;
    SegmentTable vCondSegs;     ///< conductor and equivalent segments, sorted by group
    SegmentTable vContribSegs;  ///< the contributing segments that equivalent segments stand for
    int nGndGroups = 0;
    std::vector<std::string> sGrpSymbolicName;
    std::vector<int> iFirstSegOfGroup;
    int nGndNodes = 0;  ///< centre nodes of buried segments: the order of the VDF matrix
    int nNetNodes = 0;  ///< end nodes of the buried network
    int nAerNodes = 0;  ///< end nodes only aerial segments touch
    std::vector<GndSegNode> vGndSegNodes;
    int nGndTerminals = 0;
    std::vector<std::string> vGndTerminalNames;
    std::vector<int> iTermToGroup;
    std::vector<int> iGroupToTerm;
    std::vector<int> iInnerToGroup;
    std::vector<int> iTermToNode;
    std::vector<int> iIgnoredLayers;
    std::vector<std::string> vMissingConductors;
    std::string sMessage;
    std::string sPrompt;
    /// List positions of the elements the user-data check asked to remove (too small for their
    /// conductors, or degenerate): noted and left out of the segmentation (the ground model keeps
    /// them).
    std::vector<int> vExcludedElements;
    /// The pieces cut by the crossing step of the optimal segmentation (not owned; nothing reads it).
    std::vector<CCondSeg*> vOptimalPieces;
    int nIslands = 0;

    // Group and system geometry of the segmentation (metres), one entry per group.
    std::vector<double> dGrpMaxX, dGrpMinX, dGrpMaxY, dGrpMinY, dGrpMaxZ, dGrpMinZ;
    std::vector<double> dGrpCentreX, dGrpCentreY, dGrpCentreZ;
    std::vector<double> dMaxGrdGrpLength;  ///< space diagonal of the group's box
    std::vector<double> dGrpPlanDiagonal;
    std::vector<double> dGrpHeight;
    std::vector<double> dGrpPlanLength;  ///< sum of the plan lengths of the group's segments
    std::vector<double> dGrpVertLength;  ///< sum of their vertical extents
    double dSysMaxX = 0.0, dSysMinX = 0.0, dSysMaxY = 0.0, dSysMinY = 0.0, dSysMaxZ = 0.0, dSysMinZ = 0.0;
    double dSysDiagonal = 0.0;
    double dSysPlanDiagonal = 0.0;
    double dSysHeight = 0.0;
    double dTotalLength = 0.0;
    double dTotalPlanLength = 0.0;
    double dTotalVertLength = 0.0;
    // Reference lengths and node tolerances of the fine segmentation.
    std::vector<double> dGrpTolerance;
    double dOptSegLengthH = 0.0, dOptSegLengthV = 0.0;
    std::vector<double> dGrpSegLengthH, dGrpSegLengthV, dGrpSegScaleH, dGrpSegScaleV;
    /// Length 2·Δt·v of the host's transient time step (CheckTimeStep).
    double dTimeStepLength = 0.0;

    // Numerical state of the last VDF matrix.
    int nCorrectedVdfs = 0;   ///< matrix values replaced (also counted in g_NumericalCorrections)
    int nReplacedPivots = 0;  ///< near-zero LU pivots replaced by 1
    /// 1: the matrix fill runs its rows on the process-wide workers; 0: on the calling thread.
    int bParallelFill = 1;
    /// 1 while a private copy solves one element alone: a ground model without node interface
    /// elements is accepted as during the processing of a case.
    int bSingleElementSolve = 0;

    // Segmentation parameters (metres).
    double dMinSegLengthBound = 0.1;
    double dMaxSegLengthBound = 20.0;
    double dNodeTolerance = 0.01;
    double dMaxSegLength = 100.0;
    double dSegmentationMarker = -1.0;
    double dSegmentationFrequency = -1.0;  ///< hertz; 60.0 after a successful segmentation
    double dSolutionFrequency = -1.0;      ///< hertz of the solution read with the ground-system file
    double dMaxGroundLength = 0.0;         ///< MAX_GROUND_LENGTH of the segmented system, metres
    int nInnerNodes = 0;                   ///< entries of iInnerToGroup
    double dInstPosX = 0.0;                ///< instrument position, set by the meter position element
    double dInstPosY = 0.0;
    double dMaxTwoLayerRhoRatio = 100.0;

    // State of the connected-element search.
    int iSearchDepth = 0;

    // Analysis arrays (owned arrays of numeric/ownedarray.h that read as raw handles; null until
    // allocated). N earthed segments,
    // G groups, T terminals, S segments, M = max(S, end nodes).
    /// N×N voltage distribution factors, then their factors (one block, factored in place).
    numeric::RealSquareBlock rmat_vdf;
    numeric::OwnedRealMatrix rmat_gadm;  ///< N×N admittance, made by InvertFactoredVdfMatrix when asked for
    numeric::OwnedRealVector rvec_chdiag;
    numeric::OwnedRealVector rvec_rhs;
    numeric::OwnedRealVector rvec_sol;
    // Model A.
    numeric::OwnedRealMatrix GrGrpAdmittance;     ///< G×G siemens
    numeric::OwnedRealMatrix GrGrpImpedance;      ///< G×G ohms
    numeric::OwnedRealMatrix dTermToInnerXfer;    ///< G×G
    numeric::OwnedRealMatrix GrGrpUnitSolution;   ///< G×N
    numeric::OwnedComplexVector cvec_GrpVoltage;  ///< G, volts
    numeric::OwnedComplexVector cvec_GrpCurrent;  ///< G, amperes
    numeric::OwnedComplexVector cvec_GrpTermVoltage;
    numeric::OwnedComplexVector cvec_GrpSourceCurrent;
    numeric::OwnedComplexVector cvec_SegEarthCurrent;  ///< N, amperes
    // Models B and C (real) and D (complex).
    numeric::OwnedRealMatrix rmat_TermAdmittance;  ///< T×T
    numeric::OwnedRealMatrix rmat_TermImpedance;   ///< T×T
    numeric::OwnedRealMatrix rmat_TermNodeA;       ///< T×N
    numeric::OwnedRealMatrix rmat_TermNodeB;       ///< T×N
    numeric::OwnedRealMatrix rmat_TermSegment;     ///< T×S
    numeric::OwnedComplexMatrix cmat_TermAdmittance;
    numeric::OwnedComplexMatrix cmat_TermImpedance;
    numeric::OwnedComplexMatrix cmat_TermNodeA;
    numeric::OwnedComplexMatrix cmat_TermNodeB;
    numeric::OwnedComplexMatrix cmat_TermSegment;
    numeric::OwnedComplexVector cvec_SegVoltage;   ///< N
    numeric::OwnedComplexVector cvec_TermVoltage;  ///< T
    numeric::OwnedComplexVector cvec_TermCurrent;  ///< T
    // Model D node system.
    numeric::OwnedComplexMatrix cmat_NodeA;  ///< M×M
    numeric::OwnedComplexMatrix cmat_NodeB;  ///< M×M
    numeric::OwnedComplexVector cvec_NodeA;  ///< M
    numeric::OwnedComplexVector cvec_NodeB;  ///< M
    numeric::OwnedIntVector ivec_NodeIndex;  ///< M

    // Measurement model: scalars and the per-probe arrays (kProbeCapacity doubles each).
    double dGrdCentreX = 0.0, dGrdCentreY = 0.0;
    double dCreCentreX = 0.0, dCreCentreY = 0.0;
    double dGrSystemLength = 0.0;
    double dGrdCreDistance = 0.0;
    double dInstCreDistance = 0.0;
    double dTestGrgResFree = 0.0;
    double dTestGrdResAppar = 0.0;
    double dCRetProbeFactor = 0.0;
    double dGrdResFreOvRho = 0.0;
    double dApparentGridRes = 0.0;
    numeric::OwnedRealVector dPrbCentreX;
    numeric::OwnedRealVector dPrbCentreY;
    numeric::OwnedRealVector dPrbCentreZ;
    numeric::OwnedRealVector dMinGrdPrbDist;
    numeric::OwnedRealVector dMinCrePrbDist;
    numeric::OwnedRealVector dAveGrdPrbDist;
    numeric::OwnedRealVector dAveCrePrbDist;
    numeric::OwnedRealVector dInstPrbDistance;
    numeric::OwnedRealVector dPrbCreCosine;
    numeric::OwnedRealVector pseudo_ge;
    numeric::OwnedRealVector pseudo_ce;
    numeric::OwnedRealVector pseudo_cg;
    numeric::OwnedRealVector dPseudoCeHalf;

    // Sparse work matrices of the solver.
    CSparseMat sparseMatrix;
    CSpatrix spatrix;

    /// The VDF matrix (one block, factored in place) and the three vectors of every ground model (N).
    void AllocateVdfArrays(int n);

private:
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
