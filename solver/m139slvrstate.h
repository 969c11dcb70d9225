#pragma once

#include <complex>
#include <string>
#include <utility>
#include <vector>

#include "numeric/csparsemat.h"
#include "numeric/cspatrix.h"
#include "numeric/ownedarray.h"
#include "numeric/squareblock.h"
#include "solver/gndsegnode.h"
#include "solver/segmenttable.h"
#include "solver/soillayer.h"
#include "solver/solverhooks.h"

class KYRDoc;
class KyrDaq;
class KyrAnal;
class M139Data;
class SolverModel;
class CCondSeg;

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

/// The data of one case's grounding-system solver: its links, flags and messages, the segmentation
/// tables, the group and system geometry, the dense analysis arrays and the measurement model's
/// figures. `M139Slvr` holds it as a private base: its own operations read the members as theirs,
/// and no code outside the solver reaches them (it calls the solver's operations and narrow
/// accessors, or reads the solutions the solver makes).
struct M139SlvrState {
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
};
