#pragma once

#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "geometry/point3d.h"
#include "platform/api/geometrytypes.h"

namespace common {
class TextFile;
}
namespace platform {
class Dc;
}
struct ViewTransform;
struct ImageCursor;
class M139Slvr;
class SegmentTable;
class SoilModel;
class SolverModel;
class SolverElement;

/// How an equivalent segment's potential hands over to the contributing segments it stands for
/// near it: the ground model's equivalent mode (0: no hand-over) and its far-field distance (metres;
/// negative: the contributing segments carry it all the way out to |distance|).
struct EquivalentField {
    int mode = 0;
    double farFieldDistance = 0.0;
};

/// One straight conductor segment of the segmented grounding system: a thin cylinder between two
/// end points with its conductor data, its place in the segmentation and, after a solution, its
/// currents. Coordinates in metres with z up; buried points have z < 0.
///
/// The potential operations (voltage distribution factors, VDF: volts per ampere of a unit current
/// leaving the segment evenly along its length) are const and only read the segment and the
/// solver's soil constants, so a matrix fill may call them from many threads at once. An invalid
/// VDF is returned as -1.
class CCondSeg final {
public:
    /// Kind: conductor segment (in vCondSegs), contributing segment (in vContribSegs, stood for by
    /// equivalent segments); any other value is an equivalent segment.
    static constexpr int kConductorSegment = 0;
    static constexpr int kContributingSegment = 1;
    static constexpr int kEquivalentSegment = 2;
    /// Placement: only buried segments carry earth current.
    static constexpr int kBuried = 1;
    static constexpr int kAerial = 2;

    CCondSeg(SolverModel* model, M139Slvr* solver);
    /// Makes the segment the solver's: its potentials then read the solver's soil model.
    void AttachSolver(M139Slvr* solver);
    /// Makes the segment a copy that belongs to no solver (a solution's), whose potentials read
    /// `soil`, and forgets its owner element and ground model.
    void DetachToSoil(const SoilModel* soil);

    // Fields, as the segmentation and the records fill them.
    int iSelected = 0;  ///< 1 while selected in a segment view
    int iKind = kConductorSegment;
    int iGroup = 0;  ///< index into the solver's group names
    int iCount = 1;  ///< carried by both records
    int iPlacement = 0;
    int iElementIndex = 0;  ///< owner's position in the element list
    int iIsland = -1;       ///< island number; the connected-element search marks visits with it
    int iCentreNode = -1;   ///< >= 0 for buried segments once nodes are numbered
    std::vector<Point3D> vSplitPoints;
    SolverElement* pOwner = nullptr;
    M139Slvr* pSolver = nullptr;
    /// The soil model the potential operations read: the solver's, or a solution's.
    const SoilModel* pSoil = nullptr;
    SolverModel* pModel = nullptr;
    /// For an equivalent segment: indices into vContribSegs of the segments it stands for.
    std::vector<int> vEquivalenced;
    /// For a contributing segment: how many equivalent segments list it.
    int nContributors = 0;
    Point3D ptEnd1;
    Point3D ptEnd2;
    Point3D ptCentre;
    Point3D ptDirection;  ///< unit vector from end 1 to end 2
    double dLength = 0.0;
    double dDiameter = 0.0;
    double dRadius = 0.0;
    double dResistancePerLength = 0.0;  ///< ohm per metre
    double dResistance = 0.0;           ///< ohm
    double dConductance = 0.0;          ///< siemens; 0 when the resistance is 0
    double dRelPermeability = 1.0;
    std::string sCondType;
    std::string sCondSize;
    // Fine segmentation.
    int nStart = -1;
    int nEnd = -1;
    int nUniform = -1;
    int nMaxGraded = 0;
    double dMaxPieceLength = 0.0;
    double dFirstPieceLength = 0.0;
    double dGrowthFactor = 0.0;
    int iNode1 = -1;
    int iNode2 = -1;
    std::complex<double> cThroughCurrent;  ///< amperes
    std::complex<double> cEarthCurrent;    ///< amperes leaving the segment into the soil

    /// Decides the fine division of the segment from its length, its first piece length L0, growth
    /// factor q, largest graded count and longest piece, and the classes of its ends (held in the
    /// node fields: 1 continues straight, anything else is graded): sets nStart, nUniform, nEnd
    /// and the length the division starts with; returns the number of extra pieces.
    int ComputeSubdivision();

    // Geometry.
    /// Centre, radius, direction and length from the ends and the diameter; with `withResistance`
    /// also the resistance from the length and the conductance.
    void UpdateGeometry(int withResistance);
    /// Keeps centre and length and stands the segment upright (end 1 below end 2).
    void SetVerticalFromCentre();
    void GetExtent(double& minX, double& minY, double& minZ, double& maxX, double& maxY, double& maxZ) const;
    /// Depth of the deepest end: minus the smaller z.
    double GetDepth() const;
    double GetDiameter() const { return dDiameter; }
    double DistanceToPoint(const Point3D& point, Point3D& nearest) const;
    double DistanceToLine(const Point3D& point) const;
    /// Plan distance from the other segment's end 1 to this segment.
    double PlanDistanceTo(const CCondSeg& other) const;
    /// Node 1 and its distance when end 1 is strictly nearer the point, else node 2.
    int NearestNode(const Point3D& point, double& distance) const;
    /// 1 when end 1 is strictly nearer the point, else 2.
    int NearerEnd(const Point3D& point) const;

