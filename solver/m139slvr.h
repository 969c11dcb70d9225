#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "numeric/cmatrix.h"
#include "numeric/csparsemat.h"
#include "numeric/cspatrix.h"
#include "solver/compleximagerecord.h"
#include "solver/gndsegnode.h"
#include "solver/segmenttable.h"
#include "solver/soillayer.h"
#include "solver/solverhooks.h"

class KYRDoc;
class KyrDaq;
class KyrAnal;
class M139Data;
class Electrode;
class SolverModel;
class SolverElement;

/// The host-device record that would choose the ground model and name the terminals' interfaces.
/// Nothing in this program attaches one; the solver reads only these values of it.
struct SolverHostRecord {
    int iGroundModel = 0;  ///< 0..3, ground models A..D
    std::string sName;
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
    /// Length of the image arrays, and the largest number of terms of the two-layer image series.
    static constexpr int kImageArraySize = 512;
    static constexpr int kMaxSeriesImages = 496;
    /// The series stops at the first term whose weight |K|^n falls below this.
    static constexpr double kSeriesTolerance = 1e-4;
    /// Capacity of every per-probe array of the measurement model.
    static constexpr int kProbeCapacity = 32;
    /// The memory a ground model may use, as the allocation check counts it.
    static constexpr std::int64_t kAvailableMemory = 2147000000;

    M139Slvr();
    ~M139Slvr();
    M139Slvr(const M139Slvr&) = delete;
    M139Slvr& operator=(const M139Slvr&) = delete;

    // Links to the case (not owned). The owner attaches the ground model once: `pM139Data` is the
    // pointer the elements read, `pModel` the same object as the solver sees it.
    void AttachModel(M139Data* data, SolverModel* model);
    /// When `model` is the attached ground model: clears the links to it, the solved and the
    /// segmented flags. Returns the previous link.
    SolverModel* DetachData(const SolverModel* model);
    /// When `host` is the attached host record: clears it and detaches the ground model.
    SolverHostRecord* DetachHost(const SolverHostRecord* host);

    /// 0..3 for ground models A..D: A while the edition code is 10 or no host record is attached.
    int GetGroundModel() const;

    // Segment tables.
    /// Deletes every segment of `vCondSegs` and `vContribSegs` and every node record; 1.
    int ClearSegmentation();
    /// Selects (SetSelected 1) the owner element of segment k and of every segment connected to it
    /// through shared end nodes, marking visited segments with island 1. The caller first sets
    /// every segment's island to 0 and `iSearchDepth` to 0. Returns 1 when the search completed,
    /// 0 when `iSearchDepth` was negative.
    int SelectConnectedElements(int k);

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
    /// Allocates the 17 per-probe arrays of kProbeCapacity zeros (without freeing first); 1.
    int AllocateProbeArrays();
    int FreeProbeArrays();

    // Layered soil (m139slvrsoil.cpp).
    /// Rebuilds `vSoilLayers` from the ground model's layers, merging neighbours whose resistivities
    /// differ by 0.1 % or less. 0 (with "Soil Paramaters Have Not Been Defined" when `showMessage`)
    /// when the model has no layer.
    int LoadSoilLayers(int showMessage);
    /// Loads the layers, chooses `iSoilModel`, checks the layer limits and builds the image series
    /// and/or the complex images. `depth` is the deepest point of interest (negative: all layers).
    /// 0 on failure, with a message when `showMessages`.
    int SetupSoilModel(double depth, int showMessages, int rangeSearch);
    /// The two-layer image series of the first two layers of `vSoilLayers` for `iSoilModel`; 1.
    int InitTwoLayerImageConstants();
    /// 1 / the thinnest layer above the bottom one; 0 with fewer than two layers.
    double InverseMinLayerThickness() const;

    // Complex-image soil (m139slvrcomplexsoil.cpp).
    /// Builds the complex images of the loaded layers; with `rangeSearch` and the ground model's
    /// search switch, first searches the kernel range factor with the smallest boundary-condition
    /// error and stores it in the ground model. Returns 1; 0 when the images could not be built
    /// (singular boundary matrix, failed fit or stop), after the reason when `showMessages`; the
    /// records are then emptied so that nothing evaluates a partial set of images.
    int InitComplexImageSoil(int rangeSearch, int showMessages = 1);
    /// Samples, fits and checks the images of every active layer pair at the current kernel range.
    /// 1 when every fit succeeded; 0 otherwise, or on a singular boundary matrix (with its message
    /// when `showMessages`), leaving the records as far as they were built.
    int InitMultiLayerComplexDepthConstants(int showMessages = 1);
    /// The boundary-condition matrix of the layers for spectral variable λ (1/metres), into
    /// `rmat_bc`; FillFinalBoundaryMatrix is its limit λ → ∞.
    void FillBoundaryMatrix(double lambda);
    void FillFinalBoundaryMatrix();
    /// Potential (V/A) at depth zo of layer `observation` on the vertical through a unit point source
    /// at depth zs of layer `source`.
    double PotentialOnVertical(int source, int observation, double zs, double zo) const;
    /// The potential's continuity across every interface below the active layers, for a source in the
    /// middle of each layer: sets each record's dBcError (percent of the largest mean potential) and
    /// dMaxBcError with its place.
    void CheckBoundaryConditions();
    /// Potentials just above and just below interface i for a source at depth zs of layer j.
    void CheckInterfaceContinuity(int source, int interface, double zs, double& above, double& below) const;
    /// Index of the layer holding depth z (metres, positive down); an interface depth belongs to the
    /// layer below it; 0 for uniform soil.
    int LayerIndexOfDepth(double z) const;
    /// The record of a source and an observation layer, or null when that pair was not set up.
    const ComplexImageRecord* ImageRecord(int source, int observation) const;

