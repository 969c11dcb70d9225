#pragma once

#include <memory>
#include <string>
#include <vector>

#include "elements/elementclass.h"
#include "elements/polylineelement.h"
#include "solver/elementtype.h"

class CxDialog;
class VertexTable;

/// The polygonal chemical ground rod (type 39, "CHM_POL"): a rod in chemical backfill laid along a
/// polyline below ground. Vertices keep their depth while dragged. PARAMETERS: the rod diameter
/// (inches), the vertex count n, then n triples x, y, z (feet, z negative below ground).
class GRD_GE39 final : public ElementClass<GRD_GE39, PolylineElement> {
public:
    static constexpr int kType = ElementType::kPolygonalChemicalRod;
    struct Param {
        enum : std::size_t { kDiameter, kVertexCount, kVertices };
    };

    explicit GRD_GE39(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// The new vertex at the height of new vertices becomes current.
    void AppendVertex(double x, double y, double z) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    /// The radius comes from the parameters, not from the library.
    void UpdateConductorRadius() override {}
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    int GetMaterials(std::vector<MaterialItem>& items) override;
    void GetDescription(std::string& text) override;
    int Properties() override;
    /// Vertices closer than 0.125 ft to the next are reported (the analysis leaves them out);
    /// fewer than two left ask the caller to delete the element.
    int Check(int& remove) override;
    /// Per span the rod and three or four fill conductors around it.
    int Segment(SegmentTable& segments, int group, int elementIndex) override;

    /// The rod symbol at the screen point: a circle with four barbed strokes along the diagonals.
    void DrawRodSymbol(platform::Dc& dc, const ViewTransform& view, double x, double y) const;
    /// The rod segment from P1 to P2 and its fill conductors.
    void AddRodSegments(SegmentTable& segments, int group, int elementIndex, Point3D p1, Point3D p2);
    /// The form's OK step; 0 after its message for fewer than two vertices.
    int ApplyForm(CxDialog& form, const VertexTable& table);

    double dNewVertexZ = 0.0;  ///< feet: the z of vertices appended with the mouse

protected:
    /// Refuses a diameter that SizeFault refuses: a rod of no diameter has no potential.
    std::string ClassValueFault() override;

private:
    /// The corrected copy of the vertices (feet) that the analysis takes.
    std::vector<Point3D> AnalysisVertices() const;
};
