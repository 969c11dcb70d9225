#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "elements/electrode.h"
#include "elements/elementclass.h"
#include "solver/elementtype.h"

/// The single ground rod (type 3, "SGR_ROD"): one vertical driven rod from its top at the burial
/// depth down by its length; the solver gets it as one buried segment. Rods whose group is one of
/// the measurement set-up's reserved probe names are drawn as labelled probe markers. PARAMETERS
/// (feet): x and y of the top, burial depth of the top, rod length, connector type at the top.
class GRD_GE03 final : public ElementClass<GRD_GE03> {
public:
    static constexpr int kType = ElementType::kSingleRod;
    /// Positions in `vParameters`: top and length in feet, connector type.
    struct Param {
        enum : std::size_t { kX, kY, kDepth, kLength, kConnector, kCount };
    };
    /// Connector of a new rod: exothermic.
    static constexpr int kDefaultConnectorType = 1;

    explicit GRD_GE03(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    void PlaceAt(double x, double y, double z, int viewMode) override;
    void BeginDrag(ElementEditState& edit, double x, double y, double z) override;
    /// Moves the rod; its top snaps to a conductor when one is near. Returns 1 when it snapped.
    int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
               int keyFlags) override;
    /// Grid snapping of both ends keeping the rod length.
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    void UpdateConductorRadius() override;
    /// +infinity while the rod itself is being dragged, so that it never snaps to itself.
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    int GetMaterials(std::vector<MaterialItem>& items) override;
    int WriteDXF(common::TextFile& file) override;
    void SetDepth(double depth) override;
    double GetDepth() const override;
    void SetLength(double length) override;
    double GetLength() override;
    /// 0: a rod is no horizontal conductor for the equivalent-radius search.
    double GetConductorDiameter() const override;
    void Scale(double cx, double cy, double cz, double fx, double fy, double fz) override;
    void Rotate(double cx, double cy, double cz, double angle) override;
    void Transform(double x, double y, double z, int mode) override;
    /// The vertical chemical rod, shield conductor, overhead conductor, polygonal line and rod in
    /// ground enhancement material along the rod (null while the type has no class).
    std::unique_ptr<Electrode> SubstituteChemicalRod(double diameter) override;
    std::unique_ptr<Electrode> SubstituteShieldConductor() override;
    std::unique_ptr<Electrode> SubstituteOverheadConductor() override;
    std::unique_ptr<Electrode> SubstitutePolygonalLine() override;
    std::unique_ptr<Electrode> SubstituteGemElement(double wellDiameter, double resistivity) override;
    /// Asks for removal of a rod shorter than its own diameter.
    int Check(int& remove) override;
    int Segment(SegmentTable& segments, int group, int elementIndex) override;

    /// Sets the probe label and colour from the group; 1 for a probe rod.
    int UpdateProbeMarker();
    /// Looks for the conductor joined at the rod top (its size into sJoinedSize); 0 when a
    /// connector element there already counts the joint.
    int FindJoinedConductor();

    Point3D ptTop;
    Point3D ptBottom;         ///< same x and y as the top
    std::string sProbeLabel;  ///< "CR", "1Y" .. "3B" for a probe rod, else empty
    platform::Color iProbeColor = 0;
    double dRodRadius = 0.0;  ///< metres, from the conductor library
    static constexpr double GRD_GE03::*kClonedRadius = &GRD_GE03::dRodRadius;  ///< kept by Clone
    std::string sJoinedSize;  ///< size of the conductor joined at the top (bill of materials)
    /// Connector at the top: 0 none, 1 exothermic, 2 compression, 3 screw, 4 other.
    int iConnectorType = kDefaultConnectorType;
    int bDragging = 0;  ///< set while DragTo looks for a conductor to snap to

private:
    /// x and y of the rod, z of its top and of its bottom, feet (z negative below ground), as the
    /// substitutions along the rod write them.
    std::array<double, 4> EndsInFeet();
    void DrawPlanView(platform::Dc& dc, const ViewTransform& view);
    void DrawSideView(platform::Dc& dc, const ViewTransform& view);
};