    // Walk over the image terms of the pair holding a source at depth zs and an observation point
    // at depth zo: the direct term first when both lie in one layer, then each image with its
    // distance (complex depth shifted for the two depths) and amplitude. Not for concurrent use.
    int FirstImageTerm(double zs, double zo, std::complex<double>& distance, std::complex<double>& amplitude,
                       double& conductivity);
    int NextImageTerm(std::complex<double>& distance, std::complex<double>& amplitude);

    // Read access for forms and reports; indices out of range answer 0.
    double GetImageRecordValue(int source, int observation) const;
    double GetImageRecordComponent(int source, int observation, int component) const;
    /// Copies the component's samples and its sample step (1/metres); 1 when there are samples.
    int GetImageRecordTerms(int source, int observation, int component, std::vector<double>& samples,
                            double& step) const;
    /// The replaced pivots of the component's two least-squares systems; 1 when the indices are valid.
    int GetImageRecordIndices(int source, int observation, int component, int& pivotsY, int& pivotsZ) const;
    /// The largest fit error of all records and components and where it is (the first of equal ones).
    double MaxImageFitError(int& source, int& observation, int& component) const;
    /// The terms of one component, or the reason there are none in `text` (result 0).
    int DescribeImageRecord(int source, int observation, int component, std::vector<ImageTerm>& terms,
                            std::string& text) const;

    // Surface probe kernels, V / I in ohms for a unit current (m139slvrkernels.cpp). The soil must
    // have been set up; arguments are positive distances in metres (s < L).
    double WennerSoilKernel(double a) const;
    double SchlumbergerSoilKernel(double s, double L) const;
    double FourProbeSoilKernel(double r1, double r2, double r3, double r4) const;
    // Complex-image forms (soil model 3), from the images of the top layer seen at the surface; not a
    // number when the complex images were not built.
    double WennerSoilKernelComplex(double a) const;
    double SchlumbergerSoilKernelComplex(double s, double L) const;
    double FourProbeSoilKernelComplex(double r1, double r2, double r3, double r4) const;

    // Complex images (valid after SetupSoilModel with soil model 3 or the diagnostics switch).
    double dKernelRange = 0.0;             ///< largest sampled λ, 1/metres
    std::vector<double> vInterfaceDepths;  ///< metres below the surface; empty for uniform soil
    CMatrix rmat_bc;                       ///< the boundary-condition matrix, (2n - 1)², inverted per sample
    /// n² records, source layer j and observation layer k at j·n + k; one for uniform soil.
    std::vector<ComplexImageRecord> vComplexImages;
    double dMaxBcError = 0.0;  ///< percent
    int iMaxBcErrorSource = -1;
    int iMaxBcErrorInterface = -1;
    // State of the image-term walk.
    double dIterSrcDepth = 0.0;
    double dIterObsDepth = 0.0;
    const ComplexImageRecord* pIterRecord = nullptr;
    std::size_t iIterTerm = 0;

    // Equivalent-radius cache.
    std::vector<EquivRadiusEntry> vEquivRadiusCache;

    // Links to the case, not owned; null until the owner sets them.
    KYRDoc* pDoc = nullptr;
    SolverHostRecord* pHost = nullptr;
    M139Data* pM139Data = nullptr;
    SolverModel* pModel = nullptr;
    KyrDaq* pDaq = nullptr;
    KyrAnal* pAnal = nullptr;
    /// The ground model's element list, for the elements' neighbour searches; the solver itself
    /// walks the elements through `pModel`.
    std::vector<Electrode*>* pElements = nullptr;
    /// Calls up to the document and the acquisition.
    SolverHooks hooks;

    // Scalar state.
    int iSoilModel = 0;  ///< 0, 1, 2 image series (full, three-image tail, five-image tail); 3 complex images
    int bCaseSolver = 0;  ///< 1 for the document's solver, 0 for the soil interpretation's
    int bSegmented = 0;
    int bSolved = 0;
    int bWarnings = 0;
    std::string sWarnings;
    int bShowProgress = 1;

    // Layered soil: the merged layers, the deepest point of interest of the last set-up.
    std::vector<SoilLayer> vSoilLayers;
    int nSoilLayers = 0;
    double dSetupDepth = -1.0;

