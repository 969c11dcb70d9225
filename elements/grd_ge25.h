#pragma once

#include <memory>
#include <string>
#include <vector>

#include "elements/aerialconductor.h"
#include "elements/elementclass.h"
#include "solver/elementtype.h"

/// The overhead conductor (type 25, "STR_BUS"): a line conductor hung between supports, every span
/// sagging as a parabola, optionally from insulator strings at both ends of every span. A civil
/// object unless its grounding flag is set; then it gives the solver aerial segments along the
/// straight chords. PARAMETERS: the support count n, n triples x, y, z (feet, z the height), the
/// sag in percent of the chord (0 to 100) and the insulator length (0 to 20 feet).
class GRD_GE25 final : public ElementClass<GRD_GE25, AerialConductor> {
public:
    static constexpr int kType = ElementType::kOverheadConductor;
    /// Curve steps of a sagged span.
    static constexpr int kSaggedSteps = 16;

    explicit GRD_GE25(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    // Every change of the supports computes the curve again.
    void PlaceAt(double x, double y, double z, int viewMode) override;
    void InsertVertex() override;
    int RemoveVertex(int doIt) override;
    void AppendVertex(double x, double y, double z) override;
    int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
               int keyFlags) override;
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    void Scale(double cx, double cy, double cz, double fx, double fy, double fz) override;
    void Rotate(double cx, double cy, double cz, double angle) override;
    void Transform(double x, double y, double z, int mode) override;
    void SetDepth(double depth) override;
    /// A support within 8 pixels becomes current; else the curve within the larger of 8 pixels and
    /// the conductor's radius picks the whole.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    /// Mode 1: the nearest support; mode 0: the nearest curve point, remembering its span.
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    /// The curve, with every support replaced by an endless point while insulators hang there.
    int GetPointList(std::vector<Point3D>& points) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    int GetMaterials(std::vector<MaterialItem>& items) override;
    void GetDescription(std::string& text) override;
    int Properties() override;
    void SetPercentParameter(double value) override;
    double GetPercentParameter() override;
    std::unique_ptr<Electrode> SubstituteShieldConductor();
    std::unique_ptr<Electrode> SubstitutePolygonalLine();
    /// Two-support overhead conductors along the spans, with this conductor's sag and insulators.
    int Explode(std::vector<std::unique_ptr<Electrode>>* pieces) override;
    /// Supports closer than a tenth of the conductor diameter are reported.
    int Check(int& remove) override;
    /// Aerial segments along the chords, only while the conductor is grounded.
    int Segment(SegmentTable& segments, int group, int elementIndex) override;

    /// The sagged curve through the supports.
    void ComputeCurve();

    std::vector<Point3D> vCurve;       ///< metres
    double dSagFraction = 0.0;         ///< sag of every span over its chord length, 0 to 1
    double dInsulatorLength = 0.0;     ///< metres, 0 without insulators
    double dInsulatorRadius = 0.1524;  ///< drawing radius of an insulator, metres
    int iPointsPerSpan = 1;            ///< curve steps per span: 1 straight, 16 sagged

private:
    /// The two insulators of every span: (support, first sag point) and (last sag point, support),
    /// each starting a quarter of the insulator length from its support.
    std::vector<std::pair<Point3D, Point3D>> Insulators() const;
};