    // Segment view.
    void Draw2D(platform::Dc& dc, const ViewTransform& view) const;
    /// Selects the segment (and the contributing segments it stands for) when the screen point lies
    /// within 9 pixels of it; 1 when hit.
    int SelectIfHit(platform::IntPoint point, const ViewTransform& view);
    void Deselect();
    /// The segment's report, lines ended by "\r\n".
    std::string FormatReportText() const;
    /// Shows the report in an OK box.
    void GetReportText() const;

    // Voltage distribution factors (ohm), dispatched by the solver's soil model.
    double PointVdf(const Point3D& point) const;
    double SelfVdf() const;
    /// Potential averaged over q per unit current of this segment.
    double MutualVdf(const CCondSeg& q) const;
    /// Adds this segment's earth-current potential at the point to `voltage` (buried segments only;
    /// near an equivalent segment its contributing segments carry the potential), with the ground
    /// model's equivalent field and the solver's contributing segments. 1.
    int AddPointVoltage(const Point3D& point, std::complex<double>& voltage) const;
    /// The same with the field given and `contributors` the table vEquivalenced points into.
    void AddPointVoltage(const Point3D& point, std::complex<double>& voltage, const EquivalentField& field,
                         const SegmentTable& contributors) const;

    // Image series of a uniform or two-layer soil.
    double SurfacePointVdfImages(double x, double y) const;
    double BuriedPointVdfImages(const Point3D& point) const;
    double SelfVdfImages() const;
    double MutualVdfImages(const CCondSeg& q) const;
    /// Double integral of 1/R over this segment and the image of q whose end 1 is moved by dz1 and
    /// end 2 by dz2 in z (mirrored when they differ).
    double PairIntegral(const CCondSeg& q, double dz1, double dz2) const;
    /// The pair integral with a parallel image p1-p2 of direction v, radius and length.
    double PairIntegralParallel(const Point3D& p1, const Point3D& p2, const Point3D& v, double radiusQ,
                                double lengthQ) const;
    /// With a perpendicular image; minus infinity when a line is degenerate.
    double PairIntegralPerpendicular(const Point3D& p1, const Point3D& p2, const Point3D& v) const;
    /// With a skew image; -1 when the lines are degenerate or parallel.
    double PairIntegralSkew(const Point3D& p1, const Point3D& p2, const Point3D& v, double lengthQ) const;
    /// Line integral of 1/R along a copy of this segment, given the vectors from the observation
    /// point to the copy's ends and its direction; this segment's radius keeps it finite.
    double ImageLineLog(const Point3D& toEnd1, const Point3D& toEnd2, const Point3D& direction) const;

    // Complex images of a soil of three or more layers (ccondsegcomplex.cpp). A layer pair without
    // images (the soil set-up failed) gives -1.
    double PointVdfComplex(const Point3D& point) const;
    double SelfVdfComplex() const;
    /// With `retry`, a negative value is computed again in the reverse order, and 0 (counted as a
    /// numerical correction) replaces it when that is negative too.
    double MutualVdfComplex(const CCondSeg& q, int retry) const;
    /// Starts the cursor at the direct term (1) when the point lies in this segment's layer, else at
    /// the first image (1) or at none (0).
    int FirstImage(ImageCursor& cursor, const Point3D& observation) const;
    /// Moves the cursor to the next image; 0 when none is left.
    int NextImage(ImageCursor& cursor) const;
    /// Re(weight · line integral of 1/R along the cursor's image from the point).
    double ComplexImageLineIntegral(const ImageCursor& cursor, const Point3D& point) const;
    /// Re(weight · double integral of 1/R over the cursor's image and q); the far-field form replaces
    /// a value of a complex-depth image that departs from it by more than half.
    double ComplexImagePairIntegral(const ImageCursor& cursor, const CCondSeg& q) const;
    /// Re(weight · double integral of 1/R over the cursor's image and q) by the closed form of their
    /// orientation (parallel, perpendicular or skew), in real arithmetic for an image at real depths
    /// with a real weight; minus infinity (perpendicular) or -1 (skew) when a line is degenerate.
    double ComplexPairByOrientation(const ImageCursor& cursor, const CCondSeg& q) const;

    // Series impedances (ohm) at angular frequency omega (rad/s); 0 for an invalid
    // GND_CONDUCTOR_IMPEDANCE option, with its message and z unchanged.
    int SelfGroundSegmentSeriesImpedance(double omega, std::complex<double>& z) const;
    int SelfSeriesImpedanceFormula(double omega, std::complex<double>& z) const;
    int MutualGroundSegmentSeriesImpedance(const CCondSeg& q, double omega, std::complex<double>& z) const;
    int MutualSeriesImpedanceFormula(const CCondSeg& q, double omega, std::complex<double>& z) const;

    // Records (ccondsegrecords.cpp).
    /// The text record, header line included; 1.
    int WriteData(common::TextFile& file) const;
    /// Reads the text record after its header line; 1, or 0 after "Invalid cylindrical segment data
    /// in file ...". The caller completes the geometry (UpdateGeometry).
    int ReadData(common::TextFile& file);
    /// The binary record; 0 when the file did not take every byte.
    int WriteBinary(std::FILE* file) const;
    /// A new segment from a binary record, or null for a short or foreign record (nothing shown).
    static std::unique_ptr<CCondSeg> ReadBinary(SolverModel* model, M139Slvr* solver, std::FILE* file);
};