    // Two-layer image series (valid after SetupSoilModel). Entry i of the two arrays holds stored
    // image i + 1: its depth (a negative multiple of the top-layer thickness) and its weight.
    double dRho1 = 0.0;  ///< ohm-metres
    double dRho2 = 0.0;
    double dTopHeight = 100.0;  ///< metres
    double dEps1 = 10.0;
    double dEps2 = 10.0;
    double dImageK = 0.0;          ///< (rho2 - rho1) / (rho2 + rho1)
    double dImageDepthStep = 0.0;  ///< -2 · top height
    int nSeriesImages = 1;         ///< terms of the full series, 1..496
    int nImageTerms = 1;           ///< terms in use, the direct term included
    std::array<double, kImageArraySize> dImageDepth{};
    std::array<double, kImageArraySize> dImageWeight{};
    int nImageLimit = kMaxSeriesImages;
    double dImageTolerance = kSeriesTolerance;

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

    // State of the voltage operations.
    int iSearchDepth = 0;
    std::complex<double> cRefVoltage;
    double dStepDistance = 0.0;
    double dMaxPointVoltage = 0.0;
    double dMaxSoilVoltage = 0.0;

    // Analysis arrays (raw arrays of numeric/rawarrays.h; null until allocated). N earthed segments,
    // G groups, T terminals, S segments, M = max(S, end nodes).
    double** rmat_vdf = nullptr;   ///< N×N voltage distribution factors, then their factors
    double** rmat_gadm = nullptr;  ///< N×N
    double* rvec_chdiag = nullptr;
    double* rvec_rhs = nullptr;
    double* rvec_sol = nullptr;
    // Model A.
    double** GrGrpAdmittance = nullptr;               ///< G×G siemens
    double** GrGrpImpedance = nullptr;                ///< G×G ohms
    double** dTermToInnerXfer = nullptr;              ///< G×G
    double** GrGrpUnitSolution = nullptr;             ///< G×N
    std::complex<double>* cvec_GrpVoltage = nullptr;  ///< G, volts
    std::complex<double>* cvec_GrpCurrent = nullptr;  ///< G, amperes
    std::complex<double>* cvec_GrpTermVoltage = nullptr;
    std::complex<double>* cvec_GrpSourceCurrent = nullptr;
    std::complex<double>* cvec_SegEarthCurrent = nullptr;  ///< N, amperes
    // Models B and C (real) and D (complex).
    double** rmat_TermAdmittance = nullptr;  ///< T×T
    double** rmat_TermImpedance = nullptr;   ///< T×T
    double** rmat_TermNodeA = nullptr;       ///< T×N
    double** rmat_TermNodeB = nullptr;       ///< T×N
    double** rmat_TermSegment = nullptr;     ///< T×S
    std::complex<double>** cmat_TermAdmittance = nullptr;
    std::complex<double>** cmat_TermImpedance = nullptr;
    std::complex<double>** cmat_TermNodeA = nullptr;
    std::complex<double>** cmat_TermNodeB = nullptr;
    std::complex<double>** cmat_TermSegment = nullptr;
    std::complex<double>* cvec_SegVoltage = nullptr;   ///< N
    std::complex<double>* cvec_TermVoltage = nullptr;  ///< T
    std::complex<double>* cvec_TermCurrent = nullptr;  ///< T
    // Model D node system.
    std::complex<double>** cmat_NodeA = nullptr;  ///< M×M
    std::complex<double>** cmat_NodeB = nullptr;  ///< M×M
    std::complex<double>* cvec_NodeA = nullptr;   ///< M
    std::complex<double>* cvec_NodeB = nullptr;   ///< M
    int* ivec_NodeIndex = nullptr;                ///< M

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
    double rho_var = 0.0;
    double* dPrbCentreX = nullptr;
    double* dPrbCentreY = nullptr;
    double* dPrbCentreZ = nullptr;
    double* dMinGrdPrbDist = nullptr;
    double* dMinCrePrbDist = nullptr;
    double* dAveGrdPrbDist = nullptr;
    double* dAveCrePrbDist = nullptr;
    double* dInstPrbDistance = nullptr;
    double* dPrbCreCosine = nullptr;
    double* pseudo_ge = nullptr;
    double* pseudo_ce = nullptr;
    double* pseudo_cg = nullptr;
    double* dPseudoCeHalf = nullptr;
    double* dSoilWeightKYR = nullptr;
    double* prb_wr = nullptr;
    double* prb_wi = nullptr;
    double* dSoilProbeFactor = nullptr;

    // Sparse work matrices of the solver.
    CSparseMat sparseMatrix;
    CSpatrix spatrix;

private:
    /// The VDF matrix, its second square array and the three vectors of every ground model (N).
    void AllocateVdfArrays(int n);
    /// The group, segment and terminal vectors of ground models B to D.
    void AllocateTerminalVectors(int n, int g, int t);
    /// The members that hold the per-probe arrays, in allocation order.
    std::array<double**, 17> ProbeArrayMembers();
};
